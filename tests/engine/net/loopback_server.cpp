/*
 * Runs small servers on the loopback interface for network tests: one speaks HTTP, one HTTPS, and
 * one never answers but counts clients that hang up. LoopbackListener binds a port and, after
 * StartAccepting, polls on its own thread and hands one connection at a time to the virtual Serve.
 * Derived constructors start that thread last and derived destructors stop it first, so Serve does
 * not run on a half-built or half-destroyed object. HTTP and HTTPS share RouteTable::Answer, which
 * gets its transport as read and write functions.
 */
#include "tests/engine/net/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace engine::nettest {

TestCertificate TestCertificate::Make() {
  TestCertificate c;
  try {
    c.holder = std::make_shared<const squish_test::TempFolder>("squish-cert");
  } catch (const std::exception& e) {
    c.error = e.what();
    return c;
  }
  c.folder = c.holder->Path();
  c.cert = c.folder / "cert.pem";
  c.key = c.folder / "key.pem";
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" + c.key.string() + "' -out '" + c.cert.string() +
      "' > '" + (c.folder / "openssl.log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  // An exit status of 0 is not enough; both files must exist too. Otherwise the captured openssl
  // output becomes the error text.
  c.ok = status == 0 && std::filesystem::exists(c.cert) && std::filesystem::exists(c.key);
  if (!c.ok) {
    std::ifstream log(c.folder / "openssl.log");
    c.error = "openssl failed: " + std::string(std::istreambuf_iterator<char>(log), {});
  }
  return c;
}

LoopbackListener::LoopbackListener(const char* where) : address_(where) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // ntohl puts the first octet in the top byte, so the shift leaves 127 for a loopback address.
  if (::inet_pton(AF_INET, where, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127) {
    return;  // loopback only
  }
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
  // address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  StopAccepting();
  if (fd_ >= 0) ::close(fd_);
}

void LoopbackListener::StartAccepting() {
  thread_ = std::thread([this] {
    sigset_t pipe;  // a client that hangs up must not end the test program
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stop_.load()) {
      pollfd p{fd_, POLLIN, 0};
      // Waiting at most 20 ms brings the loop back to stop_, so StopAccepting does not hang when
      // no client connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      // Bound every read and write, so a stuck client cannot hold the test.
      timeval limit{2, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      Serve(connection);
      ::close(connection);
    }
  });
}

void LoopbackListener::StopAccepting() {
  // May run twice: the derived destructor calls it, then the base destructor, when the thread is
  // no longer joinable.
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

HttpsServer::HttpsServer(const TestCertificate& certificate, std::map<std::string, Response> routes,
                         const char* address)
    : LoopbackListener(address), routes_(std::move(routes)) {
  context_ = SSL_CTX_new(TLS_server_method());
  if (context_ == nullptr || SSL_CTX_use_certificate_chain_file(context_, certificate.cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, certificate.key.c_str(), SSL_FILETYPE_PEM) != 1) {
    if (fd_ >= 0) ::close(fd_);
    // Keeps the base destructor from closing the same descriptor again.
    fd_ = -1;
    return;
  }
  if (Ok()) StartAccepting();
}

HttpsServer::~HttpsServer() {
  // Serve uses context_ on the thread, so the thread must have ended before the context is freed.
  StopAccepting();
  if (context_ != nullptr) SSL_CTX_free(context_);
}

void RouteTable::Answer(const std::function<int(char*, int)>& read,
                        const std::function<void(const std::string&)>& write) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int n = read(buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  ++requests_;
  // "GET /path HTTP/1.1"
  const size_t start = request.find(' ');
  const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
  // For "GET /path HTTP/1.1" start is 3 and end is 9, so substr(4, 5) gives "/path". With fewer
  // than two spaces the path is empty, which ends in the 404 unless a route has an empty name.
  const std::string path = end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
  Response response{404, "Not Found", "", "no such page"};
  if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
  // response.headers stands right before the blank line, so each header in it must bring its own
  // line ending.
  write("HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n" +
        "Content-Length: " + std::to_string(response.body.size()) + "\r\n" + "Connection: close\r\n" +
        response.headers + "\r\n" + response.body);
}

void HttpsServer::Serve(int connection) {
  SSL* ssl = SSL_new(context_);
  SSL_set_fd(ssl, connection);
  if (SSL_accept(ssl) == 1) {
    routes_.Answer([ssl](char* buffer, int size) { return SSL_read(ssl, buffer, size); },
                   [ssl](const std::string& text) { SSL_write(ssl, text.data(), static_cast<int>(text.size())); });
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  // OpenSSL keeps its error queue per thread, and this thread goes on to the next connection,
  // where leftovers could be taken for new errors.
  ERR_clear_error();
}

HangUpServer::HangUpServer() {
  if (Ok()) StartAccepting();
}

HangUpServer::~HangUpServer() { StopAccepting(); }

void HangUpServer::Serve(int connection) {
  {
    std::lock_guard lock(mutex_);
    ++connections_;
  }
  changed_.notify_all();
  // Reads and drops what the client sends until it closes the connection (reads time out every
  // two seconds, which only lets the loop see a stop).
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n > 0) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      // Stopping ends the wait without counting a hang-up, since the client has not closed the
      // connection.
      if (stop_.load()) return;
      continue;
    }
    break;  // closed by the client, or reset
  }
  {
    std::lock_guard lock(mutex_);
    ++hangUps_;
  }
  changed_.notify_all();
}

// counter is a reference so that the wait sees it change; it is read under mutex_, which Serve
// also holds to increment it. The result is false if limit passes first.
bool HangUpServer::WaitFor(const int& counter, int count, std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return counter >= count; });
}

bool HangUpServer::WaitForConnections(int count, std::chrono::seconds limit) { return WaitFor(connections_, count, limit); }
bool HangUpServer::WaitForHangUps(int count, std::chrono::seconds limit) { return WaitFor(hangUps_, count, limit); }

HttpServer::HttpServer(std::map<std::string, Response> routes) : routes_(std::move(routes)) {
  if (Ok()) StartAccepting();
}

HttpServer::~HttpServer() { StopAccepting(); }

void HttpServer::Serve(int connection) {
  routes_.Answer(
      [connection](char* buffer, int size) { return static_cast<int>(::recv(connection, buffer, size, 0)); },
      [connection](const std::string& text) { ::send(connection, text.data(), text.size(), MSG_NOSIGNAL); });
}

int ClosedPort() {
  // Serve must be defined for the type to be usable, but it never runs because StartAccepting is
  // not called.
  struct Probe : LoopbackListener {
    void Serve(int) override {}
  };
  Probe probe;  // bound and listening until the end of this function, then closed
  return probe.Port();
}

}  // namespace engine::nettest
