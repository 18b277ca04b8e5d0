// bindings.cpp — the sixteen actions: binding table, action values, capture, key names.
//
// Owns: DefineKey, ClearKeys, PollRedef, vKey, AnyKey, LockAll, ButtonName,
// FillKeyNames and the tables ignorePress and KeyName. Leans on: input (the
// device snapshot of the last poll, the pad records and PadCounts).
#include <cstring>

#include "platform_state.h"

int ignorePress[kBindCodes];
std::string KeyName[kKeyNames];

namespace {

constexpr int kFirstLiveSlot = 48;  // slots 0..47 are stored but never filled
constexpr int kNewestSlot = kBindSlots - 1;
constexpr int kPadBase = 5;                  // code / 100 of pad 0
constexpr int kPadElements = kPadReady;      // every button and axis element is bindable
constexpr int kCapturedElements = kPadAxes;  // capture sees buttons only
constexpr int kLockedCodes = 1000;           // every key and pad code

inline float Abs(float v) { return v < 0 ? -v : v; }

// Pad number of a binding code, or -1 for a key, an empty slot or a code no
// pad can produce (a settings file may hold anything).
inline int PadOf(int code) {
  const int p = code / 100;
  return p >= kPadBase && p < kPadBase + kPads ? p - kPadBase : -1;
}

}  // namespace

// ------------------------------------------------------------------ table
void TavikSys::DefineKey(int a, int code) {
  if (a < 0 || a >= kActions) return;
  const int p = code / 100;
  // A code lives in one place only: it leaves every action, this one included.
  for (int s = 0; s < kBindSlots; s++)
    for (int b = 0; b < kActions; b++)
      if (redef[s][b] == code) redef[s][b] = 0;
  // Shift the queue down; an earlier binding of the same pad leaves it.
  for (int s = kFirstLiveSlot; s < kNewestSlot; s++) {
    redef[s][a] = redef[s + 1][a];
    if (p > 4 && redef[s][a] / 100 == p) redef[s][a] = 0;
  }
  redef[kNewestSlot][a] = code;
}

void TavikSys::ClearKeys() { std::memset(redef, 0, sizeof(redef)); }

// ------------------------------------------------------------------ action values
void TavikSys::PollRedef() {
  for (int a = 0; a < kActions; a++) {
    float v = 0;
    for (int s = kFirstLiveSlot; s < kBindSlots; s++) {
      const int q = redef[s][a];
      // Codes 349..499 name no key and read as released.
      if (q > 0 && q < kKeyCodes && Devices.keys[q]) v = 1.0f;
      const int j = PadOf(q);
      if (j < 0 || !PadCounts(j)) continue;
      const int e = q - 100 * (j + kPadBase);
      if (e < 0 || e >= kPadElements) continue;
      const float x = Joy[j][e];
      // Whole units only: a button, or an axis at full deflection.
      if ((x > 0.25f || x < -0.25f) && (int)Abs(x) > (int)Abs(v)) v = x;
    }
    for (int j = 0; j < kPads; j++) {
      if (!PadCounts(j)) continue;
      const float* pad = Joy[j];
      // Actions 0..3 follow the left stick, 4..7 the right one.
      const int stick = a < 4 ? kPadAxes : (a < 8 ? kPadAxes + 2 : -1);
      if (stick < 0) continue;
      const float x = pad[stick], y = pad[stick + 1];
      if (!(x > 0.25f || x < -0.25f || y > 0.25f || y < -0.25f)) continue;
      float along = 0;
      switch (a % 4) {
        case 0: along = -y; break;  // up
        case 1: along = x; break;   // right
        case 2: along = y; break;   // down
        case 3: along = -x; break;  // left
      }
      if (along > v) v = along;
    }
    Keyv[0][a] = v;
  }
}

float TavikSys::vKey(int a) { return vKey(a, 0); }

float TavikSys::vKey(int a, int r) {
  if (a < 0 || a >= kActions || r < 0 || r >= 8) return 0;
  return Keyv[r][a];
}

// ------------------------------------------------------------------ capture
int TavikSys::AnyKey() {
  for (int k = 32; k < kKeyCodes; k++) {
    if (!Devices.keys[k])
      ignorePress[k] = 0;
    else if (ignorePress[k] == 0)
      return k;
  }
  for (int j = 0; j < kPads; j++) {
    if (!PadCounts(j)) continue;
    for (int e = 0; e < kCapturedElements; e++) {
      const float x = Joy[j][e];
      const int q = 100 * (j + kPadBase) + e;
      if (x > -0.25f && x < 0.25f) ignorePress[q] = 0;
      if ((x < -0.25f || x > 0.25f) && ignorePress[q] == 0) return q;
    }
  }
  return -1;
}

void TavikSys::LockAll() {
  for (int q = 0; q < kLockedCodes; q++) ignorePress[q] = 1;
}

// ------------------------------------------------------------------ names
std::string TavikSys::ButtonName(int code) {
  if (code > 0 && code < kKeyNames) return "[ " + KeyName[code] + " ]";
  const int j = PadOf(code);
  if (j >= 0 && PadCounts(j)) {
    const int e = code - 100 * (j + kPadBase);
    if (e < kPadAxes) return fstrSys("Joy %i Button %i", j + 1, e);
    return fstrSys("Joy %i Axis %i", j + 1, e - kPadAxes);
  }
  return "N/A";
}

void TavikSys::FillKeyNames() {
  for (int k = 0; k < kKeyNames; k++) KeyName[k] = "???";
  // Printable keys are named by their own character.
  for (int k : {32, 39, 59, 61, 96}) KeyName[k] = std::string(1, (char)k);
  for (int k = 44; k <= 57; k++) KeyName[k] = std::string(1, (char)k);
  for (int k = 65; k <= 93; k++) KeyName[k] = std::string(1, (char)k);
  KeyName[32] = "Space";
  static const char* const kNav[] = {"Escape",  "Return",    "Tab",  "Backspace", "Insert",
                                     "Delete",  "Right",     "Left", "Down",      "Up",
                                     "Page Up", "Page Down", "Home", "End"};
  for (int i = 0; i < 14; i++) KeyName[256 + i] = kNav[i];
  static const char* const kLocks[] = {"Caps Lock", "Scroll Lock", "Num Lock", "Print Screen",
                                       "Pause"};
  for (int i = 0; i < 5; i++) KeyName[280 + i] = kLocks[i];
  for (int i = 0; i < 25; i++) KeyName[290 + i] = "F" + std::to_string(i + 1);
  for (int i = 0; i < 10; i++) KeyName[320 + i] = "Num " + std::to_string(i);
  static const char* const kPad[] = {"Num .", "Num /",     "Num *", "Num -",
                                     "Num +", "Num Enter", "Num ="};
  for (int i = 0; i < 7; i++) KeyName[330 + i] = kPad[i];
  static const char* const kMods[] = {"Left Shift", "Left Ctrl",   "Left Alt",
                                      "Left Super", "Right Shift", "Right Ctrl",
                                      "Right Alt",  "Right Super", "Menu"};
  for (int i = 0; i < 9; i++) KeyName[340 + i] = kMods[i];
}
