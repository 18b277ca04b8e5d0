// TavikKeys.h — the input numbers a game uses: key codes, the sixteen actions,
// the fixed-map buttons and the pad elements with their binding codes, and the
// sizes of the input tables.
//
// A leaf: it includes nothing, and both the platform (which fills the fixed
// map and pad records) and the core (which reads them) use these names, so a
// number has one spelling on both sides. Included by TavikCore.h, so a game
// binds keys and reads controls by name without including GLFW. Key codes are
// GLFW 3's own numbers (the platform checks each one against GLFW at compile
// time): stored bindings and the settings file keep their meaning.
#pragma once

// ------------------------------------------------------------ table sizes
constexpr int kActions = 16;    // the redefinable actions, 0..15
constexpr int kBindSlots = 64;  // binding slots per action (GetKey, SetKey): 48..63 hold its codes
constexpr int kButtons = 128;   // entries of the fixed map PlayKey reads, 0..127
constexpr int kPads = 4;        // pads 0..3
constexpr int kPadInputs = 45;  // buttons, and axes, read per pad
constexpr int kPointers = 10;   // pointers 0..9: 0 the mouse, 1..9 touches
// Elements of a pad record (Joy[j]): buttons from 0, axes from kPadAxes.
constexpr int kPadAxes = 50;
static_assert(kPadInputs <= kPadAxes, "a pad's buttons end before its axes");

// ---------------------------------------------------------------- key codes
// Binding codes 1..349 are keys; real keys are 32..348.
enum TavikKey : int {
  kKeySpace = 32,
  kKeyApostrophe = 39,
  kKeyComma = 44,
  kKeyMinus = 45,
  kKeyPeriod = 46,
  kKeySlash = 47,
  kKey0 = 48,
  kKey1 = 49,
  kKey2 = 50,
  kKey3 = 51,
  kKey4 = 52,
  kKey5 = 53,
  kKey6 = 54,
  kKey7 = 55,
  kKey8 = 56,
  kKey9 = 57,
  kKeySemicolon = 59,
  kKeyEqual = 61,
  kKeyA = 65,
  kKeyB = 66,
  kKeyC = 67,
  kKeyD = 68,
  kKeyE = 69,
  kKeyF = 70,
  kKeyG = 71,
  kKeyH = 72,
  kKeyI = 73,
  kKeyJ = 74,
  kKeyK = 75,
  kKeyL = 76,
  kKeyM = 77,
  kKeyN = 78,
  kKeyO = 79,
  kKeyP = 80,
  kKeyQ = 81,
  kKeyR = 82,
  kKeyS = 83,
  kKeyT = 84,
  kKeyU = 85,
  kKeyV = 86,
  kKeyW = 87,
  kKeyX = 88,
  kKeyY = 89,
  kKeyZ = 90,
  kKeyLeftBracket = 91,
  kKeyBackslash = 92,
  kKeyRightBracket = 93,
  kKeyGraveAccent = 96,
  kKeyWorld1 = 161,
  kKeyWorld2 = 162,
  kKeyEscape = 256,
  kKeyEnter = 257,
  kKeyTab = 258,
  kKeyBackspace = 259,
  kKeyInsert = 260,
  kKeyDelete = 261,
  kKeyRight = 262,
  kKeyLeft = 263,
  kKeyDown = 264,
  kKeyUp = 265,
  kKeyPageUp = 266,
  kKeyPageDown = 267,
  kKeyHome = 268,
  kKeyEnd = 269,
  kKeyCapsLock = 280,
  kKeyScrollLock = 281,
  kKeyNumLock = 282,
  kKeyPrintScreen = 283,
  kKeyPause = 284,
  kKeyF1 = 290,
  kKeyF2 = 291,
  kKeyF3 = 292,
  kKeyF4 = 293,
  kKeyF5 = 294,
  kKeyF6 = 295,
  kKeyF7 = 296,
  kKeyF8 = 297,
  kKeyF9 = 298,
  kKeyF10 = 299,
  kKeyF11 = 300,
  kKeyF12 = 301,
  kKeyF13 = 302,
  kKeyF14 = 303,
  kKeyF15 = 304,
  kKeyF16 = 305,
  kKeyF17 = 306,
  kKeyF18 = 307,
  kKeyF19 = 308,
  kKeyF20 = 309,
  kKeyF21 = 310,
  kKeyF22 = 311,
  kKeyF23 = 312,
  kKeyF24 = 313,
  kKeyF25 = 314,
  kKeyKeypad0 = 320,
  kKeyKeypad1 = 321,
  kKeyKeypad2 = 322,
  kKeyKeypad3 = 323,
  kKeyKeypad4 = 324,
  kKeyKeypad5 = 325,
  kKeyKeypad6 = 326,
  kKeyKeypad7 = 327,
  kKeyKeypad8 = 328,
  kKeyKeypad9 = 329,
  kKeyKeypadDecimal = 330,
  kKeyKeypadDivide = 331,
  kKeyKeypadMultiply = 332,
  kKeyKeypadSubtract = 333,
  kKeyKeypadAdd = 334,
  kKeyKeypadEnter = 335,
  kKeyKeypadEqual = 336,
  kKeyLeftShift = 340,
  kKeyLeftControl = 341,
  kKeyLeftAlt = 342,
  kKeyLeftSuper = 343,
  kKeyRightShift = 344,
  kKeyRightControl = 345,
  kKeyRightAlt = 346,
  kKeyRightSuper = 347,
  kKeyMenu = 348,
  kKeyLast = kKeyMenu,
};

// ------------------------------------------------------------------ actions
// The sixteen redefinable actions: Joy(action) gives each one's value, 0..1.
enum TavikAction : int {
  kActionUp = 0,
  kActionRight = 1,
  kActionDown = 2,
  kActionLeft = 3,
  kActionRightStickUp = 4,  // 4..7 follow the right stick only
  kActionRightStickRight = 5,
  kActionRightStickDown = 6,
  kActionRightStickLeft = 7,
  kActionStart = 8,
  kActionBack = 9,  // back / select
  kActionButton1 = 10,
  kActionButton2 = 11,
  kActionButton3 = 12,
  kActionButton4 = 13,
  kActionLeftShoulder = 14,
  kActionRightShoulder = 15,
};

// ------------------------------------------------------------ fixed buttons
// The fixed map read with PlayKey: hard-wired keys (and pad fall-backs) that
// work whatever the player's bindings are.
enum TavikFixedButton : int {
  kFixedUp = 0,
  kFixedLeft = 3,
  kFixedRight = 5,
  kFixedDown = 8,
  kFixedButton1 = 10,
  kFixedButton2 = 11,
  kFixedButton3 = 12,
  kFixedButton4 = 13,
  kFixedLeftShoulder = 14,
  kFixedRightShoulder = 15,
  kFixedFocus = 63,  // 1 while the window has the focus, -1 otherwise
  kFixedFullscreen = 65,
  kFixedScreenshot = 66,
  kFixedWireframe = 67,
  kFixedStatistics = 68,
  kFixedConfirm = 98,  // Enter, or a pad's Start
  kFixedCancel = 99,   // Escape, or a pad's Back
  kFixedQuit = 100,    // F4, or the window's close request
};

// --------------------------------------------------------------------- pads
// Elements of a pad record in XInput order; 50 + n is axis n.
enum TavikPadElement : int {
  kPadA = 0,
  kPadB = 1,
  kPadX = 2,
  kPadY = 3,
  kPadLeftShoulder = 4,
  kPadRightShoulder = 5,
  kPadBack = 6,
  kPadStart = 7,
  kPadLeftStickClick = 8,
  kPadRightStickClick = 9,
  kPadDpadUp = 10,
  kPadDpadRight = 11,
  kPadDpadDown = 12,
  kPadDpadLeft = 13,
  kPadLeftStickX = kPadAxes + 0,
  kPadLeftStickY = kPadAxes + 1,
  kPadRightStickX = kPadAxes + 2,
  kPadRightStickY = kPadAxes + 3,
  kPadLeftTrigger = kPadAxes + 4,
  kPadRightTrigger = kPadAxes + 5,
};

// The binding code of element e of pad j (0..3).
constexpr int PadCode(int j, int e) { return 500 + 100 * j + e; }

// -------------------------------------------------------------------- mouse
// Buttons for MousePressed and MouseReleased (GLFW's numbering).
enum TavikMouseButton : int {
  kMouseLeft = 0,
  kMouseRight = 1,
  kMouseMiddle = 2,
};

// What SetCursorMode does with the system's cursor over the window.
enum TavikCursorMode : int {
  kCursorNormal = 0,  // shown, free to leave the window
  kCursorHidden = 1,  // hidden while over the window
  // Hidden and held in the window: the pointer keeps moving without bound
  // (its movement suits mouse-look), until the mode changes.
  kCursorCaptured = 2,
};
