// lineatlas-host: the desktop program. One GTK window "main" with a WebKitGTK web view that
// shows the interface from the asset table compiled into this executable.
//
// Serving path: WebKitGTK never makes a custom-scheme page cross-origin isolated, so the
// engine's threads would get no shared memory there. The host therefore answers from its own
// loopback server (127.0.0.1, a free port) with the isolation headers, and WebKit is told to
// allow SharedArrayBuffer (JSC_useSharedArrayBuffer, set for WebKit before it starts). The
// web view reaches that server as its network proxy under the fixed origin
// http://lineatlas.localhost, so the page's origin, and with it the web view's storage, stays
// the same from run to run whichever port the server got.
//
// No command-line options, settings or environment variables of its own; nothing written to
// disk but the web view's own storage (host/profile.hpp: where it lives).
#include <gtk/gtk.h>
#include <pthread.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "asset_table.hpp"
#include "bridge.hpp"
#include "http_server.hpp"
#include "identity.hpp"
#include "link_policy.hpp"
#include "profile.hpp"

using namespace lineatlas::host;

namespace {

constexpr unsigned char kIconRgba[] = {
#include "icon_rgba.inc"
};
static_assert(sizeof kIconRgba == 32 * 32 * 4, "the default window icon is 32 x 32 RGBA");

struct AppContext {
  std::string bridge_script;
  std::unique_ptr<LoopbackServer> server;
  std::string start_url;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

// Runs on the start-up thread.
AppContext build_context() {
  AppContext ctx;
  static const AssetTable table(embedded_assets());
  if (!table.find("/index.html")) throw std::runtime_error("the asset table has no /index.html");
  const auto key = make_bridge_key();
  if (!key) throw std::runtime_error("the operating system's random source failed");
  ctx.bridge_script = bridge_script(*key, "linux", "http");
  std::string error;
  ctx.server = LoopbackServer::bind(table, 0, error);
  if (!ctx.server) throw std::runtime_error("cannot serve the assets: " + error);
  ctx.server->accept_host(kAssetHost);  // the web view's requests name the page's fixed origin
  ctx.start_url = std::string("http://") + kAssetHost + "/";
  return ctx;
}

struct StartupJob {
  AppContext ctx;
  std::string error;
};

void* startup_thread(void* arg) {
  auto* job = static_cast<StartupJob*>(arg);
  try {
    job->ctx = build_context();
  } catch (const std::exception& e) {
    job->error = e.what();
  }
  return nullptr;
}

AppContext build_context_on_startup_thread() {
  StartupJob job;
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, 8u << 20) != 0 ||
      pthread_create(&thread, &attr, startup_thread, &job) != 0)
    fail("unable to create thread with 8MiB stack");
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!job.error.empty()) fail("lineatlas-host: failed to build the application context: " + job.error);
  return std::move(job.ctx);
}

// Links and window requests of the page (see link_policy.hpp): the window keeps the studio; an
// outside page the user asked for opens in the desktop's default browser or mail program.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own handling
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const auto request =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? LinkRequest::NewWindow : LinkRequest::Navigation;
  const LinkDecision verdict = decide_link(uri ? uri : "", request, webkit_navigation_action_is_user_gesture(action));
  if (verdict == LinkDecision::Follow) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (verdict == LinkDecision::OpenOutside) {
    GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(view)));
    g_app_info_launch_default_for_uri_async(
        uri, G_APP_LAUNCH_CONTEXT(launch), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          GError* error = nullptr;
          if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
            std::fprintf(stderr, "lineatlas-host: no program opened %s: %s\n", static_cast<char*>(data),
                         error ? error->message : "unknown error");
            g_clear_error(&error);
          }
          g_free(data);
        },
        g_strdup(uri));
    g_object_unref(launch);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

WebKitWebView* make_web_view(const AppContext& ctx) {
  // The web view's storage (localStorage, IndexedDB with a chosen ephemeris file) and caches in
  // the XDG folders; a profile an earlier release kept elsewhere is moved there first.
  for (const auto& move : legacy_profile_moves()) {
    const MoveReport report = move_profile(move.from, move.to);
    for (const auto& kept : report.kept)
      std::fprintf(stderr, "lineatlas-host: %s is already in %s; the earlier copy stays where it was\n", kept.c_str(),
                   move.to.c_str());
    for (const auto& error : report.errors) std::fprintf(stderr, "lineatlas-host: cannot move %s\n", error.c_str());
  }
  const ProfilePaths paths = profile_paths();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", paths.data.c_str(), "base-cache-directory", paths.cache.c_str(), nullptr);
  // Every request of the web view goes to the host's own server; nothing else is reachable.
  const std::string proxy = ctx.server->origin();
  WebKitNetworkProxySettings* proxy_settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy_settings);
  webkit_network_proxy_settings_free(proxy_settings);
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(
      ctx.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-webgl", TRUE, "enable-developer-extras", FALSE, "enable-write-console-messages-to-stdout", FALSE,
      "javascript-can-open-windows-automatically", FALSE, nullptr);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(web_context);

  const GdkRGBA background{5 / 255.0, 5 / 255.0, 5 / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &background);
  // The window grants the page no permissions (location, notifications, media, ...).
  g_signal_connect(view, "permission-request", G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
                     webkit_permission_request_deny(request);
                     return TRUE;
                   }),
                   nullptr);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
                     std::fprintf(stderr, "lineatlas-host: the web view's process ended (%d)\n",
                                  static_cast<int>(reason));
                   }),
                   nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  // F5 and Ctrl+R reload the studio, as in a browser's web view (WebKitGTK binds no keys for it).
  g_signal_connect(view, "key-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventKey* key, gpointer) {
                     const guint mods = key->state & gtk_accelerator_get_default_mod_mask();
                     const bool reload = (key->keyval == GDK_KEY_F5 && mods == 0) ||
                                         ((key->keyval == GDK_KEY_r || key->keyval == GDK_KEY_R) && mods == GDK_CONTROL_MASK);
                     if (reload) webkit_web_view_reload(WEBKIT_WEB_VIEW(widget));
                     return static_cast<gboolean>(reload);
                   }),
                   nullptr);
  return view;
}

void on_activate(GtkApplication* app, gpointer user_data) {
  if (GList* windows = gtk_application_get_windows(app)) {
    gtk_window_present(GTK_WINDOW(windows->data));
    return;
  }
  const auto* ctx = static_cast<const AppContext*>(user_data);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window#main, window#main > * { background-color: #050505; }", -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  GtkWidget* window = gtk_application_window_new(app);
  gtk_widget_set_name(window, kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(window), kWindowTitle);
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  GdkGeometry hints{};
  hints.min_width = kMinWidth;
  hints.min_height = kMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);

  GdkPixbuf* icon = gdk_pixbuf_new_from_data(kIconRgba, GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  g_object_unref(icon);

  WebKitWebView* view = make_web_view(*ctx);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, ctx->start_url.c_str());
  gtk_widget_show_all(window);
  // The page takes the keyboard from the start (the onboarding is driven by keys).
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  // For WebKit, read when it starts: shared memory for the engine's threads.
  setenv("JSC_useSharedArrayBuffer", "1", 1);

  AppContext ctx = build_context_on_startup_thread();
  std::thread serving([server = ctx.server.get()] { server->serve(); });

  g_set_prgname(kApplicationId);
  g_set_application_name(kProductName);
  if (!gtk_init_check(nullptr, nullptr)) fail("error while running Lineatlas: cannot open the display");
  gdk_set_program_class(kProductName);

  GtkApplication* app = gtk_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &ctx);
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  g_object_unref(app);
  ctx.server->stop();
  serving.join();
  if (status != 0) fail("error while running Lineatlas: the application ended with status " + std::to_string(status));
  return 0;
}
