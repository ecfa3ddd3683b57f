// RadioGroup: a framed group of radio buttons laid out in columns, one of
// them selected (ItemIndex), as the framework's radio group.
//
// OnClick runs when the user selects another item; SetItemIndex from code
// does not run it.
#pragma once

#include <FL/Fl_Round_Button.H>
#include <vcl/ansi_string.h>

#include "widgets/panel.h"

#include <functional>
#include <vector>

namespace pairdemo {

class RadioGroup : public GroupBox {
 public:
  RadioGroup(int x, int y, int width, int height, const char* caption, const std::vector<AnsiString>& items,
             int columns);

  int ItemIndex() const;
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }

  std::function<void(RadioGroup&)> OnClick;

 private:
  static void Clicked(Fl_Widget* button, void* group);

  std::vector<Fl_Round_Button*> buttons_;  // children: the group owns them
  int selected_ = -1;
};

}  // namespace pairdemo
