/*
 * Checks text from raw bytes to drawn quads, and the icon art beside it. DecodeUtf8 is tested
 * alone with good and broken byte strings. A label on the fixture's canvas is then built into a
 * draw list, where its vertex count shows how many characters were drawn. An icon sprite is read
 * back pixel by pixel.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_ui {
namespace {

TEST(DecodeUtf8Test, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  };
  // A bad sequence does not always cost one mark per byte: E2 82 at the end gives two, while E2
  // followed by "(" gives one and keeps the "(".
  const Case cases[] = {
      {"ascii", "Hi!", U"Hi!"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x93", U"\u00E9\u20AC\U0001F353"},
      {"stray byte", "a\xFF" "b", U"a\uFFFDb"},
      {"lone continuation", "\x80z", U"\uFFFDz"},
      {"truncated at the end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
      {"overlong encoding", "\xC0\x80", U"\uFFFD\uFFFD"},
      {"surrogate half", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"broken sequence then text", "\xE2(x", U"\uFFFD(x"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.chars) << c.name;
}

TEST_F(UiTest, CharactersTheFontLacksDrawAsAQuestionMark) {
  if (!Font::Default()) GTEST_SKIP() << "no font installed";
  Text* label = UiFactory::CreateText("label", Root(), "\xE4\xB8\xAD", 60, {400, 100});  // a CJK character
  Canvas::ForceUpdateCanvases();
  UIDrawList list;
  BuildUIDrawList(list);
  auto items = list.ItemsFor(label->GetGameObject());
  ASSERT_EQ(items.size(), 1u);
  // Four vertices make one quad, so the missing character is drawn once; the two characters below
  // need eight.
  EXPECT_EQ(items[0]->vertexCount, 4u);
  // Bytes that are not UTF-8 at all are shown, not dropped or read past.
  label->SetText(std::string("a\xFF", 2));
  BuildUIDrawList(list);
  EXPECT_EQ(list.ItemsFor(label->GetGameObject())[0]->vertexCount, 8u);
}

}  // namespace
}  // namespace engine::testing_ui

namespace engine::testing_ui {
namespace {

TEST(UiArtTest, IconSpritesHoldTheGlyphCentredOnTransparency) {
  if (!Font::Icons()) GTEST_SKIP() << "no icon font installed";
  SpritePtr cog = UiArt::IconSprite(UiIcon::Cog, 64);
  ASSERT_NE(cog, UiArt::Placeholder());
  auto* tex = dynamic_cast<Texture2D*>(cog->GetTexture().get());
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 64);
  EXPECT_EQ(tex->GetPixel(0, 0).a, 0.0f);
  EXPECT_EQ(tex->GetPixel(63, 63).a, 0.0f);
  int covered = 0;
  float cx = 0, cy = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (tex->GetPixel(x, y).a > 0.5f) {
        ++covered;
        cx += x;
        cy += y;
      }
    }
  }
  ASSERT_GT(covered, 64 * 64 / 8);
  // 31.5 is the middle of pixel indices 0 to 63. The assertion above also keeps the division from
  // having a zero count.
  EXPECT_NEAR(cx / covered, 31.5f, 3);  // a cog is symmetric: its covered pixels centre in the square
  EXPECT_NEAR(cy / covered, 31.5f, 3);
}

}  // namespace
}  // namespace engine::testing_ui
