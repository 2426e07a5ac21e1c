/*
 * Checks the colour, number text, random pick and transform helpers against results worked out by
 * hand. Plain TEST cases call helpers that only return a value, while the fixture cases build
 * scene objects and move time on with Step or Run, so that a tween can be looked at midway. The
 * material and counter cases depend on their order of calls, as each check reads the state left by
 * the step before.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/foundation/color_extend.h"
#include "game/foundation/extension_util.h"
#include "game/foundation/text_extension.h"
#include "ui_fixture.h"

namespace foundation_test {
namespace {

// ---- colour values ----

TEST(ColorExtendValues, AlphaFromIntegersAndFloats) {
  struct Case {
    const char* name;
    engine::Color result;
    float alpha;
  };
  const engine::Color c{0.2f, 0.4f, 0.6f, 0.5f};
  // The literal's type picks the overload. An int counts in 255ths, so 51 gives 51 / 255 = 0.2,
  // and a float is taken as it stands; -1 and -0.5 both give full alpha, not a clamp to 0.
  for (const Case& k : {Case{"int -1", ColorExtend::SetAlpha(c, -1), 1.0f},
                        Case{"int 51", ColorExtend::SetAlpha(c, 51), 0.2f},
                        Case{"int 0", ColorExtend::SetAlpha(c, 0), 0.0f},
                        Case{"int 255", ColorExtend::SetAlpha(c, 255), 1.0f},
                        Case{"float -0.5", ColorExtend::SetAlpha(c, -0.5f), 1.0f},
                        Case{"float 0", ColorExtend::SetAlpha(c, 0.0f), 0.0f},
                        Case{"float 0.25", ColorExtend::SetAlpha(c, 0.25f), 0.25f}}) {
    SCOPED_TRACE(k.name);
    EXPECT_FLOAT_EQ(k.result.a, k.alpha);
    EXPECT_EQ(k.result.r, c.r);
    EXPECT_EQ(k.result.g, c.g);
    EXPECT_EQ(k.result.b, c.b);
  }
}

// A channel is scaled by 255 and rounded: 0.5 gives 127.5, so 128 or hex 80, and 0.25 gives 63.75,
// so 64 or hex 40. Values out of range end at 00 or FF. The first row's own alpha of 0.3 has no
// effect.
TEST(ColorExtendValues, HexTextRoundsClampsAndTakesTheGivenAlpha) {
  struct Case {
    engine::Color color;
    int alpha;
    const char* hex;
  };
  for (const Case& k : {Case{{1, 0, 0, 0.3f}, 255, "FF0000FF"},
                        Case{{0, 0, 0, 1}, 0, "00000000"},
                        Case{{0.5f, 0.25f, 0.75f, 1}, 128, "8040BF80"},
                        Case{{2.0f, -1.0f, 0.999f, 1}, 300, "FF00FFFF"},
                        Case{{0.1f, 0.2f, 0.3f, 1}, -10, "1A334D00"}}) {
    SCOPED_TRACE(k.hex);
    EXPECT_EQ(ColorExtend::ConverterColor(k.color, k.alpha), k.hex);
  }
}

TEST(ColorExtendValues, RichTextTagHasFullAlphaWhateverTheColoursAlpha) {
  EXPECT_EQ(ColorExtend::ConvertStringColor("Hi", {1, 0, 0, 0.1f}), "<color=#FF0000FF>Hi</color>");
  EXPECT_EQ(ColorExtend::ConvertStringColor("", {0, 1, 0, 1}), "<color=#00FF00FF></color>");
}

TEST(ColorExtendValues, AChannelThatIsNotANumberGivesTheFallbackAndAnErrorLine) {
  engine::Log::SetConsole(false);
  engine::Log::ClearEntries();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The fallback has a leading # and no alpha pair, unlike the eight bare digits of a normal
  // result.
  EXPECT_EQ(ColorExtend::ConverterColor({nan, 0, 0, 1}, 255), "#BE0A00");
  EXPECT_TRUE(engine::Log::Contains("RGBConverter: ", engine::LogLevel::Error));
}

// ---- colours of objects ----

class ColorObjectsTest : public UiFoundationTest {
 protected:
  engine::MeshRenderer* Renderer(const char* name, const engine::MaterialPtr& material) {
    auto* r = engine::GameObject::Create(name)->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(material);
    return r;
  }
};

TEST_F(ColorObjectsTest, GraphicAndMaterialColoursAndAlphas) {
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
  engine::Image* image = engine::UiFactory::CreateImage("Image", canvas->GetTransform(), {10, 10}, {0.1f, 0.2f, 0.3f, 1});
  EXPECT_EQ(ColorExtend::GetColor(image), (engine::Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(ColorExtend::SetColor(image, {1, 0, 1, 1}), (engine::Color{1, 0, 1, 1}));
  EXPECT_EQ(image->Color(), (engine::Color{1, 0, 1, 1}));
  EXPECT_EQ(ColorExtend::SetAlpha(image, 0.5f), (engine::Color{1, 0, 1, 0.5f}));
  EXPECT_EQ(image->Color(), (engine::Color{1, 0, 1, 0.5f}));

  engine::Material material("Unlit");
  ColorExtend::SetColor(&material, {0, 1, 0, 1});
  EXPECT_EQ(ColorExtend::SetAlpha(&material, 0.25f), (engine::Color{0, 1, 0, 0.25f}));
  EXPECT_EQ(ColorExtend::GetColor(&material), (engine::Color{0, 1, 0, 0.25f}));
}

// The order matters. SetColor on a writes into the shared material, so b turns red too; SetAlpha
// then gives a its own copy, which starts from that red, and DOColor does the same for b. The
// shared material stays red to the end.
TEST_F(ColorObjectsTest, MeshRendererColourIsSharedButAlphaAndGradientAreItsOwn) {
  auto shared = std::make_shared<engine::Material>("Unlit");
  shared->SetColor(engine::Color::White());
  engine::MeshRenderer* a = Renderer("A", shared);
  engine::MeshRenderer* b = Renderer("B", shared);

  ColorExtend::SetColor(a, {1, 0, 0, 1});
  EXPECT_EQ(b->SharedMaterial()->GetColor(), (engine::Color{1, 0, 0, 1})) << "every renderer of the material";

  EXPECT_EQ(ColorExtend::SetAlpha(a, 0.5f), (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_NE(a->SharedMaterial(), shared) << "a has its own copy now";
  EXPECT_EQ(a->SharedMaterial()->GetColor(), (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(shared->GetColor(), (engine::Color{1, 0, 0, 1}));

  // Blue at 0 runs to yellow at 1. Both kinds of key put the value first and its time second, so
  // the alpha is 1 from time 0 on.
  const Gradient gradient({{{0, 0, 1, 1}, 0.0f}, {{1, 1, 0, 1}, 1.0f}}, {{1.0f, 0.0f}});
  EXPECT_EQ(ColorExtend::DOColor(b, gradient, 1.0f, 0.0f, 1.0f), (engine::Color{0, 0, 1, 1}));
  EXPECT_NE(b->SharedMaterial(), shared);
  EXPECT_EQ(b->SharedMaterial()->GetColor(), (engine::Color{0, 0, 1, 1})) << "set at once";
  Run(0.5);
  const engine::Color middle = b->SharedMaterial()->GetColor();
  // The wide bounds only ask for a point well inside the move. Red rises as blue falls, so their
  // sum stays 1 wherever the tween stands.
  EXPECT_GT(middle.r, 0.1f);
  EXPECT_LT(middle.r, 0.9f);
  EXPECT_NEAR(middle.r + middle.b, 1.0f, 1e-5f) << "on the gradient";
  Run(0.5);
  EXPECT_EQ(b->SharedMaterial()->GetColor(), (engine::Color{1, 1, 0, 1}));
  EXPECT_EQ(shared->GetColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(a->SharedMaterial()->GetColor(), (engine::Color{1, 0, 0, 0.5f}));
}

TEST(GradientValues, KeysBlendLinearlyAndHoldOutside) {
  // Colour and alpha keys are looked up apart. At 0.4 the colour is halfway between 0.2 and 0.6,
  // half red and half blue, while the alpha is 0.4 / 0.5 = 0.8. At 0.8 the alpha is past its last
  // key and stays 1.
  const Gradient g({{{1, 0, 0, 1}, 0.2f}, {{0, 0, 1, 1}, 0.6f}, {{0, 1, 0, 1}, 1.0f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}});
  EXPECT_EQ(g.Evaluate(0.0f), (engine::Color{1, 0, 0, 0}));
  EXPECT_NEAR(g.Evaluate(0.4f).r, 0.5f, 1e-6f);
  EXPECT_NEAR(g.Evaluate(0.4f).b, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(g.Evaluate(0.4f).a, 0.8f);
  EXPECT_NEAR(g.Evaluate(0.8f).g, 0.5f, 1e-6f);
  EXPECT_NEAR(g.Evaluate(0.8f).b, 0.5f, 1e-6f);
  EXPECT_EQ(g.Evaluate(0.8f).a, 1.0f);
  EXPECT_EQ(g.Evaluate(2.0f), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(Gradient().Evaluate(0.3f), engine::Color::White());
}

// ---- number counter ----

TEST(NumberFormat, CustomPatterns) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  // Halves round away from zero, and a value that rounds to zero loses its minus sign. A 0 in the
  // pattern forces a digit, as 7 becomes 07, while # leaves out one that is not needed, so 0 gives
  // empty text.
  for (const Case& k : {Case{0, "#0", "0"}, Case{42.5, "#0", "43"}, Case{-42.5, "#0", "-43"}, Case{99.49, "#0", "99"},
                        Case{-0.4, "#0", "0"}, Case{7, "00", "07"}, Case{3.14159, "0.00", "3.14"},
                        Case{2.5, "0.##", "2.5"}, Case{1234567, "#,##0", "1,234,567"}, Case{12, "#0 pts", "12 pts"},
                        Case{5, "x#0", "x5"}, Case{0.5, "#", "1"}, Case{0, "#", ""}}) {
    SCOPED_TRACE(k.format);
    EXPECT_EQ(TextExtension::FormatNumber(k.value, k.format), k.text) << k.value;
  }
}

class NumberCounterTest : public UiFoundationTest {
 protected:
  void SetUp() override {
    UiFoundationTest::SetUp();
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    label_ = engine::UiFactory::CreateText("Score", canvas->GetTransform(), "", 60, {400, 100});
  }
  float Scale() const { return label_->GetTransform()->LocalScale().x; }
  engine::Text* label_ = nullptr;
  int done_ = 0;
};

TEST_F(NumberCounterTest, CountsUpInWholeNumbersThenPunchesThenRunsTheAction) {
  // This overload takes the duration first, then start and end; the one with a format takes start,
  // end and duration.
  TextExtension::DONumber(label_, 1.0f, 0.0f, 100.0f, [this] { ++done_; });
  // Frames of 0.025 s, so that the top of the punch (0.125 s after the count) falls on a frame.
  std::vector<int> shown;
  for (int frame = 0; frame < 40; ++frame) {
    Step(1, 0.025);
    const std::string text = label_->GetText();
    // Checked before stoi, which would read 12.7 as 12 and so hide a fraction.
    ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    shown.push_back(std::stoi(text));
  }
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown.front(), 0);
  EXPECT_LT(shown[10], 100);
  EXPECT_EQ(shown.back(), 100);
  EXPECT_EQ(done_, 0);
  float peak = 0.0f;
  // 14 frames are 0.35 s, past the top of the punch on the fifth but short of its end; two more
  // make 0.4 s, when the action has run.
  for (int frame = 0; frame < 14; ++frame) {
    Step(1, 0.025);
    peak = std::max(peak, Scale());
  }
  EXPECT_NEAR(peak, 1.1f, 1e-4f);
  EXPECT_EQ(done_, 0) << "the action waits for the punch";
  Step(2, 0.025);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(done_, 1);
}

TEST_F(NumberCounterTest, AnInactiveLabelShowsTheEndAtOnceWithoutTheAction) {
  label_->GetGameObject()->SetActive(false);
  TextExtension::DONumber(label_, 0.0f, 100.0f, 1.0f, "#0", [this] { ++done_; });
  EXPECT_EQ(label_->GetText(), "100");
  Run(2.0);
  EXPECT_EQ(done_, 0);
  EXPECT_EQ(engine::TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(NumberCounterTest, ASecondCountFirstBringsTheFirstToItsEnd) {
  int first = 0;
  TextExtension::DONumber(label_, 1.0f, 0.0f, 100.0f, [&first] { ++first; });
  Run(0.3);
  TextExtension::DONumber(label_, 1.0f, 100.0f, 200.0f, [this] { ++done_; });
  // 100 both ends the first count and starts the second, so it is the counter named first that
  // shows the earlier count was completed, not merely stopped.
  EXPECT_EQ(label_->GetText(), "100");
  EXPECT_EQ(first, 1) << "its punch completed too";
  EXPECT_EQ(Scale(), 1.0f);
  Run(2.0);
  EXPECT_EQ(label_->GetText(), "200");
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(first, 1);
}

TEST_F(NumberCounterTest, AnAbsentLabelIsIgnored) {
  TextExtension::DONumber(nullptr, 0.0f, 10.0f, 1.0f, "#0", [this] { ++done_; });
  // Taken while the label is alive. After the Destroy and the Step the test goes through this Ref
  // and leaves label_ alone.
  const engine::Ref<engine::Text> gone(label_);
  engine::Destroy(label_->GetGameObject());
  Step();
  TextExtension::DONumber(gone.Get(), 0.0f, 10.0f, 1.0f, "#0", [this] { ++done_; });
  Run(2.0);
  EXPECT_EQ(done_, 0);
}

// ---- collections and placement ----

TEST(ExtensionUtilPicks, EmptyCollectionsRaiseTheirErrors) {
  try {
    (void)ExtensionUtil::PickARandom(std::vector<int>{});
    // FAIL records the failure and returns from the test; it throws nothing that the catch below
    // could take for the expected error.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "The list get random need count > 0");
  }
  try {
    (void)ExtensionUtil::PickARandom(std::array<int, 0>{});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "The array get random need count > 0");
  }
}

TEST(ExtensionUtilPicks, EveryElementCanComeUpAndNothingElse) {
  const std::vector<int> list{3, 5, 7};
  const std::array<char, 2> array{'a', 'b'};
  std::set<int> fromList;
  std::set<char> fromArray;
  // With even odds, 300 draws miss one of three values with a chance below 1e-50. Comparing whole
  // sets also catches a value that is not in the source.
  for (int i = 0; i < 300; ++i) {
    fromList.insert(ExtensionUtil::PickARandom(list));
    fromArray.insert(ExtensionUtil::PickARandom(array));
  }
  EXPECT_EQ(fromList, (std::set<int>{3, 5, 7}));
  EXPECT_EQ(fromArray, (std::set<char>{'a', 'b'}));
  EXPECT_EQ(ExtensionUtil::PickARandom(std::vector<int>{9}), 9);
}

// Position and rotation are reset in world space, the scale in local space. The parent is moved to
// tell these apart: clearing the child's local position instead would leave it at (5, -3, 2).
TEST_F(ColorObjectsTest, ResetTransformPlacesAtTheWorldOriginUnrotatedWithUnitLocalScale) {
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  parent->GetTransform()->SetPosition({5, -3, 2});
  parent->GetTransform()->SetLocalEulerAngles({0, 90, 0});
  parent->GetTransform()->SetLocalScale({2, 2, 2});
  engine::GameObject* child = engine::GameObject::Create("Child", parent->GetTransform());
  child->GetTransform()->SetLocalPosition({1, 1, 1});
  child->GetTransform()->SetLocalEulerAngles({30, 0, 10});
  child->GetTransform()->SetLocalScale({3, 1, 0.5f});
  ExtensionUtil::ResetTransform(child->GetTransform());
  const engine::Vector3 p = child->GetTransform()->Position();
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);
  EXPECT_NEAR(p.z, 0, 1e-5f);
  EXPECT_EQ(child->GetTransform()->LocalScale(), engine::Vector3::One());
  const engine::Quaternion r = child->GetTransform()->Rotation();
  // A unit quaternion with w at 1 or -1 is no rotation, as q and -q stand for the same one.
  EXPECT_NEAR(std::fabs(r.w), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace foundation_test
