#include "ui/view/gl_textures.h"

#include <GL/gl.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/view/colour.h"

namespace avrel::view {
namespace {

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

}  // namespace

TextureHandle upload_gl_texture(const RgbaImage& image) {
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

void release_gl_texture(const TextureHandle& texture) {
  const auto id = GLuint(texture.id);
  if (id) glDeleteTextures(1, &id);
}

// On the GPU as one channel read as (a, a, a, a): premultiplied white, a quarter of the RGBA
// texture the renderer would make. The renderer makes its own when it starts, from the atlas's
// RGBA pixels: it is handed one pixel, so that the whole atlas is never held in RGBA. Then the
// atlas's pixels leave memory.
unsigned upload_font_atlas() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* alpha = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
  const GLuint id = new_bound_texture();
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
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(id)));
  atlas.ClearTexData();
  return id;
}

}  // namespace avrel::view
