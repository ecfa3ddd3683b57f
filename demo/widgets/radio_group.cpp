/*
 * Lays out one radio button per item in a grid under the caption and keeps the selected index in
 * step with them. SetItemIndex writes the index and every button without running OnClick; a user's
 * click arrives in Clicked, which does run it.
 */
#include "widgets/radio_group.h"

#include <algorithm>

namespace pairdemo {
namespace {

// Room the caption takes above the buttons and the frame keeps at the sides.
constexpr int kCaptionHeight = 14;
constexpr int kInset = 4;

}  // namespace

RadioGroup::RadioGroup(int x, int y, int width, int height, const char* caption,
                       const std::vector<AnsiString>& items, int columns)
    : GroupBox(x, y, width, height, caption) {

  columns = std::max(1, columns);
  const int count = static_cast<int>(items.size());
  // Rounds up: 5 items in 2 columns give 3 rows, the first column holding items 0 to 2. At least
  // one row, since an empty list would divide by zero below.
  const int rows = std::max(1, (count + columns - 1) / columns);
  const int cellWidth = (width - 2 * kInset) / columns;
  const int cellHeight = std::max(1, (height - kCaptionHeight - kInset) / rows);
  for (int i = 0; i < count; ++i) {
    // The framework fills the columns top to bottom, then left to right.
    const int column = i / rows;
    const int row = i % rows;
    auto* button = new Fl_Round_Button(x + kInset + column * cellWidth, y + kCaptionHeight + row * cellHeight,
                                       cellWidth, cellHeight);
    button->copy_label(items[static_cast<std::size_t>(i)].c_str());
    button->labelsize(10);
    button->type(FL_RADIO_BUTTON);
    button->callback(&RadioGroup::Clicked, this);
    buttons_.push_back(button);
  }
  end();
}

int RadioGroup::ItemIndex() const { return selected_; }

void RadioGroup::SetItemIndex(int index) {
  // An index out of range becomes -1, which matches no button and so clears them all.
  selected_ = index >= 0 && index < Count() ? index : -1;
  for (int i = 0; i < Count(); ++i) buttons_[static_cast<std::size_t>(i)]->value(i == selected_ ? 1 : 0);
}

void RadioGroup::Clicked(Fl_Widget* button, void* data) {
  auto& group = *static_cast<RadioGroup*>(data);
  const auto found = std::find(group.buttons_.begin(), group.buttons_.end(), button);
  const int index = static_cast<int>(found - group.buttons_.begin());
  if (index == group.selected_ || found == group.buttons_.end()) return;
  // Stored before OnClick runs, so that the handler reads the new ItemIndex.
  group.selected_ = index;
  if (group.OnClick) group.OnClick(group);
}

}  // namespace pairdemo
