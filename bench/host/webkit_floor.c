/* The floor under the studio's start-up: a bare WebKitGTK window of the studio's size that loads
 * a one-line page filled with the onboarding's orange, with no server, no isolation headers and
 * no script. The start-up bench times it with the same probe as the studio, so the two figures
 * show how much of the studio's first frame WebKit itself takes on this machine.
 *
 *   webkit_floor TITLE
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void activate(GtkApplication* app, gpointer title) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><body style=\"margin:0;background:#E8871E\">", "about:blank");
  gtk_widget_show_all(window);
}

int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new("llc.bluefern.lineatlas.floor", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), argc > 1 ? argv[1] : "floor");
  int status = g_application_run(G_APPLICATION(app), 1, argv);
  g_object_unref(app);
  return status;
}
