// Starts a program and watches its main window on the X display, from the same clock:
//   zelto_bench_list_paint_probe X,Y,W,H -- PROGRAM [ARGUMENTS...]
// Prints, in milliseconds since the program was started, when the window named "Zelto" was first
// shown and when the rectangle X,Y,W,H of it first held text (a run of dark pixels, where the
// chat list's first row writes its name; the loading skeleton, the boot screen and an empty
// window hold none), then ends the program with SIGTERM and waits for it:
//   window_ms=842.1 painted_ms=1203.4 exit=0 started_unix_ms=1798352507784
// (the last, the start on the system clock, to line the figures up with the program's log).
// Gives up after 30 seconds without either ("painted_ms=none").

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* window_name = "Zelto";
constexpr auto give_up_after = 30s;
constexpr auto poll_every = 2ms;
// Text in the light look is near black on a light ground; the skeleton and backgrounds are far
// lighter, and a window not drawn yet is black all over.
constexpr int ink_luminance = 110;
constexpr int ground_luminance = 200;
constexpr int ink_pixels = 40;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Rect> parse_rect(const char* text) {
  Rect r;
  if (std::sscanf(text, "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height) != 4) return std::nullopt;
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  return r;
}

// A top-level window with that name that is mapped and viewable, searched one level deep (no
// window manager reparents under Xvfb) and, failing that, among the children's children.
Window find_shown(Display* display, Window under, int depth) {
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, under, &root_return, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::strcmp(name, window_name) == 0) found = children[i];
      XFree(name);
    }
    if (!found && depth > 0) found = find_shown(display, children[i], depth - 1);
  }
  if (children) XFree(children);
  return found;
}

bool holds_text(Display* display, Window window, const Rect& rect) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  if (rect.x + rect.width > attributes.width || rect.y + rect.height > attributes.height) {
    return false;
  }
  XImage* image =
      XGetImage(display, window, rect.x, rect.y, rect.width, rect.height, AllPlanes, ZPixmap);
  if (!image) return false;
  int ink = 0;
  int ground = 0;
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const int r = static_cast<int>((pixel >> 16) & 0xff);
      const int g = static_cast<int>((pixel >> 8) & 0xff);
      const int b = static_cast<int>(pixel & 0xff);
      const int luminance = (r * 299 + g * 587 + b * 114) / 1000;
      if (luminance < ink_luminance) ++ink;
      if (luminance > ground_luminance) ++ground;
    }
  }
  XDestroyImage(image);
  return ink >= ink_pixels && ground * 2 > rect.width * rect.height;
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: %s X,Y,W,H -- PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const std::optional<Rect> rect = parse_rect(argv[1]);
  if (!rect) {
    std::fprintf(stderr, "not a rectangle: %s\n", argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  // A window can go away between finding it and reading it.
  XSetErrorHandler(ignore_x_errors);

  const Clock::time_point start = Clock::now();
  const auto started_unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
  const pid_t program = fork();
  if (program == 0) {
    execvp(argv[3], argv + 3);
    std::perror("exec");
    _exit(127);
  }
  if (program < 0) {
    std::perror("fork");
    return 2;
  }

  std::optional<double> window_ms;
  std::optional<double> painted_ms;
  Window window = 0;
  int status = 0;
  bool ended = false;
  while (!painted_ms && Clock::now() - start < give_up_after) {
    if (!window) {
      window = find_shown(display, DefaultRootWindow(display), 1);
      if (window) window_ms = since(start);
    }
    if (window && holds_text(display, window, *rect)) painted_ms = since(start);
    if (waitpid(program, &status, WNOHANG) == program) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(poll_every);
  }

  if (!ended) {
    kill(program, SIGTERM);
    waitpid(program, &status, 0);
  }
  XCloseDisplay(display);
  auto figure = [](const std::optional<double>& ms) {
    if (!ms) return std::string("none");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *ms);
    return std::string(text);
  };
  std::printf("window_ms=%s painted_ms=%s exit=%d started_unix_ms=%lld\n",
              figure(window_ms).c_str(), figure(painted_ms).c_str(),
              WIFEXITED(status) ? WEXITSTATUS(status) : 128,
              static_cast<long long>(started_unix_ms));
  return painted_ms ? 0 : 1;
}
