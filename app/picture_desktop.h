#pragma once
// The desktop shows a fixed character picture instead of a plain pattern: a field of medium shade
// with the product's name drawn in dark shade.
#include "tv/app/desktop.h"

class TPictureBackground : public TBackground {
 public:
  explicit TPictureBackground(const TRect& bounds);
  void draw() override;
};

class TPictureDeskTop : public TDeskTop {
 public:
  explicit TPictureDeskTop(const TRect& bounds);
  static TBackground* initBackground(TRect r);
};

namespace mura {

inline constexpr int pictureRows = 23;
inline constexpr int pictureColumns = 80;
inline constexpr char pictureField = '\xB1';   // 177, medium shade
inline constexpr char pictureFigure = '\xB2';  // 178, dark shade

// The picture's character at a cell; the field beyond the picture's 23 rows and 80 columns.
char pictureCell(int row, int column);

}  // namespace mura
