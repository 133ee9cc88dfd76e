#include <gtest/gtest.h>

#include "request_head.hpp"

namespace lineatlas::host {
namespace {

TEST(RequestHead, ReadsTheRequestLineAndTheHeadersItUses) {
  RequestHead r;
  ASSERT_EQ(parse_request_head("GET /a?b HTTP/1.1\r\nhost:  127.0.0.1:9 \r\nIf-None-Match: \"t\"\r\n"
                               "connection: Close",
                               r),
            0);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/a?b");
  EXPECT_EQ(r.authority, "127.0.0.1:9");
  EXPECT_EQ(r.if_none_match, "\"t\"");
  EXPECT_FALSE(r.keep_alive);

  // A proxy's absolute-form target names the authority; the Host header is then ignored.
  ASSERT_EQ(parse_request_head("GET http://Lineatlas.localhost/x HTTP/1.1\r\nHost: other", r), 0);
  EXPECT_EQ(r.authority, "Lineatlas.localhost");
  EXPECT_TRUE(r.keep_alive);
  ASSERT_EQ(parse_request_head("HEAD / HTTP/1.0", r), 0);  // HTTP/1.0 needs no Host
  EXPECT_EQ(r.authority, "");
  EXPECT_FALSE(r.keep_alive);
}

TEST(RequestHead, RefusesWhatCannotBeReadWithItsStatus) {
  const struct {
    const char* head;
    int status;
  } cases[] = {
      {"", 400},
      {"GET /", 400},
      {"GET  HTTP/1.1\r\nHost: h", 400},            // no target
      {"G\x01T / HTTP/1.1\r\nHost: h", 400},        // not a method name
      {"GET /a\x7f HTTP/1.1\r\nHost: h", 400},      // control character in the target
      {"GET /a b HTTP/1.1\r\nHost: h", 400},        // space inside the target
      {"GET / HTTP/1.1", 400},                      // HTTP/1.1 without Host
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: b", 400},
      {"GET / HTTP/1.1\r\nHost : h", 400},          // space before the colon
      {"GET / HTTP/1.1\r\nHost: h\r\n folded", 400},
      {"GET / HTTP/1.1\r\nHost: h\r\nX: a\rb", 400},  // a bare CR inside a value
      {"GET http:///x HTTP/1.1\r\nHost: h", 400},   // absolute form without authority
      {"GET / HTTP/1.1\r\nHost: h\r\nContent-Length: 3", 413},
      {"GET / HTTP/1.1\r\nHost: h\r\ntransfer-encoding: chunked", 501},
      {"GET / HTTP/2", 505},
      {"GET / FTP/1.0", 400},
  };
  for (const auto& c : cases) {
    RequestHead r;
    EXPECT_EQ(parse_request_head(c.head, r), c.status) << c.head;
  }
}

TEST(RequestHead, AcceptsOnlyTheAnnouncedAuthorities) {
  const std::vector<HostName> hosts = {{"127.0.0.1", 43210}, {"lineatlas.localhost", 80}};
  const struct {
    const char* authority;
    bool accepted;
  } cases[] = {
      {"127.0.0.1:43210", true},       {"lineatlas.localhost", true},   {"LINEATLAS.LOCALHOST:80", true},
      {"", true},                      {"127.0.0.1", false},            {"127.0.0.1:4321", false},
      {"127.0.0.1:043210", false},     {"127.0.0.1:", false},           {"localhost:43210", false},
      {"evil.example:43210", false},   {"lineatlas.localhost:8080", false},
      {"lineatlas.localhost.evil.example", false},                     {"[::1]:43210", false},
      {"127.0.0.1:43210@evil", false}, {"127.0.0.1:99999999999", false},
  };
  for (const auto& c : cases) EXPECT_EQ(authority_accepted(c.authority, hosts), c.accepted) << c.authority;
}

}  // namespace
}  // namespace lineatlas::host
