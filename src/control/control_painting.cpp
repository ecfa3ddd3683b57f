// TStereoControl: painting, the cursor timer and mouse input.
#include <control/stereo_control.h>

#include <device/rm_window.h>
#include <presenter/stereo.h>
#include <scene/scene_interface.h>

#include <vcl/mouse.h>

void TStereoControl::Paint() {
  if (!Designing() && Stereo != nullptr)
    Stereo->Paint();
  else
    TCustomControl::Paint();
}

void TStereoControl::Update() { Repaint(); }

void TStereoControl::Repaint() {
  if (!FLoaded || D3Window == nullptr) return;
  if (FD3 != nullptr && FD3->Active()) {
    D3Window->I_Draw();
    DefaultCommon2DHandler(Graph, D3DRECT{0, 0, ClientWidth(), ClientHeight()}, kPhaseRendered);
  } else {
    Paint();
  }
}

void TStereoControl::OnTimer(TObject* /*sender*/) {
  // Unlike a mouse move, this also runs while the mouse is outside the
  // control, and then passes a point outside the client area.
  const TPoint mouse = Mouse->CursorPos();
  const TPoint origin = ClientOrigin();
  if (Stereo != nullptr && FStereoCursor) Stereo->DrawCursor(mouse.x - origin.x, mouse.y - origin.y, false);
}

void TStereoControl::MouseMove(TShiftState shift, int x, int y) {
  if (Stereo != nullptr && FStereoCursor) Stereo->DrawCursor(x, y, false);
  TCustomControl::MouseMove(shift, x, y);
}

void TStereoControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  SetFocus();
}
