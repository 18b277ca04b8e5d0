// Input polling: the fixed map, system keys, the pointer, the pads and the
// queries, driven by device snapshots built here.
#include <climits>
#include <functional>
#include <set>

#include "input_support.h"

namespace {

// Collects the numbers of the buttons that are on, so a test can compare the whole set and catch
// an extra button as well as a missing one. Slot 63 is left out because it carries focus: it reads
// -1 while unfocused, which is non-zero and would turn up in each set.
std::set<int> ButtonsSet(const TavikSys& sys) {
  std::set<int> on;
  for (int k = 0; k < kButtons; k++)
    if (k != 63 && sys.Button[k] != 0) on.insert(k);
  return on;
}

// ------------------------------------------------------------------ fixed map
TEST(FixedMap, EachKeyHoldsItsButtons) {
  // Each row gives one key and the complete set of buttons it must switch on. Enter is the row
  // with two, 10 and 98. An empty set means the key must leave the button table untouched, as for
  // keypad Enter, or for Q, which acts only together with a digit.
  const struct {
    int key;
    std::set<int> buttons;
  } cases[] = {
      {GLFW_KEY_UP, {0}},
      {GLFW_KEY_W, {0}},
      {GLFW_KEY_KP_8, {0}},
      {GLFW_KEY_8, {}},  // the main row's 8 is not keypad 8
      {GLFW_KEY_LEFT, {3}},
      {GLFW_KEY_A, {3}},
      {GLFW_KEY_KP_4, {3}},
      {GLFW_KEY_RIGHT, {5}},
      {GLFW_KEY_D, {5}},
      {GLFW_KEY_KP_6, {5}},
      {GLFW_KEY_DOWN, {8}},
      {GLFW_KEY_S, {8}},
      {GLFW_KEY_KP_5, {8}},
      {GLFW_KEY_KP_2, {8}},
      {GLFW_KEY_Z, {10}},
      {GLFW_KEY_J, {10}},
      {GLFW_KEY_SPACE, {10}},
      {GLFW_KEY_KP_7, {10}},
      {GLFW_KEY_ENTER, {10, 98}},
      {GLFW_KEY_KP_ENTER, {}},
      {GLFW_KEY_X, {11}},
      {GLFW_KEY_K, {11}},
      {GLFW_KEY_LEFT_CONTROL, {11}},
      {GLFW_KEY_RIGHT_CONTROL, {11}},
      {GLFW_KEY_KP_9, {11}},
      {GLFW_KEY_C, {12}},
      {GLFW_KEY_L, {12}},
      {GLFW_KEY_LEFT_SHIFT, {12}},
      {GLFW_KEY_RIGHT_SHIFT, {12}},
      {GLFW_KEY_V, {13}},
      {GLFW_KEY_I, {13}},
      {GLFW_KEY_LEFT_ALT, {13}},
      {GLFW_KEY_RIGHT_ALT, {13}},
      {GLFW_KEY_B, {14}},
      {GLFW_KEY_U, {14}},
      {GLFW_KEY_N, {15}},
      {GLFW_KEY_O, {15}},
      {GLFW_KEY_ESCAPE, {99}},
      {GLFW_KEY_F4, {100}},
      {GLFW_KEY_F10, {66}},
      {GLFW_KEY_F11, {65}},
      {GLFW_KEY_F9, {67}},
      {GLFW_KEY_F1, {68}},
      {GLFW_KEY_Q, {}},
      {GLFW_KEY_BACKSPACE, {}},
  };
  // One instance serves all the rows, so each poll must also clear what the previous key set.
  // After Down, {8}, the Z row passes only if 8 has gone off and 10 has come on.
  auto sys = MakeSys();
  for (const auto& c : cases) {
    DeviceSnapshot s;
    Hold(s, {c.key});
    // The second argument is the stick inversion flag. It has no bearing on keys, but the pad
    // tests below depend on it.
    sys->ApplyDevices(s, 1);
    EXPECT_EQ(ButtonsSet(*sys), c.buttons) << "key " << c.key;
  }
  DeviceSnapshot none;
  sys->ApplyDevices(none, 1);
  EXPECT_TRUE(ButtonsSet(*sys).empty());
}

// Focus is stored as 1 or -1, not 1 or 0, so code that tests slot 63 for non-zero would take an
// unfocused window for a focused one. A close request from the window lands in button 100, the
// same slot F4 uses, so both ways of quitting look alike to readers of the table.
TEST(FixedMap, FocusAndCloseRequest) {
  auto sys = MakeSys();
  DeviceSnapshot s;
  sys->ApplyDevices(s, 1);
  EXPECT_EQ(sys->Button[63], -1);
  EXPECT_EQ(sys->Button[100], 0);
  s.focused = 1;
  s.closeRequest = 1;
  sys->ApplyDevices(s, 1);
  EXPECT_EQ(sys->Button[63], 1);
  EXPECT_EQ(sys->Button[100], 1);
  EXPECT_EQ(sys->IsBut(100), 1);
}

TEST(SystemKeys, WireframeOnlyWhileF9Held) {
  auto sys = MakeSys();
  DeviceSnapshot s;
  Hold(s, {GLFW_KEY_F9});
  sys->ApplyDevices(s, 1);
  EXPECT_EQ(Wireframe, 1);
  // An empty snapshot stands for everything released. The global must fall back to 0 on this poll,
  // since the mode follows the key and does not toggle.
  sys->ApplyDevices(DeviceSnapshot{}, 1);
  EXPECT_EQ(Wireframe, 0);
}

// The request follows the held state, not the moment of pressing: the second poll with F11 still
// down asks again. It is withdrawn on the first poll without the key.
TEST(SystemKeys, F11AsksForAFlipOnEveryPollItIsHeld) {
  auto sys = MakeSys();
  DeviceSnapshot s;
  Hold(s, {GLFW_KEY_F11});
  for (int i = 0; i < 2; i++) {
    sys->ApplyDevices(s, 1);
    EXPECT_EQ(sys->WantFlip, 1);
  }
  sys->ApplyDevices(DeviceSnapshot{}, 1);
  EXPECT_EQ(sys->WantFlip, 0);
}

TEST(SystemKeys, QWithDigitAsksForWindowShapes) {
  // Desktop 1280x1024: h = 896.
  const struct {
    // Widths come from the shape's ratio with the fraction dropped: digit 1 fits 4:3, as 896 * 4 /
    // 3 = 1194.67 gives 1194, and digit 5 fits 9:16, as 896 * 9 / 16 = 504. A width may exceed the
    // 1280 of the desktop, as 1592 does. Digit 6 would need about 1935 at height 896, so it drops
    // to 832 and gets 1797.
    int digit;
    int w, h;
  } cases[] = {{1, 1194, 896}, {2, 1592, 896}, {3, 672, 896},
               {4, 1590, 896}, {5, 504, 896},  {6, 1797, 832},  // too wide at 896: 64 lower
               {7, 413, 896}};
  auto sys = MakeSys();
  for (const auto& c : cases) {
    DeviceSnapshot s;
    s.monitorW = 1280;
    s.monitorH = 1024;
    Hold(s, {GLFW_KEY_Q, GLFW_KEY_0 + c.digit});
    sys->ApplyDevices(s, 1);
    EXPECT_EQ(sys->WantShapeW, c.w) << "Q+" << c.digit;
    EXPECT_EQ(sys->WantShapeH, c.h) << "Q+" << c.digit;
  }
  // Cases that must make no request. A width of 0 is how that reads, so only the width is checked.
  // The instance still holds digit 7's 413 from the loop above, so the first case also proves that
  // a poll clears an old request.
  const struct {
    const char* name;
    std::initializer_list<int> keys;
    int monitorW, monitorH;
  } none[] = {{"Q alone", {GLFW_KEY_Q}, 1280, 1024},
              {"digit alone", {GLFW_KEY_1}, 1280, 1024},
              {"no desktop size", {GLFW_KEY_Q, GLFW_KEY_1}, 0, 0},
              {"desktop too small", {GLFW_KEY_Q, GLFW_KEY_1}, 200, 100}};
  for (const auto& c : none) {
    DeviceSnapshot s;
    s.monitorW = c.monitorW;
    s.monitorH = c.monitorH;
    Hold(s, c.keys);
    sys->ApplyDevices(s, 1);
    EXPECT_EQ(sys->WantShapeW, 0) << c.name;
  }
}

// One poll can carry one shape request, so held digits need a fixed priority. It goes by digit,
// not by size or by the order in which keys were set: 7 and 6 together give digit 6's 1797x832,
// although 7 is listed first.
TEST(SystemKeys, QWithSeveralDigitsTakesTheLowestDigitsShape) {
  // The first shape makes a new window, where the other digits read as released.
  const struct {
    const char* held;
    std::initializer_list<int> digits;
    int w, h;
  } cases[] = {{"Q+3+1", {3, 1}, 1194, 896},
               {"Q+5+2", {5, 2}, 1592, 896},
               {"Q+7+6", {7, 6}, 1797, 832},
               {"Q+1..7", {7, 6, 5, 4, 3, 2, 1}, 1194, 896}};
  auto sys = MakeSys();
  for (const auto& c : cases) {
    DeviceSnapshot s;
    s.monitorW = 1280;
    s.monitorH = 1024;
    Hold(s, {GLFW_KEY_Q});
    for (int d : c.digits) Hold(s, {GLFW_KEY_0 + d});
    sys->ApplyDevices(s, 1);
    EXPECT_EQ(sys->WantShapeW, c.w) << c.held;
    EXPECT_EQ(sys->WantShapeH, c.h) << c.held;
  }
}

// ------------------------------------------------------------------ pointer
TEST(Pointer, HoldCountAndMovementOverAPress) {
  const struct {
    double x, y;
    int down;
    float held, prevX, moveX, moveY;
  } steps[] = {
      {100, 100, 0, 0, -100, 0, 0},  // up: no previous position, no movement
      {110, 105, 1, 1, 100, 10, 5},  // first poll of the press
      {130, 105, 1, 2, 110, 20, 0}, {130, 105, 1, 3, 130, 0, 0},
      {140, 110, 0, 0, -100, 0, 0},  // released
      {150, 110, 1, 1, 140, 10, 0},  // a new press counts from 1 again
  };
  // The instance is shared on purpose, because each step's hold count and movement depend on the
  // step before it. Reordering the rows changes the expected numbers.
  auto sys = MakeSys();
  int n = 0;
  for (const auto& st : steps) {
    SCOPED_TRACE(n++);
    DeviceSnapshot s;
    s.cursorX = st.x;
    s.cursorY = st.y;
    s.mouse[0] = st.down;
    sys->ApplyDevices(s, 1);
    // Fields of a pointer record used here: 1 and 2 position, 3 previous x, 5 main button, 7 polls
    // held, 8 and 9 movement. The cursor arrives unscaled in this setup, so the expected values
    // are plain window coordinates.
    const float* t = sys->Touch[0];
    EXPECT_FLOAT_EQ(t[1], st.x);
    EXPECT_FLOAT_EQ(t[2], st.y);
    EXPECT_FLOAT_EQ(t[5], st.down);
    EXPECT_FLOAT_EQ(t[7], st.held);
    EXPECT_FLOAT_EQ(t[3], st.prevX);
    EXPECT_FLOAT_EQ(t[8], st.moveX);
    EXPECT_FLOAT_EQ(t[9], st.moveY);
  }
  // The second mouse button has its own field, 6, and must not count as a press in field 5.
  DeviceSnapshot alt;
  alt.mouse[1] = 1;
  sys->ApplyDevices(alt, 1);
  EXPECT_EQ(sys->Touch[0][6], 1);
  EXPECT_EQ(sys->Touch[0][5], 0);
}

// Lays out the virtual screen for a framebuffer, as the renders do.
void Layout(TavikSys& sys, int w, int h, float overscan, float& vw, float& vh) {
  sys.CanvasWidth = w;
  sys.CanvasHeight = h;
  sys.TargetWidth = 800;
  for (int i = 0; i < 2; i++) {  // a portrait window switches basis on the second
    sys.BeginView(overscan, nullptr, nullptr);
    sys.EndView(vw, vh);
  }
}

// Puts the cursor on two opposite corners of the game area and expects the virtual screen's origin
// and its far corner (vw, vh). With overscan the corners lie inside the window, so the 40 pixel
// border must be subtracted before scaling: window x = 40 has to give 0, not a positive value.
TEST(Pointer, MapsTheGameAreaOntoTheVirtualScreen) {
  const struct {
    const char* name;
    int w, h;
    float overscan;
    double left, top, right, bottom;  // the game area in window pixels
  } cases[] = {
      {"800x600", 800, 600, 0, 0, 0, 800, 600},
      {"800x600 with overscan", 800, 600, 0.2f, 40, 40, 760, 560},  // 40 px inset
      {"1920x1080", 1920, 1080, 0, 0, 0, 1920, 1080},
      {"portrait 600x1000", 600, 1000, 0, 0, 0, 600, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sys = MakeSys();
    float vw = 0, vh = 0;
    // The layout has to come before the poll, because the cursor is mapped with the view it sets
    // up. A fresh instance for each case keeps one window's layout out of the next.
    Layout(*sys, c.w, c.h, c.overscan, vw, vh);
    DeviceSnapshot s;
    s.cursorX = c.left;
    s.cursorY = c.top;
    sys->ApplyDevices(s, 1);
    // The half sizes are whole units, so the far edges may be up to one off.
    EXPECT_NEAR(sys->Touch[0][1], 0, 1.0);
    EXPECT_NEAR(sys->Touch[0][2], 0, 1.0);
    s.cursorX = c.right;
    s.cursorY = c.bottom;
    sys->ApplyDevices(s, 1);
    EXPECT_NEAR(sys->Touch[0][1], vw, 1.0);
    EXPECT_NEAR(sys->Touch[0][2], vh, 1.0);
    EXPECT_EQ(wasCanvasWidth, c.w);
    EXPECT_EQ(wasCanvasHeight, c.h);
  }
}

// With a canvas of 0x0 there is no area to map the cursor onto, so the poll keeps the last mapped
// position. The cursor's move to 500 is ignored and x stays 120.
TEST(Pointer, ZeroWidthWindowKeepsThePosition) {
  auto sys = MakeSys();
  DeviceSnapshot s;
  s.cursorX = 120;
  s.cursorY = 80;
  sys->ApplyDevices(s, 1);
  sys->CanvasWidth = 0;  // minimised
  sys->CanvasHeight = 0;
  s.cursorX = 500;
  sys->ApplyDevices(s, 1);
  EXPECT_FLOAT_EQ(sys->Touch[0][1], 120);
  EXPECT_FLOAT_EQ(sys->Touch[0][2], 80);
}

// ------------------------------------------------------------------ pads
TEST(Pads, SilentUntilSeenAtRestThenReadyForGood) {
  auto sys = MakeSys();
  DeviceSnapshot s;
  PlugPad(s, 0, "Rest Pad");
  s.pads[0].axes[0] = 0.8f;  // held off-centre from the start
  s.pads[0].buttons[0] = 1;
  // Capture has to start before the first poll, since that poll already logs the connection.
  LogLines logged;

  // Inversion is off throughout this test, so axis values come through with their own sign, such
  // as the -0.9 further down.
  sys->ApplyDevices(s, 0);
  EXPECT_EQ(sys->PadCounts(0), 0);
  EXPECT_EQ(sys->Joy[0][99], 1);
  EXPECT_EQ(sys->Joy[0][50], 0);
  EXPECT_EQ(sys->Joy[0][0], 0);

  s.pads[0].axes[0] = 0.3f;  // the rest test is strict: 0.3 is at rest
  s.pads[0].buttons[0] = 0;
  sys->ApplyDevices(s, 0);
  EXPECT_EQ(sys->PadCounts(0), 1);

  s.pads[0].axes[0] = 0.8f;
  s.pads[0].buttons[0] = 1;
  sys->ApplyDevices(s, 0);
  EXPECT_EQ(sys->PadCounts(0), 1);
  EXPECT_FLOAT_EQ(sys->Joy[0][50], 0.8f);
  EXPECT_EQ(sys->Joy[0][0], 1);

  // The ready flag survives the unplugging, but the buttons and axes must read 0, otherwise the
  // stick pushed to 0.8 just before would stay stuck.
  s.pads[0].present = 0;  // unplugged: it stays ready, and holds nothing
  sys->ApplyDevices(s, 0);
  EXPECT_EQ(sys->Joy[0][99], 0);
  EXPECT_EQ(sys->Joy[0][98], 1);
  EXPECT_EQ(sys->Joy[0][0], 0);
  EXPECT_EQ(sys->Joy[0][50], 0);
  EXPECT_EQ(sys->PadCounts(0), 0);

  PlugPad(s, 0, "Other Pad");  // another pad, off-centre: counts at once
  s.pads[0].axes[1] = -0.9f;
  sys->ApplyDevices(s, 0);
  EXPECT_EQ(sys->PadCounts(0), 1);
  EXPECT_FLOAT_EQ(sys->Joy[0][51], -0.9f);
  EXPECT_EQ(sys->Joy[0][0], 0);  // the earlier pad's button is not kept

  // The controller line once, when the first pad first rests; comings and
  // goings as they happen.
  EXPECT_EQ(logged.text(),
            "Controller 0 Connected 'Rest Pad'\n"
            "\n\n--=--\nController ID 'Rest Pad'\n--=--\n\n"
            "Controller 0 Disconnected\n"
            "Controller 0 Connected 'Other Pad'\n");
}

TEST(Pads, InversionMakesUpReadAsUp) {
  // A pad that reports up as positive, pushed up.
  for (int invert : {1, 0}) {
    SCOPED_TRACE(invert);
    // ThisGame's queries read the global ASys, so this test uses it instead of a local instance.
    // The reset in each round takes the pad back to not ready and keeps the first round's values
    // out of the second.
    ResetInput(ASys);
    ThisGame.KeyDefaults();
    ThisGame.MixJoy = 1;
    DeviceSnapshot s;
    PlugPad(s, 0);
    // This poll sees the pad at rest and makes it ready. Without it the 0.9 set next would be
    // off-centre from the start, and the pad would stay silent.
    ASys.ApplyDevices(s, invert);
    s.pads[0].axes[1] = 0.9f;
    s.pads[0].axes[3] = 0.7f;
    ASys.ApplyDevices(s, invert);
    // Inside the game, negative Y means up. A raw 0.9 becomes -0.9 with inversion, so Joy(0), the
    // up half, gives 0.9 and Joy(2), the down half, gives 0. Each half is reported as a positive
    // amount.
    const float sign = invert ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(ASys.Joy[0][51], sign * 0.9f);
    EXPECT_FLOAT_EQ(ASys.Joy[0][53], sign * 0.7f);
    EXPECT_FLOAT_EQ(ThisGame.StickY(), sign * 0.9f);
    EXPECT_FLOAT_EQ(ThisGame.Joy(0), invert ? 0.9f : 0.0f);  // up
    EXPECT_FLOAT_EQ(ThisGame.Joy(2), invert ? 0.0f : 0.9f);  // down
    EXPECT_FLOAT_EQ(ThisGame.Joy(4), invert ? 0.7f : 0.0f);  // right stick up
    EXPECT_EQ(ThisGame.PlayKey(0), invert ? 1 : 0);
  }
}

// Checks the conversion from GLFW's gamepad layout on its own first, then sends its result through
// a poll, so that the sign flip in the conversion and the one in the poll are proved to work
// together.
TEST(Pads, GamepadIsPresentedInTheFrameworkLayout) {
  unsigned char buttons[15] = {};
  float axes[6] = {};
  buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
  buttons[GLFW_GAMEPAD_BUTTON_BACK] = GLFW_PRESS;
  buttons[GLFW_GAMEPAD_BUTTON_LEFT_THUMB] = GLFW_PRESS;
  buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] = GLFW_PRESS;
  buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
  buttons[GLFW_GAMEPAD_BUTTON_GUIDE] = GLFW_PRESS;
  axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.5f;
  axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -1.0f;  // GLFW: pushed up
  axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 0.4f;  // GLFW: pushed down
  axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
  axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f;
  PadSnapshot pad;
  GamepadToPad(buttons, axes, pad);

  std::set<int> pressed;
  for (int b = 0; b < pad.buttonCount; b++)
    if (pad.buttons[b]) pressed.insert(b);
  // The slots are not GLFW's own numbers, which for these six buttons would be 0, 6, 8, 9, 11 and
  // 14. The set shows which slots are filled, not which button fills which; A and Back are
  // confirmed by the queries at the end.
  EXPECT_EQ(pressed, (std::set<int>{0, 6, 8, 10, 13, 14}));
  ASSERT_EQ(pad.axisCount, 6);
  // Both Y axes change sign: -1.0 becomes 1.0 and 0.4 becomes -0.4. X axes and triggers pass
  // unchanged, so a released trigger still reads -1.
  const float expect[6] = {0.5f, 1.0f, 0, -0.4f, -1.0f, 1.0f};  // Y positive for up
  for (int a = 0; a < 6; a++) EXPECT_FLOAT_EQ(pad.axes[a], expect[a]) << "axis " << a;

  // With the default inversion, such a pad pushed up reads as up.
  ResetInput(ASys);
  ThisGame.KeyDefaults();
  ThisGame.MixJoy = 1;
  DeviceSnapshot s;
  // A plain pad at rest goes in first to make slot 1 ready. The converted pad is deflected from
  // the outset and would otherwise be ignored.
  PlugPad(s, 1);
  ASys.ApplyDevices(s, 1);
  s.pads[1] = pad;
  // Copying the converted pad replaces the whole record, its present flag included, so the flag
  // has to be set after the copy.
  s.pads[1].present = 1;
  ASys.ApplyDevices(s, 1);
  EXPECT_FLOAT_EQ(ThisGame.Joy(0), 1.0f);
  EXPECT_FLOAT_EQ(ThisGame.Joy(10), 1.0f);  // A is button 1
  EXPECT_EQ(ThisGame.PlayKey(99), 1);       // Back cancels
}

// Feeds counts and a name that do not fit: 1000 axes, -7 buttons and a name without a terminating
// zero. The log must show exactly 128 characters between the quotes, and the pad must still count.
TEST(Pads, OversizedAndUnterminatedSnapshotsStayInBounds) {
  auto sys = MakeSys();
  DeviceSnapshot s;
  PlugPad(s, 3);
  s.pads[3].axisCount = 1000;
  s.pads[3].buttonCount = -7;
  std::memset(s.pads[3].name, 'x', sizeof(s.pads[3].name));
  LogLines logged;
  sys->ApplyDevices(s, 1);
  const std::string out = logged.text();
  EXPECT_NE(out.find("Controller ID '" + std::string(128, 'x') + "'"), std::string::npos);
  EXPECT_EQ(sys->PadCounts(3), 1);
  // Axes run from element 50 to 94, that is 45 of them, so element 95 is the first one past the
  // axes and must stay untouched by the claimed 1000.
  EXPECT_EQ(sys->Joy[3][95], 0);
}

// ------------------------------------------------------------------ queries
class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInput(ASys);
    ThisGame.MixJoy = 1;
  }
};

TEST_F(Queries, PlayKeyPadFallbacks) {
  // Each row sets one pad element and names the action that must see it. Stick limits are strict:
  // -0.6 on element 51 counts as up, -0.5 does not. The last two rows must give 0: action 1 does
  // not react to button 0, and action 98 listens to button 7 instead.
  const struct {
    int index, element;
    float value;
    int expect;
  } cases[] = {
      {0, 10, 1, 1},     {0, 51, -0.6f, 1}, {0, 51, -0.5f, 0}, {3, 13, 1, 1},
      {3, 50, -0.6f, 1}, {5, 11, 1, 1},     {5, 50, 0.6f, 1},  {8, 12, 1, 1},
      {8, 51, 0.6f, 1},  {10, 0, 1, 1},     {12, 2, 1, 1},     {15, 5, 1, 1},
      {98, 7, 1, 1},     {99, 6, 1, 1},     {1, 0, 1, 0},      {98, 0, 1, 0},
  };
  for (const auto& c : cases) {
    // Wipes all pads so that the previous row's element cannot answer for this one. This also
    // clears the present and ready flags, so the counting pad has to be set up afterwards.
    for (int j = 0; j < 4; j++) std::memset(ASys.Joy[j], 0, sizeof(ASys.Joy[j]));
    CountingPad(ASys, 3);  // any counting pad will do
    ASys.Joy[3][c.element] = c.value;
    EXPECT_EQ(ThisGame.PlayKey(c.index), c.expect)
        << "index " << c.index << " element " << c.element << " = " << c.value;
    EXPECT_EQ(ThisGame.PlayKeyAll(c.index), c.expect);
    ThisGame.MixJoy = 0;
    EXPECT_EQ(ThisGame.PlayKey(c.index), 0);
    // Mixing must be back on before the next check, or its 0 would prove nothing about the ready
    // flag.
    ThisGame.MixJoy = 1;
    ASys.Joy[3][98] = 0;  // not ready: ignored
    EXPECT_EQ(ThisGame.PlayKey(c.index), 0);
  }
  // No pad counts any more at this point, so the 1 can come only from the button table.
  ASys.Button[98] = 1;
  EXPECT_EQ(ThisGame.PlayKey(98), 1);
}

// StickX and StickY add up the counting pads: 0.5 + 0.25 = 0.75. Pad 1 is pushed to 1 but is not
// ready; if it were included the sum would be 1.75. JoyAxis and JoyDown look at a single pad
// instead, pad 0 when none is given, and JoyDown turns the 0.6 into a plain 1.
TEST_F(Queries, SticksSumCountingPads) {
  CountingPad(ASys, 0);
  CountingPad(ASys, 2);
  ASys.Joy[0][50] = 0.5f;
  ASys.Joy[2][50] = 0.25f;
  ASys.Joy[2][51] = -0.75f;
  ASys.Joy[1][50] = 1;  // present but not ready
  ASys.Joy[1][99] = 1;
  EXPECT_FLOAT_EQ(ThisGame.StickX(), 0.75f);
  EXPECT_FLOAT_EQ(ThisGame.StickY(), -0.75f);
  EXPECT_FLOAT_EQ(ThisGame.JoyAxis(0), 0.5f);
  EXPECT_FLOAT_EQ(ThisGame.JoyAxis(1, 2), -0.75f);
  EXPECT_FLOAT_EQ(ThisGame.JoyAxis(0, 1), 0);
  ASys.Joy[2][4] = 0.6f;
  EXPECT_EQ(ThisGame.JoyDown(4, 2), 1);
  EXPECT_EQ(ThisGame.JoyDown(4), 0);
}

// Fills the tables with ones first, so a query that reads a neighbouring element gives 1 and fails
// instead of passing by luck. The loop stops at 98 to leave the two flags as CountingPad set them.
TEST_F(Queries, OutOfRangeIndicesGiveZero) {
  for (int j = 0; j < 4; j++) {
    CountingPad(ASys, j);
    for (int e = 0; e < 98; e++) ASys.Joy[j][e] = 1;
  }
  for (int p = 0; p < kPointers; p++)
    for (int f = 0; f < kPointerFields; f++) ASys.Touch[p][f] = 1;
  for (int k = 0; k < kButtons; k++) ASys.Button[k] = 1;
  // Some of these indices would still land inside the table: JoyAxis(45) is element 95 and
  // JoyAxis(-1) is element 49, both holding 1 here. The axis number itself must be checked, not
  // just the final element.
  const std::pair<const char*, std::function<float()>> cases[] = {
      {"PlayKey(-1)", [] { return ThisGame.PlayKey(-1); }},
      {"PlayKey(128)", [] { return ThisGame.PlayKey(128); }},
      {"PlayKey(INT_MIN)", [] { return ThisGame.PlayKey(INT_MIN); }},
      {"IsBut(128)", [] { return ASys.IsBut(128); }},
      {"IsBut(-1)", [] { return ASys.IsBut(-1); }},
      {"JoyDown(100)", [] { return ThisGame.JoyDown(100); }},
      {"JoyDown(-1)", [] { return ThisGame.JoyDown(-1); }},
      {"JoyDown(0, 4)", [] { return ThisGame.JoyDown(0, 4); }},
      {"JoyDown(0, -1)", [] { return ThisGame.JoyDown(0, -1); }},
      {"JoyAxis(45)", [] { return ThisGame.JoyAxis(45); }},
      {"JoyAxis(-1)", [] { return ThisGame.JoyAxis(-1); }},
      {"JoyAxis(0, 4)", [] { return ThisGame.JoyAxis(0, 4); }},
      {"MouseX(10)", [] { return ThisGame.MouseX(10); }},
      {"MouseY(-1)", [] { return ThisGame.MouseY(-1); }},
      {"MouseDown(10)", [] { return ThisGame.MouseDown(10); }},
      {"MouseDown_Alt(-1)", [] { return ThisGame.MouseDown_Alt(-1); }},
      {"MouseHeld(INT_MAX)", [] { return ThisGame.MouseHeld(INT_MAX); }},
      {"TouchX(10)", [] { return ThisGame.TouchX(10); }},
      {"TouchHeld(-3)", [] { return ThisGame.TouchHeld(-3); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second(), 0) << c.first;
  // The same queries in range see the values.
  EXPECT_EQ(ThisGame.JoyDown(97, 3), 1);
  EXPECT_EQ(ThisGame.JoyAxis(44, 3), 1);
  EXPECT_EQ(ThisGame.MouseHeld(9), 1);
}

// MouseIn answers with the pointer's number plus one, or 0 for none, so pointer 3 gives 4. A
// pointer at exactly (0, 0) counts as absent, even when the box covers that point.
TEST_F(Queries, MouseInBoundsAndOrigin) {
  float* t = ASys.Touch[0];
  t[1] = 0;
  t[2] = 0;
  EXPECT_EQ(ThisGame.MouseIn(-10, -10, 20, 20), 0);  // the origin is no pointer
  EXPECT_EQ(ThisGame.MouseIn_Radius(0, 0, 5), 0);
  t[1] = 100;
  t[2] = 50;
  // All edges belong to the box. With the pointer at (100, 50), a box from (90, 40) sized 10x10
  // ends exactly there and hits; at 9.5 wide it ends at 99.5 and misses.
  const struct {
    float x, y, w, h;
    int expect;
  } boxes[] = {
      {100, 50, 0, 0, 1},      {90, 40, 10, 10, 1},   {80, 40, 20, 10, 1},
      {100.5f, 50, 10, 10, 0}, {90, 40, 9.5f, 10, 0}, {90, 40, 10, 9.5f, 0},
  };
  for (const auto& b : boxes)
    EXPECT_EQ(ThisGame.MouseIn(b.x, b.y, b.w, b.h), b.expect)
        << b.x << "," << b.y << " " << b.w << "x" << b.h;
  // The centred form reaches half the size each way: around 100 it covers 95 to 105, around 106 it
  // starts at 101 and misses.
  EXPECT_EQ(ThisGame.MouseIn_Centered(100, 50, 10, 10), 1);
  EXPECT_EQ(ThisGame.MouseIn_Centered(106, 50, 10, 10), 0);
  EXPECT_EQ(ThisGame.MouseIn_Radius(103, 54, 5), 1);  // distance exactly 5
  EXPECT_EQ(ThisGame.MouseIn_Radius(103, 54, 4.9f), 0);
  t[1] = 0;
  t[2] = 5;  // on the left edge but not the origin
  EXPECT_EQ(ThisGame.MouseIn(0, 0, 10, 10), 1);
  // Another pointer record is found by its number.
  t[2] = 0;
  ASys.Touch[3][1] = 200;
  ASys.Touch[3][2] = 200;
  EXPECT_EQ(ThisGame.MouseIn(190, 190, 20, 20), 4);
  EXPECT_EQ(ThisGame.mdall(), 0);
  ASys.Touch[3][5] = 1;
  EXPECT_EQ(ThisGame.mdall(), 1);
}

// The hit area is the sprite size times the size factor, centred on the given point. At factor 1 a
// 32-unit sprite reaches 16 each way, so x = 115 hits and 120 misses; at factor 2 it reaches 32
// and 120 hits.
TEST_F(Queries, ButtonNeedsThePointerOnItAndPressed) {
  ASys.iSpriteSize[7] = 32;
  ASys.DrawSet[11] = 1 / ViewScale;  // size factor 1
  float* t = ASys.Touch[0];
  t[1] = 115;
  t[2] = 100;
  EXPECT_EQ(ThisGame.MouseIn_Centered(100, 100, 32, 32), 1);
  EXPECT_EQ(ThisGame.Button(7, 100, 100, 0), 0);  // not pressed
  t[5] = 1;
  EXPECT_EQ(ThisGame.Button(7, 100, 100, 0), 1);
  t[1] = 120;  // outside the 32-unit sprite
  EXPECT_EQ(ThisGame.Button(7, 100, 100, 0), 0);
  ASys.DrawSet[11] = 2 / ViewScale;  // twice the size
  EXPECT_EQ(ThisGame.Button(7, 100, 100, 0), 1);
  // Sprite numbers 100 and -1 must give 0 although the pointer is still pressed at the spot where
  // sprite 7 has just been hit.
  EXPECT_EQ(ThisGame.Button(100, 100, 100, 0), 0);
  EXPECT_EQ(ThisGame.Button(-1, 100, 100, 0), 0);
}

// ------------------------------------------------------------------ the poll
class Poll : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInput(ASys);
    ASys.FeedDevices = &feed;
    ThisGame.GameNum = 550;
    ThisGame.GameBreak = 0;
    ThisGame.DebugMode = 0;
    DebugToggle = 0;
  }
  DeviceSnapshot feed;
};

TEST_F(Poll, F1FlipsStatisticsOncePerPress) {
  // F1 is held for three polls, released, then pressed again. The mode turns on at the first poll,
  // stays on through the hold and the release, and turns off only at the second press.
  const int f1[] = {1, 1, 1, 0, 1, 0, 0};
  const int mode[] = {1, 1, 1, 1, 0, 0, 0};
  for (int i = 0; i < 7; i++) {
    feed.keys[GLFW_KEY_F1] = f1[i];
    ThisGame.PollInput(1);
    EXPECT_EQ(ThisGame.DebugMode, mode[i]) << "poll " << i;
  }
}

TEST_F(Poll, QuitFocusAndScreenshotName) {
  // The temporary home must exist before the poll, because the poll builds the screenshot name
  // from the home path.
  TempHome home;
  feed.focused = 1;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.Active, 1);
  EXPECT_EQ(ThisGame.GameBreak, 0);
  // home/Screenshot_550_<year-month-day_hour-minute-second>.png, as 2026-03-05_09-07-03
  const std::string name = ASys.ScreenshotName;
  const std::string head = home.path() + "/Screenshot_550_";
  ASSERT_EQ(name.compare(0, head.size(), head), 0) << name;
  // The stamp has 19 characters, 10 for the date, 1 separator and 8 for the time, plus 4 for the
  // extension. A fixed length means single digits are padded with zero. The check is an ASSERT
  // because the code below cuts and indexes the name by position.
  ASSERT_EQ(name.size(), head.size() + 19 + 4) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".png");
  const std::string stamp = name.substr(head.size(), 19);
  for (int k = 0; k < 19; k++) {
    // Gives the separator expected at position k, or 0 where a digit belongs.
    const char sep = k == 10 ? '_' : (k == 4 || k == 7 || k == 13 || k == 16) ? '-' : 0;
    if (sep)
      EXPECT_EQ(stamp[k], sep) << name;
    else
      EXPECT_TRUE(isdigit((unsigned char)stamp[k])) << name;
  }

  feed.focused = 0;
  feed.keys[GLFW_KEY_F4] = 1;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.Active, -1);
  EXPECT_EQ(ThisGame.GameBreak, 1);
}

// The action values must be refreshed after the devices are read within the same poll. If they
// were refreshed before, Enter would show up in Joy(10) one poll late.
TEST_F(Poll, EndsWithFreshActionValues) {
  ThisGame.KeyDefaults();
  feed.keys[GLFW_KEY_ENTER] = 1;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.Joy(10), 1.0f);
  EXPECT_EQ(ThisGame.PlayKey(10), 1);
  EXPECT_EQ(ThisGame.PlayKey(98), 1);
  EXPECT_EQ(ThisGame.GetKey(), GLFW_KEY_ENTER);  // capture reads the same snapshot
}

// Counts polls in a live counter and publishes the total once 1000 ms have passed since UpdateSec.
// The poll that ends the second is itself included, hence 6 and not 5, and the live counter
// restarts from 0.
TEST_F(Poll, CountsUpdatesPerSecond) {
  FakeClock clock(50000);
  // With a start time of 0, the game's time equals the fake clock, so UpdateSec can be compared
  // with clock values directly.
  GameStartTime = 0;
  ThisGame.UpdateSec = 50000;
  UpdateCountLive = 0;
  for (int i = 0; i < 5; i++) {
    ThisGame.PollInput(1);
    clock.Advance(200);
  }
  EXPECT_EQ(UpdateCountLive, 5);  // 50000..50800: the second is not over
  ThisGame.PollInput(1);          // at 51000
  EXPECT_EQ(ThisGame.UpdateCount, 6);
  EXPECT_EQ(ThisGame.UpdateSec, 51000);
  EXPECT_EQ(UpdateCountLive, 0);
  clock.Set(40000);  // a clock far behind starts a new count too
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.UpdateCount, 1);
  EXPECT_EQ(ThisGame.UpdateSec, 40000);
}

}  // namespace
