/* Waits for the top-level window titled TITLE and then for its first frame that shows at least
 * MIN pixels of the colours RRGGBB[,RRGGBB...] (together), inside the window or inside the
 * rectangle X Y W H of it; prints the milliseconds since START_NS (CLOCK_REALTIME).
 *
 *   first_frame_probe START_NS TITLE RRGGBB[,RRGGBB...] MIN [X Y W H]
 *
 * Every second pixel of every second row is read, so a hit counts four pixels. The window is
 * read every 10 ms, straight from the image's memory, to keep the probe's own share of the
 * processor small (it runs beside the program it measures).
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

#define MAX_COLOURS 8

int main(int argc, char** argv) {
  if (argc != 5 && argc != 9) return 2;
  long long start = atoll(argv[1]);
  const char* title = argv[2];
  unsigned long want[MAX_COLOURS];
  int colours = 0;
  for (char* p = argv[3]; *p && colours < MAX_COLOURS;) {
    want[colours++] = strtoul(p, &p, 16);
    if (*p == ',') p++;
  }
  long min = atol(argv[4]);
  int rx = 0, ry = 0, rw = 0, rh = 0;
  if (argc == 9) rx = atoi(argv[5]), ry = atoi(argv[6]), rw = atoi(argv[7]), rh = atoi(argv[8]);
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  Atom name_atom = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Window w = 0;
  while (now_ms(start) < 90000) {
    if (!w) w = find(d, DefaultRootWindow(d), title, name_atom, utf8);
    if (w) {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      int x0 = 0, y0 = 0, width = a.width, height = a.height;
      if (rw > 0) {
        x0 = rx < a.width ? rx : a.width - 1;
        y0 = ry < a.height ? ry : a.height - 1;
        width = x0 + rw <= a.width ? rw : a.width - x0;
        height = y0 + rh <= a.height ? rh : a.height - y0;
      }
      XImage* img = width > 0 && height > 0 ? XGetImage(d, w, x0, y0, width, height, AllPlanes, ZPixmap) : NULL;
      if (!img) w = 0; /* gone (a previous run's window): search again */
      if (img) {
        long hits = 0;
        const int fast = img->bits_per_pixel == 32;
        for (int y = 0; y < height; y += 2)
          for (int x = 0; x < width; x += 2) {
            unsigned long p = fast ? *(const unsigned int*)(img->data + y * img->bytes_per_line + x * 4) : XGetPixel(img, x, y);
            for (int c = 0; c < colours; c++) {
              int dr = (int)((p >> 16) & 255) - (int)((want[c] >> 16) & 255);
              int dg = (int)((p >> 8) & 255) - (int)((want[c] >> 8) & 255);
              int db = (int)(p & 255) - (int)(want[c] & 255);
              if (abs(dr) < 12 && abs(dg) < 12 && abs(db) < 12) {
                hits++;
                break;
              }
            }
          }
        XDestroyImage(img);
        if (hits * 4 >= min) {
          printf("%.0f\n", now_ms(start));
          return 0;
        }
      }
    }
    struct timespec pause = {0, 10000000};
    nanosleep(&pause, NULL);
  }
  return 1;
}
