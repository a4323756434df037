/*
 * Draws the desktop's background from a fixed table of characters. TPictureDeskTop names
 * initBackground as its factory, the desktop gets a TPictureBackground from it, and that view's
 * draw calls paintPicture. Each cell goes through pictureCell, which turns the table's marks into
 * screen characters and fills whatever lies outside the table with the field, so a view of a
 * different size needs no special case.
 */
#include "app/picture_desktop.h"

#include "tv/core/draw_buffer.h"

namespace mura {

namespace {

// '#' is the figure, '.' the field.
constexpr const char* picture[pictureRows] = {
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "...............##################################################...............",
    "................................................................................",
    "..............##......##....##......##....#########.......######................",
    "..............###....###....##......##....##......##.....##....##...............",
    "..............####..####....##......##....##......##....##......##..............",
    "..............##.####.##....##......##....#########.....##########..............",
    "..............##..##..##....##......##....##...##.......##......##..............",
    "..............##......##....##......##....##....##......##......##..............",
    "..............##......##.....########.....##.....##.....##......##..............",
    "................................................................................",
    "...............##################################################...............",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
};

// Paints the rows of a view from the picture. The background does it, so the desktop's windows and
// indicators stay on top whenever the desktop draws.
void paintPicture(TView& view) {
  // One colour serves both characters; figure and field differ in shade alone.
  const auto color = static_cast<uchar>(view.getColor(1));
  TDrawBuffer line;
  for (int y = 0; y < view.size.y; ++y) {
    int x = 0;
    // Equal neighbours are joined into runs. Row 6 at 80 columns takes three: 15 field, 50 figure,
    // 15 field. At 100 columns the last run grows to 35. A run is at least 1, so x always
    // advances, and together the runs overwrite the whole width of the reused buffer.
    while (x < view.size.x) {
      const char c = pictureCell(y, x);
      int run = 1;
      while (x + run < view.size.x && pictureCell(y, x + run) == c) ++run;
      line.moveChar(x, c, color, run);
      x += run;
    }
    view.writeLine(0, y, view.size.x, 1, line);
  }
}

}  // namespace

char pictureCell(int row, int column) {
  // Tested before the table is indexed. The rows are plain pointers, so the compiler does not
  // check their length: each must keep 80 characters, and pictureRows must match the number of
  // rows.
  if (row < 0 || row >= pictureRows || column < 0 || column >= pictureColumns) return pictureField;
  return picture[row][column] == '#' ? pictureFigure : pictureField;
}

}  // namespace mura

// The base class wants a pattern character; draw is overridden, so the picture is painted instead
// of that pattern.
TPictureBackground::TPictureBackground(const TRect& bounds) : TBackground(bounds, mura::pictureField) {}

void TPictureBackground::draw() {
  mura::paintPicture(*this);
}

// TDeskInit is a virtual base: the most derived class names the background factory.
TPictureDeskTop::TPictureDeskTop(const TRect& bounds)
    : TDeskInit(&TPictureDeskTop::initBackground), TDeskTop(bounds) {}

// The desktop calls this while it is being built, then inserts the view and destroys it with its
// other subviews.
TBackground* TPictureDeskTop::initBackground(TRect r) {
  return new TPictureBackground(r);
}
