/*
 * Runs a private Xvfb server and works the programs on it from outside. The constructor points
 * DISPLAY at the new server, so processes spawned afterwards, xdotool included, inherit it. Input
 * goes out through xdotool processes, while windows, pixels and the cursor are read over the
 * object's own Xlib connection. What happens in another process is awaited by polling up to a
 * limit. Started children stay in one list until they are reaped or the destructor stops them.
 */
#include "support/x_display.h"

#include <cstdio>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "support/waiting.h"

extern char** environ;

namespace avrel::test {

// `first` is both input and output: it moves past each "--click X,Y" pair and stops at the first
// argument that isn't one. From 2, "--click 24,738 PROGRAM" gives one point and leaves it at 4, on
// PROGRAM. A malformed point ends the loop with `first` still on its "--click".
std::vector<std::pair<int, int>> read_click_options(int argc, char** argv, int& first) {
  std::vector<std::pair<int, int>> clicks;
  while (first + 1 < argc && std::string(argv[first]) == "--click") {
    int cx = 0, cy = 0;
    if (std::sscanf(argv[first + 1], "%d,%d", &cx, &cy) != 2) break;
    clicks.emplace_back(cx, cy);
    first += 2;
  }
  return clicks;
}
namespace {

// A child asked to end, before it is killed; and openbox taking over the display.
constexpr std::chrono::seconds kStopWait{2};
constexpr std::chrono::seconds kWindowManagerWait{20};

// Every wait of the display looks again every 10 ms, up to its limit.
Patience up_to(std::chrono::milliseconds limit) {
  return {.limit = limit, .every = std::chrono::milliseconds(10)};
}

Display* dpy(void* connection) {
  return static_cast<Display*>(connection);
}

// Looks the program up on PATH and passes this process's current environment. The caller owns the
// returned pid and must reap it.
pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // Pointers are taken only once argv_text is complete, since growing it later could move the
  // strings they point into.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + program);
  return pid;
}

// Ends the child and reaps it, so no zombie stays behind. The guard matters because kill() with 0
// or a negative pid signals a whole group of processes.
void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (eventually([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, up_to(kStopWait))) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// The window's title: _NET_WM_NAME in UTF-8 when set, else WM_NAME as it stands (a title outside
// Latin-1 is written there in compound text).
std::optional<std::string> title_of(Display* d, Window w) {
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so 1024 reads up to 4096 bytes of title. A property of another
  // type falls through to WM_NAME.
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (type == utf8) return title;
  }
  char* name = nullptr;
  if (!XFetchName(d, w, &name) || !name) return std::nullopt;
  std::string title(name);
  XFree(name);
  return title;
}

}  // namespace

// Compares the three colour bytes separately and ignores the top byte. 0x40E6C7 and 0x41E6C6
// differ by -1, 0 and 1, so they match at tolerance 1.
bool close_to(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

XDisplay::XDisplay() {
  // Xvfb picks a free display number and writes it to the pipe.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe's write end becomes descriptor 3 in the child, the number given to -displayfd below.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  server_ = spawn(
      "Xvfb", {"-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"},
      &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // With this process's write end closed, a server that dies before writing gives end of file, so
  // the loop ends with an empty number instead of blocking.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    stop(server_);
    throw std::runtime_error("Xvfb did not start");
  }
  name_ = ":" + number;
  // Keeps the earlier value, and whether there was one, for the destructor to put back: an unset
  // variable must not come back as an empty one.
  if (const char* old = std::getenv("DISPLAY")) {
    had_display_ = true;
    old_display_ = old;
  }
  ::setenv("DISPLAY", name_.c_str(), 1);
  connection_ = XOpenDisplay(name_.c_str());
  if (!connection_) {
    stop(server_);
    throw std::runtime_error("cannot open " + name_);
  }
}

XDisplay::~XDisplay() {
  // Newest child first, while the server still runs. The connection closes before the server
  // stops, because Xlib ends the process on a lost connection.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) stop(*it);
  if (connection_) XCloseDisplay(dpy(connection_));
  stop(server_);
  if (had_display_)
    ::setenv("DISPLAY", old_display_.c_str(), 1);
  else
    ::unsetenv("DISPLAY");
}

void XDisplay::start_window_manager() {
  // Listed before the wait, so the destructor stops openbox even when the wait fails and the
  // caller catches the exception.
  children_.push_back(spawn("openbox", {"--sm-disable"}));
  // openbox has taken over once it owns the window manager selection of screen 0.
  const Atom selection = XInternAtom(dpy(connection_), "WM_S0", False);
  if (eventually([&] { return XGetSelectionOwner(dpy(connection_), selection) != None; },
                 up_to(kWindowManagerWait)))
    return;
  throw std::runtime_error("openbox did not start");
}

pid_t XDisplay::start(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = spawn(program, args);
  children_.push_back(pid);
  return pid;
}

// Waits for xdotool to end, which keeps successive inputs in order. Gives its exit code, or -1
// when a signal ended it.
int XDisplay::xdotool(const std::vector<std::string>& args) {
  const pid_t pid = spawn("xdotool", args);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void XDisplay::move_to(int x, int y) {
  xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

// Integer steps that land exactly on the end point: from 100 to 200 in 4 steps, x goes 125, 150,
// 175, 200. The button stays down until `reached` holds or the wait runs out, and is released
// either way, so the caller must judge the returned geometry.
XDisplay::Geometry XDisplay::drag(unsigned long window, int x0, int y0, int x1, int y1, int steps,
                                  const std::function<bool(const Geometry&)>& reached) {
  move_to(x0, y0);
  xdotool({"mousedown", "1"});
  for (int step = 1; step <= steps; ++step)
    move_to(x0 + (x1 - x0) * step / steps, y0 + (y1 - y0) * step / steps);
  eventually([&] { return reached(geometry(window)); }, up_to(kDragWait));
  xdotool({"mouseup", "1"});
  return geometry(window);
}

// An FNV-1a style hash over whole values, for telling cursors apart. Size and hot spot count as
// well as pixels; 0 means no image could be had.
uint64_t XDisplay::cursor_digest() {
  XFixesCursorImage* image = XFixesGetCursorImage(dpy(connection_));
  if (!image) return 0;
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(image->width);
  mix(image->height);
  mix(image->xhot);
  mix(image->yhot);
  for (size_t i = 0; i < size_t(image->width) * image->height; ++i) mix(image->pixels[i]);
  XFree(image);
  return h;
}

std::optional<int> XDisplay::wait_exit(pid_t pid, std::chrono::milliseconds limit) {
  std::optional<int> code;
  eventually(
      [&] {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        // The pid is reaped and may be reused, so the destructor must no longer signal it.
        std::erase(children_, pid);
        // An end by signal reads as in a shell: SIGTERM, 15, gives 143. Nothing is returned while
        // the process still runs at the limit.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      up_to(limit));
  return code;
}

// Gives the first viewable window with exactly this title, or 0 after the limit. A match not yet
// viewable is passed over, but its children are still searched.
unsigned long XDisplay::wait_for_window(const std::string& title) {
  Display* d = dpy(connection_);
  Window found = 0;
  // Every window of the tree, the frames a window manager adds included.
  auto search = [&] {
    std::vector<Window> todo{DefaultRootWindow(d)};
    while (!todo.empty()) {
      const Window w = todo.back();
      todo.pop_back();
      if (title_of(d, w) == title) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable) {
          found = w;
          return true;
        }
      }
      Window root, parent, *kids = nullptr;
      unsigned int count = 0;
      if (XQueryTree(d, w, &root, &parent, &kids, &count)) {
        for (unsigned int k = 0; k < count; ++k) todo.push_back(kids[k]);
        if (kids) XFree(kids);
      }
    }
    return false;
  };
  eventually(search, up_to(kWindowWait));
  return found;
}

// Reads at most `count` items; a missing property or one of another type or format gives an empty
// list.
std::vector<unsigned long> XDisplay::cardinals(unsigned long window, const std::string& property,
                                               size_t count) {
  Display* d = dpy(connection_);
  Atom type = None;
  int format = 0;
  unsigned long got = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(d, window, XInternAtom(d, property.c_str(), False), 0, long(count), False,
                         XA_CARDINAL, &type, &format, &got, &after, &data) == Success &&
      data) {
    // Xlib hands 32-bit items as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    if (type == XA_CARDINAL && format == 32) values.assign(items, items + got);
    XFree(data);
  }
  return values;
}

std::string XDisplay::window_class(unsigned long window) {
  XClassHint hint{};
  if (!XGetClassHint(dpy(connection_), window, &hint)) return {};
  std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" +
                     (hint.res_class ? hint.res_class : "");
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return text;
}

XDisplay::Geometry XDisplay::geometry(unsigned long window) {
  Display* d = dpy(connection_);
  XWindowAttributes a;
  Geometry g;
  if (!XGetWindowAttributes(d, window, &a)) return g;
  Window child;
  // The attributes' own x and y are relative to the parent, which may be a window manager's frame.
  // Translating the window's origin to the root gives the screen coordinates that move_to and
  // capture take.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
  g.width = a.width;
  g.height = a.height;
  g.viewable = a.map_state == IsViewable;
  return g;
}

// Reads the root window, so the result is what the screen shows there, overlapping windows
// included. The rectangle must lie within the screen.
RgbaImage XDisplay::capture(int x, int y, int width, int height) {
  Display* d = dpy(connection_);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("XGetImage failed");
  RgbaImage out;
  out.width = uint32_t(width);
  out.height = uint32_t(height);
  out.pixels.reserve(size_t(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const unsigned long p = XGetPixel(image, col, row);
      // The shifts rely on the 24-bit screen asked of Xvfb, with red in bits 16 to 23: 0x40E6C7
      // becomes 40, E6, C7 and an opaque FF.
      out.pixels.push_back(uint8_t((p & image->red_mask) >> 16));
      out.pixels.push_back(uint8_t((p & image->green_mask) >> 8));
      out.pixels.push_back(uint8_t(p & image->blue_mask));
      out.pixels.push_back(255);
    }
  }
  XDestroyImage(image);
  return out;
}

uint32_t XDisplay::pixel_rgb(int x, int y) {
  const RgbaImage one = capture(x, y, 1, 1);
  return uint32_t(one.pixels[0]) << 16 | uint32_t(one.pixels[1]) << 8 | one.pixels[2];
}

// Returns the last colour seen, matching or not, so the caller has to compare it again.
uint32_t XDisplay::wait_for_pixel(int x, int y, uint32_t rgb, int tolerance) {
  uint32_t seen = 0;
  eventually(
      [&] {
        seen = pixel_rgb(x, y);
        return close_to(seen, rgb, tolerance);
      },
      up_to(kPixelWait));
  return seen;
}

}  // namespace avrel::test
