#pragma once
// An SVG picture drawn by a real renderer (rsvg-convert, from librsvg2-bin) and read back as pixels,
// so that the tests see what a user sees rather than the SVG's text.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef MURA_HAVE_PNG
#include <png.h>
#endif

#include "support/shell_quote.h"

namespace mura::testing {

struct Rgb {
  int r, g, b;
};

class RenderedPicture {
 public:
  static bool rendererPresent() {
#ifdef MURA_HAVE_PNG
    return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
#else
    return false;
#endif
  }

  // Draws the SVG text; none when the renderer refuses it (it does not parse, say).
  static std::optional<RenderedPicture> draw(const std::string& svg, const std::string& folder) {
    const std::string in = folder + "/picture.svg", out = folder + "/picture.png";
    std::ofstream(in, std::ios::binary) << svg;
    std::remove(out.c_str());
    if (std::system(("rsvg-convert -o " + shellQuoted(out) + " " + shellQuoted(in) + " 2>/dev/null").c_str()) != 0)
      return std::nullopt;
    RenderedPicture p;
#ifdef MURA_HAVE_PNG
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, out.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) return std::nullopt;
#endif
    return p;
  }

  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // How many pixels of the box (x0, y0) to (x1, y1), ends included, pass the test.
  template <class Test>
  int count(int x0, int y0, int x1, int y1, Test test) const {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }

  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// Near a colour, as anti-aliasing leaves it in a line's middle.
inline auto near(Rgb want, int tolerance = 60) {
  return [=](Rgb c) {
    return std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) <= tolerance;
  };
}
// The dark grey of the texts.
inline bool inked(Rgb c) {
  return c.r < 120 && c.g < 120 && c.b < 120;
}

}  // namespace mura::testing
