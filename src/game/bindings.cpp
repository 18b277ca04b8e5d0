// bindings.cpp — the game's default key bindings and the menu locks.
//
// Owns: MyGame::KeyDefaults and MyGame::LockKeys. Leans on: SetKey (the
// binding table of the platform layer).
#include "MyGame.h"

// Added on top of whatever the table holds, in this order, so that within each
// action the oldest binding is listed first.
void MyGame::KeyDefaults() {
  static const int kKeys[][2] = {{0, 265},  {1, 262},  {2, 264},  {3, 263},  {0, 328},  {1, 326},
                                 {2, 325},  {3, 324},  {10, 90},  {11, 88},  {12, 67},  {13, 86},
                                 {14, 66},  {15, 78},  {0, 87},   {1, 68},   {2, 83},   {3, 65},
                                 {10, 75},  {11, 76},  {12, 74},  {13, 73},  {14, 85},  {15, 79},
                                 {10, 32},  {10, 257}, {10, 335}, {11, 341}, {11, 345}, {12, 342},
                                 {12, 346}, {13, 340}, {13, 344}, {8, 256},  {9, 259}};
  for (const auto& k : kKeys) SetKey(k[0], k[1]);
  // Pads 1 to 4: d-pad, face buttons, shoulders, Start and Back.
  static const int kPad[][2] = {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {10, 0}, {11, 1},
                                {12, 2}, {13, 3}, {14, 4}, {15, 5}, {8, 7},  {9, 6}};
  for (int i = 5; i <= 8; i++)
    for (const auto& k : kPad) SetKey(k[0], 100 * i + k[1]);
}

// Whatever is held when a screen changes does nothing until released.
void MyGame::LockKeys() {
  for (int i = 0; i < kLocks; i++) {
    KeyLock[i] = 1;
    TouchLock[i] = 1;
  }
}
