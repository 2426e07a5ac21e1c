/*
 * Performs HTTP GET requests with libcurl, one worker thread per accepted request. Get checks the
 * address first and either finishes the request at once with a refusal or starts Run, which drives
 * the transfer and gathers the response in a local Transfer through curl's callbacks. Finish then
 * publishes the outcome under the mutex, so callers can poll, wait or read from other threads.
 * Abort only raises a flag and wakes the worker, and the destructor does the same before joining
 * it.
 */
#include "engine/net/web_request.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

std::mutex g_caMutex;
std::filesystem::path g_caFile;

void InitCurlOnce() {
  static std::once_flag once;
  // curl's global setup must be complete before other curl calls; call_once makes threads that
  // arrive together wait for the one that runs it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared between Run and the curl callbacks. It lives on Run's stack, and its two pointers
// refer to atomics of the request, which outlives the worker.
struct Transfer {
  std::string body;
  std::string statusLine;
  bool tooLarge = false;
  const std::atomic<bool>* abort = nullptr;
  std::atomic<float>* progress = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the stored body never exceeds the limit; a body of exactly
  // kMaxBodyBytes still fits. The flag lets Run tell this case from other write errors.
  if (t->body.size() + n > WebRequest::kMaxBodyBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  // curl passes one header line per call, and a status line marks the start of a new response.
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    t->statusLine = line;  // the last response's status line wins (after redirects)
    t->body.clear();       // a redirect's body is not the answer
  }
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // The total is 0 while the length is unknown; progress then keeps its last value instead of
  // dividing by zero.
  if (total > 0) t->progress->store(std::clamp(static_cast<float>(now) / static_cast<float>(total), 0.0f, 1.0f));
  // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Run reports as an
  // abort.
  return t->abort->load() ? 1 : 0;
}

bool IsLoopbackAddress(std::string host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
  }
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

struct Address {
  std::string url;      // as curl will use it
  std::string refusal;  // why it may not be requested; empty when it may
  bool plainHttp = false;
};

// Checks `url` with curl's own parser, so that what is checked is what curl then requests.
Address CheckAddress(const std::string& url, bool allowLoopbackHttp) {
  Address address;
  CURLU* parsed = curl_url();
  if (parsed == nullptr) {
    address.refusal = "Cannot start the request";
    return address;
  }
  char* part = nullptr;
  // Copies the string curl allocated and frees it. Resetting part means that a following lookup
  // that fails yields an empty string rather than a freed pointer.
  auto take = [&part] {
    std::string text = part != nullptr ? part : "";
    curl_free(part);
    part = nullptr;
    return text;
  };
  if (const CURLUcode error = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0); error != CURLUE_OK) {
    address.refusal = std::string("Not a web address (") + curl_url_strerror(error) + ")";
  } else {
    curl_url_get(parsed, CURLUPART_SCHEME, &part, 0);
    const std::string scheme = take();
    curl_url_get(parsed, CURLUPART_HOST, &part, 0);
    const std::string host = take();
    curl_url_get(parsed, CURLUPART_URL, &part, 0);
    address.url = take();
    // Without the loopback option, http falls through to the https-only refusal below.
    if (scheme == "http" && allowLoopbackHttp) {
      address.plainHttp = true;
      if (!IsLoopbackAddress(host)) {
        address.refusal = "Plain http is allowed to loopback addresses only, not to " + host;
      }
    } else if (scheme != "https") {
      address.refusal = "Only https:// addresses may be requested, not " + scheme + "://";
    }
  }
  curl_url_cleanup(parsed);
  return address;
}

// Loopback never goes through a proxy (and so a test's traffic stays on this machine); other
// proxy settings from the environment are kept.
std::string NoProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  // CURLOPT_NOPROXY replaces the environment's list, so that list has to be merged in here. The
  // first variable that is set and not empty wins, lower case before upper case.
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') {
      list = std::string(v) + "," + list;
      break;
    }
  }
  return list;
}

}  // namespace

void WebRequest::SetCaFile(const std::filesystem::path& file) {
  // The constructor copies the path, so a change affects only requests created afterwards.
  std::lock_guard lock(g_caMutex);
  g_caFile = file;
}

std::filesystem::path WebRequest::CaFile() {
  std::lock_guard lock(g_caMutex);
  return g_caFile;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, double timeoutSeconds) {
  WebRequestOptions options;
  options.timeoutSeconds = timeoutSeconds;
  return Get(std::move(url), options);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
  InitCurlOnce();
  auto request = std::make_shared<WebRequest>(Private{}, std::move(url), options);
  Address address = CheckAddress(request->url_, request->allowLoopbackHttp_);
  if (!address.refusal.empty()) {
    // A refused request comes back already finished, with no thread started; callers see it
    // through the same methods as any other failure.
    request->Finish(WebRequestResult::ConnectionError, std::move(address.refusal), 0, {});
    return request;
  }
  request->target_ = std::move(address.url);
  request->plainHttp_ = address.plainHttp;
  // The target fields are set before the thread starts, so Run can read them without a lock. The
  // worker gets a raw pointer rather than a shared_ptr, so it does not keep the request alive and
  // the destructor cannot run on the worker itself.
  request->worker_ = std::thread(&WebRequest::Run, request.get());
  return request;
}

WebRequest::WebRequest(Private, std::string url, WebRequestOptions options)
    : url_(std::move(url)),
      timeoutSeconds_(options.timeoutSeconds > 0.0 ? options.timeoutSeconds : kDefaultTimeoutSeconds),
      allowLoopbackHttp_(options.allowLoopbackHttp),
      caFile_(CaFile().string()) {}

WebRequest::~WebRequest() {
  // Aborting first keeps the join from waiting for the whole transfer. The join is required
  // because Run uses this object until it returns, and destroying a joinable std::thread ends the
  // program.
  Abort();
  if (worker_.joinable()) worker_.join();
}

void WebRequest::Abort() {
  // The flag is set before the wakeup, so the woken loop sees it. The lock keeps Run from
  // destroying the multi handle during the call. The request is not done on return; the worker
  // still has to call Finish.
  abort_.store(true);
  std::lock_guard lock(mutex_);
  if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool WebRequest::IsDone() const { return done_.load(std::memory_order_acquire); }

float WebRequest::Progress() const { return IsDone() ? 1.0f : progress_.load(); }

WebRequestResult WebRequest::Result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

std::string WebRequest::Text() const {
  std::lock_guard lock(mutex_);
  return body_;
}

std::vector<uint8_t> WebRequest::Bytes() const {
  std::lock_guard lock(mutex_);
  return std::vector<uint8_t>(body_.begin(), body_.end());
}

std::string WebRequest::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

long WebRequest::ResponseCode() const {
  std::lock_guard lock(mutex_);
  return responseCode_;
}

bool WebRequest::WaitForCompletion(double seconds) const {
  std::unique_lock lock(mutex_);
  // The predicate covers both spurious wakeups and a request that finished before the wait began.
  // Returns false if time runs out; a negative time just checks the current state.
  return finished_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                            [this] { return result_ != WebRequestResult::InProgress; });
}

void WebRequest::Finish(WebRequestResult result, std::string error, long code, std::string body) {
  {
    std::lock_guard lock(mutex_);
    result_ = result;
    error_ = std::move(error);
    responseCode_ = code;
    body_ = std::move(body);
    // Set last and with release order, so a thread that sees IsDone() also sees the outcome.
    done_.store(true, std::memory_order_release);
  }
  finished_.notify_all();
}

void WebRequest::Run() {
  // A peer that closes its end makes a TLS write raise SIGPIPE, which would end the program.
  // Blocked on this thread only, the write just fails; the signal is dropped when the thread ends.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  InitCurlOnce();
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (easy == nullptr || multi == nullptr) {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
    Finish(WebRequestResult::ConnectionError, "Cannot start the request", 0, {});
    return;
  }

  Transfer transfer;
  transfer.abort = &abort_;
  transfer.progress = &progress_;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string noProxy = NoProxyList();
  // The cap of 24 hours keeps a huge timeout from overflowing the conversion to long.
  const long timeoutMs = static_cast<long>(std::min(timeoutSeconds_ * 1000.0, 24.0 * 3600.0 * 1000.0));

  curl_easy_setopt(easy, CURLOPT_URL, target_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals cannot time out a worker thread
  // curl enforces the scheme too; redirects only ever go to https.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, plainHttp_ ? "http,https" : "https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  // Zero would mean "no timeout" to curl, so 0.0001 seconds, which truncates to 0 ms, is raised to
  // 1 ms.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(timeoutMs, 1L));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(timeoutMs, 1L));
  curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Squish/0.1");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  // curl calls the progress function only when this is switched off.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

  curl_multi_add_handle(multi, easy);
  {
    // From here on Abort can interrupt the poll. An abort that came earlier is caught by the flag
    // check at the top of the loop.
    std::lock_guard lock(mutex_);
    multi_ = multi;
  }
  int running = 1;
  CURLcode code = CURLE_OK;
  bool aborted = false;
  while (running > 0) {
    if (abort_.load()) {
      aborted = true;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    // Sleeps until there is network activity, a wakeup from Abort, or one second has passed.
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  int left = 0;
  // The multi interface delivers the transfer's own result as a message. An aborted loop leaves
  // none, so code stays CURLE_OK and the aborted flag must be tested first below.
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  {
    std::lock_guard lock(mutex_);
    // Cleared under the lock before the handle is destroyed, so Abort never wakes a dead one.
    multi_ = nullptr;
  }
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);

  const std::string detail = errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code);
  // The order matters: an oversized body also surfaces as a curl error, so the specific causes are
  // tested before the general one.
  if (aborted || code == CURLE_ABORTED_BY_CALLBACK) {
    Finish(WebRequestResult::ConnectionError, "Request aborted", status, {});
  } else if (transfer.tooLarge) {
    Finish(WebRequestResult::DataProcessingError,
           "The response is larger than " + std::to_string(kMaxBodyBytes) + " bytes", status, {});
  } else if (code == CURLE_BAD_CONTENT_ENCODING) {
    Finish(WebRequestResult::DataProcessingError, "Cannot decode the response: " + detail, status, {});
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    // curl words this differently by the phase it was in (connect, TLS, transfer): one prefix for all.
    Finish(WebRequestResult::ConnectionError, "Request timeout: " + detail, status, {});
  } else if (code != CURLE_OK) {
    Finish(WebRequestResult::ConnectionError, detail, status, {});
  } else if (status >= 400) {
    // An HTTP error is still a complete response, so its body is kept, whereas the failures above
    // discard theirs.
    Finish(WebRequestResult::ProtocolError,
           transfer.statusLine.empty() ? "HTTP status " + std::to_string(status) : transfer.statusLine, status,
           std::move(transfer.body));
  } else {
    Finish(WebRequestResult::Success, {}, status, std::move(transfer.body));
  }
}

}  // namespace engine
