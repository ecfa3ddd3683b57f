// ComboBox: a drop-down list whose items carry objects, as the framework's
// combo box does (here an Fl_Choice).
//
// The form's choosers hold mode numbers and cursor values as the objects of
// their items, so handlers ask for the selected item's object, never for
// its position. OnChange runs when the user picks another item; changing
// the selection from code does not run it.
#pragma once

#include <FL/Fl_Choice.H>
#include <vcl/ansi_string.h>
#include <vcl/object.h>
#include <vcl/strings.h>

#include <functional>
#include <vector>

namespace pairdemo {

class ComboBox : public Fl_Choice {
 public:
  ComboBox(int x, int y, int width, int height);

  void Clear();
  void AddItem(const AnsiString& text, TObject* object);
  // Replaces the items by those of `list`, each with its object.
  void Assign(const TStrings& list);

  int Count() const { return static_cast<int>(objects_.size()); }
  // -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  TObject* ItemObject(int index) const;
  TObject* SelectedObject() const;
  // The first item whose object is `object`, or -1.
  int IndexOfObject(const TObject* object) const;
  AnsiString ItemText(int index) const;

  std::function<void(ComboBox&)> OnChange;

 private:
  static void Changed(Fl_Widget* widget, void*);

  std::vector<TObject*> objects_;
};

// The text an FLTK menu shows as `text`: a menu reads '/' as a submenu
// separator, '\' as an escape and '&' as a shortcut mark.
AnsiString MenuLabelOf(const AnsiString& text);

}  // namespace pairdemo
