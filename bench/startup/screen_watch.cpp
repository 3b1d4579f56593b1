// Watches a rectangle of the X screen and prints "<wall-clock ms> <mean brightness>" each time the
// mean changes, until the given time is over or it is killed. The start-up benchmark uses it to
// see when a window's content is really on the screen, not only drawn inside the web process.
//   kestrova_screen_watch SECONDS X Y WIDTH HEIGHT
// It reads the screen with plain XGetImage calls and never grabs the server, so the programs
// being measured draw as they would without it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Every second pixel of every second row: enough to tell one picture from the next.
double mean_brightness(XImage* image) {
  double sum = 0;
  long count = 0;
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      const unsigned long pixel = XGetPixel(image, x, y);
      sum += static_cast<double>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff));
      ++count;
    }
  }
  return count == 0 ? 0 : sum / (static_cast<double>(count) * 765.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s SECONDS X Y WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const long long until = now_ms() + static_cast<long long>(std::atof(argv[1]) * 1000);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const unsigned width = static_cast<unsigned>(std::atoi(argv[4])), height = static_cast<unsigned>(std::atoi(argv[5]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  double last = -1;
  while (now_ms() < until) {
    XImage* image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
    const long long at = now_ms();
    if (image) {
      const double mean = std::round(mean_brightness(image) * 10000) / 10000;
      XDestroyImage(image);
      if (mean != last) {
        std::printf("%lld %.4f\n", at, mean);
        std::fflush(stdout);
        last = mean;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XCloseDisplay(display);
  return 0;
}
