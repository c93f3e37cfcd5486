#include "process_memory.hpp"

#include <malloc.h>

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <cairo-xlib.h>
#include <gdk/x11/gdkx.h>
#endif

namespace shell {
namespace {

// GTK's software renderer takes a window-sized image (4 MB at 1150×820) for
// every frame and frees it. Left to itself, the allocator gives such blocks
// back to the system as they are freed, and every frame then faults its
// pages in anew: a third of each frame's time, on the thread that also
// answers the pages and serves their files. Blocks below the first limit
// (a window of 2560×1600) come from the heap, and the heap keeps up to the
// second free for the next frame.
constexpr int kFromTheHeapBelow = 16 << 20;
constexpr int kKeptFree = 32 << 20;

// On X11 cairo draws each frame into an image in memory shared with the X
// server, and drops the shared segment as soon as no image of it is left: so
// every frame made a segment anew and faulted its pages in, about a third of
// the UI thread's time as a window maps. A small image kept for the life of
// the process keeps the segment, and the frames take its other blocks again
// and again. cairo makes a segment eight times the first image asked of it,
// rounded up to a power of two: the first image here, of just over 2 MiB,
// makes one of 32 MiB, room for frames up to 16 MiB (a window of 2560×1600),
// and goes again once the small one holds the segment.
void keep_frame_segment() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* x = gdk_x11_display_get_xdisplay(display);
  Screen* screen = DefaultScreenOfDisplay(x);
  cairo_surface_t* root = cairo_xlib_surface_create(x, RootWindowOfScreen(screen), DefaultVisualOfScreen(screen), 1, 1);
  cairo_surface_t* sizing = cairo_surface_create_similar_image(root, CAIRO_FORMAT_ARGB32, 1024, 513);
  static cairo_surface_t* const kept = cairo_surface_create_similar_image(root, CAIRO_FORMAT_ARGB32, 64, 64);
  (void)kept;
  cairo_surface_destroy(sizing);
  cairo_surface_destroy(root);
#endif
}

}  // namespace

void keep_frame_memory() {
  mallopt(M_MMAP_THRESHOLD, kFromTheHeapBelow);
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
  keep_frame_segment();
}

void give_back_free_memory() {
  malloc_trim(0);
}

}  // namespace shell
