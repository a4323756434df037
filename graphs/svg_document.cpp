/*
 * Builds an SVG document by appending one element after another to a single string. The
 * constructor writes the opening tag and a white background, each drawing call adds its element,
 * and finish supplies the closing tag. Later elements are painted over earlier ones, so the order
 * of calls decides what is on top. Only text content is escaped; colours and point lists go into
 * the attributes as given.
 */
#include "graphs/svg_document.h"

#include <cstdio>

namespace mura {

namespace {

// Rounds to one decimal, so 12.34 becomes "12.3".
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast matters where char is signed: without it the bytes of multi-byte UTF-8
        // characters would be negative and count as control bytes. Tabs and line ends are replaced
        // too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          out += "\xEF\xBF\xBD";
        else
          out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string svgPoint(double x, double y) {
  return number(x) + "," + number(y);
}

SvgDocument::SvgDocument(int width, int height) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  body_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
          "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
          "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
  rect(0, 0, width, height, "#ffffff");
}

void SvgDocument::text(double x, double y, std::string_view content, int size, Anchor anchor,
                       std::string_view color, bool bold) {
  // Indexed by the value of Anchor, so the order must stay that of the enum.
  static constexpr const char* anchors[] = {"start", "middle", "end"};
  body_ += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + std::to_string(size) +
           "\" text-anchor=\"" + anchors[static_cast<int>(anchor)] + "\" fill=\"" + std::string(color) + "\"" +
           (bold ? " font-weight=\"bold\"" : "") + ">" + escaped(content) + "</text>\n";
}

void SvgDocument::line(double x1, double y1, double x2, double y2, std::string_view color, double width) {
  body_ += "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" +
           number(y2) + "\" stroke=\"" + std::string(color) + "\" stroke-width=\"" + number(width) + "\"/>\n";
}

void SvgDocument::rect(double x, double y, double width, double height, std::string_view color) {
  body_ += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" fill=\"" + std::string(color) + "\"/>\n";
}

void SvgDocument::circle(double x, double y, double r, std::string_view color) {
  body_ += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + number(r) + "\" fill=\"" +
           std::string(color) + "\"/>\n";
}

void SvgDocument::polyline(const std::string& points, std::string_view color, double width) {
  // The fill is switched off because SVG would otherwise fill the area enclosed by the line. The
  // points are expected as svgPoint writes them, separated by spaces.
  body_ += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + std::string(color) +
           "\" stroke-width=\"" + number(width) + "\" stroke-linejoin=\"round\"/>\n";
}

std::string SvgDocument::finish() {
  // The body itself stays open, so more can be drawn afterwards and finish called again.
  return body_ + "</svg>\n";
}

}  // namespace mura
