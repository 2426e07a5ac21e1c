/*
 * Checks that resources are found by a path relative to the assets folder and without extension,
 * that a repeated load gives the same object, and that a request that cannot be served gives null
 * or no text plus a log entry. The fixture builds a small assets folder and points the static
 * Resources root at it; the tests then call Resources and read the reasons back from the static
 * Log. Root and log are shared by the whole process, so the fixture clears the log before a test
 * and drops the root after it.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Keeps just the file name, so a test can tell which file the loader was given.
struct FakeTexture {
  std::string file;
};

std::vector<uint8_t> Bytes(std::string_view s) {
  std::vector<uint8_t> out;
  for (char c : s) out.push_back(static_cast<uint8_t>(c));
  return out;
}

// A small assets folder: an index, a sound, a picture and a folder that shares a name.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // Some tests expect an empty log at their end, so entries of an earlier test must go first.
    Log::ClearEntries();
    WriteBytes(dir_.Path() / "audio.xml", Bytes("<AudioSerialization/>"));
    WriteBytes(dir_.Path() / "GEOConfig.json", Bytes("{}"));
    // The upper-case extension is deliberate: the lookup must match it without regard to case,
    // while File() keeps the spelling ".WAV".
    WriteBytes(dir_.Path() / "sounds" / "Click.WAV",
               testing::WavBytes(testing::Sine(0.1f, 8000, 1), 8000, 1, 16));
    // Shares its stem with the WAV, so one path fits two audio files. These bytes are no Ogg
    // stream.
    WriteBytes(dir_.Path() / "sounds" / "Click.ogg", Bytes("not used: the WAV comes first"));
    WriteBytes(dir_.Path() / "textures" / "star.png", Bytes("png"));
    WriteBytes(dir_.Path() / "TextsFake" / "NamesList.txt", Bytes("Ann\nBo\n"));
    // An empty folder: the path "music" exists on disk but leads to no file.
    std::filesystem::create_directories(dir_.Path() / "music");
    Resources::SetRoot(dir_.Path());
  }
  // An empty path removes the explicit root, so Root() follows the environment again.
  void TearDown() override { Resources::SetRoot({}); }
  TempDir dir_;
};

TEST_F(ResourcesTest, FindsEachKindByPathWithoutExtension) {
  EXPECT_EQ(Resources::LoadText("audio"), "<AudioSerialization/>");
  EXPECT_EQ(Resources::LoadText("TextsFake/NamesList"), "Ann\nBo\n");
  auto clip = Resources::LoadAudioClip("sounds/Click");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "Click");
  EXPECT_EQ(clip->File().extension(), ".WAV");
  EXPECT_TRUE(clip->WaitUntilLoaded());
  // The same resource again is the same object.
  EXPECT_EQ(Resources::LoadAudioClip("sounds/Click"), clip);
  // The log was cleared in SetUp, so an entry here would come from the loads above.
  EXPECT_TRUE(Log::Entries().empty());
}

struct BadCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* path;
  bool audio;  // ask for an audio clip, else text
  const char* message;
};

class BadResources : public ResourcesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadResources, GiveNoneAndSayWhy) {
  const BadCase& c = GetParam();
  if (c.audio) {
    EXPECT_EQ(Resources::LoadAudioClip(c.path), nullptr);
  } else {
    EXPECT_EQ(Resources::LoadText(c.path), std::nullopt);
  }
  // The path is quoted as it was asked for: the MissingClip row looks for Resources.Load
  // "sounds/Boom": no such resource.
  EXPECT_TRUE(Log::Contains(std::string("Resources.Load \"") + c.path + "\": " + c.message)) << Log::Entries().size();
}

// The rows cover files of the wrong kind, names that match no file, and malformed paths.
// "sounds/../../x" goes one folder down and two up, so it ends outside although it starts in a
// real folder.
INSTANTIATE_TEST_SUITE_P(
    Table, BadResources,
    ::testing::Values(BadCase{"Missing", "nothing/here", false, "no such resource"},
                      BadCase{"MissingClip", "sounds/Boom", true, "no such resource"},
                      BadCase{"TextIsNotAClip", "audio", true, "audio.xml is not an audio clip"},
                      BadCase{"ClipIsNotText", "sounds/Click", false, "Click.WAV is not a text resource"},
                      BadCase{"PictureIsNotText", "textures/star", false, "star.png is not a text resource"},
                      BadCase{"FolderIsNotAResource", "music", false, "no such resource"},
                      BadCase{"WithExtension", "audio.xml", false, "no such resource"},
                      BadCase{"Empty", "", false, "the path is empty"},
                      BadCase{"Absolute", "/etc/hostname", false, "the path must be relative to the assets folder"},
                      BadCase{"ClimbsOut", "../outside", false, "the path may not leave the assets folder"},
                      BadCase{"ClimbsOutDeep", "sounds/../../x", true, "the path may not leave the assets folder"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ResourcesTest, DamagedSoundIsAClipThatFailsToLoad) {
  WriteBytes(dir_.Path() / "sounds" / "Broken.wav", Bytes("RIFF....WAVEjunk"));
  auto clip = Resources::LoadAudioClip("sounds/Broken");
  // Damage inside the file does not make the lookup fail. It shows in WaitUntilLoaded, which must
  // therefore run before the log is checked.
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->WaitUntilLoaded());
  EXPECT_TRUE(Log::Contains("Audio clip \"Broken\"", LogLevel::Error));
}

TEST_F(ResourcesTest, PluggedLoadersServeTheirKind) {
  int loads = 0;
  // "PNG" has no dot and is upper case, yet star.png is served; the ".json" loaders below do have
  // the dot.
  Resources::RegisterLoader<FakeTexture>(
      "a texture", {"PNG"}, [&loads](const std::filesystem::path& file, const std::string&) {
        ++loads;
        return std::make_shared<FakeTexture>(FakeTexture{file.filename().string()});
      });
  ASSERT_TRUE(Resources::HasLoader<FakeTexture>());
  auto tex = Resources::Load<FakeTexture>("textures/star");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->file, "star.png");
  EXPECT_EQ(Resources::Load<FakeTexture>("textures/star"), tex);
  EXPECT_EQ(loads, 1);
  // The file exists, but .xml is not among this loader's extensions. The message is built from the
  // words "a texture" given at registration.
  EXPECT_EQ(Resources::Load<FakeTexture>("audio"), nullptr);
  EXPECT_TRUE(Log::Contains("audio.xml is not a texture"));

  // Dropped once nobody holds it, then loaded afresh.
  tex.reset();
  // tex has to be reset first, since an asset still held elsewhere is not unused. The next load
  // runs the loader again, taking the count from 1 to 2.
  Resources::UnloadUnusedAssets();
  EXPECT_NE(Resources::Load<FakeTexture>("textures/star"), nullptr);
  EXPECT_EQ(loads, 2);
}

TEST_F(ResourcesTest, LoaderFailuresAndUnknownKindsAreLoggedNotThrown) {
  struct Unknown {};
  EXPECT_EQ(Resources::Load<Unknown>("audio"), nullptr);
  EXPECT_TRUE(Log::Contains("no loader for this kind", LogLevel::Error));

  // A loader is looked up by its C++ type, so a local struct gives each case a kind of its own.
  struct Picky {};
  Resources::RegisterLoader<Picky>("a picky thing", {".json"},
                                   [](const std::filesystem::path&, const std::string&) -> std::shared_ptr<Picky> {
                                     throw std::runtime_error("bad header");
                                   });
  // The exception stops inside Load: the caller gets null and the text of what() ends the log
  // line.
  EXPECT_EQ(Resources::Load<Picky>("GEOConfig"), nullptr);
  EXPECT_TRUE(Log::Contains("Resources.Load \"GEOConfig\": bad header", LogLevel::Error));

  struct Empty {};
  Resources::RegisterLoader<Empty>("an empty thing", {".json"},
                                   [](const std::filesystem::path&, const std::string&) { return std::shared_ptr<Empty>(); });
  // Here the loader returns null without throwing, so the message is made from the registered
  // description.
  EXPECT_EQ(Resources::Load<Empty>("GEOConfig"), nullptr);
  EXPECT_TRUE(Log::Contains("could not be read as an empty thing", LogLevel::Error));
}

TEST(ResourcesRoot, FollowsTheEnvironmentUnlessSet) {
  TempDir dir;
  const char* old = std::getenv("SQUISH_ASSETS");
  // Copied before setenv, which may invalidate the pointer from getenv. After this, old is only
  // compared with null, to tell an unset variable from an empty one.
  std::string saved = old != nullptr ? old : "";
  setenv("SQUISH_ASSETS", dir.Path().c_str(), 1);
  Resources::SetRoot({});
  EXPECT_EQ(Resources::Root(), dir.Path());
  Resources::SetRoot("/somewhere/else");
  EXPECT_EQ(Resources::Root(), "/somewhere/else");
  Resources::SetRoot({});
  if (old != nullptr) {
    setenv("SQUISH_ASSETS", saved.c_str(), 1);
  } else {
    unsetenv("SQUISH_ASSETS");
  }
}

}  // namespace
}  // namespace engine
