#include "graphs/graph_window.h"

#include <algorithm>

#include "graphs/graph_labels.h"
#include "store/notices.h"
#include "tv/controls/static_text.h"

namespace mura {

TGraphView::TGraphView(const TRect& bounds, const std::string& logName, int series)
    : TView(bounds), series_(series), logName_(logName), highPoint_{size.x, size.y} {
  helpCtx = hcGraphWindow;
  growMode = gfGrowHiX | gfGrowHiY;
  BusyScope busy("Counting");
  buildGraph();
}

TGraphView::~TGraphView() = default;

void TGraphView::buildGraph() {
  plot_ = std::make_unique<TrendPlot>();
  std::optional<GraphRows> rows = plot_->build(logName_, size.x, size.y, series_);
  // The points stay in memory for a new size; the file is not needed again.
  plot_->removeSeriesFile();
  if (!rows) fatalError("Screen gfv");
  takeRows(std::move(*rows));
}

void TGraphView::takeRows(GraphRows rows) {
  rows_ = std::move(rows);
  findMarkers();
  hasPoints_ = plot_->hasPoints();
  firstDate_ = plot_->firstDate();
  lowestValue_ = plot_->lowestValue();
  lastDate_ = plot_->lastDate();
  highestValue_ = plot_->highestValue();
}

void TGraphView::setScale(GraphScale scale) {
  if (!plot_) return;
  plot_->setScale(scale);
  changeBounds(getBounds());
}

void TGraphView::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  // Another width shows another number of the newest points, with their own dates and extremes.
  std::optional<GraphRows> rows = plot_ ? plot_->replot(size.x, size.y) : std::nullopt;
  if (rows)
    takeRows(std::move(*rows));
  else
    lowMemoryWarning();
  drawView();
}

void TGraphView::findMarkers() {
  const GraphMarkers m = mura::findMarkers(rows_, size.x, size.y);
  lowPoint_ = {m.lowX, m.lowY};
  highPoint_ = {m.highX, m.highY};
}

void TGraphView::draw() {
  const ushort color = getColor(3);
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    if (y < static_cast<int>(rows_.size())) b.moveStr(0, rows_[static_cast<std::size_t>(y)], color, size.x);
    writeLine(0, y, size.x, 1, b);
  }
  // The up-triangle marks the lowest point, the down-triangle the highest; drawn last, it wins where
  // both meet.
  const TRect extent = getExtent();
  if (extent.contains(lowPoint_)) writeChar(lowPoint_.x, lowPoint_.y, 30, 4, 1);
  if (extent.contains(highPoint_)) writeChar(highPoint_.x, highPoint_.y, 31, 4, 1);
}

TGraphWindow::TGraphWindow(const TRect& bounds, const char* title, const std::string& logName, int series)
    : TDialog(bounds, title) {
  helpCtx = hcGraphWindow;
  // It fills the desktop and keeps filling it when the terminal is resized.
  growMode = gfGrowAll | gfGrowRel;
  flags = wfClose;
  setState(sfShadow, false);
  graph_ = new TGraphView(graphArea(getExtent()), logName, series);
  insert(graph_);
  showLabels();
}

void TGraphWindow::sizeLimits(TPoint& min, TPoint& max) {
  TDialog::sizeLimits(min, max);
  min = {52, 12};
}

void TGraphWindow::changeBounds(const TRect& bounds) {
  lock();
  TDialog::changeBounds(bounds);
  // Placed anew: a grid that a tiny terminal squeezed to nothing would not come back by growing.
  TRect g = graphArea(getExtent());
  if (!(g == graph_->getBounds())) graph_->locate(g);
  showLabels();
  unlock();
}

void TGraphWindow::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  if (event.what != evKeyDown || (event.keyDown.charScan.charCode | 0x20) != graphZoomKey) return;
  lock();
  graph_->setScale(graph_->scale() == GraphScale::fromZero ? GraphScale::lowestToHighest : GraphScale::fromZero);
  showLabels();
  unlock();
  clearEvent(event);
}

TRect TGraphWindow::graphArea(TRect extent) {
  extent.grow(-1, -4);
  extent.move(0, -3);
  // A screen too small for the grid gives an empty one, never a negative size.
  extent.b.x = std::max(extent.b.x, extent.a.x);
  extent.b.y = std::max(extent.b.y, extent.a.y);
  return extent;
}

void TGraphWindow::showLabels() {
  for (TStaticText*& label : labels_) {
    if (label != nullptr) TObject::destroy(label);
    label = nullptr;
  }
  const TRect g = graph_->getBounds();
  const int half = (g.b.x - g.a.x) / 2;
  std::string text;
  for (const std::string& line : graphDateLines(graph_->hasPoints(), graph_->firstDate(), graph_->lastDate()))
    text += (text.empty() ? "" : "\n") + line;
  labels_[0] = new TStaticText(TRect(1, g.b.y + 1, half, g.b.y + 4), text);
  text.clear();
  for (const std::string& line : graphValueLines(graph_->highestValue(), graph_->lowestValue(),
                                                 graph_->scale() == GraphScale::lowestToHighest))
    text += (text.empty() ? "" : "\n") + line;
  labels_[1] = new TStaticText(TRect(half, g.b.y + 1, 2 * half, g.b.y + 4), text);
  for (TStaticText* label : labels_) insert(label);
}

}  // namespace mura
