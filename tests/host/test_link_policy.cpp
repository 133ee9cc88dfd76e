#include <gtest/gtest.h>

#include <string_view>

#include "link_policy.hpp"

namespace lineatlas::host {
namespace {

struct Case {
  std::string_view uri;
  LinkRequest request;
  bool gesture;
  LinkDecision expected;
};

constexpr auto Nav = LinkRequest::Navigation;
constexpr auto New = LinkRequest::NewWindow;
constexpr auto Follow = LinkDecision::Follow;
constexpr auto Outside = LinkDecision::OpenOutside;
constexpr auto Refuse = LinkDecision::Refuse;

TEST(LinkPolicy, WhereEachRequestGoes) {
  const Case cases[] = {
      // The studio's own pages load in the window, whoever started them (start, reload, routes).
      {"http://lineatlas.localhost/", Nav, false, Follow},
      {"http://lineatlas.localhost", Nav, false, Follow},
      {"http://lineatlas.localhost/project/0193a000-0000-7000-8000-000000000001/map?action=birth", Nav, true, Follow},
      {"HTTP://LineAtlas.LocalHost/guest#top", Nav, false, Follow},
      {"http://lineatlas.localhost:80/guest", Nav, false, Follow},
      // Object URLs of the studio (downloads) and empty frames.
      {"blob:http://lineatlas.localhost/5c1d0e4e-55d4-4b8e-9a61-2f0c8b0f4a11", Nav, true, Follow},
      {"about:blank", Nav, false, Follow},
      {"about:srcdoc", Nav, false, Follow},
      // Look-alikes of the studio's origin are outside pages.
      {"http://lineatlas.localhost.example.com/", Nav, true, Outside},
      {"http://lineatlas.localhost@example.com/", Nav, true, Outside},
      {"http://lineatlas.localhost:8080/", Nav, true, Outside},
      {"https://lineatlas.localhost/", Nav, true, Outside},
      {"blob:https://example.com/5c1d0e4e", Nav, true, Refuse},
      // Outside pages the user asked for go to the default handler, in place or in a new window.
      {"https://www.google.com/maps?q=-12.0432,-77.0282", Nav, true, Outside},
      {"https://www.google.com/maps?q=-12.0432,-77.0282", New, true, Outside},
      {"http://example.com", New, true, Outside},
      {"mailto:someone@example.com", Nav, true, Outside},
      {"MAILTO:someone@example.com", New, true, Outside},
      // ... never when a frame or a script goes there on its own.
      {"https://www.google.com/maps", Nav, false, Refuse},
      {"https://www.google.com/maps", New, false, Refuse},
      {"mailto:someone@example.com", Nav, false, Refuse},
      // The studio has one window: its own pages in a new window are dropped.
      {"http://lineatlas.localhost/guest", New, true, Refuse},
      {"blob:http://lineatlas.localhost/5c1d0e4e", New, true, Refuse},
      {"about:blank", New, true, Refuse},
      // Other schemes, and addresses that are not whole, go nowhere.
      {"file:///etc/passwd", Nav, true, Refuse},
      {"file:///home/user/report.pdf", New, true, Refuse},
      {"javascript:alert(1)", Nav, true, Refuse},
      {"data:text/html,<h1>x</h1>", Nav, true, Refuse},
      {"data:text/html,<h1>x</h1>", New, true, Refuse},
      {"ftp://example.com/file", Nav, true, Refuse},
      {"tel:+15551234567", Nav, true, Refuse},
      {"x-scheme-handler:anything", New, true, Refuse},
      {"about:config", Nav, true, Refuse},
      {"https://", Nav, true, Refuse},
      {"https:///path", Nav, true, Refuse},
      {"http:example.com", Nav, true, Refuse},
      {"mailto:", Nav, true, Refuse},
      {"", Nav, true, Refuse},
      {"//example.com/", Nav, true, Refuse},
      {"1http://example.com/", Nav, true, Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_link(c.uri, c.request, c.gesture), c.expected)
        << c.uri << (c.request == New ? " (new window)" : "") << (c.gesture ? " (user)" : " (script)");
  }
}

}  // namespace
}  // namespace lineatlas::host
