// Cold starts of the whole program from "InitScene", headless, under each sandbox configuration of
// tests/app/data/cold_start: the start-up reaches "HomeScene" within its own waits plus a margin,
// with the loading overlay's texts in the start-up's order, the game counted as loaded and no error
// line. The program runs as squish_start_watch (the program with a watcher that writes the active
// scene, the overlay text and the loaded flag per frame), so every run is a fresh process on game
// time: frame k is at k / 60 s, and the same configuration reaches home in the same frame.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/json_reader.h"
#include "engine/storage/player_prefs.h"
#include "tests/app/program_fixture.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// The start-up's waits, in game seconds.
constexpr double kSplashLoadWait = 30.0;  // the splash-load wait's time-out
// Everything else the start-up waits for when nothing is late: the pauses and progress steps
// before the splash-load wait (about 2 s), the sandbox's consent and analytics delays (about
// 1.5 s), the splash ad with its native follow-up (at most about 5 s), the steps and the load
// after it (about 2 s), and the splash scene with the hop home (at most about 15 s).
constexpr double kOtherWaits = 25.0;
constexpr double kMargin = 5.0;
constexpr double kBound = kSplashLoadWait + kOtherWaits + kMargin;
// How long a run goes on after reaching home, so that what follows the start-up (the late consent
// retry, late callbacks) is seen too.
constexpr double kSettle = 5.0;

// The overlay's progress texts of the start-up, in order.
const std::vector<std::string> kStepsBeforeAds = {
    "Data manager initialize...", "Loading-Checking ATT...", "Firebase Manager initialize......",
    "Firebase manager getting remote config...", "Checking UMP..."};
const std::string kAdsStep = "Ads Manager initialize...";
const std::vector<std::string> kStepsAfterWait = {"Everything OK!...", "Loading game favorite...",
                                                  "Loading game assets..."};
const std::string kHop = "Gear Up, It\xEF\xBF\xBDs Game Time!";

struct Event {
  int64_t frame = 0;
  double time = 0;
  // "scene", "overlay" (what shows after a frame), "step" (each progress step), "loaded" or "splash"
  std::string what;
  std::string text;
};

struct Start {
  ProgramRun run;
  std::vector<Event> events;

  // The first event `what` with `text` (any text when empty).
  const Event* First(const std::string& what, const std::string& text = {}) const {
    for (const Event& e : events)
      if (e.what == what && (text.empty() || e.text == text)) return &e;
    return nullptr;
  }
  std::vector<std::string> All(const std::string& what) const {
    std::vector<std::string> out;
    for (const Event& e : events)
      if (e.what == what) out.push_back(e.text);
    return out;
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (size_t at = run.output.find(line); at != std::string::npos; at = run.output.find(line, at + 1)) ++n;
    return n;
  }
};

std::vector<Event> ReadEvents(const std::string& output) {
  static const std::regex line(R"(^watch: frame (\d+) time (\S+) (scene|overlay|step|loaded|splash) (.*)$)");
  std::vector<Event> events;
  std::istringstream in(output);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    events.push_back({std::stoll(m[1]), std::stod(m[2]), m[3], m[4]});
  }
  return events;
}

// `wanted` appears in `seen` in this order (other texts may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    auto it = std::find(seen.begin() + static_cast<std::ptrdiff_t>(at), seen.end(), w);
    if (it == seen.end()) {
      std::string list;
      for (const auto& s : seen) list += "\n  " + s;
      return ::testing::AssertionFailure() << "\"" << w << "\" missing (or out of order) in:" << list;
    }
    at = static_cast<size_t>(it - seen.begin()) + 1;
  }
  return ::testing::AssertionSuccess();
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  engine::ReadResult<nlohmann::json> parsed = engine::JsonReader::Parse(s.str(), {.allowComments = true});
  EXPECT_TRUE(parsed) << file << ": " << (parsed ? "" : parsed.Error());
  return parsed ? std::move(parsed).Value() : nlohmann::json::object();
}

class ColdStartTest : public ProgramTest {
 protected:
  // The default sandbox with the configurations `patches` (file names in data/cold_start) merged
  // over it in order, written as one file for --sandbox.
  fs::path Sandbox(const std::vector<std::string>& patches) {
    const fs::path defaults = fs::path(SQUISH_ASSETS_DIR) / "sandbox";
    nlohmann::json document = ReadJson(defaults / "sandbox.json");
    document.merge_patch(ReadJson(defaults / "services.json"));
    std::string name = "sandbox";
    for (const std::string& p : patches) {
      document.merge_patch(ReadJson(fs::path(p).is_absolute() ? fs::path(p) : fs::path(SQUISH_COLD_START_DATA) / p));
      name += "-" + fs::path(p).stem().string();
    }
    return Write(name + ".json", document.dump(2));
  }

  // A cold start in `data` under the merged configuration, ending kSettle s after home or at the
  // bound's last frame.
  // `watch`: options of the watcher (start_watch.cpp) before the program's.
  Start ColdStart(const std::vector<std::string>& patches, const std::string& data = "data",
                  std::vector<std::string> watch = {}, double bound = kBound) {
    const fs::path sandbox = Sandbox(patches);
    Launch launch;
    launch.program = SQUISH_START_WATCH;
    // Whatever this machine sets: the sandbox's attribution key, no lookup over the network.
    for (const char* name : {"SQUISH_APPSFLYER_DEV_KEY", "SQUISH_GEO_SERVICE", "SQUISH_FLAG_SERVICE"})
      launch.env[name] = "";
    const int64_t frames = static_cast<int64_t>((bound + kSettle) * 60) + 1;
    Start start;
    std::vector<std::string> args = {"--settle", std::to_string(kSettle), "--headless", "--scene", "InitScene",
                                     "--sandbox", sandbox.string(), "--data-dir", Path(data),
                                     "--frames", std::to_string(frames)};
    args.insert(args.begin(), watch.begin(), watch.end());
    start.run = Run(args, launch);
    start.events = ReadEvents(start.run.output);
    return start;
  }

  // Stores the splash questions' answers in `data` before a run (-1 leaves a question open).
  void StoreSplashAnswers(const std::string& data, int mode, int age) {
    fs::create_directories(dir_ / data);
    engine::PlayerPrefs prefs(dir_ / data / engine::PlayerPrefs::kFileName);
    if (mode >= 0) prefs.SetInt("SelectMode", mode);
    if (age >= 0) prefs.SetInt("SelectAge", age);
    prefs.Save();
  }

  // What every cold start must do; returns the event of reaching home (nullptr when it did not).
  // `adsAtStart`: consent allowed ads at start-up, so the advertising's progress step shows.
  // `allowedErrors`: error lines the configuration calls for (each line must contain one).
  // `bound`: the latest time home may be reached.
  const Event* ExpectReachesHome(const Start& start, bool adsAtStart, const std::string& row,
                                 const std::vector<const char*>& allowedErrors = {}, double bound = kBound) {
    EXPECT_EQ(start.run.exitCode, 0) << start.run.output;
    const Event* home = start.First("scene", "HomeScene");
    const Event* loaded = start.First("loaded", "on");
    EXPECT_NE(home, nullptr) << "HomeScene never became active in\n" << start.run.output;
    EXPECT_NE(loaded, nullptr) << "the game never counted as loaded";
    if (home == nullptr || loaded == nullptr) return nullptr;
    EXPECT_LE(home->time, bound);
    EXPECT_EQ(start.events.front().text, "InitScene") << "the first active scene";

    std::vector<std::string> steps = kStepsBeforeAds;
    if (adsAtStart) steps.push_back(kAdsStep);
    steps.insert(steps.end(), kStepsAfterWait.begin(), kStepsAfterWait.end());
    const std::vector<std::string> heard = start.All("step");
    EXPECT_TRUE(InOrder(heard, steps));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), kAdsStep), adsAtStart ? 1 : 0);
    const Event* last = start.First("step", kStepsAfterWait.back());
    if (last != nullptr) {
      EXPECT_LT(last->frame, loaded->frame) << "the steps come before the game counts as loaded";
    }

    std::istringstream lines(start.run.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("[Exception]") != std::string::npos) ADD_FAILURE() << line;
      if (line.find("[Error]") == std::string::npos) continue;
      const bool allowed = std::any_of(allowedErrors.begin(), allowedErrors.end(),
                                       [&](const char* part) { return line.find(part) != std::string::npos; });
      EXPECT_TRUE(allowed) << line;
    }
    std::printf("[ reached  ] %s: HomeScene at frame %lld (%.2f s), loaded at frame %lld\n", row.c_str(),
                static_cast<long long>(home->frame), home->time, static_cast<long long>(loaded->frame));
    RecordProperty("home_frame", std::to_string(home->frame));
    return home;
  }
};

// --- one run per configuration ----------------------------------------------------------------------

struct Row {
  const char* name;
  std::vector<std::string> patches;
  bool adsAtStart;  // consent allowed ads at start-up
  bool fullWait;    // nothing ends the splash-load wait before its time-out
  bool analytics;   // the analytics library started (it writes events to the events file)
  std::vector<const char*> logged;         // lines (parts of) the run writes
  std::vector<const char*> allowedErrors;  // the error lines this configuration calls for
  double furtherWait = 0;  // a bounded wait of the start-up's own that this configuration runs into
  int afStatus = -1;       // the attribution status stored for the next runs (1: non-organic; -1: none)
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ColdStartRowTest : public ColdStartTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ColdStartRowTest, ReachesHomeWithTheStepsInOrderAndNoErrorLine) {
  const Row& row = GetParam();
  const double bound = kBound + row.furtherWait;
  const Start start = ColdStart(row.patches, "data", {}, bound);
  const Event* home = ExpectReachesHome(start, row.adsAtStart, row.name, row.allowedErrors, bound);
  if (home == nullptr) return;
  // The splash-load wait: the wait ends at the start of "Everything OK!...".
  const Event* waitEnd = start.First("step", kStepsAfterWait.front());
  const Event* waitStart = start.First("step", "Checking UMP...");
  ASSERT_TRUE(waitEnd != nullptr && waitStart != nullptr);
  if (row.fullWait) {
    EXPECT_GE(waitEnd->time - waitStart->time, kSplashLoadWait) << "ended by its time-out only";
  } else {
    EXPECT_LT(waitEnd->time - waitStart->time, kSplashLoadWait) << "the splash ads' loads end it early";
  }
  for (const char* line : row.logged) EXPECT_NE(start.run.output.find(line), std::string::npos) << line;
  EXPECT_EQ(engine::PlayerPrefs(dir_ / "data" / engine::PlayerPrefs::kFileName).GetInt("af_status", -1), row.afStatus);
  const std::string events = ReadFile(dir_ / "data" / "analytics_events.jsonl");
  EXPECT_EQ(events.find("\"source\":\"analytics\"") != std::string::npos, row.analytics)
      << "analytics events are written exactly when the library started";
}

const char* const kAdsStarted = "[AdsManager]: Module ";  // "... <name> trying to initialize!"

INSTANTIATE_TEST_SUITE_P(
    Configurations, ColdStartRowTest,
    ::testing::Values(
        Row{"EverythingFills", {"everything_fills.json"}, true, false, true, {kAdsStarted}, {}},
        Row{"NothingFills", {"nothing_fills.json"}, true, false, true, {kAdsStarted}, {}},
        Row{"NoNetwork", {"nothing_fills.json", "no_network.json"}, true, false, true,
            {"No internet connection", "[Firebase Remote] Fetch failed"}, {}},
        Row{"DependencyCheckUnavailable", {"dependencies_unavailable.json"}, true, false, false, {kAdsStarted}, {}},
        Row{"SdkCallbacksNeverArrive", {"sdk_silent.json"}, true, true, false, {kAdsStarted}, {}},
        // The consent step is bounded by the splash-load wait's time-out too, then that wait runs.
        Row{"ConsentNeverAnswers", {"consent_silent.json"}, false, true, true,
            {"the consent library did not answer within 30 s: going on without ads"}, {}, kSplashLoadWait},
        Row{"NativeAdLibraryMissing", {"native_library_missing.json"}, true, false, true, {},
            {"Failed to initialize Native Ad: java.lang.ClassNotFoundException"}},
        Row{"OrganicAttribution", {"attribution_organic.json"}, true, false, true, {"\"af_status\":\"Organic\""}, {}},
        Row{"NonOrganicAttribution", {"attribution_non_organic.json"}, true, false, true,
            {"\"af_status\":\"Non-organic\""}, {}, 0, 1}),
    [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// --- runs that build on each other -------------------------------------------------------------------

TEST_F(ColdStartTest, ARefusedConsentStartsNoAdsAndIsAskedForAgainAtTheNextRunWhichGrantsIt) {
  const Start refused = ColdStart({"consent_refused.json"}, "data");
  const Event* home = ExpectReachesHome(refused, false, "ConsentRefused");
  ASSERT_NE(home, nullptr);
  EXPECT_GE(home->time, kSplashLoadWait) << "without consent nothing ends the splash-load wait early";
  EXPECT_EQ(refused.Count("LOAD AND SHOW ConsentForm If Required"), 2u) << "asked at start and once more, late";
  EXPECT_EQ(refused.Count(kAdsStarted), 0u) << "refused at start and again at the late retry";
  EXPECT_FALSE(fs::exists(dir_ / "data" / "consent.json")) << "a refusal is not stored";

  const Start granted = ColdStart({"consent_granted.json"}, "data");
  const Event* later = ExpectReachesHome(granted, true, "ConsentGrantedOnALaterRun");
  ASSERT_NE(later, nullptr);
  EXPECT_GT(granted.Count(kAdsStarted), 0u);
  EXPECT_TRUE(fs::exists(dir_ / "data" / "consent.json"));
}

TEST_F(ColdStartTest, AConsentGivenLateStartsTheAdsOnceAfterTheGameHasLoaded) {
  const Start start = ColdStart({"consent_late.json"});
  const Event* home = ExpectReachesHome(start, false, "ConsentGivenLate");
  ASSERT_NE(home, nullptr);
  EXPECT_GE(home->time, kSplashLoadWait);
  // Every ad module announces its start once: no module twice, and none before the game loaded.
  const size_t started = start.Count(kAdsStarted);
  EXPECT_GT(started, 0u) << "the late retry starts the advertising";
  const size_t loadedAt = start.run.output.find("watch: frame " + std::to_string(start.First("loaded", "on")->frame));
  EXPECT_GT(start.run.output.find(kAdsStarted), loadedAt);
  std::vector<std::string> modules;
  for (size_t at = start.run.output.find(kAdsStarted); at != std::string::npos;
       at = start.run.output.find(kAdsStarted, at + 1))
    modules.push_back(start.run.output.substr(at, start.run.output.find('\n', at) - at));
  std::sort(modules.begin(), modules.end());
  EXPECT_EQ(std::adjacent_find(modules.begin(), modules.end()), modules.end()) << "a module started twice";
}

TEST_F(ColdStartTest, ASecondRunWithTheSameDataFolderStartsTheSameWayWithoutAskingForConsent) {
  const Start first = ColdStart({"everything_fills.json"}, "data");
  ASSERT_NE(ExpectReachesHome(first, true, "FirstRun"), nullptr);
  const Start second = ColdStart({"everything_fills.json"}, "data");
  ASSERT_NE(ExpectReachesHome(second, true, "SecondRun"), nullptr);
  EXPECT_EQ(first.Count("LOAD AND SHOW ConsentForm If Required"), 1u) << "the first run asks";
  EXPECT_EQ(second.Count("LOAD AND SHOW ConsentForm If Required"), 0u) << "the second has the stored consent";
}

// Headless runs are repeatable: the stand-ins' work asked for in a frame starts its delays at that
// frame's time, however the threads are scheduled.
TEST_F(ColdStartTest, TheSameConfigurationStartsFrameForFrameAlikeOnEveryRun) {
  const Start first = ColdStart({"everything_fills.json"}, "data-1");
  const Start second = ColdStart({"everything_fills.json"}, "data-2");
  ASSERT_NE(ExpectReachesHome(first, true, "Repeat1"), nullptr);
  ASSERT_FALSE(first.events.empty());
  ASSERT_EQ(first.events.size(), second.events.size());
  for (size_t i = 0; i < first.events.size(); ++i) {
    EXPECT_EQ(first.events[i].frame, second.events[i].frame) << first.events[i].what << " " << first.events[i].text;
    EXPECT_EQ(first.events[i].text, second.events[i].text);
  }
}

// The splash scene: with both questions answered it shows the plain splash, with none answered a
// question, and goes home either way.
TEST_F(ColdStartTest, TheSplashSceneShowsThePlainSplashOrAQuestionAndGoesHome) {
  struct Case {
    const char* name;
    int mode, age;       // stored answers; -1: none
    const char* shown;   // what the splash scene shows
  } cases[] = {{"BothAnswersStored", 1, 12, "plain"},
               {"NoAnswerStored", -1, -1, "SelectMode"},
               {"ModeAnswered", 2, -1, "SelectAge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = std::string("data-") + c.name;
    StoreSplashAnswers(data, c.mode, c.age);
    const Start start = ColdStart({"everything_fills.json"}, data);
    const Event* home = ExpectReachesHome(start, true, c.name);
    if (home == nullptr) continue;
    const Event* splash = start.First("scene", "SplashScene");
    ASSERT_NE(splash, nullptr) << "the splash scene comes before home";
    EXPECT_LT(splash->frame, home->frame);
    EXPECT_EQ(start.All("splash"), std::vector<std::string>{c.shown});
    const Event* hop = start.First("overlay", kHop);
    ASSERT_NE(hop, nullptr) << "the hop home shows its text";
    EXPECT_GT(hop->frame, splash->frame);
  }
}

// --- bad input ------------------------------------------------------------------------------------

// Each is told in a line, and the start-up still reaches home.
TEST_F(ColdStartTest, BadInputIsToldAndTheStartUpStillReachesHome) {
  constexpr const char* kSceneNotInBuild =
      "Couldn't be loaded because it has not been added to the build settings. To add a scene to the build "
      "settings use the menu File->Build Settings...";
  struct Case {
    const char* name;
    const char* prefs;    // the preference store's text before the run, or nullptr
    const char* sandbox;  // merged over the defaults, or nullptr
    std::vector<std::string> watch;
    const char* told;     // the line (a part of it)
    bool error;           // told as an error (else as a warning)
  } cases[] = {
      {"DamagedPreferenceStore", R"({"SelectMode": 2, "Select)", nullptr, {}, "prefs.json is damaged", false},
      {"PreferencesOfTheWrongKinds", R"({"SelectMode": [2], "SelectAge": {"years": 9}})", nullptr, {},
       "holds entries that are no preference values", false},
      {"StoredTierThatIsNoTier", R"({"UserTrackingTier": 99})", nullptr, {}, "the stored tier 99 is not a tier", false},
      {"UnknownSandboxSection", nullptr, R"({"weather": {"rain": true}})", {}, "unknown section \"weather\" is ignored",
       false},
      {"UnknownSandboxField", nullptr, R"({"consent": {"mood": "happy"}})", {}, "consent.mood: unknown field is ignored",
       false},
      {"UnknownSceneInTheHop", nullptr, nullptr, {"--hop-first", "NoSuchScene"}, kSceneNotInBuild, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = std::string("data-") + c.name;
    if (c.prefs != nullptr) {
      fs::create_directories(dir_ / data);
      Write(data + "/" + engine::PlayerPrefs::kFileName, c.prefs);
    }
    std::vector<std::string> patches = {"everything_fills.json"};
    if (c.sandbox != nullptr) patches.push_back(Write(std::string(c.name) + ".json", c.sandbox).string());
    const Start start = ColdStart(patches, data, c.watch);
    // A missing scene is also named by the scene manager's own line.
    const std::vector<const char*> errors = {c.told, "Scene 'NoSuchScene' cannot be loaded: it is not in the build list"};
    ASSERT_NE(ExpectReachesHome(start, true, c.name, c.error ? errors : std::vector<const char*>{}), nullptr);
    const std::string level = c.error ? "[Error] " : "[Warning] ";
    bool told = false;
    std::istringstream lines(start.run.output);
    for (std::string line; std::getline(lines, line);)
      told = told || (line.rfind(level, 0) == 0 && line.find(c.told) != std::string::npos);
    EXPECT_TRUE(told) << level << "... " << c.told << " in\n" << start.run.output;
  }
}

}  // namespace
}  // namespace app_test
