// The sixteen actions: the binding table, action values, capture and names.
#include <algorithm>
#include <climits>
#include <vector>

#include "input_support.h"

namespace {

// Live bindings of action a, oldest first, holes included as 0, from the
// first non-empty slot on.
std::vector<int> Live(const TavikSys& sys, int a) {
  std::vector<int> out;
  // An action's list fills slots 48 to 63 with the newest in 63, so walking upwards gives the
  // oldest first. An action with no bindings runs s to 64 and returns an empty list.
  int s = 48;
  while (s < 64 && sys.redef[s][a] == 0) s++;
  for (; s < 64; s++) out.push_back(sys.redef[s][a]);
  return out;
}

class Bindings : public ::testing::Test {
 protected:
  // Each test starts from the default table with no input held; tests that need an empty table
  // flush it themselves.
  void SetUp() override {
    ResetInput(ASys);
    ThisGame.KeyDefaults();
  }
};

TEST_F(Bindings, DefaultsFillEachActionOldestFirst) {
  // The outer index is the action. Pad codes are 500 plus 100 for each pad plus the input's
  // number, so 510 and 610 are the same button on the first and second pad. Actions 4 to 7 have no
  // default bindings.
  const std::vector<std::vector<int>> expected = {
      {265, 328, 87, 510, 610, 710, 810},
      {262, 326, 68, 511, 611, 711, 811},
      {264, 325, 83, 512, 612, 712, 812},
      {263, 324, 65, 513, 613, 713, 813},
      {},
      {},
      {},
      {},
      {256, 507, 607, 707, 807},
      {259, 506, 606, 706, 806},
      {90, 75, 32, 257, 335, 500, 600, 700, 800},
      {88, 76, 341, 345, 501, 601, 701, 801},
      {67, 74, 342, 346, 502, 602, 702, 802},
      {86, 73, 340, 344, 503, 603, 703, 803},
      {66, 85, 504, 604, 704, 804},
      {78, 79, 505, 605, 705, 805},
  };
  // Action 0 has seven bindings, so they must lie in slots 57 to 63 and slots 0 to 56 must be 0.
  for (int a = 0; a < 16; a++) {
    EXPECT_EQ(Live(ASys, a), expected[a]) << "action " << a;
    // The newest sits in slot 63; nothing below the list, nothing in 0..47.
    for (int s = 0; s < 64 - (int)expected[a].size(); s++) EXPECT_EQ(ASys.redef[s][a], 0);
  }
}

TEST_F(Bindings, KeyOfAnotherActionMovesAndLeavesAHole) {
  ThisGame.SetKey(10, GLFW_KEY_A);
  // The key sat in slot 59 of action 3. That slot becomes 0 and the others stay where they are;
  // the list does not close up.
  EXPECT_EQ(Live(ASys, 3), (std::vector<int>{263, 324, 0, 513, 613, 713, 813}));
  EXPECT_EQ(ThisGame.KeyValue(10, 63), GLFW_KEY_A);
  EXPECT_EQ(ThisGame.KeyValue(10, 62), 800);

  ASys.Devices.keys[GLFW_KEY_A] = 1;
  // PollRedef turns the raw key states into action values, so it has to run before Joy can show
  // the change.
  ASys.PollRedef();
  EXPECT_EQ(ThisGame.Joy(3), 0.0f);
  EXPECT_EQ(ThisGame.Joy(10), 1.0f);
}

TEST_F(Bindings, RebindingOwnKeyMovesItToNewest) {
  ThisGame.SetKey(0, GLFW_KEY_W);
  // The old place becomes a hole and the key is added at the end, so the list grows from seven
  // entries to eight.
  EXPECT_EQ(Live(ASys, 0), (std::vector<int>{265, 328, 0, 510, 610, 710, 810, GLFW_KEY_W}));
}

TEST_F(Bindings, PadBindingReplacesSamePadOnly) {
  // Code 502 is a button of the first pad, so it displaces 500, this action's binding on that pad,
  // while the keys and the other pads' codes stay.
  ThisGame.SetKey(10, 502);
  const std::vector<int> live = Live(ASys, 10);
  EXPECT_EQ(live.back(), 502);
  auto has = [&](int c) { return std::find(live.begin(), live.end(), c) != live.end(); };
  EXPECT_FALSE(has(500));
  EXPECT_TRUE(has(600));
  EXPECT_TRUE(has(700));
  EXPECT_TRUE(has(800));
  EXPECT_TRUE(has(90));
  // 502 left button 3's list.
  EXPECT_EQ(Live(ASys, 12), (std::vector<int>{67, 74, 342, 346, 0, 602, 702, 802}));
}

TEST_F(Bindings, SeventeenthBindingDropsTheOldest) {
  ThisGame.FlushKeys();
  // Codes 65 to 81 go into sixteen slots, so the first one, 65, is pushed out and 66 to 81 remain.
  for (int i = 0; i < 17; i++) ThisGame.SetKey(5, 65 + i);
  std::vector<int> expected;
  for (int i = 1; i < 17; i++) expected.push_back(65 + i);
  EXPECT_EQ(Live(ASys, 5), expected);
}

TEST_F(Bindings, ReplayingTheStoredTableRebuildsIt) {
  // These three changes leave holes in the table, which the replay has to reproduce as well.
  ThisGame.SetKey(10, GLFW_KEY_A);
  ThisGame.SetKey(0, 265);
  ThisGame.SetKey(11, 602);
  int stored[64][16];
  std::memcpy(stored, ASys.redef, sizeof(stored));
  ThisGame.FlushKeys();
  // Each action is replayed from slot 0 upwards, oldest first. The zeros must be passed too: a 0
  // takes a place like any binding, and leaving it out would close the holes.
  for (int a = 0; a < 16; a++)
    for (int s = 0; s < 64; s++) ThisGame.SetKey(a, stored[s][a]);
  EXPECT_EQ(std::memcmp(stored, ASys.redef, sizeof(stored)), 0);
}

// ------------------------------------------------------------------ action values
struct StickCase {
  const char* name;
  float lx, ly, rx, ry;
  bool holdUp;  // the Up key
  // The order is up, right, down, left for the left stick, then the same for the right stick.
  float expect[8];
};

TEST_F(Bindings, SticksAndKeysGiveActionValues) {
  // Negative y is up and negative x is left. Each direction gives its action a positive value, so
  // an x of -0.8 becomes 0.8 for action 3. A deflection of 0.25 is still inside the dead zone and
  // 0.3 is outside.
  const StickCase cases[] = {
      {"half up", 0, -0.5f, 0, 0, false, {0.5f, 0, 0, 0, 0, 0, 0, 0}},
      {"inside the dead zone", 0.2f, -0.25f, 0, 0, false, {0, 0, 0, 0, 0, 0, 0, 0}},
      // Once one axis is out, the other counts even inside the dead zone.
      {"diagonal", 0.2f, -0.3f, 0, 0, false, {0.3f, 0.2f, 0, 0, 0, 0, 0, 0}},
      {"left and down", -0.8f, 0.6f, 0, 0, false, {0, 0, 0.6f, 0.8f, 0, 0, 0, 0}},
      {"right stick", 0, 0, 1.0f, 0.4f, false, {0, 0, 0, 0, 0, 1.0f, 0.4f, 0}},
      {"key beats stick", 0, -0.5f, 0, 0, true, {1.0f, 0, 0, 0, 0, 0, 0, 0}},
  };
  CountingPad(ASys, 1);
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASys.Joy[1][50] = c.lx;
    ASys.Joy[1][51] = c.ly;
    ASys.Joy[1][52] = c.rx;
    ASys.Joy[1][53] = c.ry;
    ASys.Devices.keys[GLFW_KEY_UP] = c.holdUp;
    ASys.PollRedef();
    for (int a = 0; a < 8; a++) EXPECT_FLOAT_EQ(ThisGame.Joy(a), c.expect[a]) << "action " << a;
  }
}

TEST_F(Bindings, PadThatDoesNotCountGivesNothing) {
  CountingPad(ASys, 0);
  // Entry 98 must be set for a pad to count. The stick and button below would otherwise give
  // actions 0 and 10 a value.
  ASys.Joy[0][98] = 0;  // present, never seen at rest
  ASys.Joy[0][51] = -1;
  ASys.Joy[0][0] = 1;
  ASys.PollRedef();
  EXPECT_EQ(ThisGame.Joy(0), 0.0f);
  EXPECT_EQ(ThisGame.Joy(10), 0.0f);
}

TEST_F(Bindings, AxisBindingCountsOnlyAtFullDeflection) {
  // 554 is 500 for the first pad plus entry 54, the axis set in the loop below.
  ThisGame.SetKey(12, 554);  // pad 1, axis 4 (a trigger)
  CountingPad(ASys, 0);
  // Each pair is the axis position and the expected value: even 0.99 gives 0, and a full
  // deflection keeps its sign.
  const float values[][2] = {{0.6f, 0}, {0.99f, 0}, {1.0f, 1.0f}, {-1.0f, -1.0f}};
  for (const auto& v : values) {
    ASys.Joy[0][54] = v[0];
    ASys.PollRedef();
    EXPECT_EQ(ThisGame.Joy(12), v[1]) << "axis at " << v[0];
  }
}

// Codes a settings file may hold but no key or pad produces.
TEST_F(Bindings, CodesNoDeviceProducesAreIgnoredAndUnnamed) {
  const int codes[] = {-5, -550, INT_MIN, 350, 400, 499, 950, 999, 1000, 1200, 100000, INT_MAX};
  ThisGame.FlushKeys();
  int s = 48;
  // The codes are written straight into slots 48 to 59, bypassing SetKey, so that PollRedef meets
  // them whatever SetKey would do with them.
  for (int c : codes) ASys.redef[s++][10] = c;
  for (int k = 0; k < kKeyCodes; k++) ASys.Devices.keys[k] = 1;
  for (int j = 0; j < 4; j++) {
    CountingPad(ASys, j);
    // Everything is pressed, so a code wrongly matched to some input would show up as a value. The
    // loop stops before entry 98, which marks the pad as counting.
    for (int e = 0; e < 98; e++) ASys.Joy[j][e] = 1;
  }
  ASys.PollRedef();
  EXPECT_EQ(ThisGame.Joy(10), 0.0f);
  for (int c : codes) EXPECT_EQ(ThisGame.KeyName(c), "N/A") << c;
}

TEST_F(Bindings, OutOfRangeActionsAndSlotsTouchNothing) {
  int before[64][16];
  std::memcpy(before, ASys.redef, sizeof(before));
  ThisGame.SetKey(-1, GLFW_KEY_A);
  ThisGame.SetKey(16, GLFW_KEY_A);
  ThisGame.SetKey(INT_MAX, 500);
  EXPECT_EQ(std::memcmp(before, ASys.redef, sizeof(before)), 0);
  EXPECT_EQ(ThisGame.KeyValue(-1, 63), 0);
  EXPECT_EQ(ThisGame.KeyValue(16, 63), 0);
  EXPECT_EQ(ThisGame.KeyValue(0, 64), 0);
  EXPECT_EQ(ThisGame.KeyValue(0, -1), 0);
  // A non-zero first entry makes the checks below meaningful: an index pulled back to 0 would read
  // 1 instead of 0.
  ASys.Keyv[0][0] = 1;
  EXPECT_EQ(ASys.vKey(16), 0.0f);
  EXPECT_EQ(ASys.vKey(-1), 0.0f);
  EXPECT_EQ(ASys.vKey(0, 8), 0.0f);
  EXPECT_EQ(ASys.vKey(0, -1), 0.0f);
  EXPECT_EQ(ThisGame.Joy(16), 0.0f);
  EXPECT_EQ(ThisGame.Joy(-1), 0.0f);
}

// ------------------------------------------------------------------ capture
TEST_F(Bindings, HeldKeyIsCapturedOnlyAfterReleaseAndPress) {
  ASys.Devices.keys[GLFW_KEY_G] = 1;
  EXPECT_EQ(ThisGame.GetKey(), GLFW_KEY_G);  // not locked: reported at once
  // Locks every code. A code is released only when GetKey itself sees it up, so the call made
  // while the key is up is a needed step, not just a check.
  ThisGame.LockForGet();
  EXPECT_EQ(ThisGame.GetKey(), -1);
  EXPECT_EQ(ThisGame.GetKey(), -1);  // still held
  ASys.Devices.keys[GLFW_KEY_G] = 0;
  EXPECT_EQ(ThisGame.GetKey(), -1);
  ASys.Devices.keys[GLFW_KEY_G] = 1;
  EXPECT_EQ(ThisGame.GetKey(), GLFW_KEY_G);
}

TEST_F(Bindings, PadButtonsAreCapturedAxesNever) {
  CountingPad(ASys, 2);
  ASys.Joy[2][3] = 1;
  ThisGame.LockForGet();
  EXPECT_EQ(ThisGame.GetKey(), -1);
  ASys.Joy[2][3] = 0;
  EXPECT_EQ(ThisGame.GetKey(), -1);
  ASys.Joy[2][3] = 1;
  // 703 is 500 plus 200 for the third pad plus button 3.
  EXPECT_EQ(ThisGame.GetKey(), 703);
  ASys.Joy[2][3] = 0;
  ASys.Joy[2][50] = 1;  // a stick pushed fully
  // Clears the locks, so that the -1 below can only come from axes being left out of capture.
  std::memset(ignorePress, 0, sizeof(ignorePress));
  EXPECT_EQ(ThisGame.GetKey(), -1);
}

TEST_F(Bindings, LockAllCoversEveryCodeAndNoMore) {
  ThisGame.LockForGet();
  // Codes run from 0 to 999; the entries beyond them must stay untouched.
  EXPECT_NE(ignorePress[0], 0);
  EXPECT_NE(ignorePress[999], 0);
  EXPECT_EQ(ignorePress[1000], 0);
  EXPECT_EQ(ignorePress[1023], 0);
}

// ------------------------------------------------------------------ names
TEST_F(Bindings, NamesOfKeysAndPadInputs) {
  // Only the second pad is present. Names count pads from 1 but keep the button number as it is,
  // so 601 is "Joy 2 Button 1", and entries from 50 on are named as axes: 655 is axis 5.
  CountingPad(ASys, 1);
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {257, "[ Return ]"},     {32, "[ Space ]"},
      {39, "[ ' ]"},           {92, "[ \\ ]"},
      {96, "[ ` ]"},           {65, "[ A ]"},
      {161, "[ ??? ]"},        {162, "[ ??? ]"},
      {1, "[ ??? ]"},          {349, "[ ??? ]"},
      {269, "[ End ]"},        {284, "[ Pause ]"},
      {290, "[ F1 ]"},         {314, "[ F25 ]"},
      {320, "[ Num 0 ]"},      {335, "[ Num Enter ]"},
      {336, "[ Num = ]"},      {341, "[ Left Ctrl ]"},
      {348, "[ Menu ]"},       {0, "N/A"},
      {601, "Joy 2 Button 1"}, {649, "Joy 2 Button 49"},
      {655, "Joy 2 Axis 5"},   {501, "N/A"},  // pad 1 absent
  };
  for (const auto& c : cases) EXPECT_EQ(ThisGame.KeyName(c.code), c.name) << c.code;
  ASys.Joy[1][98] = 0;  // unplugged and plugged back, not yet at rest
  EXPECT_EQ(ThisGame.KeyName(601), "N/A");
}

TEST(MenuLocks, LockKeysSetsEveryFlag) {
  // Both tables start at 0, so each 1 found below was set by LockKeys.
  std::memset(ThisGame.KeyLock, 0, sizeof(ThisGame.KeyLock));
  std::memset(ThisGame.TouchLock, 0, sizeof(ThisGame.TouchLock));
  ThisGame.LockKeys();
  for (int i = 0; i < kLocks; i++) {
    EXPECT_EQ(ThisGame.KeyLock[i], 1);
    EXPECT_EQ(ThisGame.TouchLock[i], 1);
  }
}

}  // namespace
