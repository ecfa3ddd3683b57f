#include "widgets/scroll_bar.h"

#include <algorithm>

namespace pairdemo {

ScrollBar::ScrollBar(int x, int y, int width, int height, ScrollKind kind)
    : Fl_Scrollbar(x, y, width, height) {
  type(kind == ScrollKind::Horizontal ? FL_HORIZONTAL : FL_VERTICAL);
  linesize(small_change_);
  when(FL_WHEN_CHANGED);
  callback(&ScrollBar::Changed);
  SetParams(0, min_, max_);
}

void ScrollBar::SetParams(int position, int min, int max) {
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  bounds(min_, max_);
  SizeThumb();
  SetPosition(position);
}

void ScrollBar::SetLargeChange(int change) {
  large_change_ = std::max(1, change);
  SizeThumb();
}

void ScrollBar::SetPosition(int position) { value(std::clamp(position, min_, max_)); }

void ScrollBar::SizeThumb() {
  // A click in the trough moves by int(range * s / (1 - s)) for a thumb of
  // share s; solved for LargeChange, a little over so that the truncation
  // lands on it.
  const double range = static_cast<double>(max_ - min_);
  const double page = large_change_ + 0.01;
  slider_size(range <= 0 ? 1.0 : page / (range + page));
}

void ScrollBar::Changed(Fl_Widget* widget, void*) {
  auto& bar = static_cast<ScrollBar&>(*widget);
  if (bar.OnChange) bar.OnChange(bar);
}

}  // namespace pairdemo
