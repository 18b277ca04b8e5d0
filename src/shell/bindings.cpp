// bindings.cpp — the game's default key bindings and the menu locks.
//
// Owns: MyGame::KeyDefaults and MyGame::LockKeys. Leans on: SetKey (the
// binding table of the platform layer).
#include "MyGame.h"

// Added on top of whatever the table holds, in this order, so that within each
// action the oldest binding is listed first.
void MyGame::KeyDefaults() {
  static const struct {
    int action, key;
  } kKeys[] = {
      {kActionUp, kKeyUp},
      {kActionRight, kKeyRight},
      {kActionDown, kKeyDown},
      {kActionLeft, kKeyLeft},
      {kActionUp, kKeyKeypad8},
      {kActionRight, kKeyKeypad6},
      {kActionDown, kKeyKeypad5},
      {kActionLeft, kKeyKeypad4},
      {kActionButton1, kKeyZ},
      {kActionButton2, kKeyX},
      {kActionButton3, kKeyC},
      {kActionButton4, kKeyV},
      {kActionLeftShoulder, kKeyB},
      {kActionRightShoulder, kKeyN},
      {kActionUp, kKeyW},
      {kActionRight, kKeyD},
      {kActionDown, kKeyS},
      {kActionLeft, kKeyA},
      {kActionButton1, kKeyK},
      {kActionButton2, kKeyL},
      {kActionButton3, kKeyJ},
      {kActionButton4, kKeyI},
      {kActionLeftShoulder, kKeyU},
      {kActionRightShoulder, kKeyO},
      {kActionButton1, kKeySpace},
      {kActionButton1, kKeyEnter},
      {kActionButton1, kKeyKeypadEnter},
      {kActionButton2, kKeyLeftControl},
      {kActionButton2, kKeyRightControl},
      {kActionButton3, kKeyLeftAlt},
      {kActionButton3, kKeyRightAlt},
      {kActionButton4, kKeyLeftShift},
      {kActionButton4, kKeyRightShift},
      {kActionStart, kKeyEscape},
      {kActionBack, kKeyBackspace},
  };
  for (const auto& k : kKeys) SetKey(k.action, k.key);
  // Pads 1 to 4: d-pad, face buttons, shoulders, Start and Back.
  static const struct {
    int action, element;
  } kPad[] = {
      {kActionUp, kPadDpadUp},
      {kActionRight, kPadDpadRight},
      {kActionDown, kPadDpadDown},
      {kActionLeft, kPadDpadLeft},
      {kActionButton1, kPadA},
      {kActionButton2, kPadB},
      {kActionButton3, kPadX},
      {kActionButton4, kPadY},
      {kActionLeftShoulder, kPadLeftShoulder},
      {kActionRightShoulder, kPadRightShoulder},
      {kActionStart, kPadStart},
      {kActionBack, kPadBack},
  };
  for (int j = 0; j < kPads; j++)
    for (const auto& p : kPad) SetKey(p.action, PadCode(j, p.element));
}

// Whatever is held when a screen changes does nothing until released.
void MyGame::LockKeys() {
  for (int i = 0; i < kLocks; i++) {
    KeyLock[i] = 1;
    TouchLock[i] = 1;
  }
}
