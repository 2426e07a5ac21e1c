// Test servers on 127.0.0.1 only: an HTTPS server with a certificate made at test time by the
// openssl command, and a server that accepts connections and never answers.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/temp_folder.h"

namespace engine::nettest {

// A self-signed certificate for IP 127.0.0.1 (no host name), made in a fresh temporary folder.
// The certificate's files live in a temporary folder of their own, removed when the last copy goes.
struct TestCertificate {
  std::shared_ptr<const squish_test::TempFolder> holder;
  std::filesystem::path folder;
  std::filesystem::path cert;  // also the CA file that trusts it
  std::filesystem::path key;
  bool ok = false;
  std::string error;

  static TestCertificate Make();
};

// Listens on 127.0.0.1 at a free port. Subclasses serve each accepted connection.
class LoopbackListener {
 public:
  // `address` must be in 127.0.0.0/8.
  explicit LoopbackListener(const char* address = "127.0.0.1");
  virtual ~LoopbackListener();
  int Port() const { return port_; }
  bool Ok() const { return fd_ >= 0 && port_ > 0; }

 protected:
  // Runs Serve(connectionFd) for each connection on a thread of its own until destruction.
  void StartAccepting();
  void StopAccepting();
  virtual void Serve(int connection) = 0;

  int fd_ = -1;
  int port_ = 0;
  std::string address_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Response {
  int status = 200;
  std::string reason = "OK";
  std::string headers;  // extra header lines, each ending in "\r\n"
  std::string body;
};

// Answers one GET from `routes` (path -> response; other paths get 404) over a connection given as
// its read and write: the part the TLS and the plain server share.
class RouteTable {
 public:
  explicit RouteTable(std::map<std::string, Response> routes) : routes_(std::move(routes)) {}
  int Requests() const { return requests_.load(); }
  void Answer(const std::function<int(char*, int)>& read, const std::function<void(const std::string&)>& write);

 private:
  std::map<std::string, Response> routes_;
  std::atomic<int> requests_{0};
};

class HttpsServer : public LoopbackListener {
 public:
  HttpsServer(const TestCertificate& certificate, std::map<std::string, Response> routes,
              const char* address = "127.0.0.1");
  ~HttpsServer() override;
  std::string Url(const std::string& path) const {
    return "https://" + address_ + ":" + std::to_string(Port()) + path;
  }
  int Requests() const { return routes_.Requests(); }

 private:
  void Serve(int connection) override;
  SSL_CTX* context_ = nullptr;
  RouteTable routes_;
};

// The same without TLS, for the requests that may use plain http to loopback.
class HttpServer : public LoopbackListener {
 public:
  explicit HttpServer(std::map<std::string, Response> routes);
  ~HttpServer() override;
  std::string Url(const std::string& path) const {
    return "http://" + address_ + ":" + std::to_string(Port()) + path;
  }
  int Requests() const { return routes_.Requests(); }

 private:
  void Serve(int connection) override;
  RouteTable routes_;
};

// Takes connections into its backlog and never reads or answers.
class SilentServer : public LoopbackListener {
 public:
  SilentServer() = default;
 private:
  void Serve(int) override {}
};

// Accepts connections and never answers; tells when a client hangs up on it.
class HangUpServer : public LoopbackListener {
 public:
  HangUpServer();
  ~HangUpServer() override;
  // Each waits until at least `count` clients have connected / hung up, or `limit` of real time
  // has passed; true when they have.
  bool WaitForConnections(int count, std::chrono::seconds limit);
  bool WaitForHangUps(int count, std::chrono::seconds limit);

 private:
  void Serve(int connection) override;
  bool WaitFor(const int& counter, int count, std::chrono::seconds limit);
  std::mutex mutex_;
  std::condition_variable changed_;
  int connections_ = 0;
  int hangUps_ = 0;
};

// A port on 127.0.0.1 that was free a moment ago and has nothing listening on it.
int ClosedPort();

}  // namespace engine::nettest
