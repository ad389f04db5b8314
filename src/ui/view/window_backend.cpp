#include "ui/view/window_backend.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/view/cursor_images.h"
#include "ui/view/draw_digest.h"
#include "ui/view/gl_textures.h"

namespace avrel::view {
namespace {

using Clock = std::chrono::steady_clock;

std::string glfw_error_text() {
  const char* why = nullptr;
  glfwGetError(&why);
  return why ? why : "GLFW";
}

// The renderer's blend, set by the first command of every frame (the background layer is drawn
// first, and the renderer sets its state once per frame).
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The toolkit fades anti-aliased edges to its colour at alpha 0, which premultiplied would add
// light; the edge fades to nothing instead.
void clear_transparent_vertices(ImDrawData* data) {
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
      if ((v.col >> IM_COL32_A_SHIFT) == 0) v.col = 0;
    }
  }
}

// A cursor of ours, from its image; none (the desktop's default) if the desktop refuses it.
GLFWcursor* new_cursor(const CursorImage& image) {
  GLFWimage pixels{image.side, image.side, const_cast<unsigned char*>(image.rgba.data())};
  return glfwCreateCursor(&pixels, image.hot_x, image.hot_y);
}

}  // namespace

struct WindowBackend::Impl {
  GLFWwindow* window = nullptr;
  WindowOptions options;
  // Wakes the loop from any thread; shut down before GLFW is terminated.
  Redraw redraw{[] { glfwPostEmptyEvent(); }};
  // The latest a next frame may come (GUI thread only).
  std::optional<Clock::time_point> deadline;
  std::atomic<bool> input_seen{false};
  std::array<GLFWcursor*, 7> cursors{};
  CursorShape cursor = CursorShape::arrow;
  CursorShape shown_cursor = CursorShape::arrow;
  GLuint atlas_texture = 0;
  // What the screen shows, as a digest of the draw data that made it, and whether it must be
  // painted again whatever the next frame holds (exposed, resized, or never painted).
  uint64_t shown = 0;
  bool must_paint = true;
  // Escape went down since the last frame, and in this frame. The toolkit sees a key only while
  // it is down at a frame, so a press and release that come between two frames would be lost.
  bool escape_seen = false;
  bool escape_in_frame = false;

  enum class Drag { none, move, resize } drag = Drag::none;
  ResizeEdge edge = ResizeEdge::right;
  WindowFrame drag_start;
  int pointer_start_x = 0, pointer_start_y = 0;
  // Where the last motion took the pointer, until the window moves under it, and where the first
  // primary press since the last frame went down (window points): a frame that comes late still
  // sees the press where it was, not where the pointer has gone since.
  std::optional<ImVec2> pointer_at;
  std::optional<ImVec2> pressed_at;

  ~Impl() {
    redraw.shut_down();  // from here on no redraw request reaches the toolkit
    if (ImGui::GetCurrentContext()) {
      if (window) {
        if (atlas_texture) glDeleteTextures(1, &atlas_texture);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
      }
      ImGui::DestroyContext();
    }
    for (GLFWcursor* c : cursors)
      if (c) glfwDestroyCursor(c);
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
  }

  WindowFrame current_frame() const {
    WindowFrame f;
    glfwGetWindowPos(window, &f.x, &f.y);
    glfwGetWindowSize(window, &f.width, &f.height);
    return f;
  }

  // The pointer on the screen. Both calls ask the display server, so they agree with each other
  // even while the window manager is still moving the window.
  void screen_pointer(int& x, int& y) const {
    int wx = 0, wy = 0;
    double cx = 0, cy = 0;
    glfwGetWindowPos(window, &wx, &wy);
    glfwGetCursorPos(window, &cx, &cy);
    x = wx + int(std::floor(cx));
    y = wy + int(std::floor(cy));
  }

  // The drag is counted from where the primary button went down, which may lie a few points
  // before the frame in which the drag was recognised.
  void begin_drag(Drag kind) {
    drag = kind;
    drag_start = current_frame();
    const ImVec2 press = ImGui::GetIO().MouseClickedPos[0];
    pointer_start_x = drag_start.x + int(std::floor(press.x));
    pointer_start_y = drag_start.y + int(std::floor(press.y));
  }

  void follow_drag() {
    if (drag == Drag::none) return;
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
      drag = Drag::none;
      return;
    }
    int x = 0, y = 0;
    screen_pointer(x, y);
    const int dx = x - pointer_start_x, dy = y - pointer_start_y;
    const WindowFrame now = current_frame();
    const WindowFrame want =
        drag == Drag::move
            ? moved_frame(drag_start, dx, dy)
            : resized_frame(drag_start, edge, dx, dy, options.min_width, options.min_height);
    if (want.width != now.width || want.height != now.height)
      glfwSetWindowSize(window, want.width, want.height);
    if (want.x != now.x || want.y != now.y) glfwSetWindowPos(window, want.x, want.y);
  }

  void draw(const std::function<void(float, float)>& frame) {
    deadline.reset();
    follow_drag();

    if (!atlas_texture) {
      atlas_texture = upload_font_atlas();
    } else {
      ImGui_ImplOpenGL3_NewFrame();
    }
    ImGui_ImplGlfw_NewFrame();
    // The platform backend reads the pointer only while the window has the keyboard focus; the
    // pointer counts wherever the window is under it, or while a button holds it.
    ImGuiIO& io = ImGui::GetIO();
    double cx = 0, cy = 0;
    int w = 0, h = 0;
    glfwGetCursorPos(window, &cx, &cy);
    glfwGetWindowSize(window, &w, &h);
    const bool held = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
    const bool inside = cx >= 0 && cy >= 0 && cx < w && cy < h;
    io.MousePos = inside || held ? ImVec2(float(cx), float(cy)) : ImVec2(-FLT_MAX, -FLT_MAX);
    if (pressed_at) io.MousePos = *pressed_at;
    pressed_at.reset();

    escape_in_frame = std::exchange(escape_seen, false);

    ImGui::NewFrame();
    ImGui::GetBackgroundDrawList()->AddCallback(premultiplied_blend, nullptr);
    cursor = CursorShape::arrow;
    frame(io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();

    ImDrawData* data = ImGui::GetDrawData();
    clear_transparent_vertices(data);
    int fb_w = 0, fb_h = 0;
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    // Most frames that the timers ask for draw what is already on the screen: painting them
    // again would only spend the GPU's time (or, with a software renderer, the CPU's).
    const uint64_t digest = draw_digest(*data, fb_w, fb_h);
    if (must_paint || digest != shown) {
      glViewport(0, 0, fb_w, fb_h);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      ImGui_ImplOpenGL3_RenderDrawData(data);
      glfwSwapBuffers(window);
      shown = digest;
      must_paint = false;
    }

    CursorShape shape = cursor;
    if (shape == CursorShape::arrow && ImGui::GetMouseCursor() == ImGuiMouseCursor_TextInput)
      shape = CursorShape::text;
    if (drag == Drag::resize) {
      shape = edge == ResizeEdge::bottom_right ? CursorShape::resize_nwse
              : edge == ResizeEdge::left || edge == ResizeEdge::right
                  ? CursorShape::resize_horizontal
                  : CursorShape::resize_vertical;
    }
    if (shape != shown_cursor) {
      glfwSetCursor(window, cursors[size_t(shape)]);
      shown_cursor = shape;
    }
  }

  // Sleeps until input, a redraw request or the deadline.
  void wait() {
    if (!deadline) {
      glfwWaitEvents();
      return;
    }
    const auto left = *deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      glfwPollEvents();
      return;
    }
    glfwWaitEventsTimeout(std::chrono::duration<double>(left).count());
  }
};

namespace {

WindowBackend::Impl* impl_of(GLFWwindow* window) {
  return static_cast<WindowBackend::Impl*>(glfwGetWindowUserPointer(window));
}
void note_input(GLFWwindow* window) {
  impl_of(window)->input_seen = true;
}

}  // namespace

Result<std::unique_ptr<WindowBackend>> WindowBackend::open(const WindowOptions& options) {
  if (!glfwInit()) return fail(Error(glfw_error_text()));
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->options.icon.reset();  // set on the window below; not kept
  impl->options.font_atlas = nullptr;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);  // 3.3: the font atlas's swizzle
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  if (!options.app_name.empty()) {
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_name.c_str());
  }
  impl->window =
      glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!impl->window) return fail(Error(glfw_error_text()));
  GLFWwindow* window = impl->window;
  glfwSetWindowUserPointer(window, impl.get());
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE,
                          GLFW_DONT_CARE);

  if (options.icon && options.icon->width > 0) {
    const RgbaImage& logo = *options.icon;
    const Size size = fit_within(logo.width, logo.height, 128);
    std::vector<unsigned char> pixels(size_t(size.width) * size.height * 4);
    stbir_resize_uint8_srgb(logo.pixels.data(), int(logo.width), int(logo.height), 0, pixels.data(),
                            int(size.width), int(size.height), 0, 4, 3, 0);
    GLFWimage icon{int(size.width), int(size.height), pixels.data()};
    glfwSetWindowIcon(window, 1, &icon);
  }
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
    glfwSetWindowPos(window, x + (w - options.width) / 2, y + (h - options.height) / 2);
  }

  // Ours first: the platform backend chains to the callbacks it finds.
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
    // Without a known place the press takes the pointer the frame reads.
    Impl* self = impl_of(w);
    if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS && !self->pressed_at)
      self->pressed_at = self->pointer_at;
    note_input(w);
  });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { note_input(w); });
  glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) impl_of(w)->escape_seen = true;
    note_input(w);
  });
  glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { note_input(w); });
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { note_input(w); });
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { note_input(w); });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
    impl_of(w)->pointer_at = ImVec2(float(x), float(y));
    note_input(w);
  });
  glfwSetWindowPosCallback(window, [](GLFWwindow* w, int, int) { impl_of(w)->pointer_at.reset(); });
  glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) {
    impl_of(w)->must_paint = true;  // what the screen showed is gone
    note_input(w);
  });
  // A new size, or the window manager maximising, minimising or restoring: a frame at once, not
  // at the next deadline.
  glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) {
    impl_of(w)->must_paint = true;
    note_input(w);
  });
  glfwSetWindowMaximizeCallback(window, [](GLFWwindow* w, int) { note_input(w); });
  glfwSetWindowIconifyCallback(window, [](GLFWwindow* w, int) { note_input(w); });

  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(options.font_atlas ? options.font_atlas() : nullptr);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the window is remembered between runs
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // Tab and Shift+Tab move the focus through the buttons and fields, and its ring stays shown.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  io.ConfigInputTextCursorBlink = false;  // a blink would need frames while idle
  if (!ImGui_ImplGlfw_InitForOpenGL(window, true) || !ImGui_ImplOpenGL3_Init("#version 150"))
    return fail(Error("OpenGL 3.2"));

  impl->cursors[size_t(CursorShape::arrow)] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
  impl->cursors[size_t(CursorShape::text)] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
  impl->cursors[size_t(CursorShape::pointing_hand)] = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
  impl->cursors[size_t(CursorShape::resize_horizontal)] =
      glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
  impl->cursors[size_t(CursorShape::resize_vertical)] =
      glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
  for (CursorShape shape : {CursorShape::resize_nwse, CursorShape::grab})
    impl->cursors[size_t(shape)] = new_cursor(*drawn_cursor(shape));

  glfwShowWindow(window);
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowBackend::~WindowBackend() = default;

void WindowBackend::run(const std::function<void(float, float)>& frame) {
  int pending = 1;
  while (!glfwWindowShouldClose(impl_->window)) {
    if (pending == 0) {
      impl_->wait();
      pending = 1;
    } else {
      glfwPollEvents();
    }
    // The toolkit sees a press and its release one frame apart, and what the release changes
    // after the parts drawn before it: after input, two more frames.
    if (impl_->input_seen.exchange(false)) pending = std::max(pending, 3);
    if (glfwWindowShouldClose(impl_->window)) break;
    impl_->draw(frame);
    --pending;
  }
}

Redraw WindowBackend::redraw_handle() const {
  return impl_->redraw;
}

void WindowBackend::request_redraw_within(std::chrono::milliseconds delay) {
  const auto when = Clock::now() + delay;
  auto& deadline = impl_->deadline;
  if (!deadline || when < *deadline) deadline = when;
}

PointerFrame WindowBackend::pointer() const {
  const ImGuiIO& io = ImGui::GetIO();
  PointerFrame p;
  if (ImGui::IsMousePosValid(&io.MousePos)) p.position = Point{io.MousePos.x, io.MousePos.y};
  p.primary_down = io.MouseDown[0];
  p.primary_pressed = io.MouseClicked[0];
  p.primary_released = io.MouseReleased[0];
  p.primary_double_clicked = io.MouseDoubleClicked[0];
  for (bool clicked : io.MouseClicked) p.any_pressed = p.any_pressed || clicked;
  p.drag_distance = std::sqrt(io.MouseDragMaxDistanceSqr[0]);
  p.delta_x = io.MouseDelta.x;
  p.wheel = io.MouseWheel;
  return p;
}

bool WindowBackend::escape_pressed() const {
  return impl_->escape_in_frame;
}

void WindowBackend::set_cursor(CursorShape shape) {
  impl_->cursor = shape;
}
void WindowBackend::start_move() {
  impl_->begin_drag(Impl::Drag::move);
}
void WindowBackend::start_resize(ResizeEdge edge) {
  impl_->edge = edge;
  impl_->begin_drag(Impl::Drag::resize);
}
void WindowBackend::set_minimised() {
  glfwIconifyWindow(impl_->window);
}
void WindowBackend::set_maximised(bool maximised) {
  if (maximised)
    glfwMaximizeWindow(impl_->window);
  else
    glfwRestoreWindow(impl_->window);
}
bool WindowBackend::maximised() const {
  return glfwGetWindowAttrib(impl_->window, GLFW_MAXIMIZED) == GLFW_TRUE;
}
void WindowBackend::close() {
  glfwSetWindowShouldClose(impl_->window, GLFW_TRUE);
}
void WindowBackend::focus() {
  glfwFocusWindow(impl_->window);
}
WindowFrame WindowBackend::frame() const {
  return impl_->current_frame();
}
bool WindowBackend::minimised() const {
  return glfwGetWindowAttrib(impl_->window, GLFW_ICONIFIED) == GLFW_TRUE;
}
void WindowBackend::restore() {
  glfwRestoreWindow(impl_->window);
}
bool WindowBackend::raise() {
  glfwFocusWindow(impl_->window);
  return true;
}
void WindowBackend::set_floating(bool floating) {
  glfwSetWindowAttrib(impl_->window, GLFW_FLOATING, floating ? GLFW_TRUE : GLFW_FALSE);
}

TextureHandle WindowBackend::upload_texture(const RgbaImage& image) {
  return upload_gl_texture(image);
}

void WindowBackend::release_texture(const TextureHandle& texture) {
  release_gl_texture(texture);
}

}  // namespace avrel::view
