// TStereoControl: painting, the cursor timer and mouse input.
#include <control/stereo_control.h>

#include <presenter/stereo.h>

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
  // The device windows made now have no 3D part, so there is no scene to
  // render even when the engine is active: the frame is the presenter's.
  Paint();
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
