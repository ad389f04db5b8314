// The JPEG decode of a 1920 x 1536 avatar sheet: libjpeg-turbo and stb_image side by side, each
// alone into RGBA, on the same baseline JPEG made here with stb_image_write; and decode_image,
// libjpeg-turbo with its checks and the picture it hands over.
//
//   avrel-image-bench [RUNS]     RUNS decodes of each, 30 by default, taken in turns
#include <stb_image.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/image.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1536;

// stb_image_write hands over the encoded file piece by piece; `context` is the string whose
// address sheet_jpeg passes, so each piece lands after the last.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

// Soft shapes with a little grain, like rendered previews: neither flat nor noise.
std::string sheet_jpeg() {
  std::vector<unsigned char> rgb(size_t{kWidth} * kHeight * 3);
  // The xorshift state must not start at zero, since shifts and xors would then leave it zero for
  // ever. A fixed start gives the same picture in every run.
  uint32_t grain = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      grain ^= grain << 13;
      grain ^= grain >> 17;
      grain ^= grain << 5;
      const double fx = x / 96.0, fy = y / 96.0;
      const double shade[3] = {std::sin(fx) * std::cos(fy), std::sin(fx * 0.7 + fy * 0.3),
                               std::cos(fx * 0.2 - fy * 0.9)};
      for (int c = 0; c < 3; ++c) {
        // The grain takes four bits per channel, from bit 0, 8 or 16, so it adds -8 to 7. With
        // shades in -1 to 1, v stays between 20 and 235, inside a byte before the clamp.
        const double v = 128 + 100 * shade[c] + static_cast<int>(grain >> (8 * c) & 15) - 8;
        rgb[(size_t{static_cast<size_t>(y)} * kWidth + static_cast<size_t>(x)) * 3 +
            static_cast<size_t>(c)] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
      }
    }
  }
  std::string out;
  stbi_write_jpg_to_func(append, &out, kWidth, kHeight, 3, rgb.data(), 90);
  return out;
}

// Sorts its own copy. An even count gives the upper of the two middle values: for 30 runs, index
// 15, the 16th smallest. The list must not be empty, which main ensures with at least one run.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename F>
double milliseconds(F&& decode) {
  const auto start = std::chrono::steady_clock::now();
  decode();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, which the max turns into one run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const std::string jpeg = sheet_jpeg();
  const auto bytes = std::as_bytes(std::span(jpeg.data(), jpeg.size()));
  std::printf("A %d x %d baseline JPEG of %zu bytes, %d decodes of each to RGBA\n", kWidth, kHeight,
              jpeg.size(), runs);

  std::vector<double> ours, turbo, peer;
  // Allocated once, outside the timing: libjpeg-turbo writes into this buffer each time, while
  // stb_image's figure includes allocating and freeing its own.
  std::vector<unsigned char> rgba(size_t{kWidth} * kHeight * 4);
  tjhandle handle = tjInitDecompress();
  const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
  // Taking turns within each round spreads a slow spell of the machine over all three decoders.
  for (int i = 0; i < runs; ++i) {
    turbo.push_back(milliseconds([&] {
      // The pitch of 0 means rows without padding, 1920 × 4 = 7680 bytes each, which is what
      // `rgba` is sized for.
      if (tjDecompress2(handle, data, jpeg.size(), rgba.data(), kWidth, 0, kHeight, TJPF_RGBA, 0) !=
          0) {
        std::fprintf(stderr, "libjpeg-turbo: %s\n", tjGetErrorStr2(handle));
        std::exit(1);
      }
    }));
    peer.push_back(milliseconds([&] {
      int w = 0, h = 0, channels = 0;
      unsigned char* pixels =
          stbi_load_from_memory(data, static_cast<int>(jpeg.size()), &w, &h, &channels, 4);
      if (!pixels || w != kWidth || h != kHeight) {
        std::fprintf(stderr, "stb_image: %s\n", stbi_failure_reason());
        std::exit(1);
      }
      stbi_image_free(pixels);
    }));
    ours.push_back(milliseconds([&] {
      if (!avrel::decode_image(bytes, 4096)) {
        std::fprintf(stderr, "decode_image: %s\n",
                     std::string(avrel::decode_image_failure()).c_str());
        std::exit(1);
      }
    }));
  }
  tjDestroy(handle);
  const double t = median(turbo), p = median(peer), o = median(ours);
  std::printf("libjpeg-turbo                 %7.2f ms (median)\n", t);
  std::printf("stb_image                     %7.2f ms (median)\n", p);
  // Above 1, libjpeg-turbo is the faster: medians of 20 ms and 10 ms print 2.00.
  std::printf("ratio (stb_image's time over libjpeg-turbo's): %.2f\n", p / t);
  std::printf("decode_image                  %7.2f ms (median)\n", o);
}
