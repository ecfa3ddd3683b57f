#include "visible_region.h"

namespace win32 {

namespace {

// Takes out of `region` the visible siblings that lie above `w`.
void SubtractSiblingsAbove(const Window* w, RectSet& region) {
  if (w->parent == nullptr) return;
  for (const Window* sibling : w->parent->children) {
    if (sibling == w) break;
    if (sibling->Visible()) region.Subtract(WindowRectOnScreen(sibling));
  }
}

}  // namespace

RectSet VisibleRegionOnScreen(const Window* w, WindowArea area) {
  if (!VisibleChain(w)) return RectSet();
  RectSet region(area == WindowArea::kClient ? ClientRectOnScreen(w) : WindowRectOnScreen(w));
  if (w->IsDesktop()) return region;
  SubtractSiblingsAbove(w, region);
  for (const Window* a = w->parent; a != nullptr && !region.IsEmpty(); a = a->parent) {
    region.Intersect(ClientRectOnScreen(a));
    SubtractSiblingsAbove(a, region);
  }
  if (area != WindowArea::kOccupied && (w->style & WS_CLIPCHILDREN))
    for (const Window* child : w->children)
      if (child->Visible()) region.Subtract(WindowRectOnScreen(child));
  return region;
}

}  // namespace win32
