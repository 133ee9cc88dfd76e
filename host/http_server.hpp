// A small HTTP/1.1 server on 127.0.0.1 that answers GET and HEAD from an asset table with the
// shared request steps and the isolation headers. One thread per connection, at most
// kMaxConnections at once (more are answered 503); request heads are bounded in size (431) and
// time (408), and name the server by an address it announced (421 otherwise).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asset_table.hpp"
#include "request_head.hpp"

namespace lineatlas::host {

class LoopbackServer {
 public:
  static constexpr int kMaxConnections = 256;
  static constexpr std::size_t kMaxRequestHead = 16 * 1024;
  static constexpr int kRequestTimeoutMs = 15000;  // for one request head, idle time included

  // Binds 127.0.0.1:port (0 lets the system pick a free port). Nothing, with `error` set,
  // when the socket cannot be bound.
  static std::unique_ptr<LoopbackServer> bind(const AssetTable& table, std::uint16_t port,
                                              std::string& error);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Also answers requests naming this host (and port); call before serve(). The origin's
  // 127.0.0.1:port is always answered.
  void accept_host(std::string name, std::uint16_t port = 80);

  // Accepts connections until stop(); each one is served on its own detached thread.
  void serve();
  // Makes serve() return; safe from any thread.
  void stop();

 private:
  LoopbackServer(const AssetTable& table, int fd, std::uint16_t port)
      : table_(table), fd_(fd), port_(port), hosts_(std::make_shared<std::vector<HostName>>()) {
    hosts_->push_back({"127.0.0.1", port});
  }

  AssetTable table_;
  int fd_;
  std::uint16_t port_;
  std::shared_ptr<std::vector<HostName>> hosts_;  // shared with the connection threads
  std::atomic<bool> stopping_{false};
  std::shared_ptr<std::atomic<int>> active_ = std::make_shared<std::atomic<int>>(0);
};

// The complete HTTP response (status line, headers, body unless HEAD) for one request line's
// method and target. Used by the server; separate so that tests can read it directly. Every
// asset carries an ETag (a digest of its stored bytes); a request whose If-None-Match names it
// gets 304 without a body, so the browser keeps what it cached for it (compiled engine code).
std::string http_response(const AssetTable& table, std::string_view method, std::string_view target,
                          bool keep_alive, std::string_view if_none_match = {});

// The ETag of an entry (quoted), computed once per entry and process.
std::string asset_etag(const AssetEntry& entry);

}  // namespace lineatlas::host
