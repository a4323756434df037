#pragma once
// A self-contained SVG picture built as text: shapes and texts in user units, no scripts, no outside
// fonts, images or styles, so that it is drawn the same by a browser, an image viewer and rsvg.
// Texts are given as valid UTF-8 (the caller replaces what is not); the markup characters are
// escaped here and control bytes, which XML does not allow, are shown as U+FFFD.
#include <string>
#include <string_view>

namespace mura {

class SvgDocument {
 public:
  SvgDocument(int width, int height);

  enum class Anchor { start, middle, end };
  void text(double x, double y, std::string_view content, int size = 12, Anchor anchor = Anchor::start,
            std::string_view color = "#222", bool bold = false);
  void line(double x1, double y1, double x2, double y2, std::string_view color, double width = 1);
  void rect(double x, double y, double width, double height, std::string_view color);
  void circle(double x, double y, double r, std::string_view color);
  // A line through the points "x,y x,y ...".
  void polyline(const std::string& points, std::string_view color, double width);

  // The whole document.
  std::string finish();

 private:
  std::string body_;
};

// "x,y" with one decimal, for a polyline's points.
std::string svgPoint(double x, double y);

}  // namespace mura
