// Input edges, raw keys, the mouse's middle button and wheel, typed text, pads
// coming and going and the developer keys' switch, driven through the poll
// with device snapshots; and the latch that keeps a tap between two polls.
#include <string>
#include <vector>

#include "input_support.h"

namespace {

class Edges : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInput(ASys);
    ASys.FeedDevices = &feed;
    std::memset(ThisGame.PlayKeyWas, 0, sizeof(ThisGame.PlayKeyWas));
    std::memset(ThisGame.JoyWas, 0, sizeof(ThisGame.JoyWas));
    std::memset(ThisGame.PadWas, 0, sizeof(ThisGame.PadWas));
    ThisGame.GameNum = 550;
    ThisGame.KeyDefaults();
  }
  // One poll with key held as given and the presses the window reported.
  void Poll(int key, int held, int presses) {
    feed.keys[key] = (unsigned char)held;
    feed.keyPresses[key] = (unsigned char)presses;
    ThisGame.PollInput(1);
  }
  DeviceSnapshot feed;
};

// What the window reported between two polls, and what each update reads.
TEST_F(Edges, KeyPressesAcrossAndWithinPolls) {
  struct Step {
    int held, presses;  // the snapshot: level (latched) and presses since the last poll
    int wantHeld, wantPressed, wantReleased;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"tap between two polls: held once, then released",
       {{1, 1, 1, 1, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}}},
      {"press held across polls",
       {{1, 1, 1, 1, 0}, {1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 1}}},
      {"release then press in one gap: both edges, still held",
       {{1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 1}}},
      {"two taps in two gaps", {{1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 1}}},
      {"a level alone (no events) still makes edges", {{1, 0, 1, 1, 0}, {0, 0, 0, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInput(ASys);
    ASys.FeedDevices = &feed;
    feed = DeviceSnapshot{};
    for (size_t i = 0; i < c.steps.size(); i++) {
      const Step& st = c.steps[i];
      Poll(kKeyP, st.held, st.presses);
      EXPECT_EQ(ThisGame.KeyHeld(kKeyP), st.wantHeld) << "update " << i;
      EXPECT_EQ(ThisGame.KeyPressed(kKeyP), st.wantPressed) << "update " << i;
      EXPECT_EQ(ThisGame.KeyReleased(kKeyP), st.wantReleased) << "update " << i;
      EXPECT_EQ(ThisGame.KeyPressed(kKeyO), 0);  // no other key moved
    }
  }
}

// The fixed map and the actions follow the same levels: a tap is one press
// of Escape (cancel) and one of the action bound to it.
TEST_F(Edges, FixedMapAndActionsSeeATapOnce) {
  std::vector<int> cancel, start, released;  // Escape: cancel, and the Start action by default
  for (int step = 0; step < 4; step++) {
    const bool tap = step == 0 || step == 2;
    Poll(kKeyEscape, tap, tap);
    cancel.push_back(ThisGame.PlayKeyPressed(kFixedCancel));
    start.push_back(ThisGame.JoyPressed(kActionStart));
    released.push_back(ThisGame.PlayKeyReleased(kFixedCancel) * 10 +
                       ThisGame.JoyReleased(kActionStart));
  }
  EXPECT_EQ(cancel, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(start, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(released, (std::vector<int>{0, 11, 0, 11}));
  // Raw keys pass bindings by: a key bound to nothing still reads.
  Poll(kKeyF7, 1, 1);
  EXPECT_EQ(ThisGame.KeyPressed(kKeyF7), 1);
  EXPECT_EQ(ThisGame.KeyHeld(kKeyF7), 1);
  // Out of range reads nothing.
  for (int k : {-1, kKeyCodes, 100000}) {
    EXPECT_EQ(ThisGame.KeyHeld(k), 0);
    EXPECT_EQ(ThisGame.KeyPressed(k), 0);
    EXPECT_EQ(ThisGame.PlayKeyPressed(k), 0);
    EXPECT_EQ(ThisGame.JoyPressed(k), 0);
  }
}

TEST_F(Edges, AClickBetweenPollsIsSeenAndTheMiddleButtonAndWheelRead) {
  // A click shorter than the gap: down for one update, with its hold count.
  feed.mouse[kMouseLeft] = 1;
  feed.mousePresses[kMouseLeft] = 1;
  feed.wheelY = 2;
  feed.wheelX = -1;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.MouseDown(), 1);
  EXPECT_EQ(ThisGame.MouseHeld(), 1);
  EXPECT_EQ(ThisGame.MousePressed(kMouseLeft), 1);
  EXPECT_EQ(ThisGame.MouseReleased(kMouseLeft), 0);
  EXPECT_EQ(ThisGame.MouseWheelY(), 2.0f);
  EXPECT_EQ(ThisGame.MouseWheelX(), -1.0f);

  feed = DeviceSnapshot{};
  feed.mouse[kMouseMiddle] = 1;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.MouseDown(), 0);
  EXPECT_EQ(ThisGame.MouseReleased(kMouseLeft), 1);
  EXPECT_EQ(ThisGame.MouseDown_Middle(), 1);
  EXPECT_EQ(ThisGame.MousePressed(kMouseMiddle), 1);
  EXPECT_EQ(ThisGame.MouseWheelY(), 0.0f);  // steps of this update only
  EXPECT_EQ(ThisGame.MousePressed(-1), 0);
  EXPECT_EQ(ThisGame.MousePressed(kMouseButtons), 0);
}

TEST_F(Edges, TypedTextIsThisUpdatesOnly) {
  snprintf(feed.text, sizeof(feed.text), "%s", "h\xc3\xa9!");
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.TypedText(), "h\xc3\xa9!");
  feed.text[0] = 0;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.TypedText(), "");
  // A snapshot without an end stays inside its buffer.
  std::memset(feed.text, 'x', sizeof(feed.text));
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.TypedText().size(), (size_t)kTextBytes - 1);
}

TEST_F(Edges, PadButtonsHaveEdgesAndAPadThatGoesReadsReleased) {
  LogLines logged;
  PlugPad(feed, 1, "Edge Pad");
  ThisGame.PollInput(1);  // at rest: ready
  EXPECT_EQ(ThisGame.PadConnected(1), 1);
  EXPECT_EQ(ThisGame.PadName(1), "Edge Pad");
  EXPECT_EQ(ThisGame.PadConnected(0), 0);
  EXPECT_EQ(ThisGame.PadName(0), "");

  feed.pads[1].buttons[kPadA] = 1;
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.PadPressed(kPadA, 1), 1);
  EXPECT_EQ(ThisGame.PadPressed(kPadA), 0);  // pad 0 is not there
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.PadPressed(kPadA, 1), 0);
  EXPECT_EQ(ThisGame.JoyDown(kPadA, 1), 1);

  feed.pads[1].present = 0;  // pulled out while A is held
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.PadConnected(1), 0);
  EXPECT_EQ(ThisGame.PadReleased(kPadA, 1), 1);
  EXPECT_EQ(ThisGame.JoyDown(kPadA, 1), 0);
  EXPECT_EQ(ASys.Joy[1][kPadA], 0);  // not stuck for when it comes back
  ThisGame.PollInput(1);
  EXPECT_EQ(ThisGame.PadReleased(kPadA, 1), 0);
  const std::string out = logged.text();
  EXPECT_NE(out.find("Controller 1 Connected 'Edge Pad'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Controller 1 Disconnected\n"), std::string::npos) << out;
  EXPECT_LT(out.find("Connected"), out.find("Disconnected"));
}

TEST_F(Edges, DeveloperKeysCanBeSwitchedOff) {
  feed.monitorW = 1920;
  feed.monitorH = 1080;
  for (int on : {1, 0}) {
    SCOPED_TRACE(on ? "on" : "off");
    ThisGame.DeveloperKeys(on);
    feed.keys[kKeyF9] = 1;
    ThisGame.PollInput(1);
    EXPECT_EQ(Wireframe, on);
    EXPECT_EQ(ASys.Button[kFixedWireframe], on);
    feed.keys[kKeyF9] = 0;
    // Shapes are asked for in ApplyDevices; the window change waits for PollInputB.
    feed.keys[kKeyQ] = feed.keys[kKey1] = 1;
    ASys.ApplyDevices(feed, 1);
    EXPECT_EQ(ASys.WantShapeW > 0, on == 1);
    feed.keys[kKeyQ] = feed.keys[kKey1] = 0;
    // The player's keys are not developer keys.
    feed.keys[kKeyF10] = 1;
    ASys.ApplyDevices(feed, 1);
    EXPECT_EQ(ASys.Button[kFixedScreenshot], 1);
    feed.keys[kKeyF10] = 0;
  }
  ThisGame.DeveloperKeys(1);
}

// The real window's half: a press the window reported since the last poll
// reads held in the next poll even when the key is up again, once.
TEST(InputLatch, PressesReportedBetweenPollsReadHeldOnce) {
  ASSERT_TRUE(StartPlatform());
  ASys.FeedDevices = nullptr;
  DeviceSnapshot s;
  ASys.ReadDevices(s);  // whatever was pending is taken
  KeyPressEvents[kKeyP] = 1;
  MousePressEvents[kMouseRight] = 2;
  WheelEventsY = 3;
  snprintf(TextEvents, sizeof(TextEvents), "%s", "ok");
  TextEventsLength = 2;
  ASys.ReadDevices(s);
  EXPECT_EQ(s.keys[kKeyP], 1);
  EXPECT_EQ(s.keyPresses[kKeyP], 1);
  EXPECT_EQ(s.mouse[kMouseRight], 1);
  EXPECT_EQ(s.mousePresses[kMouseRight], 2);
  EXPECT_EQ(s.wheelY, 3.0f);
  EXPECT_STREQ(s.text, "ok");
  ASys.ReadDevices(s);  // taken: the key is up, nothing more was reported
  EXPECT_EQ(s.keys[kKeyP], 0);
  EXPECT_EQ(s.keyPresses[kKeyP], 0);
  EXPECT_EQ(s.mouse[kMouseRight], 0);
  EXPECT_EQ(s.wheelY, 0.0f);
  EXPECT_STREQ(s.text, "");
}

TEST(InputLatch, ClipboardRoundTripsAndCursorModeSticks) {
  ASSERT_TRUE(StartPlatform());
  ThisGame.SetClipboard("caf\xc3\xa9 \xe2\x9c\x93");
  EXPECT_EQ(ThisGame.GetClipboard(), "caf\xc3\xa9 \xe2\x9c\x93");
  for (int mode : {kCursorHidden, kCursorCaptured, kCursorNormal}) {
    ThisGame.SetCursorMode(mode);
    EXPECT_EQ(ASys.CursorMode, mode);
  }
  ThisGame.SetCursorMode(99);  // unknown: the normal cursor
  EXPECT_EQ(ASys.CursorMode, kCursorNormal);
}

}  // namespace
