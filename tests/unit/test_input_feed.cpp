// The test seam of input, as a game's tests use it: what the Feed calls give
// is what the next poll reads, by the poll's rules (levels, edges, pads seen at
// rest, events of one poll), the mouse in virtual units through the window's
// scale, or placed directly when there is no window; and the poll goes back
// to the devices when feeding stops.
#include <string>
#include <vector>

#include "input_support.h"
#include "recording.h"

namespace {

class Fed : public ::testing::Test {
 protected:
  MyGame& g = ThisGame;
  void SetUp() override {
    ResetInput(ASys);
    g.FlushKeys();
    g.KeyDefaults();
    g.FeedInput();
  }
  void Poll() { g.PollInput(0); }
};

TEST_F(Fed, KeysAndButtonsReadAsTheirLevelsWithTheirEdges) {
  std::vector<int> held, pressed, released, fire;
  for (int level : {1, 1, 0, 1}) {
    g.FeedKey(kKeyZ, level);  // button 1 of the fixed map, and of the default bindings
    g.FeedMouseButton(kMouseMiddle, level);
    Poll();
    held.push_back(g.KeyHeld(kKeyZ) * 10 + g.MouseDown_Middle());
    pressed.push_back(g.KeyPressed(kKeyZ) * 10 + g.MousePressed(kMouseMiddle));
    released.push_back(g.KeyReleased(kKeyZ) * 10 + g.MouseReleased(kMouseMiddle));
    fire.push_back(g.PlayKeyPressed(kFixedButton1) * 10 + g.JoyPressed(kActionButton1));
  }
  EXPECT_EQ(held, (std::vector<int>{11, 11, 0, 11}));
  EXPECT_EQ(pressed, (std::vector<int>{11, 0, 0, 11}));
  EXPECT_EQ(released, (std::vector<int>{0, 0, 11, 0}));
  EXPECT_EQ(fire, (std::vector<int>{11, 0, 0, 11}));
  EXPECT_EQ(g.Active, 1) << "a fed window has the focus";
  g.FeedFocus(0);
  Poll();
  EXPECT_EQ(g.Active, -1);
}

TEST_F(Fed, TheWheelAndTypedTextAreOnePollsAsTheWindowsEventsAre) {
  g.FeedWheel(0, 1);
  g.FeedWheel(0.5f, 1);  // a second turn before the poll adds to the first
  g.FeedText("h\xc3\xa9");
  Poll();
  EXPECT_FLOAT_EQ(g.MouseWheelX(), 0.5f);
  EXPECT_FLOAT_EQ(g.MouseWheelY(), 2);
  EXPECT_EQ(g.TypedText(), "h\xc3\xa9");
  Poll();
  EXPECT_FLOAT_EQ(g.MouseWheelY(), 0);
  EXPECT_EQ(g.TypedText(), "");
  // Whole characters only: what does not fit whole is dropped.
  g.FeedText(std::string(kTextBytes - 2, 'a') + "\xc3\xa9");
  Poll();
  EXPECT_EQ(g.TypedText(), std::string(kTextBytes - 2, 'a'));
}

TEST_F(Fed, APadCountsOnceSeenAtRestAndReadsItsButtonsAndAxes) {
  g.FeedPadButton(2, kPadA, 1);  // plugged in with A already down
  Poll();
  EXPECT_EQ(g.PadConnected(2), 1);
  EXPECT_EQ(g.PadName(2), "Fed pad 2");
  EXPECT_EQ(g.JoyDown(kPadA, 2), 0) << "a pad says nothing until seen at rest";
  g.FeedPadButton(2, kPadA, 0);
  Poll();
  g.FeedPadButton(2, kPadA, 1);
  g.FeedPadAxis(2, kPadRightTrigger, 0.75f);
  g.FeedPadAxis(2, kPadLeftStickX, -3);  // past the end: -1
  Poll();
  EXPECT_EQ(g.JoyDown(kPadA, 2), 1);
  EXPECT_EQ(g.PadPressed(kPadA, 2), 1);
  EXPECT_FLOAT_EQ(g.JoyAxis(kPadRightTrigger - kPadAxes, 2), 0.75f);
  EXPECT_FLOAT_EQ(g.JoyAxis(0, 2), -1);
  g.FeedPad(2, 0);
  Poll();
  EXPECT_EQ(g.PadConnected(2), 0);
  EXPECT_EQ(g.PadReleased(kPadA, 2), 1) << "a pad pulled out releases what it held";
}

// Through a window whose pixels are not virtual units: the poll reads window
// pixels, as a real mouse there would give them (what a recording keeps), and
// the pointer lands where it was fed.
TEST_F(Fed, TheMouseLandsWhereItIsFedThroughTheWindowsScale) {
  ASys.CanvasWidth = 1600;
  ASys.CanvasHeight = 900;
  OverscanScaleX = OverscanScaleY = 0.9f;
  g.FeedMouse(123.5f, 456.25f);
  Poll();
  EXPECT_NEAR(g.MouseX(), 123.5f, 1e-3f);
  EXPECT_NEAR(g.MouseY(), 456.25f, 1e-3f);
  EXPECT_NEAR(ASys.Devices.cursorX, 800 + (123.5 - 400) / 0.45, 1e-3);
  EXPECT_NEAR(ASys.Devices.cursorY, 450 + (456.25 - 300) / 0.45, 1e-3);
}

TEST_F(Fed, WithNoWindowTheMouseIsPlacedAsFedUnlessATapeRuns) {
  ASys.CanvasWidth = ASys.CanvasHeight = 0;
  g.FeedMouse(300, 200);
  g.FeedMouseButton(kMouseLeft, 1);
  Poll();
  g.FeedMouse(310, 195);
  Poll();
  EXPECT_FLOAT_EQ(g.MouseX(), 310);
  EXPECT_FLOAT_EQ(g.MouseY(), 195);
  EXPECT_FLOAT_EQ(ASys.Touch[0][kPtrMoveX], 10) << "moved while held, as the poll counts it";
  EXPECT_FLOAT_EQ(ASys.Touch[0][kPtrMoveY], -5);
  // A tape keeps window pixels only: with none to keep, the pointer stays.
  Tape.mode = kTapeRecording;
  g.FeedMouse(50, 60);
  Poll();
  Tape.mode = kTapeOff;
  EXPECT_FLOAT_EQ(g.MouseX(), 310);
}

TEST_F(Fed, StoppingGivesThePollBackToTheDevicesWithNothingFedLeft) {
  g.FeedKey(kKeyA, 1);
  EXPECT_EQ(g.Feeding(), 1);
  g.StopFeeding();
  EXPECT_EQ(g.Feeding(), 0);
  EXPECT_EQ(ASys.FeedDevices, nullptr);
  Poll();  // no window: the devices read nothing held
  EXPECT_EQ(g.KeyHeld(kKeyA), 0);
  g.FeedKey(kKeyB, 1);  // feeding again starts from nothing held
  Poll();
  EXPECT_EQ(g.KeyHeld(kKeyA), 0);
  EXPECT_EQ(g.KeyHeld(kKeyB), 1);
  // Out-of-range codes are ignored.
  g.FeedKey(-1, 1);
  g.FeedKey(kKeyCodes, 1);
  g.FeedMouseButton(kMouseButtons, 1);
  g.FeedPad(kPads, 1);
  g.FeedPadAxis(0, kPadA, 1);  // a button is no axis
  Poll();
  EXPECT_EQ(g.PadConnected(0), 0);
}

}  // namespace
