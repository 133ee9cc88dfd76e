#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "fixture_table.hpp"
#include "http_server.hpp"

namespace lineatlas::host {
namespace {

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = LoopbackServer::bind(fixture_table(), 0, error);
    ASSERT_TRUE(server_) << error;
    thread_ = std::thread([this] { server_->serve(); });
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
  }

  int connect_client() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(server_->port());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
  }

  // Sends `request` on a fresh connection and reads until the server closes it.
  std::string exchange(const std::string& request) const {
    const int fd = connect_client();
    EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string reply;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
  }

  // The Host line of a request to the announced address.
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(server_->port()) + "\r\n"; }

  std::unique_ptr<LoopbackServer> server_;
  std::thread thread_;
};

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

void expect_isolation_headers(const std::string& reply) {
  EXPECT_TRUE(has(reply, "\r\nCross-Origin-Embedder-Policy: require-corp\r\n")) << reply;
  EXPECT_TRUE(has(reply, "\r\nCross-Origin-Opener-Policy: same-origin\r\n")) << reply;
}

TEST_F(Server, ServesAssetsAndRoutesWithIsolationHeaders) {
  EXPECT_EQ(server_->origin(), "http://127.0.0.1:" + std::to_string(server_->port()));
  const std::string index = fixture_file("index.html");
  for (const char* target : {"/", "/guest", "/index.html?x=1"}) {
    const std::string r = exchange(std::string("GET ") + target + " HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
    EXPECT_TRUE(r.starts_with("HTTP/1.1 200 OK\r\n")) << r;
    EXPECT_TRUE(has(r, "Content-Type: text/html; charset=utf-8\r\n"));
    EXPECT_TRUE(has(r, "Content-Length: " + std::to_string(index.size()) + "\r\n"));
    EXPECT_TRUE(r.ends_with("\r\n\r\n" + index));
    expect_isolation_headers(r);
  }
  const std::string head = exchange("HEAD /app.js HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(has(head, "Content-Length: " + std::to_string(fixture_file("app.js").size()) + "\r\n"));
  EXPECT_TRUE(head.ends_with("\r\n\r\n"));  // no body
}

TEST_F(Server, KeepsTheConnectionForPipelinedRequests) {
  const std::string r = exchange(
      "GET /app.js HTTP/1.1\r\n" + host() + "\r\nGET /style.css HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
  EXPECT_TRUE(has(r, "Connection: keep-alive\r\n\r\n" + fixture_file("app.js") + "HTTP/1.1 200 OK")) << r;
  EXPECT_TRUE(r.ends_with(fixture_file("style.css")));
}

// The browser revalidates (no-cache) and keeps its cached copy, with whatever it compiled from
// it, when the tag still matches; another asset's tag or a changed one gets the full answer.
TEST_F(Server, RevalidatesByEtag) {
  const std::string first = exchange("GET /app.js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
  const auto at = first.find("\r\nETag: \"");
  ASSERT_NE(at, std::string::npos) << first;
  const std::string tag = first.substr(at + 8, first.find("\r\n", at + 2) - at - 8);
  const std::string other = exchange("GET /style.css HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
  EXPECT_FALSE(has(other, "ETag: " + tag + "\r\n"));

  for (const std::string& sent : {tag, "W/" + tag, "\"x\", " + tag, std::string("*")}) {
    const std::string r = exchange("GET /app.js HTTP/1.1\r\n" + host() + "If-None-Match: " + sent + "\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(r.starts_with("HTTP/1.1 304 Not Modified\r\n")) << sent << ": " << r;
    EXPECT_TRUE(r.ends_with("ETag: " + tag + "\r\nConnection: close\r\n\r\n")) << r;  // no body
    expect_isolation_headers(r);
  }
  const std::string changed = exchange("GET /app.js HTTP/1.1\r\n" + host() + "If-None-Match: \"0-0\"\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(changed.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(changed.ends_with(fixture_file("app.js")));
}

TEST_F(Server, RefusesWhatItDoesNotServe) {
  const struct {
    std::string request;
    const char* status;
  } cases[] = {
      {"POST / HTTP/1.1\r\n" + host() + "Content-Length: 0\r\n\r\n", "405"},
      {"DELETE /index.html HTTP/1.1\r\n" + host() + "\r\n", "405"},
      {"GET / HTTP/1.1\r\n" + host() + "Content-Length: 5\r\n\r\nhello", "413"},
      {"GET / HTTP/1.1\r\n" + host() + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "501"},
      {"GET / HTTP/2.0\r\n" + host() + "\r\n", "505"},
      {"GET /\r\n\r\n", "400"},
      {"GET / HTTP/1.1\r\n" + host() + "no colon here\r\n\r\n", "400"},
      {"GET / HTTP/1.1\r\n\r\n", "400"},  // HTTP/1.1 without Host
      {"GET /" + std::string(LoopbackServer::kMaxRequestHead + 10, 'a') + " HTTP/1.1\r\n\r\n", "431"},
      {"GET / HTTP/1.1\r\nX: " + std::string(LoopbackServer::kMaxRequestHead + 10, 'b') + "\r\n\r\n", "431"},
      // A page of another site whose name resolves to 127.0.0.1 (DNS rebinding) names that site.
      {"GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n", "421"},
      {"GET / HTTP/1.1\r\nHost: evil.example:" + std::to_string(server_->port()) + "\r\n\r\n", "421"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", "421"},
      {"GET / HTTP/1.1\r\nHost: localhost:" + std::to_string(server_->port()) + "\r\n\r\n", "421"},
      {"GET http://evil.example/ HTTP/1.1\r\n" + host() + "\r\n", "421"},
  };
  for (const auto& c : cases) {
    const std::string r = exchange(c.request);
    EXPECT_TRUE(r.starts_with(std::string("HTTP/1.1 ") + c.status)) << c.status << ": " << r.substr(0, 60);
    EXPECT_TRUE(has(r, "Connection: close\r\n"));
    expect_isolation_headers(r);
  }
}

// The desktop host's web view reaches the server as its proxy under the page's fixed name.
TEST_F(Server, AnswersTheNamesItWasGiven) {
  server_->accept_host("Lineatlas.Localhost");
  for (const std::string& request :
       {std::string("GET http://lineatlas.localhost/app.js HTTP/1.1\r\nHost: lineatlas.localhost\r\nConnection: close\r\n\r\n"),
        std::string("GET /app.js HTTP/1.1\r\nHost: LINEATLAS.localhost:80\r\nConnection: close\r\n\r\n"),
        "GET /app.js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n"}) {
    const std::string r = exchange(request);
    EXPECT_TRUE(r.starts_with("HTTP/1.1 200 OK\r\n")) << request << r;
    EXPECT_TRUE(r.ends_with(fixture_file("app.js")));
  }
  EXPECT_TRUE(exchange("GET / HTTP/1.1\r\nHost: lineatlas.localhost:8080\r\n\r\n").starts_with("HTTP/1.1 421 "));
}

// A request head begun and not finished in time is answered 408; an idle connection just ends.
TEST_F(Server, TimesOutAnUnfinishedRequestHead) {
  const int started = connect_client(), idle = connect_client();
  timeval tv{LoopbackServer::kRequestTimeoutMs / 1000 + 5, 0};
  for (int fd : {started, idle}) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  const std::string part = "GET / HTTP/1.1\r\n" + host();
  ASSERT_EQ(::send(started, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
  auto read_all = [](int fd) {
    std::string reply;
    char buf[512];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
  };
  const std::string r = read_all(started);
  EXPECT_TRUE(r.starts_with("HTTP/1.1 408 Request Timeout\r\n")) << r;
  EXPECT_TRUE(has(r, "Connection: close\r\n"));
  EXPECT_EQ(read_all(idle), "");
}

TEST_F(Server, SecondServerOnTheSamePortFailsWithAMessage) {
  std::string error;
  EXPECT_FALSE(LoopbackServer::bind(fixture_table(), server_->port(), error));
  EXPECT_TRUE(has(error, "127.0.0.1:" + std::to_string(server_->port()))) << error;
}

}  // namespace
}  // namespace lineatlas::host
