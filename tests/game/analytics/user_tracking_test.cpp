// The country-tier lookup against an HTTPS geolocation service of the test's own on 127.0.0.1,
// whose certificate the test trusts explicitly (the web request's CA file).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cctype>
#include <set>

#include "analytics_fixture.h"
#include "engine/io/json_reader.h"
#include "engine/net/web_request.h"
#include "game/analytics/firebase_log_handle.h"
#include "game/analytics/user_tracking_helper.h"
#include "tests/engine/net/loopback_server.h"

namespace analytics_test {
namespace {

using engine::nettest::HttpsServer;
using engine::nettest::Response;
using engine::nettest::TestCertificate;


// Tiers that show the lookup's rules: XX is listed twice, "de" only in upper case.
constexpr const char* kTestConfig = R"({
  "tiers": [
    {"key": "tier_1", "label": "High", "countries": ["DE", "XX"]},
    {"key": "tier_2", "label": "Medium", "countries": ["FR", "XX"]},
    {"key": "tier_3", "label": "Low", "countries": ["BR"]}
  ],
  "default_tier": "tier_2"
})";

// Each lookup passes through three things the fixture controls: the service origin, the CA file
// that decides which server is believed, and the tier configuration read from the resource root.
// Its outcome is then visible in four places: the stored preference, the current tier, the
// recorded event and the log.
class UserTrackingTest : public AnalyticsTest {
 protected:
  // The two certificates are made once and shared by the suite. The web request trusts `trusted_`;
  // `stranger_` is equally well formed but never trusted, so a server using it must be turned
  // away.
  static void SetUpTestSuite() {
    trusted_ = new TestCertificate(TestCertificate::Make());
    stranger_ = new TestCertificate(TestCertificate::Make());
  }
  static void TearDownTestSuite() {
    for (TestCertificate* c : {trusted_, stranger_}) {
      // The error_code overload does not throw when a folder cannot be removed, so the loop still
      // deletes both objects.
      std::error_code ec;
      fs::remove_all(c->folder, ec);
      delete c;
    }
    trusted_ = stranger_ = nullptr;
  }

  void SetUp() override {
    AnalyticsTest::SetUp();
    unsetenv("SQUISH_GEO_SERVICE");  // the origin comes from each test
    // Checked here rather than in SetUpTestSuite: a fatal failure in SetUp keeps the test body
    // from running.
    ASSERT_TRUE(trusted_->ok) << trusted_->error;
    ASSERT_TRUE(stranger_->ok) << stranger_->error;
    engine::WebRequest::SetCaFile(trusted_->cert);
    Config(kTestConfig);
    owner_ = engine::GameObject::Create("flow")->AddComponent<Owner>();
  }
  // The CA file and the resource root are process-wide, so both go back to their defaults;
  // otherwise later tests would keep using this test's certificate and configuration folder.
  void TearDown() override {
    engine::WebRequest::SetCaFile({});
    engine::Resources::SetRoot({});
    AnalyticsTest::TearDown();
  }

  // A tier configuration of the test's own.
  void Config(const std::string& text) {
    // Can be called again within a test to replace the configuration between two lookups.
    WriteFile(dir_ / "assets" / "GEOConfig.json", text);
    engine::Resources::SetRoot(dir_ / "assets");
  }

  // Runs the lookup to its end; the request runs on its worker, so this is bounded by real time
  // (the answer comes from this machine).
  void Lookup() {
    engine::Routine lookup = UserTrackingHelper::GetCountry();
    owner_->StartCoroutine(lookup);
    // Measured on the real clock, because the worker's request does not advance with the game's
    // frames. Stepping goes on meanwhile so that the routine can notice the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!lookup.Done() && std::chrono::steady_clock::now() < deadline) Step();
    ASSERT_TRUE(lookup.Done());
  }

  // Gives -1 when nothing is stored, the same mark the test tables use.
  static int StoredTier() { return engine::PlayerPrefs::Instance().GetInt("UserTrackingTier", -1); }
  // Points the lookup at a test server. Url("") supplies the origin alone; the lookup adds its own
  // path, and the servers here answer at /json/.
  static void Reply(HttpsServer& server) { UserTrackingHelper::SetGeoServiceOrigin(server.Url("")); }

  static TestCertificate* trusted_;
  static TestCertificate* stranger_;
  Owner* owner_ = nullptr;
};

TestCertificate* UserTrackingTest::trusted_ = nullptr;
TestCertificate* UserTrackingTest::stranger_ = nullptr;

// The stored number is not the number in the tier's name: 2 stands for tier_1 and 1 for tier_2. A
// code found in the configuration gives its tier, and an unknown one the default. XX is in two
// lists and the first wins, giving tier_1; "de" does not match "DE", so it falls to the default
// tier_2. A stored 7 is no tier, so the service is asked and FR overwrites it with 1. A reply
// without a usable code stores nothing and leaves the tier as it was.
TEST_F(UserTrackingTest, TierMapping) {
  const struct Case {
    const char* what;
    int stored;         // -1: none
    const char* reply;  // nullptr: the service is not asked
    int status;
    UserTrackingTier tier;
    int storedAfter;
    const char* line;  // a line the lookup writes
  } cases[] = {
      {"stored 2", 2, nullptr, 200, UserTrackingTier::tier_1, 2, "UserTrackingHelper UserTrackingTier: tier_1"},
      {"listed", -1, R"({"country": "Germany", "country_code": "DE", "city": "Berlin"})", 200,
       UserTrackingTier::tier_1, 2, "UserTrackingHelper Use tier:tier_1"},
      {"unlisted", -1, R"({"country_code": "ZZ"})", 200, UserTrackingTier::tier_2, 1,
       "UserTrackingHelper Use tier:tier_2"},
      {"listed twice", -1, R"({"country_code": "XX"})", 200, UserTrackingTier::tier_1, 2,
       "UserTrackingHelper Use tier:tier_1"},
      {"letter case differs", -1, R"({"country_code": "de"})", 200, UserTrackingTier::tier_2, 1,
       "UserTrackingHelper User countryCode: de"},
      {"stored 7", 7, R"({"country_code": "FR"})", 200, UserTrackingTier::tier_2, 1,
       "UserTrackingHelper: the stored tier 7 is not a tier; it is looked up again"},
      {"not JSON", -1, "<html>busy</html>", 200, UserTrackingTier::tier_3, -1,
       "UserTrackingHelper: the geolocation reply is not a JSON object with a text country_code"},
      {"a JSON list", -1, R"(["DE"])", 200, UserTrackingTier::tier_3, -1,
       "UserTrackingHelper: the geolocation reply is not a JSON object with a text country_code"},
      {"a code of the wrong kind", -1, R"({"country_code": 49})", 200, UserTrackingTier::tier_3, -1,
       "UserTrackingHelper: the geolocation reply is not a JSON object with a text country_code"},
      {"no code", -1, R"({"country": "Germany"})", 200, UserTrackingTier::tier_3, -1,
       "UserTrackingHelper: the geolocation reply has no country_code; nothing is stored"},
      {"an empty code", -1, R"({"country_code": ""})", 200, UserTrackingTier::tier_3, -1,
       "UserTrackingHelper: the geolocation reply has no country_code; nothing is stored"},
      {"an HTTP error", -1, R"({"country_code": "DE"})", 503, UserTrackingTier::tier_3, -1,
       "UserTrackingHelper GetCountry"},
  };
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PlayerPrefs::Instance().DeleteAll();
    if (c.stored != -1) engine::PlayerPrefs::Instance().SetInt("UserTrackingTier", c.stored);
    // tier_3 is the starting value, and no row that stores a tier ends on it. A failed lookup is
    // recognised by finding it unchanged, so a result left by the previous row must not remain.
    UserTrackingHelper::SetUserTrackingTier(UserTrackingTier::tier_3);
    FirebaseAnalytics::ClearEvents();
    engine::Log::ClearEntries();
    // A fresh server for each row keeps the request count per row. The 503 row carries a perfectly
    // good body, which shows that the status alone is enough to reject the reply.
    HttpsServer server(*trusted_, {{"/json/", Response{c.status, c.status == 200 ? "OK" : "Service Unavailable",
                                                       "Content-Type: application/json\r\n", c.reply ? c.reply : ""}}});
    ASSERT_TRUE(server.Ok());
    Reply(server);

    Lookup();

    // A tier that is already stored must be used without contacting the service at all.
    EXPECT_EQ(server.Requests(), c.reply ? 1 : 0);
    EXPECT_EQ(UserTrackingHelper::userTrackingTier(), c.tier);
    EXPECT_EQ(StoredTier(), c.storedAfter);
    EXPECT_TRUE(engine::Log::Contains(c.line)) << c.line;
    // The event belongs to a tier that was just looked up. The "stored 2" row ends with a stored
    // tier but asked nobody, and the failing rows asked but stored nothing; neither kind sends an
    // event.
    const bool lookedUp = c.reply != nullptr && c.storedAfter != -1;
    if (lookedUp) {
      ASSERT_EQ(Events().size(), 1u);
      EXPECT_EQ(Events()[0].name, "geo_tier_tracker");
      EXPECT_EQ(Events()[0].parameters[0], Parameter("type", std::string(ToString(c.tier))));
    } else {
      EXPECT_TRUE(Events().empty());
    }
  }
}

// The status is not set to Initialized, so the event is dropped, yet the tier is stored. The
// second lookup takes the stored tier and does not ask again, which is why the event is not made
// up for later.
TEST_F(UserTrackingTest, AReplyBeforeAnalyticsIsUpStoresTheTierAndLosesTheEvent) {
  HttpsServer server(*trusted_, {{"/json/", Response{200, "OK", "", R"({"country_code": "FR"})"}}});
  ASSERT_TRUE(server.Ok());
  Reply(server);
  Lookup();
  EXPECT_EQ(StoredTier(), 1);
  EXPECT_TRUE(Events().empty());
  Lookup();
  EXPECT_EQ(server.Requests(), 1) << "later lookups read the stored tier";
}

TEST_F(UserTrackingTest, RequestsThatCannotBeMadeOrTrustedStoreNothing) {
  HttpsServer server(*trusted_, {{"/json/", Response{200, "OK", "", R"({"country_code": "DE"})"}}});
  // Would answer with a listed country, so if the certificate were accepted, tier_1 would be
  // stored and the checks below would fail.
  HttpsServer untrusted(*stranger_, {{"/json/", Response{200, "OK", "", R"({"country_code": "DE"})"}}});
  ASSERT_TRUE(server.Ok());
  ASSERT_TRUE(untrusted.Ok());
  const struct Case {
    const char* what;
    std::string origin;
    const char* line;
    // The level is part of the check: a failed request is logged as Info, a service that is not
    // set as a Warning, and an address of the wrong kind as an Error.
    engine::LogLevel level;
  } cases[] = {
      {"a certificate nobody trusts", untrusted.Url(""), "UserTrackingHelper GetCountry", engine::LogLevel::Info},
      {"no service set", "", "UserTrackingHelper: no geolocation service is set (SQUISH_GEO_SERVICE)",
       engine::LogLevel::Warning},
      {"a plain http service", "http://127.0.0.1:" + std::to_string(server.Port()),
       "is not an https:// address", engine::LogLevel::Error},
  };
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::ClearEntries();
    UserTrackingHelper::SetGeoServiceOrigin(c.origin);
    Lookup();
    EXPECT_TRUE(engine::Log::Contains(c.line, c.level)) << c.line;
    // Nothing is reset between rows because no row may store a tier; one that did would also let
    // the next lookup skip its request.
    EXPECT_EQ(StoredTier(), -1);
    EXPECT_EQ(UserTrackingHelper::userTrackingTier(), UserTrackingTier::tier_3);
    EXPECT_TRUE(Events().empty());
  }
  // The plain http row names this server's own port, so zero requests shows that the address was
  // refused before any request reached it.
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(UserTrackingTest, WithoutANetworkTheLookupWaitsOneFrameAndAsksNobody) {
  HttpsServer server(*trusted_, {{"/json/", Response{200, "OK", "", R"({"country_code": "DE"})"}}});
  ASSERT_TRUE(server.Ok());
  Reply(server);
  // The server is up and its origin is set, so the missing request can only be due to the reported
  // network state.
  services::platform::Network::SetInternetReachability(services::platform::NetworkReachability::NotReachable);
  engine::Routine lookup = UserTrackingHelper::GetCountry();
  owner_->StartCoroutine(lookup);
  // The first part of the routine runs inside StartCoroutine and stops at a wait, even though
  // there is nothing to ask. One frame then ends it, with no real time needed.
  EXPECT_FALSE(lookup.Done());
  Step();
  EXPECT_TRUE(lookup.Done());
  EXPECT_TRUE(HasLine("No internet connection"));
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(StoredTier(), -1);
}

// The service's reply is valid in each row, so the configuration is what stops the lookup. The
// first text is cut off, the second has a number as its key, and the third reads well but puts DE
// under "gold", which is not a tier name.
TEST_F(UserTrackingTest, ABadTierConfigurationIsNamedAndStoresNothing) {
  HttpsServer server(*trusted_, {{"/json/", Response{200, "OK", "", R"({"country_code": "DE"})"}}});
  ASSERT_TRUE(server.Ok());
  Reply(server);
  const struct Case {
    const char* what;
    const char* config;
    const char* line;
  } cases[] = {
      {"not JSON", R"({"tiers": [)", R"(UserTrackingHelper: the tier configuration "GEOConfig" cannot be read)"},
      {"a tier of the wrong shape", R"({"tiers": [{"key": 1}], "default_tier": "tier_3"})",
       R"(UserTrackingHelper: the tier configuration "GEOConfig" cannot be read)"},
      {"a tier name that is no tier", R"({"tiers": [{"key": "gold", "countries": ["DE"]}]})",
       R"(UserTrackingHelper: "gold" in GEOConfig is not a tier; nothing is stored)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::ClearEntries();
    // The file is replaced between lookups. As nothing gets stored, each lookup asks the service
    // again and reads the new configuration.
    Config(c.config);
    Lookup();
    EXPECT_TRUE(engine::Log::Contains(c.line)) << c.line;
    EXPECT_EQ(StoredTier(), -1);
  }
  // A folder that does not exist stands for a missing configuration. LoadGeoConfig then returns an
  // empty string and logs an error, different from the message for a file that cannot be read.
  engine::Resources::SetRoot(dir_ / "nowhere");
  EXPECT_EQ(UserTrackingHelper::LoadGeoConfig("DE"), "");
  EXPECT_TRUE(engine::Log::Contains(R"(UserTrackingHelper: the tier configuration "GEOConfig" is missing)",
                                    engine::LogLevel::Error));
}

TEST_F(UserTrackingTest, AHugeReplyIsRefusedUnread) {
  // JSON allows leading spaces, so the body would parse and give DE if it were read. Size is its
  // one defect: kMaxReplyBytes of padding plus the object is over the limit.
  HttpsServer server(*trusted_, {{"/json/", Response{200, "OK", "",
                                                     std::string(UserTrackingHelper::kMaxReplyBytes, ' ') +
                                                         R"({"country_code": "DE"})"}}});
  ASSERT_TRUE(server.Ok());
  Reply(server);
  Lookup();
  EXPECT_TRUE(engine::Log::Contains("UserTrackingHelper: the geolocation reply is too large"));
  EXPECT_EQ(StoredTier(), -1);
}

TEST_F(UserTrackingTest, TheShippedConfigurationHasThreeTiersOfCountryCodes) {
  // Drops the test's own folder, so that the configuration loaded next is the one the game ships
  // with.
  engine::Resources::SetRoot({});
  const std::optional<std::string> text = engine::Resources::LoadText("GEOConfig");
  ASSERT_TRUE(text);
  const engine::ReadResult<GeoConfig> config = engine::JsonReader::Read<GeoConfig>(*text);
  ASSERT_TRUE(config) << config.Error();
  ASSERT_EQ(config.Value().tiers.size(), 3u);
  EXPECT_TRUE(ParseUserTrackingTier(config.Value().default_tier));
  // Spans the tiers, not just one list. A code in two tiers would silently go to the first, as XX
  // does in the mapping test, so duplicates are rejected here.
  std::set<std::string> seen;
  for (const TierData& tier : config.Value().tiers) {
    EXPECT_TRUE(ParseUserTrackingTier(tier.key)) << tier.key;
    for (const std::string& code : tier.countries) {
      // Matching is case-sensitive, so a lower-case entry would not match an upper-case code from
      // the service. The length is tested first to keep both index accesses in range, and the
      // casts are needed because isupper is undefined for negative char values.
      EXPECT_TRUE(code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
                  std::isupper(static_cast<unsigned char>(code[1])))
          << code;
      EXPECT_TRUE(seen.insert(code).second) << code << " is listed twice";
    }
  }
  // One sample code for each of the three tiers, passed directly to the function that maps a code
  // to a tier name, without a request.
  EXPECT_EQ(UserTrackingHelper::LoadGeoConfig("DE"), "tier_1");
  EXPECT_EQ(UserTrackingHelper::LoadGeoConfig("PL"), "tier_2");
  EXPECT_EQ(UserTrackingHelper::LoadGeoConfig("AQ"), "tier_3");
}

}  // namespace
}  // namespace analytics_test
