#pragma once
// The graph window of the three graph commands: a modal dialog over the desktop with the character
// grid of a trend (TGraphView) and, under it, the first and last dates and the extremes of the values.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphs/trend_plot.h"
#include "tv/controls/dialog.h"
#include "tv/controls/static_text.h"

namespace mura {

inline constexpr ushort hcGraphWindow = 1014;
// The key that switches the graph's scale between from zero and from the lowest value (its hint).
inline constexpr char graphZoomKey = 'z';

class TGraphView : public TView {
 public:
  // Builds the graph at once, under the busy box "Counting".
  TGraphView(const TRect& bounds, const std::string& logName, int series);
  ~TGraphView() override;

  // A new size plots the series read at the start again; the log is not read again.
  void changeBounds(const TRect& bounds) override;
  void draw() override;
  // Plots the points read at the start again on another scale.
  void setScale(GraphScale scale);
  GraphScale scale() const { return plot_ ? plot_->scale() : GraphScale::fromZero; }
  virtual void buildGraph();
  virtual void findMarkers();

  const GraphRows& rows() const { return rows_; }
  TPoint lowPoint() const { return lowPoint_; }
  TPoint highPoint() const { return highPoint_; }
  bool hasPoints() const { return hasPoints_; }
  std::int64_t firstDate() const { return firstDate_; }
  std::int64_t lastDate() const { return lastDate_; }
  std::int64_t lowestValue() const { return lowestValue_; }
  std::int64_t highestValue() const { return highestValue_; }

 private:
  void takeRows(GraphRows rows);

  int series_;
  std::string logName_;
  std::unique_ptr<TrendPlot> plot_;
  GraphRows rows_;
  TPoint lowPoint_{0, 0};
  TPoint highPoint_;
  bool hasPoints_ = false;
  std::int64_t firstDate_ = 0, lastDate_ = 0;
  std::int64_t lowestValue_ = 0, highestValue_ = 0;
};

class TGraphWindow : public TDialog {
 public:
  TGraphWindow(const TRect& bounds, const char* title, const std::string& logName, int series);

  TGraphView* graph() const { return graph_; }
  // The least size of its layout: the two columns of texts side by side under a grid of a row.
  void sizeLimits(TPoint& min, TPoint& max) override;
  // The dates and values under the graph follow its new size.
  void changeBounds(const TRect& bounds) override;
  // The zoom key switches the graph's scale, and the texts under it say which.
  void handleEvent(TEvent& event) override;

 private:
  static TRect graphArea(TRect extent);
  void showLabels();

  TGraphView* graph_;
  std::array<TStaticText*, 2> labels_{};  // subviews, owned by the window
};

}  // namespace mura
