/* Waits for the top-level window titled TITLE and then for its first frame that shows at least
 * MIN pixels of colour RRGGBB; prints the milliseconds since START_NS (CLOCK_REALTIME).
 *
 *   first_frame_probe START_NS TITLE RRGGBB MIN
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(long long start_ns) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ((long long)ts.tv_sec * 1000000000LL + ts.tv_nsec - start_ns) / 1e6;
}

static Window find(Display* d, Window w, const char* title, Atom name_atom, Atom utf8) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* prop = NULL;
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
      XGetWindowProperty(d, w, name_atom, 0, 256, False, utf8, &type, &format, &n, &after, &prop) == Success && prop) {
    int match = strcmp((char*)prop, title) == 0 && a.width > 100;
    XFree(prop);
    if (match) return w;
  }
  Window root, parent, *kids = NULL;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &count)) {
    for (unsigned int i = 0; i < count && !found; i++) found = find(d, kids[i], title, name_atom, utf8);
    if (kids) XFree(kids);
  }
  return found;
}

static int ignore_errors(Display* d, XErrorEvent* e) { (void)d; (void)e; return 0; }

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  long long start = atoll(argv[1]);
  const char* title = argv[2];
  unsigned long want = strtoul(argv[3], NULL, 16);
  long min = atol(argv[4]);
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  Atom name_atom = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Window w = 0;
  while (now_ms(start) < 60000) {
    if (!w) w = find(d, DefaultRootWindow(d), title, name_atom, utf8);
    if (w) {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
      if (!img) w = 0; /* gone (a previous run's window): search again */
      if (img) {
        long hits = 0;
        for (int y = 0; y < a.height; y += 2)
          for (int x = 0; x < a.width; x += 2) {
            unsigned long p = XGetPixel(img, x, y);
            int dr = (int)((p >> 16) & 255) - (int)((want >> 16) & 255);
            int dg = (int)((p >> 8) & 255) - (int)((want >> 8) & 255);
            int db = (int)(p & 255) - (int)(want & 255);
            if (abs(dr) < 12 && abs(dg) < 12 && abs(db) < 12) hits++;
          }
        XDestroyImage(img);
        if (hits * 4 >= min) {
          printf("%.0f\n", now_ms(start));
          return 0;
        }
      }
    }
    struct timespec pause = {0, 5000000};
    nanosleep(&pause, NULL);
  }
  return 1;
}
