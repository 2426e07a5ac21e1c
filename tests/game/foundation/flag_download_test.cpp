// The flag download against an HTTPS server of our own on 127.0.0.1, with a certificate made for
// the test and trusted through the web request's CA file.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/web_request.h"
#include "foundation_fixture.h"
#include "game/foundation/player_helper.h"
#include "tests/engine/net/loopback_server.h"

namespace foundation_test {
namespace {

using engine::nettest::HttpsServer;
using engine::nettest::Response;
using engine::nettest::TestCertificate;

class Owner : public engine::Component {};

// A 3 x 2 PNG with one red pixel.
std::string FlagPng() {
  engine::Texture2D texture(3, 2);
  texture.SetPixel(0, 0, engine::Color{1, 0, 0, 1});
  const std::vector<uint8_t> png = texture.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

class FlagTest : public FoundationTest {
 protected:
  static void SetUpTestSuite() { certificate_ = new TestCertificate(TestCertificate::Make()); }
  static void TearDownTestSuite() {
    delete certificate_;
    certificate_ = nullptr;
  }
  void SetUp() override {
    FoundationTest::SetUp();
    ASSERT_TRUE(certificate_->ok) << certificate_->error;
    engine::WebRequest::SetCaFile(certificate_->cert);
    PlayerHelper::SetSystemLanguage(SystemLanguage::German);
    owner_ = engine::GameObject::Create("owner")->AddComponent<Owner>();
  }
  void TearDown() override {
    engine::WebRequest::SetCaFile({});
    FoundationTest::TearDown();
  }

  // Runs frames until the routine has ended; the request runs on its worker thread, so this is
  // bounded by real time (it is not a timing test: the answer comes from this machine).
  void RunToEnd(engine::Routine routine) {
    owner_->StartCoroutine(routine);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!routine.Done() && std::chrono::steady_clock::now() < deadline) Step();
    ASSERT_TRUE(routine.Done());
  }

  fs::path FlagFile(const char* code) const { return DataDir() / "flags" / (std::string(code) + ".png"); }

  static TestCertificate* certificate_;
  Owner* owner_ = nullptr;
};

TestCertificate* FlagTest::certificate_ = nullptr;

TEST_F(FlagTest, FirstLoadDownloadsAndSavesTheNextReadsTheFile) {
  HttpsServer server(*certificate_, {{"/DE/flat/64.png", Response{200, "OK", "Content-Type: image/png\r\n", FlagPng()}}});
  ASSERT_TRUE(server.Ok());
  PlayerHelper::SetFlagServiceHost(server.Url("/"));
  RunToEnd(PlayerHelper::DoLoadPlayerFlag("flags"));
  ASSERT_NE(PlayerHelper::playerFlag(), nullptr);
  EXPECT_EQ(PlayerHelper::playerFlag()->GetTexture()->Width(), 3);
  EXPECT_EQ(PlayerHelper::playerFlag()->Pivot().x, 0.0f);
  EXPECT_EQ(PlayerHelper::playerFlag()->Pivot().y, 0.0f);
  ASSERT_TRUE(fs::exists(FlagFile("DE")));
  EXPECT_EQ(server.Requests(), 1);

  PlayerHelper::SetPlayerFlag(nullptr);
  RunToEnd(PlayerHelper::DoLoadPlayerFlag("flags"));
  ASSERT_NE(PlayerHelper::playerFlag(), nullptr);
  EXPECT_EQ(PlayerHelper::playerFlag()->GetTexture()->Height(), 2);
  EXPECT_EQ(server.Requests(), 1) << "the saved file is read, nothing is sent";
}

TEST_F(FlagTest, ADamagedSavedFlagIsDownloadedAgain) {
  HttpsServer server(*certificate_, {{"/DE/flat/64.png", Response{200, "OK", "", FlagPng()}}});
  ASSERT_TRUE(server.Ok());
  PlayerHelper::SetFlagServiceHost(server.Url(""));
  WriteFile(FlagFile("DE"), "half a PNG");
  RunToEnd(PlayerHelper::DoLoadPlayerFlag("flags"));
  EXPECT_TRUE(engine::Log::Contains("cannot be read; it is downloaded again", engine::LogLevel::Warning));
  EXPECT_EQ(server.Requests(), 1);
  ASSERT_NE(PlayerHelper::playerFlag(), nullptr);
  EXPECT_EQ(PlayerHelper::playerFlag()->GetTexture()->Width(), 3);
  EXPECT_EQ(ReadFile(FlagFile("DE")).substr(1, 3), "PNG");
}

TEST_F(FlagTest, FailedDownloadsLeaveNoFlagNoFileAndAClearMessage) {
  HttpsServer server(*certificate_, {{"/DE/flat/64.png", Response{200, "OK", "", "<html>not a picture</html>"}}});
  ASSERT_TRUE(server.Ok());
  const struct {
    const char* what;
    std::string host;
    const char* message;
  } cases[] = {
      {"a missing picture", server.Url("/missing"), "Failed to download flag: HTTP/1.1 404"},
      {"a body that is no image", server.Url(""), "Failed to download flag: the response is not a PNG image"},
      {"nothing listening", "https://127.0.0.1:" + std::to_string(engine::nettest::ClosedPort()),
       "Failed to download flag: "},
      {"a plain http service", "http://127.0.0.1:" + std::to_string(server.Port()), "is not an https:// address"},
      {"no service set", "", "Failed to download flag: no flag service is set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::ClearEntries();
    PlayerHelper::SetPlayerFlag(engine::Sprite::Create(std::make_shared<engine::Texture2D>(1, 1), {0, 0, 1, 1}, {0, 0}));
    PlayerHelper::SetFlagServiceHost(c.host);
    RunToEnd(PlayerHelper::DoLoadPlayerFlag("flags"));
    EXPECT_EQ(PlayerHelper::playerFlag(), nullptr);
    EXPECT_TRUE(engine::Log::Contains(c.message, engine::LogLevel::Error));
    EXPECT_FALSE(fs::exists(FlagFile("DE")));
  }
}

// The service takes the connection and never answers: the request would wait for its time-out.
// Ending the routine's owner drops the request, and the service sees the connection closed.
TEST_F(FlagTest, AbandoningTheLoadDropsItsRequest) {
  engine::nettest::HangUpServer service;
  ASSERT_TRUE(service.Ok());
  PlayerHelper::SetFlagServiceHost("https://127.0.0.1:" + std::to_string(service.Port()));
  engine::Routine routine = PlayerHelper::DoLoadPlayerFlag("flags");
  owner_->StartCoroutine(routine);
  Step(3);
  ASSERT_TRUE(service.WaitForConnections(1, std::chrono::seconds(20)));
  EXPECT_FALSE(service.WaitForHangUps(1, std::chrono::seconds(0))) << "the request is still waiting";
  engine::Destroy(owner_->GetGameObject());
  Step();
  EXPECT_TRUE(routine.Done());
  // Well inside the request's 10 s time-out, which would close the connection too.
  EXPECT_TRUE(service.WaitForHangUps(1, std::chrono::seconds(4))) << "the request was not dropped";
  EXPECT_EQ(PlayerHelper::playerFlag(), nullptr);
  EXPECT_FALSE(fs::exists(FlagFile("DE")));
}

}  // namespace
}  // namespace foundation_test
