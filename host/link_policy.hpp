// Where a link or a window request of the page goes. The window only ever shows the studio:
// its own pages (routes, reloads, object URLs for downloads) load in it; an outside page the
// user asked for opens in the desktop's default browser or mail program; anything else is
// dropped without a word.
#pragma once

#include <string_view>

namespace lineatlas::host {

enum class LinkRequest {
  Navigation,  // the page (or one of its frames) is about to load another address
  NewWindow,   // target="_blank", window.open
};

enum class LinkDecision {
  Follow,       // let the web view load it
  OpenOutside,  // give it to the desktop's default handler, load nothing
  Refuse,       // load nothing
};

// True for an address of the studio's own origin, http://lineatlas.localhost (any path).
bool is_studio_address(std::string_view uri);

// The decision for one request. Outside pages (http, https, mailto) open only when the user
// started the request (a click or a key): a frame or script that navigates on its own never
// starts another program. New windows are never made; the studio's own pages in a new window
// are dropped (the studio has one window).
LinkDecision decide_link(std::string_view uri, LinkRequest request, bool user_gesture);

}  // namespace lineatlas::host
