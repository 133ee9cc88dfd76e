#include "http_server.hpp"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <thread>

#include "request.hpp"

namespace lineatlas::host {
namespace {

std::string_view reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

std::string head(int status, std::string_view type, std::size_t length, bool keep_alive, std::string_view etag = {}) {
  std::string h = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) + "\r\n";
  if (status != 304) {
    h += "Content-Type: " + std::string(type) + "\r\n";
    h += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  for (const auto& [name, value] : kIsolationHeaders) h.append(name).append(": ").append(value).append("\r\n");
  h += "Cache-Control: no-cache\r\n";
  if (!etag.empty()) h.append("ETag: ").append(etag).append("\r\n");
  if (status == 405) h += "Allow: GET, HEAD\r\n";
  h += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return h;
}

std::string error_response(int status) {
  const std::string body = std::to_string(status) + " " + std::string(reason(status)) + "\n";
  return head(status, "text/plain; charset=utf-8", body.size(), false) + body;
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void serve_connection(const AssetTable& table, const std::vector<HostName>& hosts, int client);

}  // namespace

std::string asset_etag(const AssetEntry& entry) {
  static std::mutex lock;
  static std::unordered_map<const AssetEntry*, std::string> known;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(&entry); it != known.end()) return it->second;
  }
  // FNV-1a over the stored (compressed) bytes and the size: changes whenever the asset does.
  // The packer gives the digest with the entry, so a large asset's first answer (the engine,
  // the kernels) need not read it all; a table without digests has them computed here.
  const std::uint64_t h = entry.digest ? entry.digest : stored_digest(entry.data, entry.compressed_size);
  char text[40];
  std::snprintf(text, sizeof text, "\"%016llx-%x\"", static_cast<unsigned long long>(h), entry.size);
  std::lock_guard<std::mutex> guard(lock);
  return known.emplace(&entry, text).first->second;
}

namespace {

// Whether an If-None-Match value ("*" or a list of tags, weak ones included) names the tag.
bool names_etag(std::string_view list, std::string_view etag) {
  if (trim(list) == "*") return true;
  while (!list.empty()) {
    const auto comma = list.find(',');
    std::string_view tag = trim(list.substr(0, comma));
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag == etag) return true;
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return false;
}

}  // namespace

std::string http_response(const AssetTable& table, std::string_view method, std::string_view target,
                          bool keep_alive, std::string_view if_none_match) {
  if (method != "GET" && method != "HEAD") return error_response(405);
  const AssetEntry* entry = resolve_asset(table, target);
  const std::string etag = entry ? asset_etag(*entry) : std::string();
  if (entry && !if_none_match.empty() && names_etag(if_none_match, etag)) return head(304, {}, 0, keep_alive, etag);
  AssetResponse r = answer_asset_request(table, target);
  std::string out = head(r.status, r.content_type, r.body.size(), keep_alive, r.status == 200 ? etag : std::string());
  if (method == "GET") out += r.body;
  return out;
}

std::unique_ptr<LoopbackServer> LoopbackServer::bind(const AssetTable& table, std::uint16_t port,
                                                     std::string& error) {
#ifdef __GLIBC__
  // Each answer is built in one buffer as large as its asset (megabytes for the engine), on the
  // connection's own thread. Once such a buffer is freed glibc raises its mmap threshold, and
  // later ones stay in the threads' arenas: under load the server grew by tens of megabytes a
  // round. A fixed threshold gives every large buffer back to the system when it is freed.
  static std::once_flag fixed_threshold;
  std::call_once(fixed_threshold, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
#endif
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return std::unique_ptr<LoopbackServer>(new LoopbackServer(table, fd, ntohs(addr.sin_port)));
}

void LoopbackServer::accept_host(std::string name, std::uint16_t port) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  hosts_->push_back({std::move(name), port});
}

LoopbackServer::~LoopbackServer() {
  stop();
  ::close(fd_);
}

void LoopbackServer::stop() {
  stopping_ = true;
  ::shutdown(fd_, SHUT_RDWR);
}

void LoopbackServer::serve() {
  while (!stopping_) {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (stopping_) break;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    if (active_->fetch_add(1) >= kMaxConnections) {
      send_all(client, error_response(503));
      ::close(client);
      active_->fetch_sub(1);
      continue;
    }
    // The connection thread holds its own copies (the table is a view of static data), so it
    // may outlive the server object.
    std::thread([table = table_, hosts = hosts_, client, active = active_] {
      serve_connection(table, *hosts, client);
      ::close(client);
      active->fetch_sub(1);
    }).detach();
  }
}

namespace {
void serve_connection(const AssetTable& table, const std::vector<HostName>& hosts, int client) {
  const int one = 1;
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval send_timeout{30, 0};
  ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);

  std::string buf;
  char chunk[4096];
  for (;;) {
    // Read one request head within the time limit. A client that started one and did not
    // finish it in time is told so; an idle kept-alive connection just ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LoopbackServer::kRequestTimeoutMs);
    std::size_t end;
    while ((end = buf.find("\r\n\r\n")) == std::string::npos) {
      if (buf.size() > LoopbackServer::kMaxRequestHead) {
        send_all(client, error_response(431));
        return;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        if (!buf.empty()) send_all(client, error_response(408));
        return;
      }
      pollfd p{client, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return;
      if (ready == 0) continue;  // the deadline is checked above
      const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      buf.append(chunk, static_cast<std::size_t>(n));
    }
    if (end > LoopbackServer::kMaxRequestHead) {
      send_all(client, error_response(431));
      return;
    }
    RequestHead req;
    if (const int status = parse_request_head(std::string_view(buf.data(), end), req)) {
      send_all(client, error_response(status));
      return;
    }
    if (!authority_accepted(req.authority, hosts)) {
      send_all(client, error_response(421));
      return;
    }
    if (!send_all(client, http_response(table, req.method, req.target, req.keep_alive, req.if_none_match))) return;
    if (!req.keep_alive || (req.method != "GET" && req.method != "HEAD")) return;
    buf.erase(0, end + 4);
  }
}

}  // namespace

}  // namespace lineatlas::host
