#include "widgets/panel.h"

#include <FL/fl_draw.H>

namespace pairdemo {
namespace {

int BevelCount(const PanelLook& look) {
  return (look.outer != Bevel::Flat ? 1 : 0) + (look.inner != Bevel::Flat ? 1 : 0);
}

}  // namespace

Panel::Panel(int x, int y, int width, int height, const PanelLook& look)
    : Fl_Group(x, y, width, height), look_(look) {
  box(FL_FLAT_BOX);
}

int Panel::Inset() const { return BevelCount(look_) * look_.bevelWidth + look_.borderWidth; }

void Panel::draw() {
  if (damage() & ~FL_DAMAGE_CHILD) {
    draw_box();
    DrawBevel(0, look_.outer);
    const int innerInset = (look_.outer != Bevel::Flat ? look_.bevelWidth : 0) + look_.borderWidth;
    DrawBevel(innerInset, look_.inner);
  }
  draw_children();
}

// A bevel `bevelWidth` wide whose outer edge lies `inset` inside the panel:
// light on the top and left and dark on the bottom and right when raised,
// the other way round when lowered.
void Panel::DrawBevel(int inset, Bevel bevel) {
  if (bevel == Bevel::Flat) return;
  const Fl_Color light = bevel == Bevel::Raised ? FL_LIGHT3 : FL_DARK2;
  const Fl_Color dark = bevel == Bevel::Raised ? FL_DARK2 : FL_LIGHT3;
  for (int i = 0; i < look_.bevelWidth; ++i) {
    const int left = x() + inset + i, top = y() + inset + i;
    const int right = x() + w() - 1 - inset - i, bottom = y() + h() - 1 - inset - i;
    if (right <= left || bottom <= top) return;
    fl_color(light);
    fl_xyline(left, top, right);
    fl_yxline(left, top, bottom);
    fl_color(dark);
    fl_xyline(left, bottom, right);
    fl_yxline(right, top, bottom);
  }
}

GroupBox::GroupBox(int x, int y, int width, int height, const char* caption) : Fl_Group(x, y, width, height) {
  box(FL_NO_BOX);
  copy_label(caption);
  labelsize(10);
  // The caption is drawn here, into the frame; the parent must not draw it
  // outside as well.
  align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);
}

void GroupBox::draw() {
  if (damage() & ~FL_DAMAGE_CHILD) {
    fl_color(color());
    fl_rectf(x(), y(), w(), h());
    fl_font(labelfont(), labelsize());
    const int captionHeight = fl_height();
    const int lineY = y() + captionHeight / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), lineY, w(), h() - (lineY - y()), color());
    if (label() && *label()) {
      const int captionWidth = static_cast<int>(fl_width(label()));
      fl_color(color());
      fl_rectf(x() + 6, y(), captionWidth + 4, captionHeight);
      fl_color(labelcolor());
      fl_draw(label(), x() + 8, y() + captionHeight - fl_descent());
    }
  }
  draw_children();
}

}  // namespace pairdemo
