// options.cpp — the options overlay: a scrolling list of immediate-mode rows.
//
// Owns: Options (cursor, back action, drag scrolling), OptionsList (every row
// in its order), AddOptionLabel, AddLinearOption, AddToggleOption and the row
// frame they share. Each row draws, takes input and reports activation in one
// call; the caller owns the value (a Settings slot). Leans on drawing, text,
// input, sounds and Save.
#include "MyGame.h"

namespace {
// Stored values live in Settings; a slot outside it has no value.
bool SlotOk(int slot) { return slot >= 0 && slot < kSettings; }
}  // namespace

// Rows take input while they are drawn, so OptionsList has to run after RowY and RowIndex are
// reset and before the cursor is clamped to the finished row count. A cursor move made below shows
// at the next update.
void MyGame::Options() {
  AddPlatBG();
  ResetDraw();
  RowY = 64;
  RowIndex = 0;
  OptionsList();
  ResetDraw();

  if (Joy(kActionUp) < 0.3f && Joy(kActionDown) < 0.3f) KeyLock[kLockOptionsUpDown] = 0;
  if (Joy(kActionLeft) < 0.3f && Joy(kActionRight) < 0.3f) KeyLock[kLockOptionsSide] = 0;
  if (Joy(kActionUp) > 0.5f && KeyLock[kLockOptionsUpDown] == 0) {
    KeyLock[kLockOptionsUpDown] = 1;
    OptionCursor -= 1;
    PlaySFX(kSfxMove, 1.5f);
  }
  if (Joy(kActionDown) > 0.5f && KeyLock[kLockOptionsUpDown] == 0) {
    KeyLock[kLockOptionsUpDown] = 1;
    OptionCursor += 1;
    PlaySFX(kSfxMove, 1.5f);
  }
  // RowIndex now holds the number of rows: with ten rows the cursor stops at 0 and 9 and does not
  // wrap. Clamping to 0 last also covers an empty list.
  if (OptionCursor > RowIndex - 1) OptionCursor = RowIndex - 1;
  if (OptionCursor < 0) OptionCursor = 0;

  if (Joy(kActionBack) < 0.3f) KeyLock[kLockOptionsBack] = 0;
  if (Joy(kActionBack) > 0.5f && KeyLock[kLockOptionsBack] == 0) {
    Overlay = kOverlayNone;
    LockKeys();
    Save();
    PlaySFX(kSfxConfirm);
  }
  for (int p = 0; p < 10; p++)
    if (TouchDown(p) == 0) TouchLock[p + 1] = 0;

  // The fire lock has three states: 0 is free, 1 means a row or button used the press, -1 means a
  // drag. This runs after the rows, so only a press that none of them locked starts to scroll.
  if (AnyPointerDown > 0 && KeyLock[kLockOptionsFire] <= 0) {
    // The first update of a drag only records the pointer, so the list moves by 0 and does not
    // jump.
    if (KeyLock[kLockOptionsFire] == 0) DragLastY = (int)MouseY();
    KeyLock[kLockOptionsFire] = -1;  // dragging: no row can be tapped until the press ends
    OptionScroll = (int)(MouseY() - DragLastY + OptionScroll);
    DragLastY = (int)MouseY();
  }
}

// Call order sets both the screen order and the cursor order. A row that changes the overlay does
// not end the pass: the rows below it still run in this update.
void MyGame::OptionsList() {
  const float W = ScreenWidth, H = ScreenHeight;
  if (PlayKey(kFixedCancel)) {
    Overlay = kOverlayNone;
    LockKeys();
    Save();
  }
  if (AddToggleOption(kNoSlot, kOptBack, "Back", "Return", "Return") == 1) {
    Overlay = kOverlayNone;
    LockKeys();
    Save();
  }
  AddOptionLabel("Sound");
  AddLinearOption(kSlotSfxVolume, kOptSfx, "SFX Volume", kSliderTop);
  AddLinearOption(kSlotMusicVolume, kOptMusic, "Music Volume", kSliderTop);
  AddOptionLabel("Player");
  const std::string name = ShowName();
  if (AddToggleOption(kNoSlot, kOptName, "Online Name", name, name) == 1) {
    Overlay = kOverlayNameEntry;
    LockKeys();
    Save();
    OptionCursor = 0;  // name entry uses the cursor for its character position
  }
  AddOptionLabel("Screen");
  if (AddToggleOption(kNoSlot, kOptScreen, "Fullscreen [F11]", "Switch", "Switch") == 1) {
    FlipFullscreen();
    LockKeys();
    Save();
  }
  AddToggleOption(kSlotMotionReduction, kOptMotion, "Motion Reduction", "Normal", "Less Motion");
  AddLinearOption(kSlotOverscan, kOptScreen, "Overscan", kSliderTop);
  AddOptionLabel("Input");
  if (AddToggleOption(kNoSlot, kOptController, "Controller", "Define", "Define") == 1) {
    Overlay = kOverlayRedefineKeys;
    // Row -1 of the redefine grid is "Test", so that overlay opens with its cursor there.
    RedefRow = -1;
    RedefCol = 0;
    LockKeys();
    Save();
  }
  AddToggleOption(kSlotInvertY, kOptInvert, "Invert Thumbstick Y", "Normal", "Inverted");
  AddOptionLabel("System");
  // The slot is already flipped when the call returns 1, so DebugMode gets the new value.
  if (AddToggleOption(kSlotDebugStats, kOptDebug, "Debug Stats [F1]", "Off", "On") == 1)
    DebugMode = Settings[kSlotDebugStats];

  ResetDraw();
  Rect(0, 0, 8, 8);
  Rect(0, H, 8, 8);
  Rect(W, 0, 8, 8);
  Rect(W, H, 8, 8);
}

// Labels leave RowIndex alone, so the cursor passes over them. RowY advances by 56 even for a
// label out of view, which keeps the rows below in place.
void MyGame::AddOptionLabel(std::string text) {
  const float cx = (float)(int)(ScreenWidth / 2);
  const float y = (float)(RowY + OptionScroll);
  RowY += 28;
  if (y >= -127 && y < ScreenHeight + 128) {
    SetSize(0.7f);
    Text(cx - 224, y, text, 0);
    SetSize(1);
  }
  RowY += 28;
}

// Each call needs a matching EndOptionRow, even for a row out of view, because the position and
// row number advance there.
MyGame::OptionRow MyGame::BeginOptionRow(int icon, const std::string& caption) {
  OptionRow row;
  row.index = RowIndex;
  row.selected = OptionCursor == row.index;
  row.cx = (float)(int)(ScreenWidth / 2);
  row.y = (float)(RowY + OptionScroll);
  if (row.selected) {  // keep the cursor in view, 16 units per update
    // Rows further down use the new scroll in this same pass, while this row follows at the next
    // update. A selected row at y = 20 takes four updates to reach 84.
    if (row.y <= 79) OptionScroll += 16;
    if (row.y > ScreenHeight - 80) OptionScroll -= 16;
  }
  row.visible = row.y >= -127 && row.y < ScreenHeight + 128;
  if (!row.visible) return row;

  SetCol(0, 0, 0, 0.5f);
  Rect(row.cx + 1, row.y + 1, 404, 36);
  SetAlpha(1);
  float grow = 0, brightness = 0.15f;
  // Shifting the row itself carries the caller's text, the slider stops and the tap area along
  // with the frame.
  if (row.selected) {
    row.cx -= 8;
    row.y -= 8;
    grow = 6;
    brightness = 0.35f;
  }
  row.tapped = MouseIn_Centered(row.cx, row.y, 400, 32) && TouchDown() != 0;
  // Keyed to RowY without the scroll, so a row keeps its colour while the list moves.
  InkRot((float)RowY);
  Rect(row.cx, row.y, 404 + grow, 36 + grow);
  InkRot((float)RowY, 1, brightness);
  Rect(row.cx, row.y, 400, 32);
  SetCol(255, 255, 255, 1);
  DrawImg(kImgOptions, row.cx - 182, row.y, icon);
  SetSize(0.75f);
  Text(row.cx - 196, row.y - 28, caption, 0, 1);
  SetSize(1);
  return row;
}

void MyGame::EndOptionRow() {
  RowY += 86;
  RowIndex += 1;
}

// Shared input rules of both row kinds: a tap selects an unselected row, and
// the fire/tap lock is released once nothing is held.
void MyGame::OptionRowTapAndRelease(const OptionRow& row) {
  // A tap on an unselected row only moves the cursor. The lock stops the same press from
  // activating the row, which takes a second tap.
  if (!row.selected && row.tapped && KeyLock[kLockOptionsFire] == 0) {
    KeyLock[kLockOptionsFire] = 1;
    OptionCursor = row.index;
    PlaySFX(kSfxMove, 1.5f);
  }
  // Button 1 lets go at 0.5, not at 0.3 like button 2: kept as the rows have
  // always behaved.
  if (Joy(kActionButton1) <= 0.5f && PlayKeyAll(kFixedConfirm) == 0 && Joy(kActionButton2) < 0.3f &&
      MouseDown() == 0)
    KeyLock[kLockOptionsFire] = 0;
}

// Edits the value in place and returns -1 in every case. A slot without a value works on dummy,
// which starts at 0 in each call and is then dropped.
int MyGame::AddLinearOption(int slot, int icon, std::string caption, int max) {
  OptionRow row = BeginOptionRow(icon, caption);
  int dummy = 0;
  int& value = SlotOk(slot) ? Settings[slot] : dummy;
  if (row.visible) {
    // With max = 9, stepW is 32 and the ten stops run from cx - 128 to cx + 160.
    const float stepW = 320.0f / (max + 1);
    for (int i = 0; i <= max; i++) {
      const float xi = row.cx - 160 + stepW + i * stepW;
      Text(xi, row.y, std::string("."), 1);
      // The lock stays 0 here, so Options turns a press still held into a drag: the slider takes
      // one value per press and does not follow the pointer.
      if (MouseIn_Centered(xi, row.y, stepW, 32) && row.tapped && row.selected &&
          KeyLock[kLockOptionsFire] == 0) {
        if (value != i) PlaySFX(kSfxMove, 1);
        value = i;
      }
      if (value == i) Text(xi, row.y, std::string("|"), 1);
    }
  }

  const bool fire =
      Joy(kActionButton1) > 0.5f || PlayKeyAll(kFixedConfirm) || Joy(kActionButton2) > 0.5f;
  if (fire && KeyLock[kLockOptionsFire] == 0 && row.selected) {
    // Jumps between the ends: with max = 10, a value of 4 goes to 0, and the next press gives 10.
    value = value > 0 ? 0 : max;
    KeyLock[kLockOptionsFire] = 1;
    PlaySFX(kSfxMove, 1);
  }
  if (Joy(kActionLeft) > 0.5f && row.selected && KeyLock[kLockOptionsSide] == 0 && value > 0) {
    value -= 1;
    KeyLock[kLockOptionsSide] = 1;
    PlaySFX(kSfxMove, 1);
  }
  if (Joy(kActionRight) > 0.5f && row.selected && KeyLock[kLockOptionsSide] == 0 && value < max) {
    value += 1;
    KeyLock[kLockOptionsSide] = 1;
    PlaySFX(kSfxMove, 1);
  }
  OptionRowTapAndRelease(row);
  EndOptionRow();
  return -1;
}

// Returns 1 only in the update that activates the row, otherwise -1. A stored value is flipped
// before the return; a row without one shows text0 and leaves the action to the caller.
int MyGame::AddToggleOption(int slot, int icon, std::string caption, std::string text0,
                            std::string text1) {
  OptionRow row = BeginOptionRow(icon, caption);
  const bool stored = SlotOk(slot);
  if (row.visible) {
    if (!stored || Settings[slot] == 0) {
      Text(row.cx, row.y, text0, 1);
    } else if (Settings[slot] == 1) {
      Text(row.cx, row.y, text1, 1);
    }
  }
  OptionRowTapAndRelease(row);
  int result = -1;
  const bool fire = Joy(kActionButton1) > 0.5f || PlayKeyAll(kFixedConfirm) ||
                    Joy(kActionButton2) > 0.5f || row.tapped;
  if (row.selected && fire && KeyLock[kLockOptionsFire] == 0) {
    KeyLock[kLockOptionsFire] = 1;
    // A direction still held from before must be let go before it can step a slider.
    KeyLock[kLockOptionsSide] = 1;
    result = 1;
    if (stored) Settings[slot] = Settings[slot] == 0 ? 1 : 0;
    PlaySFX(kSfxConfirm);
  }
  EndOptionRow();
  return result;
}
