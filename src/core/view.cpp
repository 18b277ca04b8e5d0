// view.cpp — where drawing lands: the view stack and pictures drawn into.
//
// Owns: PushView, PopView, ResetView, PushCamera, ViewDepth, the
// conversions between screen and world units, and the drawing-target calls
// (CreateTarget, CreateTargetRect, BeginTarget, EndTarget, ReadTarget, SaveTarget), which
// write Target records the renderer follows. Each change of the map in
// effect writes one View record holding it in the replay's units (relative
// to the screen's centre), so the renderer applies it to every primitive,
// sprite, glyph and buffer alike; a game that never pushes writes none, and
// its frames stay exactly as they were. Leans on: the queue (NewRecord of
// draw.cpp's kind), the virtual screen's centre (rw2, rh2) and the pointer.
#include <cmath>

#include "TavikCore.h"
#include "platform_state.h"
#include "recording.h"

namespace {

constexpr float kIdentity[kViewWordsCore] = {1, 0, 0, 1, 0, 0};

bool IsIdentity(const float* m) {
  for (int k = 0; k < kViewWordsCore; k++)
    if (m[k] != kIdentity[k]) return false;
  return true;
}

// out = outer after inner (inner applies first); out may not alias either.
void Compose(const float* outer, const float* inner, float* out) {
  out[0] = outer[0] * inner[0] + outer[2] * inner[1];
  out[1] = outer[1] * inner[0] + outer[3] * inner[1];
  out[2] = outer[0] * inner[2] + outer[2] * inner[3];
  out[3] = outer[1] * inner[2] + outer[3] * inner[3];
  out[4] = outer[0] * inner[4] + outer[2] * inner[5] + outer[4];
  out[5] = outer[1] * inner[4] + outer[3] * inner[5] + outer[5];
}

const float* Top(const TavikCore& core) {
  return core.ViewTop > 0 ? core.ViewStack[core.ViewTop - 1] : kIdentity;
}

// Records the map in effect now, unless the queue already draws with it.
void QueueView(TavikCore& core) {
  const float* m = Top(core);
  const bool plain = IsIdentity(m);
  if (plain && !core.ViewQueued) return;
  const int i = ASys.NextRecord();
  if (i < 0) return;
  double* w = ASys.Draw + i;
  w[kWordType] = (double)(int)DrawType::View;
  // The same map in the replay's units: a point there is (x - rw2, y - rh2).
  const float cx = (float)rw2, cy = (float)rh2;
  w[kWordView + 0] = m[0];
  w[kWordView + 1] = m[1];
  w[kWordView + 2] = m[2];
  w[kWordView + 3] = m[3];
  w[kWordView + 4] = m[0] * cx + m[2] * cy + m[4] - cx;
  w[kWordView + 5] = m[1] * cx + m[3] * cy + m[5] - cy;
  ASys.DrawTo++;
  core.ViewQueued = plain ? 0 : 1;
}

void Push(TavikCore& core, const float* local) {
  if (core.ViewTop >= kViewDepth) {
    core.Debuglog("View stack full");
    return;
  }
  float* into = core.ViewStack[core.ViewTop];
  Compose(Top(core), local, into);
  if (core.ViewTop == 0)
    for (int k = 0; k < kViewWordsCore; k++) core.CameraView[k] = into[k];
  core.ViewTop++;
  QueueView(core);
}

}  // namespace

void TavikCore::PushView(float dx, float dy) {
  const float m[kViewWordsCore] = {1, 0, 0, 1, dx, dy};
  Push(*this, m);
}

void TavikCore::PushView(float dx, float dy, float zoom, float rot) {
  PushView(dx, dy, zoom, rot, ScreenWidth / 2, ScreenHeight / 2);
}

// screen = pivot + offset + zoom * turn(world - pivot)
void TavikCore::PushView(float dx, float dy, float zoom, float rot, float px, float py) {
  const double r = rot * kDegToRad;
  const float c = (float)(zoom * std::cos(r)), s = (float)(zoom * std::sin(r));
  const float m[kViewWordsCore] = {
      c, s, -s, c, px + dx - (c * px - s * py), py + dy - (s * px + c * py)};
  Push(*this, m);
}

void TavikCore::PopView() {
  if (ViewTop <= 0) return;
  ViewTop--;
  QueueView(*this);
}

void TavikCore::ResetView() {
  if (ViewTop <= 0) return;
  ViewTop = 0;
  QueueView(*this);
}

void TavikCore::PushCamera() { Push(*this, CameraView); }

int TavikCore::ViewDepth() { return ViewTop; }

// ------------------------------------------------------------------ conversions
float TavikCore::WorldToScreenX(float x, float y) {
  const float* m = Top(*this);
  return m[0] * x + m[2] * y + m[4];
}
float TavikCore::WorldToScreenY(float x, float y) {
  const float* m = Top(*this);
  return m[1] * x + m[3] * y + m[5];
}

// A map that squashes the plane to a line (zoom 0) has no inverse: the
// world's origin stands in.
float TavikCore::ScreenToWorldX(float x, float y) {
  const float* m = Top(*this);
  const float det = m[0] * m[3] - m[1] * m[2];
  if (det == 0 || !std::isfinite(det)) return 0;
  const float u = x - m[4], v = y - m[5];
  return (m[3] * u - m[2] * v) / det;
}
float TavikCore::ScreenToWorldY(float x, float y) {
  const float* m = Top(*this);
  const float det = m[0] * m[3] - m[1] * m[2];
  if (det == 0 || !std::isfinite(det)) return 0;
  const float u = x - m[4], v = y - m[5];
  return (m[0] * v - m[1] * u) / det;
}

float TavikCore::MouseWorldX() { return ScreenToWorldX(MouseX(), MouseY()); }

// ------------------------------------------------------------------ drawing into pictures
int TavikCore::CreateTarget(int slot, int side) { return ASys.Target_Create(slot, side); }
int TavikCore::CreateTargetRect(int slot, int w, int h) {
  return ASys.Target_CreateRect(slot, w, h);
}

void TavikCore::BeginTarget(int slot) { BeginTarget(slot, 0); }

// The renderer starts every picture, and the screen after one, with no
// view: the view in effect is recorded again after the switch.
void TavikCore::BeginTarget(int slot, int clear) {
  const int i = ASys.NextRecord();
  if (i < 0) return;
  double* w = ASys.Draw + i;
  w[kWordType] = (double)(int)DrawType::Target;
  w[kWordTargetSlot] = slot >= 0 && slot < kPictureSlots ? slot : kPictureSlots;
  w[kWordTargetClear] = clear == 1 ? 1 : 0;
  ASys.DrawTo++;
  TargetOpen = slot;
  ViewQueued = 0;
  QueueView(*this);
}

void TavikCore::EndTarget() {
  if (TargetOpen < 0) return;
  const int i = ASys.NextRecord();
  if (i < 0) return;
  double* w = ASys.Draw + i;
  w[kWordType] = (double)(int)DrawType::Target;
  w[kWordTargetSlot] = -1;
  w[kWordTargetClear] = 0;
  ASys.DrawTo++;
  TargetOpen = -1;
  ViewQueued = 0;
  QueueView(*this);
}

int TavikCore::ReadTarget(int slot) { return ASys.Target_Read(slot); }

// A name that would leave the home folder writes nothing, as does a replay
// anywhere but its own folder; what the world answered is kept on the tape.
int TavikCore::SaveTarget(int slot, std::string name) {
  if (name.empty()) return TapeInt(0);
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
  const char* folder = WritesHome(home);
  if (RefusedHomeName(folder, name)) return TapeInt(0);
  const std::string path = std::string(folder) + "/" + name;
  return TapeInt(ASys.Target_Save(slot, path.c_str()));
}
float TavikCore::MouseWorldY() { return ScreenToWorldY(MouseX(), MouseY()); }
