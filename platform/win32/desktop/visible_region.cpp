/*
 * Computes what shows of a window by starting from its own rectangle and cutting it down on the
 * way up the parent chain. Each level clips to the ancestor's client area and removes the siblings
 * in front of it.
 */
#include "visible_region.h"

namespace win32 {

namespace {

// Takes out of `region` the visible siblings that lie above `w`.
void SubtractSiblingsAbove(const Window* w, RectList& region) {
  if (w->parent == nullptr) return;
  for (const Window* sibling : w->parent->children) {
    // Children are ordered front to back, so those from w onwards lie behind it and hide nothing.
    if (sibling == w) break;
    if (sibling->Visible()) region = Combine(region, {WindowRectOnScreen(sibling)}, SetOp::Diff);
  }
}

}  // namespace

RectList VisibleRegionOnScreen(const Window* w, WindowArea area) {
  if (!VisibleChain(w)) return {};
  RectList region = RectListOf(area == WindowArea::kClient ? ClientRectOnScreen(w) : WindowRectOnScreen(w));
  if (w->IsDesktop()) return region;
  SubtractSiblingsAbove(w, region);
  for (const Window* a = w->parent; a != nullptr && !region.empty(); a = a->parent) {
    region = ClipTo(region, ClientRectOnScreen(a));
    SubtractSiblingsAbove(a, region);
  }
  if (area != WindowArea::kOccupied && (w->style & WS_CLIPCHILDREN))
    for (const Window* child : w->children)
      if (child->Visible()) region = Combine(region, {WindowRectOnScreen(child)}, SetOp::Diff);
  return region;
}

}  // namespace win32
