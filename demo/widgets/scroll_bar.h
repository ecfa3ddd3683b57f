// ScrollBar: the framework's scroll bar on an Fl_Scrollbar.
//
// Position runs from Min to Max; the arrows move it by SmallChange, a
// click beside the thumb by LargeChange. OnChange runs whenever the user
// moves it; setting the position from code does not run it.
#pragma once

#include <FL/Fl_Scrollbar.H>

#include <functional>

namespace pairdemo {

enum class ScrollKind { Horizontal, Vertical };

class ScrollBar : public Fl_Scrollbar {
 public:
  ScrollBar(int x, int y, int width, int height, ScrollKind kind);

  // Sets range and position together; the position is kept within range.
  void SetParams(int position, int min, int max);
  void SetLargeChange(int change);
  int Position() const { return value(); }
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }

  std::function<void(ScrollBar&)> OnChange;

 private:
  static void Changed(Fl_Widget* widget, void*);
  // FLTK pages by a share of the range that follows the thumb's size; the
  // thumb is sized so that a page is LargeChange.
  void SizeThumb();

  int min_ = 0;
  int max_ = 100;
  int small_change_ = 1;
  int large_change_ = 1;
};

}  // namespace pairdemo
