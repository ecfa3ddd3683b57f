/*
 * Keeps a menu of labels and a parallel list of object pointers in step, so that one index serves
 * both; range checks turn an index outside the list into -1, null, an empty text or no action.
 */
#include "widgets/combo_box.h"

namespace pairdemo {

AnsiString MenuLabelOf(const AnsiString& text) {
  AnsiString label;
  for (const char c : text) {
    // "L/R" becomes "L\/R" and "A&B" becomes "A&&B"; an unescaped '/' would open a submenu and
    // shift the rows against the objects.
    if (c == '/' || c == '\\') label += '\\';
    if (c == '&') label += '&';
    label += c;
  }
  return label;
}

ComboBox::ComboBox(int x, int y, int width, int height) : Fl_Choice(x, y, width, height) {
  when(FL_WHEN_CHANGED);
  callback(&ComboBox::Changed);
}

void ComboBox::Clear() {
  clear();
  objects_.clear();
  redraw();
}

void ComboBox::AddItem(const AnsiString& text, TObject* object) {
  add(MenuLabelOf(text).c_str());
  objects_.push_back(object);
  // The object is already stored, so Count() covers the new row and the first one added becomes
  // the selection.
  if (ItemIndex() < 0) SetItemIndex(0);
}

void ComboBox::Assign(const TStrings& list) {
  Clear();
  for (int i = 0; i < list.Count(); ++i) AddItem(list.Strings(i), list.Objects(i));
}

int ComboBox::ItemIndex() const {
  const int index = value();
  return index >= 0 && index < Count() ? index : -1;
}

void ComboBox::SetItemIndex(int index) {
  if (index >= 0 && index < Count()) value(index);
}

TObject* ComboBox::ItemObject(int index) const {
  return index >= 0 && index < Count() ? objects_[static_cast<std::size_t>(index)] : nullptr;
}

TObject* ComboBox::SelectedObject() const { return ItemObject(ItemIndex()); }

int ComboBox::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (objects_[static_cast<std::size_t>(i)] == object) return i;
  return -1;
}

AnsiString ComboBox::ItemText(int index) const {
  if (index < 0 || index >= Count()) return {};
  const char* label = text(index);
  return label ? AnsiString(label) : AnsiString();
}

void ComboBox::Changed(Fl_Widget* widget, void*) {
  auto& box = static_cast<ComboBox&>(*widget);
  if (box.OnChange) box.OnChange(box);
}

}  // namespace pairdemo
