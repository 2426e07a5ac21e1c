// The web GET against servers of our own on 127.0.0.1 only.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/engine/net/loopback_server.h"

namespace engine {
namespace {

using nettest::HttpsServer;
using nettest::Response;
using nettest::SilentServer;
using nettest::TestCertificate;

// Longer than the 3 s that Finished gives a request by default, so a stuck request ends by its own
// time-out and has a result to report before this wait gives up.
constexpr double kWait = 5.0;  // no test waits longer than this for one request

// The CA file is a static setting of WebRequest, not part of one request. So each test starts with
// the test certificate trusted and ends with that trust taken back, while the certificate itself
// is made once for the suite.
class WebRequestTest : public ::testing::Test {
 protected:
  // A failure here stops nothing by itself: Make leaves it in ok and error, and SetUp turns it
  // into a failure of each test with the reason shown.
  static void SetUpTestSuite() { certificate_ = new TestCertificate(TestCertificate::Make()); }
  static void TearDownTestSuite() {
    // Given an error_code, remove_all reports a failed delete there instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(certificate_->folder, ec);
    delete certificate_;
    certificate_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(certificate_->ok) << certificate_->error;
    WebRequest::SetCaFile(certificate_->cert);
  }
  void TearDown() override { WebRequest::SetCaFile({}); }

  // /loop points at itself, so only the redirect limit can end it. /badgzip announces gzip but
  // sends plain text, so it fails after its 200 has arrived. A path that is not in the table, such
  // as /missing, gets the server's 404.
  static std::map<std::string, Response> Routes() {
    return {
        {"/hello", {200, "OK", "Content-Type: text/plain\r\n", "hello from loopback"}},
        {"/redirect", {302, "Found", "Location: /hello\r\n", "moved"}},
        {"/loop", {302, "Found", "Location: /loop\r\n", ""}},
        {"/badgzip", {200, "OK", "Content-Encoding: gzip\r\n", "this is not gzip data"}},
        {"/server-error", {500, "Internal Server Error", "", "it broke"}},
    };
  }

  static std::shared_ptr<WebRequest> Finished(const std::string& url, double timeout = 3.0) {
    WebRequestOptions options;
    options.timeoutSeconds = timeout;
    return Finished(url, options);
  }
  // Returns only after waiting for the end, so callers can read the result at once. The checks are
  // EXPECT because ASSERT does a plain return, which does not compile in a function that returns a
  // value.
  static std::shared_ptr<WebRequest> Finished(const std::string& url, WebRequestOptions options) {
    auto request = WebRequest::Get(url, options);
    EXPECT_TRUE(request->WaitForCompletion(kWait)) << url;
    EXPECT_TRUE(request->IsDone());
    return request;
  }

  static TestCertificate* certificate_;
};

TestCertificate* WebRequestTest::certificate_ = nullptr;

TEST_F(WebRequestTest, HttpsWithOurCaSucceeds) {
  HttpsServer server(*certificate_, Routes());
  ASSERT_TRUE(server.Ok());
  auto request = Finished(server.Url("/hello"));
  EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Text(), "hello from loopback");
  EXPECT_EQ(request->Bytes().size(), request->Text().size());
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Progress(), 1.0f);
}

struct OutcomeCase {
  const char* path;
  WebRequestResult result;
  long code;
  const char* text;   // expected body
  const char* error;  // expected part of Error()
};

// A 404 or 500 is a ProtocolError that still keeps its body. Other failures keep the last status
// received: 302 for the loop, 200 for the body that cannot be decoded, so the code alone does not
// tell success from failure.
TEST_F(WebRequestTest, StatusesRedirectsAndBadBodies) {
  HttpsServer server(*certificate_, Routes());
  ASSERT_TRUE(server.Ok());
  const OutcomeCase cases[] = {
      {"/redirect", WebRequestResult::Success, 200, "hello from loopback", ""},
      {"/missing", WebRequestResult::ProtocolError, 404, "no such page", "HTTP/1.1 404 Not Found"},
      {"/server-error", WebRequestResult::ProtocolError, 500, "it broke", "500"},
      {"/loop", WebRequestResult::ConnectionError, 302, "", "redirect"},
      {"/badgzip", WebRequestResult::DataProcessingError, 200, "", "decode"},
  };
  // One server answers all rows, so its count at the end is their sum: /redirect costs two
  // requests, and /loop costs the first one plus each redirect that is followed.
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Finished(server.Url(c.path));
    EXPECT_EQ(request->Result(), c.result) << request->Error();
    EXPECT_EQ(request->ResponseCode(), c.code);
    EXPECT_EQ(request->Text(), c.text);
    EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
  }
  // The redirect loop stopped at the limit: the first request and kMaxRedirects more.
  EXPECT_LE(server.Requests(), 2 + 2 + 1 + 1 + (1 + WebRequest::kMaxRedirects) + 1);
}

TEST_F(WebRequestTest, CertificateAndHostChecksAreOn) {
  HttpsServer server(*certificate_, Routes());
  ASSERT_TRUE(server.Ok());

  WebRequest::SetCaFile({});  // the system's authorities do not know our certificate
  auto untrusted = Finished(server.Url("/hello"));
  EXPECT_EQ(untrusted->Result(), WebRequestResult::ConnectionError);
  EXPECT_NE(untrusted->Error().find("certificate"), std::string::npos) << untrusted->Error();
  EXPECT_EQ(untrusted->Text(), "");

  // Trusted, but issued for 127.0.0.1 and served from another loopback address.
  WebRequest::SetCaFile(certificate_->cert);
  // The CA file is back in place before this server is asked, so an unknown authority cannot be
  // what fails here; only the address differs.
  HttpsServer elsewhere(*certificate_, Routes(), "127.0.0.2");
  ASSERT_TRUE(elsewhere.Ok());
  auto wrongName = Finished(elsewhere.Url("/hello"));
  EXPECT_EQ(wrongName->Result(), WebRequestResult::ConnectionError) << wrongName->Error();
  EXPECT_NE(wrongName->Error().find("127.0.0.2"), std::string::npos) << wrongName->Error();

  // A redirect from https down to plain http is refused.
  const std::string plainUrl = "http://127.0.0.1:" + std::to_string(server.Port()) + "/hello";
  // The first hop is valid https, which leaves the redirect as the thing that fails. Its target is
  // the port of the TLS server, where something does listen but does not speak plain http, so
  // following the redirect would fail too. That is why the result alone is not enough and the
  // error text is checked.
  HttpsServer downgrade(*certificate_, {{"/", {302, "Found", "Location: " + plainUrl + "\r\n", ""}}});
  auto refused = Finished(downgrade.Url("/"));
  EXPECT_EQ(refused->Result(), WebRequestResult::ConnectionError) << refused->Error();
  // Refused by the redirect rule itself (curl names the protocol), not by a failed plain connection.
  EXPECT_NE(refused->Error().find("\"http\""), std::string::npos) << refused->Error();
}

TEST_F(WebRequestTest, HttpsIsTheOnlySchemeUnlessATestAllowsLoopbackHttp) {
  nettest::HttpServer plain({{"/hello", {200, "OK", "", "plain hello"}},
                             {"/redirect", {302, "Found", "Location: /hello\r\n", ""}}});
  ASSERT_TRUE(plain.Ok());
  const std::string port = std::to_string(plain.Port());
  struct Case {
    std::string url;
    bool allowLoopbackHttp;
    WebRequestResult result;
    const char* error;  // the start of Error()
  };
  constexpr WebRequestResult kRefused = WebRequestResult::ConnectionError;
  // The ftp and file rows allow loopback http and are still refused, since the option opens http
  // and no other scheme. localhost is refused because it is a name, not an address, and
  // 127.0.0.1.example.org because a host that merely begins like a loopback address is not one.
  // The upper-case HTTP row keeps the scheme check from depending on case.
  const Case cases[] = {
      {plain.Url("/hello"), false, kRefused, "Only https:// addresses may be requested, not http://"},
      {"HTTP://127.0.0.1:" + port + "/hello", false, kRefused, "Only https:// addresses"},
      {"ftp://127.0.0.1:" + port + "/file", true, kRefused, "Only https:// addresses may be requested, not ftp://"},
      {"file:///etc/hostname", true, kRefused, "Only https:// addresses may be requested, not file://"},
      {"not a url", false, kRefused, "Not a web address"},
      {"http://10.0.0.1:" + port + "/hello", true, kRefused,
       "Plain http is allowed to loopback addresses only, not to 10.0.0.1"},
      {"http://localhost:" + port + "/hello", true, kRefused, "Plain http is allowed to loopback"},
      {"http://127.0.0.1.example.org/", true, kRefused, "Plain http is allowed to loopback"},
      {plain.Url("/hello"), true, WebRequestResult::Success, ""},
      // An allowed plain request still follows redirects to https only.
      {plain.Url("/redirect"), true, kRefused, "Protocol \"http\""},
  };
  // Two rows reach the server: the allowed /hello, and the first hop of /redirect, whose second
  // hop is refused. That gives the count of 2 checked after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + (c.allowLoopbackHttp ? " (loopback http allowed)" : ""));
    WebRequestOptions options;
    options.timeoutSeconds = 3.0;
    options.allowLoopbackHttp = c.allowLoopbackHttp;
    auto request = Finished(c.url, options);
    EXPECT_EQ(request->Result(), c.result) << request->Error();
    // rfind from position 0 can match only at the start, so this is a prefix test. The refusals
    // share one result value, and the message is what tells them apart.
    EXPECT_EQ(request->Error().rfind(c.error, 0), 0u) << request->Error();
    if (c.result == WebRequestResult::Success) {
      EXPECT_EQ(request->Text(), "plain hello");
    }
  }
  // Only the allowed requests reached the server: the refused ones never connected.
  EXPECT_EQ(plain.Requests(), 2);
}

TEST_F(WebRequestTest, NoServerIsAConnectionError) {
  auto request = Finished("https://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/hello");
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  // No status line ever arrived, so the code stays 0.
  EXPECT_EQ(request->ResponseCode(), 0);
  EXPECT_FALSE(request->Error().empty());

  // An address that cannot be requested still yields a request object that finishes with a result;
  // Finished uses the pointer without a null check and relies on that.
  for (const char* url : {"ftp://127.0.0.1/file", "not a url", ""}) {
    auto bad = Finished(url);
    EXPECT_EQ(bad->Result(), WebRequestResult::ConnectionError) << url;
  }
}

// The connection itself succeeds, because the kernel completes it into the listen backlog. What
// never comes is the answer to the TLS handshake, so the time-out has to cover more than
// connecting.
TEST_F(WebRequestTest, AServerThatNeverAnswersHitsTheTimeOut) {
  SilentServer server;
  ASSERT_TRUE(server.Ok());
  const auto start = std::chrono::steady_clock::now();
  auto request = Finished("https://127.0.0.1:" + std::to_string(server.Port()) + "/hello", 0.3);
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->Error().rfind("Request timeout", 0), 0u) << request->Error();
  // Shows that the request really waited and did not fail at once. The bound is 50 ms under the
  // 0.3 s time-out to leave room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST_F(WebRequestTest, AbortAndDestructionStopAWaitingRequest) {
  SilentServer server;
  ASSERT_TRUE(server.Ok());
  const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/hello";
  // With 60 s allowed, the time-out cannot be what ends the request within the 5 s wait; only
  // Abort can.
  auto request = WebRequest::Get(url, 60.0);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Result(), WebRequestResult::InProgress);
  request->Abort();
  ASSERT_TRUE(request->WaitForCompletion(kWait));
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->Error(), "Request aborted");

  // Dropping the last reference to a running request must not hang or leave a thread behind.
  WebRequest::Get(url, 60.0).reset();
}

TEST_F(WebRequestTest, ResultsReadWhileTheWorkerFinishes) {
  HttpsServer server(*certificate_, Routes());
  ASSERT_TRUE(server.Ok());
  auto request = WebRequest::Get(server.Url("/hello"), 3.0);
  // Bounds the polling if the request never ends. The request's own 3 s time-out comes first, and
  // the IsDone check after the loop tells a finished request from an expired deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Poll as a routine would, reading everything each time (ThreadSanitizer watches this).
  while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
    // The text first: a result still in progress then proves the text was read before the end.
    const std::string text = request->Text();
    const WebRequestResult r = request->Result();
    const float progress = request->Progress();
    ASSERT_TRUE(r == WebRequestResult::InProgress || r == WebRequestResult::Success);
    ASSERT_TRUE(progress >= 0.0f && progress <= 1.0f);
    if (r == WebRequestResult::InProgress) {
      ASSERT_EQ(text, "");
    }
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Result(), WebRequestResult::Success);
  EXPECT_EQ(request->Text(), "hello from loopback");
}

}  // namespace
}  // namespace engine
