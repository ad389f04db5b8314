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
#include <mutex>
#include <utility>
#include <vector>

#include "ui/view/colour.h"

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

// A new texture, bound: linear magnification and minification, clamped edges, no mipmaps, and
// rows read byte-aligned.
GLuint new_bound_texture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return id;
}

// Everything the renderer would read from the draw data, hashed: two frames with the same digest
// paint the same pixels.
uint64_t draw_digest(const ImDrawData& data, int fb_w, int fb_h) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(&fb_w, sizeof fb_w);
  mix(&fb_h, sizeof fb_h);
  mix(&data.DisplayPos, sizeof data.DisplayPos);
  mix(&data.DisplaySize, sizeof data.DisplaySize);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    mix(list.VtxBuffer.Data, size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      mix(&cmd.ClipRect, sizeof cmd.ClipRect);
      mix(&cmd.TextureId, sizeof cmd.TextureId);
      mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      mix(&cmd.ElemCount, sizeof cmd.ElemCount);
      mix(&cmd.UserCallback, sizeof cmd.UserCallback);
    }
  }
  return h;
}

// A small cursor image: a dark shape with a light rim, hot spot in the middle.
GLFWcursor* make_cursor(const std::function<bool(int, int)>& inside) {
  constexpr int kSide = 32;
  std::vector<unsigned char> px(kSide * kSide * 4, 0);
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kSide && y < kSide && inside(x, y);
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      unsigned char* p = &px[(y * kSide + x) * 4];
      if (at(x, y)) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
      } else if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) {
        p[0] = p[1] = p[2] = p[3] = 255;
      }
    }
  }
  GLFWimage image{kSide, kSide, px.data()};
  return glfwCreateCursor(&image, kSide / 2, kSide / 2);
}

bool diagonal_arrows(int x, int y) {
  const bool shaft = std::abs(x - y) <= 1 && x >= 7 && x <= 24;
  const bool head_top = x >= 4 && y >= 4 && x + y <= 17;
  const bool head_bottom = x <= 27 && y <= 27 && x + y >= 45;
  return shaft || head_top || head_bottom;
}

bool open_hand(int x, int y) {
  const bool palm = x >= 9 && x <= 23 && y >= 14 && y <= 26;
  const bool finger =
      y >= 6 && y < 14 &&
      (x == 10 || x == 11 || x == 14 || x == 15 || x == 18 || x == 19 || x == 22 || x == 23);
  const bool thumb = x >= 5 && x < 9 && y >= 16 && y <= 20;
  return palm || finger || thumb;
}

}  // namespace

struct RedrawHandle::State {
  std::mutex mutex;
  bool alive = true;
  std::optional<Clock::time_point> deadline;
};

void RedrawHandle::request() const {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  if (state_->alive) glfwPostEmptyEvent();
}

struct WindowBackend::Impl {
  GLFWwindow* window = nullptr;
  WindowOptions options;
  RedrawHandle redraw;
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
    if (redraw.state_) {
      // From here on no redraw request reaches the toolkit.
      std::lock_guard lock(redraw.state_->mutex);
      redraw.state_->alive = false;
    }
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
    {
      std::lock_guard lock(redraw.state_->mutex);
      redraw.state_->deadline.reset();
    }
    follow_drag();

    if (!atlas_texture) {
      upload_atlas();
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

  // The font atlas, on the GPU as one channel read as (a, a, a, a): premultiplied white, a quarter
  // of the RGBA texture the renderer would make. The renderer makes its own when it starts, from
  // the atlas's RGBA pixels: it is handed one pixel, so that the whole atlas is never held in
  // RGBA. Then the atlas's pixels leave memory.
  void upload_atlas() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
    atlas_texture = new_bound_texture();
    const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);

    static unsigned char one_pixel[4] = {0, 0, 0, 0};
    atlas.TexPixelsRGBA32 = reinterpret_cast<unsigned int*>(one_pixel);
    atlas.TexWidth = atlas.TexHeight = 1;
    ImGui_ImplOpenGL3_NewFrame();
    atlas.TexPixelsRGBA32 = nullptr;  // ours, not the atlas's to free
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(atlas_texture)));
    atlas.ClearTexData();
  }

  // Sleeps until input, a redraw request or the deadline.
  void wait() {
    std::optional<Clock::time_point> deadline;
    {
      std::lock_guard lock(redraw.state_->mutex);
      deadline = redraw.state_->deadline;
    }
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
  impl->redraw.state_ = std::make_shared<RedrawHandle::State>();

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
  // GLFW 3.3 has neither a diagonal resize cursor nor a grab hand.
  impl->cursors[size_t(CursorShape::resize_nwse)] = make_cursor(diagonal_arrows);
  impl->cursors[size_t(CursorShape::grab)] = make_cursor(open_hand);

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
    // The toolkit sees a press and its release one frame apart: after input, one more frame.
    if (impl_->input_seen.exchange(false)) pending = std::max(pending, 2);
    if (glfwWindowShouldClose(impl_->window)) break;
    impl_->draw(frame);
    --pending;
  }
}

RedrawHandle WindowBackend::redraw_handle() const {
  return impl_->redraw;
}

void WindowBackend::request_redraw_within(std::chrono::milliseconds delay) {
  std::lock_guard lock(impl_->redraw.state_->mutex);
  const auto when = Clock::now() + delay;
  auto& deadline = impl_->redraw.state_->deadline;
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
  const size_t row = size_t(image.width) * 4;
  if (image.width == 0 || image.height == 0 || image.pixels.size() != row * image.height) return {};
  const GLuint id = new_bound_texture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(image.width), GLsizei(image.height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  // Premultiplied a strip at a time: a picture of many megabytes is never copied whole.
  constexpr uint32_t kStripRows = 64;
  std::vector<uint8_t> strip(row * std::min(kStripRows, image.height));
  for (uint32_t y = 0; y < image.height; y += kStripRows) {
    const uint32_t rows = std::min(kStripRows, image.height - y);
    std::copy_n(image.pixels.begin() + std::ptrdiff_t(y * row), rows * row, strip.begin());
    premultiply(std::span(strip.data(), rows * row));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(y), GLsizei(image.width), GLsizei(rows), GL_RGBA,
                    GL_UNSIGNED_BYTE, strip.data());
  }
  return {id, image.width, image.height};
}

void WindowBackend::release_texture(const TextureHandle& texture) {
  const auto id = GLuint(texture.id);
  if (id) glDeleteTextures(1, &id);
}

}  // namespace avrel::view
