// input.cpp — the input queries of the call surface and the once-per-update poll.
//
// Owns: PollInput, PlayKey, Joy, the stick, pad, pointer and hit-test queries,
// Button, and the binding forwards (SetKey, FlushKeys, KeyValue, GetKey,
// LockForGet, KeyName). Leans on: ASys (PollInputB, the Button/Touch/Joy
// tables, bindings), DrawImg, DateTime_fileb and the clock.
#include <cstdio>
#include <cstring>

#include "TavikCore.h"
#include "platform_state.h"
#include "recording.h"

namespace {

// Once per update the poll saves the old held state of keys, actions and pads, then lets ASys
// refresh its input tables. Between polls the level queries read those tables, and the edge
// queries compare a level with the saved state, so an answer depends on PollInput having run once
// in each update. Hit tests walk the pointer table and answer pointer number plus one, leaving 0
// for a miss. Most queries check an index against its table first and answer 0 when it is out of
// range. Raw key and mouse button edges come from flags kept in ASys instead of the saved state.
inline bool PointerOk(int p) { return p >= 0 && p < kPointers; }
inline bool PadOk(int j) { return j >= 0 && j < kPads; }
inline bool KeyOk(int key) { return key >= 0 && key < kKeyCodes; }
inline bool MouseOk(int b) { return b >= 0 && b < kMouseButtons; }

// An action counts as held above this value (a button, or a stick pushed past half way).
constexpr float kActionHeld = 0.5f;

// A pad fall-back of PlayKey: does counting pad j hold what index k stands for?
bool PadHolds(int j, int k) {
  // The stick's vertical axis grows downward, so up tests for a negative value. Half way itself
  // does not count: 0.5 is not held, 0.51 is.
  const float* pad = ASys.Joy[j];
  switch (k) {
    case kFixedUp: return pad[kPadDpadUp] > 0.5f || pad[kPadLeftStickY] < -0.5f;
    case kFixedLeft: return pad[kPadDpadLeft] > 0.5f || pad[kPadLeftStickX] < -0.5f;
    case kFixedRight: return pad[kPadDpadRight] > 0.5f || pad[kPadLeftStickX] > 0.5f;
    case kFixedDown: return pad[kPadDpadDown] > 0.5f || pad[kPadLeftStickY] > 0.5f;
    case kFixedConfirm: return pad[kPadStart] > 0.5f;
    case kFixedCancel: return pad[kPadBack] > 0.5f;
    default:  // buttons 1..4 and the shoulders: pad buttons 0..5
      // The range test comes before the subtraction, so an index outside these six never reaches
      // the pad row. kFixedButton1 + 3 reads pad[3].
      return k >= kFixedButton1 && k <= kFixedRightShoulder && pad[k - kFixedButton1] > 0.5f;
  }
}

}  // namespace

// ------------------------------------------------------------------ poll
void TavikCore::PollInput(int invert) {
  // Counted before the window test, so the poll that closes a second belongs to that second.
  UpdateCountLive++;
  const long long now = Mills();
  const long long since = now - UpdateSec;
  // The negative side restarts the window when the clock has jumped back; without it the count
  // would stay frozen until the clock caught up.
  if (since >= 1000 || since <= -1000) {
    UpdateSec = (int)now;
    UpdateCount = UpdateCountLive;
    UpdateCountLive = 0;
  }

  // The edge queries compare this poll's levels with these.
  for (int k = 0; k < kButtons; k++) PlayKeyWas[k] = PlayKey(k) != 0;
  for (int a = 0; a < kActions; a++) JoyWas[a] = Joy(a) > kActionHeld;
  // Only the first kPadInputs fields are remembered, which is why PadPressed and PadReleased stop
  // there although JoyDown reaches kPadFields.
  for (int j = 0; j < kPads; j++)
    for (int e = 0; e < kPadInputs; e++) PadWas[j][e] = JoyDown(e, j) != 0;

  // Must follow the three loops above: refreshed any earlier, the saved levels would equal the new
  // ones and no edge would ever show.
  ASys.PollInputB(invert);

  // F1 flips the statistics line once per press.
  if (ASys.Button[kFixedStatistics] == 0) DebugToggle = 0;
  // DebugToggle stays 1 while the key is held and drops to 0 on release, so a long press flips
  // DebugMode between 0 and 1 only once.
  if (ASys.Button[kFixedStatistics] == 1 && DebugToggle == 0) {
    DebugToggle = 1;
    DebugMode = 1 - DebugMode;
  }
  // Only ever set here, so letting go of the key does not take the request back.
  if (ASys.Button[kFixedQuit] == 1) GameBreak = 1;
  Active = ASys.Button[kFixedFocus];

  // Rebuilt every poll, so a shot carries the time of the last poll: the
  // time as DateTime_fileb writes it, formatted in place (a poll takes no
  // memory).
  const int sec = Time_Second(), min = Time_Minute(), hour = Time_Hour();
  const int day = Date_Day(), month = Date_Month(), year = Date_Year();
  // Game 12 on 5 March 2031 at 07:08:09 gives Screenshot_12_2031-03-05_07-08-09.png. A path too
  // long for the buffer is cut.
  snprintf(ASys.ScreenshotName, sizeof(ASys.ScreenshotName),
           "%s/Screenshot_%i_%i-%02i-%02i_%02i-%02i-%02i.png", WritesHome(home), GameNum, year,
           month, day, hour, min, sec);
}

// ------------------------------------------------------------------ keys and pads
int TavikCore::PlayKey(int k) {
  if (k < 0 || k >= kButtons) return 0;
  int result = ASys.Button[k];
  // Pads can only add a press: with MixJoy at 1 a held pad input makes the result 1, but an idle
  // pad never clears a held key.
  if (MixJoy == 1)
    for (int j = 0; j < kPads; j++)
      if (ASys.PadCounts(j) && PadHolds(j, k)) result = 1;
  return result;
}

int TavikCore::PlayKeyAll(int k) { return PlayKey(k); }

float TavikCore::Joy(int a) { return ASys.vKey(a, 0); }

// A plain sum over the counting pads, neither averaged nor clamped: two sticks at 0.8 give 1.6,
// and opposite pushes cancel out.
float TavikCore::StickX() {
  float sum = 0;
  for (int j = 0; j < kPads; j++)
    if (ASys.PadCounts(j)) sum += ASys.Joy[j][kPadAxes];
  return sum;
}

float TavikCore::StickY() {
  float sum = 0;
  for (int j = 0; j < kPads; j++)
    if (ASys.PadCounts(j)) sum += ASys.Joy[j][kPadAxes + 1];
  return sum;
}

int TavikCore::JoyDown(int e) { return JoyDown(e, 0); }

int TavikCore::JoyDown(int e, int j) {
  if (!PadOk(j) || e < 0 || e >= kPadFields || !ASys.PadCounts(j)) return 0;
  return ASys.Joy[j][e] > 0.5f ? 1 : 0;
}

float TavikCore::JoyAxis(int a) { return JoyAxis(a, 0); }

float TavikCore::JoyAxis(int a, int j) {
  if (!PadOk(j) || a < 0 || a >= kPadInputs || !ASys.PadCounts(j)) return 0;
  return ASys.Joy[j][kPadAxes + a];
}

// ------------------------------------------------------------------ pointers
int TavikCore::mdall() {
  for (int p = 0; p < kPointers; p++)
    if (ASys.Touch[p][kPtrDown] != 0) return 1;
  return 0;
}

float TavikCore::MouseX() { return MouseX(0); }
// A bad pointer number gives 0, the same answer as a pointer lying on that axis.
float TavikCore::MouseX(int p) { return PointerOk(p) ? ASys.Touch[p][kPtrX] : 0; }
float TavikCore::MouseY() { return MouseY(0); }
float TavikCore::MouseY(int p) { return PointerOk(p) ? ASys.Touch[p][kPtrY] : 0; }
int TavikCore::MouseDown() { return MouseDown(0); }
int TavikCore::MouseDown(int p) { return PointerOk(p) ? (int)ASys.Touch[p][kPtrDown] : 0; }
int TavikCore::MouseDown_Alt() { return MouseDown_Alt(0); }
int TavikCore::MouseDown_Alt(int p) { return PointerOk(p) ? (int)ASys.Touch[p][kPtrAltDown] : 0; }
int TavikCore::MouseHeld() { return MouseHeld(0); }
int TavikCore::MouseHeld(int p) { return PointerOk(p) ? (int)ASys.Touch[p][kPtrHeld] : 0; }

float TavikCore::TouchX() { return MouseX(0); }
float TavikCore::TouchX(int p) { return MouseX(p); }
float TavikCore::TouchY() { return MouseY(0); }
float TavikCore::TouchY(int p) { return MouseY(p); }
int TavikCore::TouchDown() { return MouseDown(0); }
int TavikCore::TouchDown(int p) { return MouseDown(p); }
int TavikCore::TouchDown_Alt() { return MouseDown_Alt(0); }
int TavikCore::TouchDown_Alt(int p) { return MouseDown_Alt(p); }
int TavikCore::TouchHeld() { return MouseHeld(0); }
int TavikCore::TouchHeld(int p) { return MouseHeld(p); }

// A pointer at the origin is taken as "no pointer" and is never inside.
int TavikCore::MouseIn(float x, float y, float w, float h) {
  for (int p = 0; p < kPointers; p++) {
    const float px = ASys.Touch[p][kPtrX], py = ASys.Touch[p][kPtrY];
    // Skipped only when neither coordinate is positive, so a pointer at (5, 0) still counts.
    if (!(px > 0 || py > 0)) continue;
    // All four edges count as inside, and the lowest-numbered pointer in the box wins.
    if (x <= px && px <= x + w && y <= py && py <= y + h) return p + 1;
  }
  return 0;
}

// Turns a centre into the top left corner MouseIn wants: cx 100 with w 40 tests 80 to 120.
int TavikCore::MouseIn_Centered(float cx, float cy, float w, float h) {
  return MouseIn(cx - w / 2, cy - h / 2, w, h);
}

int TavikCore::MouseIn_Radius(float cx, float cy, float r) {
  for (int p = 0; p < kPointers; p++) {
    const float px = ASys.Touch[p][kPtrX], py = ASys.Touch[p][kPtrY];
    if (!(px > 0 || py > 0)) continue;
    const float dx = px - cx, dy = py - cy;
    // Compares squares, which spares a square root; a pointer exactly on the rim is a hit.
    if (dx * dx + dy * dy <= r * r) return p + 1;
  }
  return 0;
}

void TavikCore::BumpCursor() { ASys.BumpCursorSys(); }

int TavikCore::Button(int slot, float x, float y, int frame) {
  if (slot < 0 || slot >= kPictureSlots) return 0;
  // The sprite's side at the current horizontal draw size, in virtual units.
  const float d = (float)ASys.iSpriteSize[slot] * ASys.DrawSet[SizeX] * ViewScale;
  // Drawn on every call, pressed or not, so one call both shows the button and tests it.
  DrawImg(slot, x, y, frame);
  // The hit box is a square around the drawing point: a side of 64 reaches 32 each way. Rotation
  // plays no part in it.
  const int p1 = MouseIn(x - d / 2, y - d / 2, d, d);
  // MouseIn answers pointer number plus one, so one is taken off again to index the table.
  if (p1 > 0 && ASys.Touch[p1 - 1][kPtrDown] != 0) return p1;
  return 0;
}

// ------------------------------------------------------------------ bindings
void TavikCore::SetKey(int a, int code) { ASys.DefineKey(a, code); }
void TavikCore::FlushKeys() { ASys.ClearKeys(); }

int TavikCore::KeyValue(int a, int s) {
  // Both indexes are checked because the table is read slot first, action second, the reverse of
  // the parameters.
  if (a < 0 || a >= kActions || s < 0 || s >= kBindSlots) return 0;
  return ASys.redef[s][a];
}

int TavikCore::GetKey() { return ASys.AnyKey(); }
void TavikCore::LockForGet() { ASys.LockAll(); }
std::string TavikCore::KeyName(int code) { return ASys.ButtonName(code); }

// ------------------------------------------------------------------ edges
int TavikCore::PlayKeyPressed(int k) {
  // Stays true until the next poll, however often it is asked. A key down for polls 5 to 7 reads
  // as pressed after poll 5 and released after poll 8. With pads mixed in, pressing the pad while
  // the key is already held is no new press.
  return k >= 0 && k < kButtons && PlayKey(k) && !PlayKeyWas[k] ? 1 : 0;
}
int TavikCore::PlayKeyReleased(int k) {
  return k >= 0 && k < kButtons && !PlayKey(k) && PlayKeyWas[k] ? 1 : 0;
}
int TavikCore::JoyPressed(int a) {
  // Going from 0.4 to 0.6 is a press. Press and release share one threshold, so a value wavering
  // around it gives a fresh edge at each crossing.
  return a >= 0 && a < kActions && Joy(a) > kActionHeld && !JoyWas[a] ? 1 : 0;
}
int TavikCore::JoyReleased(int a) {
  return a >= 0 && a < kActions && !(Joy(a) > kActionHeld) && JoyWas[a] ? 1 : 0;
}
int TavikCore::PadPressed(int e) { return PadPressed(e, 0); }
int TavikCore::PadPressed(int e, int j) {
  return PadOk(j) && e >= 0 && e < kPadInputs && JoyDown(e, j) && !PadWas[j][e] ? 1 : 0;
}
int TavikCore::PadReleased(int e) { return PadReleased(e, 0); }
int TavikCore::PadReleased(int e, int j) {
  // JoyDown answers 0 for a pad that no longer counts, so an input held at that moment reads as
  // released.
  return PadOk(j) && e >= 0 && e < kPadInputs && !JoyDown(e, j) && PadWas[j][e] ? 1 : 0;
}
// Looks at presence alone, not at PadCounts, so it can differ from what the level queries take
// into account.
int TavikCore::PadConnected(int j) { return PadOk(j) && ASys.Joy[j][kPadPresent] == 1 ? 1 : 0; }
std::string TavikCore::PadName(int j) {
  if (!PadConnected(j)) return "";
  const char* name = ASys.Devices.pads[j].name;
  // The length is bounded by the array, so a name filling it without a terminator is not read past
  // its end.
  return std::string(name, strnlen(name, sizeof(ASys.Devices.pads[j].name)));
}

// ------------------------------------------------------------------ raw keys
int TavikCore::KeyHeld(int key) { return KeyOk(key) && ASys.Devices.keys[key] ? 1 : 0; }
int TavikCore::KeyPressed(int key) {
  // Press and release are separate bits of one flag word, so each query answers independently of
  // the other.
  return KeyOk(key) && (ASys.KeyEdge[key] & kEdgePressed) ? 1 : 0;
}
int TavikCore::KeyReleased(int key) {
  return KeyOk(key) && (ASys.KeyEdge[key] & kEdgeReleased) ? 1 : 0;
}

// ------------------------------------------------------------------ mouse
int TavikCore::MouseDown_Middle() { return ASys.Devices.mouse[kMouseMiddle] ? 1 : 0; }
int TavikCore::MousePressed(int button) {
  return MouseOk(button) && (ASys.MouseEdge[button] & kEdgePressed) ? 1 : 0;
}
int TavikCore::MouseReleased(int button) {
  return MouseOk(button) && (ASys.MouseEdge[button] & kEdgeReleased) ? 1 : 0;
}
float TavikCore::MouseWheelX() { return ASys.WheelX; }
float TavikCore::MouseWheelY() { return ASys.WheelY; }
void TavikCore::SetCursorMode(int mode) { ASys.SetCursorMode_Sys(mode); }

// ------------------------------------------------------------------ text
std::string TavikCore::TypedText() { return ASys.TextTyped; }
// Read outside the poll, so kept on the tape by itself.
std::string TavikCore::GetClipboard() {
  // A replay takes the recorded text and never reads the system clipboard, whose contents may
  // differ by then.
  if (TapeReplaying()) return TapeText("");
  std::string text;
  {
    // The braces end this object before TapeText runs, so it covers the system read alone.
    TapeQuiet quiet;
    text = ASys.GetClipboard_Sys();
  }
  return TapeText(text);
}
// Handed over as a C string, so anything after a zero character is left out.
void TavikCore::SetClipboard(std::string text) { ASys.SetClipboard_Sys(text.c_str()); }

void TavikCore::DeveloperKeys(int on) { ASys.DeveloperKeysOn = on ? 1 : 0; }
