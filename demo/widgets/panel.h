// Panel and GroupBox: the framework's two containers, on Fl_Group.
//
// A Panel fills its area with its colour and draws up to two bevels: the
// outer one at its edge, the inner one BorderWidth inside it, each
// BevelWidth wide, raised or lowered. A GroupBox draws an etched frame with
// its caption set into the top line.
#pragma once

#include <FL/Fl_Group.H>

namespace pairdemo {

enum class Bevel { Flat, Raised, Lowered };  // Flat: no bevel

struct PanelLook {
  Bevel outer = Bevel::Raised;
  Bevel inner = Bevel::Flat;
  int bevelWidth = 1;
  int borderWidth = 0;
};

class Panel : public Fl_Group {
 public:
  Panel(int x, int y, int width, int height, const PanelLook& look = {});

  // Where the children live: inside both bevels and the border.
  int Inset() const;

 protected:
  void draw() override;

 private:
  void DrawBevel(int inset, Bevel bevel);

  PanelLook look_;
};

class GroupBox : public Fl_Group {
 public:
  GroupBox(int x, int y, int width, int height, const char* caption);

 protected:
  void draw() override;
};

}  // namespace pairdemo
