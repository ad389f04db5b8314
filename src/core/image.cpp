#include "core/image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace avrel {
namespace {

// Room for the decoder's own state and tables, whatever the picture.
constexpr size_t kDecoderSlack = 64 * 1024;

// Every allocation of the PNG decoder goes through these, so that none can exceed what the
// picture's declared sides need: a small file that claims a huge chunk, or a compressed stream
// that expands without end, fails instead of taking the memory.
thread_local size_t allocation_cap = 0;
thread_local size_t largest_granted = 0;
thread_local std::string failure;

struct CapScope {
  explicit CapScope(size_t cap) { allocation_cap = cap; }
  ~CapScope() { allocation_cap = 0; }
};

png_voidp capped_malloc(png_structp, png_alloc_size_t size) {
  if (size > allocation_cap) return nullptr;
  largest_granted = std::max<size_t>(largest_granted, size);
  return std::malloc(size);
}

void png_free_memory(png_structp, png_voidp p) {
  std::free(p);
}

std::nullopt_t refuse(const char* why) {
  failure = why;
  return std::nullopt;
}

// The most any one buffer of the decoder needs for a picture of these sides: 16-bit RGBA with
// the format's padding and filter bytes, doubled for the way buffers grow, and the slack.
size_t allocation_cap_for(uint32_t width, uint32_t height) {
  return 2 * ((size_t{width} + 16) * (size_t{height} + 16) * 8) + kDecoderSlack;
}

// The RGBA buffer the picture is decoded into, counted like the decoder's own.
std::vector<uint8_t> pixel_buffer(uint32_t width, uint32_t height) {
  const size_t size = size_t{width} * height * 4;
  largest_granted = std::max(largest_granted, size);
  return std::vector<uint8_t>(size);
}

uint32_t big_endian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Whether every chunk of the PNG, up to its end marker, lies within the file.
bool png_chunks_fit(std::span<const std::byte> bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = 8;
  while (bytes.size() - at >= 8) {
    const uint64_t length = big_endian32(data + at);
    // Length, type, data and checksum.
    if (length > 0x7fffffff || length + 12 > bytes.size() - at) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return at == bytes.size();
}

struct PngInput {
  const unsigned char* data;
  size_t size;
  size_t at;
};

// libpng reports errors by a long jump back to the setjmp of the step that runs. The two steps
// below and these callbacks hold nothing that needs destroying, so the jump skips no destructor.
void png_read_input(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (input->size - input->at < length) png_error(png, "PNG tronqué");
  std::memcpy(out, input->data + input->at, length);
  input->at += length;
}

void png_fail(png_structp png, png_const_charp message) {
  failure = message;
  png_longjmp(png, 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

// Reads up to the pixels and asks for 8-bit RGBA rows; false on an error, or on a side longer
// than `max_side`, which libpng refuses as it reads the header.
bool png_read_header(png_structp png, png_infop info, PngInput* input, uint32_t max_side) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, input, png_read_input);
  // A damaged stream or surplus image data is an error, not a warning.
  png_set_benign_errors(png, 0);
  png_set_user_limits(png, max_side, max_side);
  // Only the chunks that make the pixels are read; text, profiles and the rest are skipped
  // unread, so that none of them takes memory.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool png_read_pixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // To the end marker, so that data past the declared sides is refused.
  png_read_end(png, nullptr);
  return true;
}

std::optional<RgbaImage> decode_png(std::span<const std::byte> bytes, uint32_t max_side) {
  if (!png_chunks_fit(bytes)) return refuse("PNG tronqué");
  CapScope header_cap(kDecoderSlack);
  png_structp png =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore_warning,
                               nullptr, capped_malloc, png_free_memory);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  struct Release {
    png_structp* png;
    png_infop* info;
    ~Release() { png_destroy_read_struct(png, info, nullptr); }
  } release{&png, &info};
  if (!info) return refuse("mémoire insuffisante");

  PngInput input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  if (!png_read_header(png, info, &input, max_side)) return std::nullopt;
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > max_side || height > max_side)
    return refuse("image trop grande");
  if (png_get_rowbytes(png, info) != size_t{width} * 4) return refuse("PNG non pris en charge");

  RgbaImage image{width, height, pixel_buffer(width, height)};
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = image.pixels.data() + size_t{y} * width * 4;
  CapScope pixels_cap(allocation_cap_for(width, height));
  if (!png_read_pixels(png, rows.data())) return std::nullopt;
  return image;
}

struct TjDestroy {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// libjpeg sizes each of its buffers from the frame header's sides, which are checked first: a
// whole-picture buffer of coefficients, for a progressive picture, takes 2 bytes a pixel and
// component, at most 4 components.
std::optional<RgbaImage> decode_jpeg(std::span<const std::byte> bytes, uint32_t max_side) {
  std::unique_ptr<void, TjDestroy> handle(tjInitDecompress());
  if (!handle) return refuse("mémoire insuffisante");
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, size, &w, &h, &subsampling, &colorspace) != 0)
    return refuse(tjGetErrorStr2(handle.get()));
  if (w <= 0 || h <= 0 || static_cast<uint32_t>(w) > max_side ||
      static_cast<uint32_t>(h) > max_side)
    return refuse("image trop grande");

  RgbaImage image{static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                  pixel_buffer(static_cast<uint32_t>(w), static_cast<uint32_t>(h))};
  // A picture of thousands of progressive scans would take minutes; one with damaged data that
  // still decodes whole comes back with a warning and is kept.
  if (tjDecompress2(handle.get(), data, size, image.pixels.data(), w, 0, h, TJPF_RGBA,
                    TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(handle.get()) != TJERR_WARNING)
    return refuse(tjGetErrorStr2(handle.get()));
  return image;
}

}  // namespace

std::optional<RgbaImage> decode_image(std::span<const std::byte> bytes, uint32_t max_side) {
  largest_granted = 0;
  failure.clear();
  if (bytes.empty() || bytes.size() > INT_MAX) return refuse("format inconnu");
  // Only the two formats the program receives.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
    return decode_png(bytes, max_side);
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xff\xd8\xff", 3) == 0)
    return decode_jpeg(bytes, max_side);
  return refuse("format inconnu");
}

size_t largest_decoder_allocation() {
  return largest_granted;
}

std::string_view decode_image_failure() {
  return failure;
}

}  // namespace avrel
