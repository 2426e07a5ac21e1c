// An HTTPS GET on a worker thread, awaited frame by frame like any AsyncOperation:
//
//   auto request = WebRequest::Get("https://example.org/flag/FR.png");
//   co_await WaitFor(request);
//   if (request->Result() == WebRequestResult::Success) Use(request->Bytes());
//   else Log::Warning(request->Error());
//
// https is the only scheme a request may use: any other address ends the request at once as a
// ConnectionError, without a connection. Only a caller that sets allowLoopbackHttp may use plain
// http://, and then only to a numeric loopback address (127.0.0.0/8, [::1]): test servers on this
// machine. Certificates and host names are checked, redirects are followed (at most kMaxRedirects,
// and only to https), and the whole request is bounded by its time-out. Results are
// safe to read from any thread at any time: until IsDone() they read as "in progress" and empty.
// Destroying the last reference to a running request aborts it and waits for its worker, which
// stops at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/async_operation.h"

namespace engine {

enum class WebRequestResult {
  InProgress,
  Success,              // a response with a status below 400
  ConnectionError,      // no response: refused, unreachable, time-out, TLS or certificate failure, aborted
  ProtocolError,        // the server answered with a status of 400 or above (Text() holds its body)
  DataProcessingError,  // a response that could not be taken in (too large, bad content encoding)
};

struct WebRequestOptions {
  // Seconds for the whole request; a value that is not above 0 (or NaN) means the default.
  double timeoutSeconds = 10.0;
  // Tests only: also accept http:// to a numeric loopback address.
  bool allowLoopbackHttp = false;
};

class WebRequest : public AsyncOperation {
  struct Private {};

 public:
  static constexpr double kDefaultTimeoutSeconds = WebRequestOptions{}.timeoutSeconds;
  static constexpr long kMaxRedirects = 5;
  static constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;

  // Starts the GET at once. A time-out that is not above 0 (or NaN) means the default.
  static std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds);
  static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options);

  // Trusts the certificate authorities in this PEM file instead of the system's (our own test
  // certificates). An empty path restores the system's store. Applies to requests started later.
  static void SetCaFile(const std::filesystem::path& file);
  static std::filesystem::path CaFile();

  WebRequest(Private, std::string url, WebRequestOptions options);
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  bool IsDone() const override;
  // The share of the body received, when the server told its size; 1 when done.
  float Progress() const override;

  WebRequestResult Result() const;
  // The response body as text (the bytes as they came).
  std::string Text() const;
  std::vector<uint8_t> Bytes() const;
  // Empty on success; otherwise what went wrong, e.g. "HTTP/1.1 404 Not Found" or curl's reason.
  std::string Error() const;
  // The final HTTP status, 0 when no response came.
  long ResponseCode() const;
  const std::string& Url() const { return url_; }

  // Stops the request; it ends as a ConnectionError ("Request aborted") unless it had finished.
  void Abort();
  // Blocks until done or until `seconds` have passed; true when done. For tools and tests only:
  // the frame loop polls IsDone() instead.
  bool WaitForCompletion(double seconds) const;

 private:
  void Run();
  void Finish(WebRequestResult result, std::string error, long code, std::string body);

  const std::string url_;
  const double timeoutSeconds_;
  const bool allowLoopbackHttp_;
  std::string target_;      // the checked address, as curl parsed it
  bool plainHttp_ = false;  // a loopback http:// request the caller allowed
  const std::string caFile_;

  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;
  WebRequestResult result_ = WebRequestResult::InProgress;
  std::string error_;
  std::string body_;
  long responseCode_ = 0;
  void* multi_ = nullptr;  // the worker's curl multi handle, for waking it on Abort

  std::atomic<bool> done_{false};
  std::atomic<bool> abort_{false};
  std::atomic<float> progress_{0.0f};
  std::thread worker_;
};

}  // namespace engine
