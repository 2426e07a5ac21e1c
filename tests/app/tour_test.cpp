// A player's tour of the game, played by the program itself from an input script: the home
// screen, the gameplay scene (the guided steps on the first launch, the mode choice afterwards),
// free play with a choice from the material shop, and the settings screen's way home.
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/png.h"
#include "engine/storage/save_file.h"
#include "game/foundation/data_player.h"
#include "tests/app/program_fixture.h"

namespace app_test {
namespace {

// Screen pixels of the 540 x 960 headless screen, from the bottom-left.
constexpr const char* kTour =
    "# home -> Play (first launch: the guided steps) -> settings -> Home\n"
    "at 1.50 down 0 270 500\n"
    "at 1.55 up 0 270 500\n"
    "at 2.60 down 0 478 893\n"
    "at 2.65 up 0 478 893\n"
    "at 3.40 down 0 270 411\n"
    "at 3.45 up 0 270 411\n"
    "# Play again (the mode choice) -> free play -> the second material -> settings -> Home\n"
    "at 5.00 down 0 270 500\n"
    "at 5.05 up 0 270 500\n"
    "at 6.00 down 0 270 690\n"
    "at 6.05 up 0 270 690\n"
    "at 7.00 down 0 203 120\n"
    "at 7.05 up 0 203 120\n"
    "at 8.00 down 0 478 893\n"
    "at 8.05 up 0 478 893\n"
    "at 8.80 down 0 270 411\n"
    "at 8.85 up 0 270 411\n";

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The pixel at (x, y), y from the bottom.
Rgb PixelAt(const std::filesystem::path& file, int x, int y) {
  engine::PngDecodeResult decoded = engine::LoadPngFile(file);
  EXPECT_TRUE(decoded) << file << ": " << decoded.error;
  if (!decoded) return {};
  const engine::PngImage& image = decoded.image;
  const uint8_t* p = image.pixels.data() + (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
  return {p[0], p[1], p[2]};
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class TourTest : public ProgramTest {};

TEST_F(TourTest, HomeToGuidedStepsToSettingsToHomeThenFreePlayAShopChoiceSettingsAndHome) {
  const auto script = Write("tour.txt", kTour);
  struct Stop {
    double at;
    const char* name;
    int x, y;
    Rgb expected;  // what the screen shows there
  };
  const Stop stops[] = {
      {2.4, "guided steps: the pass button", 180, 250, {74, 183, 148}},
      {3.2, "settings over the guided steps: the card", 270, 480, {255, 250, 242}},
      {5.9, "mode choice: the free-play card", 470, 690, {243, 112, 154}},
      {6.9, "free play: the slider card", 270, 800, {255, 242, 244}},
      {8.7, "settings over free play: the card", 270, 480, {255, 250, 242}},
  };
  // The tour starts on the home screen itself; the start-up before it has tests of its own.
  std::vector<std::string> args = {"--headless", "--input", script.string(), "--data-dir", Path("data"),
                                   "--scene", "HomeScene"};
  for (const Stop& stop : stops) {
    args.push_back("--capture");
    args.push_back(std::to_string(stop.at) + ":" + Path("at" + std::to_string(stop.at) + ".png"));
  }
  for (double at : {6.9, 7.9}) {
    args.push_back("--capture");
    args.push_back(std::to_string(at) + ":" + Path("slime" + std::to_string(at) + ".png"));
  }
  ProgramRun run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The scenes, in the order the tour went through them.
  size_t from = 0;
  for (const char* scene : {"HomeScene", "Blobmesh", "HomeScene", "Blobmesh", "HomeScene"}) {
    const size_t at = run.output.find(std::string("squish: in the scene \"") + scene + "\"", from);
    ASSERT_NE(at, std::string::npos) << scene << " after position " << from << " in\n" << run.output;
    from = at + 1;
  }
  // The screens, by what they show.
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    const Rgb seen = PixelAt(dir_ / ("at" + std::to_string(stop.at) + ".png"), stop.x, stop.y);
    EXPECT_LT(Distance(seen, stop.expected), 30) << seen.r << " " << seen.g << " " << seen.b;
  }
  // The material chosen in the shop changed the slime in the middle of the screen.
  const Rgb before = PixelAt(dir_ / ("slime" + std::to_string(6.9) + ".png"), 270, 480);
  const Rgb after = PixelAt(dir_ / ("slime" + std::to_string(7.9) + ".png"), 270, 480);
  EXPECT_GT(Distance(before, after), 60);
  // The settings' home button saved the record: the first launch is over.
  engine::SaveFile record(dir_ / "data" / engine::SaveFile::kFileName);
  EXPECT_FALSE(record.Load<DataPlayer>("Tinker_Data").isFirstOpen);
  EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace app_test
