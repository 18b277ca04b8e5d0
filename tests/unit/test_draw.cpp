// Draw state and command records: what each call writes into the queue, the
// state calls' clamps and colours, the queue's capacity and the hand-off.
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "support.h"

namespace {

// Drives the drawing calls of the global ThisGame and checks the raw numbers they leave in ASys.
// State calls such as SetSize or SetCol write into ASys.DrawSet; each draw appends a record to
// ASys.Draw holding its kind, its geometry relative to the screen's centre and a copy of that
// state. ASys.DrawTo counts the queued records, and BufferGame copies them to DrawR and DrawToRT
// and starts an empty queue. All of this is global, so the fixture restores what the tests rely on
// before each one.
constexpr int kSheetSlot = 7;

// An 800x600 virtual screen, an empty queue and default state; slot 7 holds
// a (contentless) sheet of 4 frames so image draws record.
class DrawRecords : public ::testing::Test {
 protected:
  // Globals outlive a test, so whatever the previous one changed is overwritten here. DebugMode
  // must be 0, since BufferGame otherwise changes the draw state and the frame counts.
  void SetUp() override {
    rw2 = 400;
    rh2 = 300;
    iBump = 0;
    ViewScale = 2.0f / 800.0f;
    ASys.TargetWidth = 800;
    ASys.TargetScale = 1;
    ASys.Ratio = 800.0f / 600.0f;
    ASys.DrawTo = 0;
    ASys.CurBlend = 1;
    ThisGame.DebugMode = 0;
    ASys.iFrames[kSheetSlot] = 4;
    // Has to come after ViewScale is set: the default size is derived from it, 1 / (2 / 800) =
    // 400, and ends up in words 21 and 22 of every record.
    ThisGame.ResetDraw();
  }
  // Looks up ASys.Draw at every call instead of keeping a pointer that a queue resize could leave
  // stale. It doesn't compare k with DrawTo, so a record left from before the queue was emptied
  // can still be read.
  static const double* Rec(int k) { return ASys.Draw + k * kRecordWords; }
};

// Only the words listed are compared; a case leaves out those that don't matter to it.
struct RecordCase {
  const char* name;
  std::function<void(TavikCore&)> draw;
  std::vector<std::pair<int, double>> words;  // word index, expected value
};

TEST_F(DrawRecords, EachCallFillsItsRecord) {
  // For Tri's lower corners, 120 degrees either side of the top: with radii 10 and 20 they lie at
  // x = +-10 * 0.866 and y = -20 * cos(120) = 10, as y grows downwards.
  const double s120 = std::sin(120 * 0.0174532925);
  // Positions are stored from the screen's centre and heights negated. Plot(10, 20) gives x = 10 -
  // 400 = -390, y = 20 - 300 = -280 and a size of 1 by -1.
  const RecordCase cases[] = {
      {"Plot after ResetDraw",
       [](TavikCore& g) { g.Plot(10, 20); },
       {{0, 1},
        {1, -390},
        {2, -280},
        {3, 1},
        {4, -1},
        {10, 255},
        {11, 255},
        {15, 255},
        {18, 0},
        {19, 0.5},
        {20, 0},
        {21, 400},
        {22, -400},
        {23, 0}}},
      {"SetSize then Oval by radius",
       [](TavikCore& g) {
         // The factor multiplies the diameter: 2 * radius 10 * 2 = 40. The state copy scales as
         // well, 2 * 400 = 800 in word 21.
         g.SetSize(2);
         g.Oval(50, 60, 10);
       },
       {{0, 3}, {1, -350}, {2, -240}, {3, 40}, {4, -40}, {21, 800}, {22, -800}}},
      {"two size factors",
       [](TavikCore& g) {
         // Separate factors for width and height: 10 * 2 = 20 and 10 * 3 = 30, while the centre
         // stays where it was.
         g.SetSize(2, 3);
         g.Rect(400, 300, 10, 10);
       },
       {{0, 1}, {1, 0}, {2, 0}, {3, 20}, {4, -30}}},
      {"Rect by side", [](TavikCore& g) { g.Rect(0, 0, 6); }, {{3, 6}, {4, -6}}},
      {"Rect_UL by its top-left corner",
       [](TavikCore& g) { g.Rect_UL(0, 0, 40, 10); },
       {{0, 1}, {1, 20 - 400}, {2, 5 - 300}, {3, 40}, {4, -10}}},
      {"Rect_UL square",
       [](TavikCore& g) { g.Rect_UL(0, 0, 8); },
       {{1, -396}, {2, -296}, {3, 8}, {4, -8}}},
      {"Oval_UL",
       [](TavikCore& g) { g.Oval_UL(0, 0, 20, 10); },
       {{0, 3}, {1, -390}, {2, -295}, {3, 20}, {4, -10}}},
      {"Circle", [](TavikCore& g) { g.Circle(400, 300, 7); }, {{0, 3}, {3, 14}, {4, -14}}},
      {"Circle_UL",
       [](TavikCore& g) { g.Circle_UL(10, 10, 5); },
       {{0, 3}, {1, -385}, {2, -285}, {3, 10}, {4, -10}}},
      {"Fan carries the rotation",
       [](TavikCore& g) {
         // The angle travels in word 18 and the size remains the plain diameter, 2 * 50 = 100.
         g.SetRot(15);
         g.Fan(400, 300, 50);
       },
       {{0, 5}, {1, 0}, {2, 0}, {3, 100}, {4, -100}, {18, 15}}},
      {"SetCol clamps and sets both alphas",
       [](TavikCore& g) {
         // Alpha is given from 0 to 1 and stored times 255, so 2 is clamped to 255. Words 10 to 13
         // are colour A and 14 to 17 colour B, each in the order alpha, red, green, blue.
         g.SetCol(300, -5, 128, 2);
         g.Plot(0, 0);
       },
       {{10, 255}, {11, 255}, {12, 0}, {13, 128}, {14, 255}, {15, 255}, {16, 0}, {17, 128}}},
      {"SetCol of three keeps the alpha",
       [](TavikCore& g) {
         // The alpha is set first, so that 0.5 * 255 = 127.5 has to survive the colour call.
         g.SetAlpha(0.5f);
         g.SetCol(1, 2, 3);
         g.Plot(0, 0);
       },
       {{10, 127.5}, {11, 1}, {12, 2}, {13, 3}, {14, 127.5}}},
      {"SetAlpha clamps",
       [](TavikCore& g) {
         g.Alpha(-1);
         g.Plot(0, 0);
       },
       {{10, 0}, {14, 0}}},
      {"Ink 13 is yellow",
       [](TavikCore& g) {
         g.Ink(13);
         g.Plot(0, 0);
       },
       {{11, 255}, {12, 255}, {13, 0}}},
      {"Ink restores full alpha",
       [](TavikCore& g) {
         // Unlike SetCol with three values, Ink puts the alpha back to 255.
         g.SetAlpha(0.5f);
         g.Ink(1);
         g.Plot(0, 0);
       },
       {{10, 255}, {11, 255}, {12, 0}, {13, 0}, {14, 255}}},
      {"negative Ink wraps round the palette",
       [](TavikCore& g) {
         g.Ink(-8);
         g.Plot(0, 0);
       },
       {{11, 255}, {12, 128}, {13, 0}}},
      {"InkRot 120 is green with full alpha",
       [](TavikCore& g) {
         g.SetAlpha(0.5f);
         g.InkRot(120);
         g.Plot(0, 0);
       },
       {{10, 255}, {11, 0}, {12, 255}, {13, 0}}},
      {"InkRot without saturation is grey",
       [](TavikCore& g) {
         // The arguments are hue, saturation and brightness; with no saturation each channel is
         // 0.5 * 255 = 127.5.
         g.InkRot(0, 0, 0.5f);
         g.Plot(0, 0);
       },
       {{11, 127.5}, {12, 127.5}, {13, 127.5}}},
      {"InkRot half saturation",
       [](TavikCore& g) {
         // Red, the full channel at hue 0, stays at 255, and half saturation lifts the other two
         // to 255 * (1 - 0.5) = 127.5.
         g.InkRot(0, 0.5f);
         g.Plot(0, 0);
       },
       {{11, 255}, {12, 127.5}, {13, 127.5}}},
      {"hues above 360 wrap",
       [](TavikCore& g) {
         // 420 - 360 = 60, which is yellow.
         g.InkRot(420);
         g.Plot(0, 0);
       },
       {{11, 255}, {12, 255}, {13, 0}}},
      {"negative hues turn the same way",
       [](TavikCore& g) {
         // -120 + 360 = 240, which is blue.
         g.InkRot(-120);
         g.Plot(0, 0);
       },
       {{11, 0}, {12, 0}, {13, 255}}},
      {"SetGradient: first colour is B, second A",
       [](TavikCore& g) {
         g.SetGradient(10, 20, 30, 0.5f, 40, 50, 300, 1);
         g.Plot(0, 0);
       },
       {{14, 127.5}, {15, 10}, {16, 20}, {17, 30}, {10, 255}, {11, 40}, {12, 50}, {13, 255}}},
      {"thin line is raised to 0.05",
       [](TavikCore& g) {
         // Half the thickness goes to each side, so the raised 0.05 puts the edges at y = -300 +-
         // 0.025. Word 19 also holds the half.
         g.SetLineThickness(0.01f);
         g.Line(0, 0, 100, 0);
       },
       {{0, 2},
        {1, -400},
        {2, -299.975},
        {3, -300},
        {4, -299.975},
        {5, -300},
        {6, -300.025},
        {7, -400},
        {8, -300.025},
        {19, 0.025}}},
      {"downward line: colour A on its right-hand (west) edge",
       [](TavikCore& g) {
         // Two pixels to each side of x = 100 give 98 and 102. The corners at 98 come first, and
         // the first two corners take colour A; reversing the corner order would swap a gradient's
         // sides.
         g.Thick(4);
         g.SetSize(3);  // sizes do not apply to lines
         g.Line(100, 100, 100, 200);
       },
       {{1, 98 - 400},
        {2, 100 - 300},
        {3, 98 - 400},
        {4, 200 - 300},
        {5, 102 - 400},
        {6, 200 - 300},
        {7, 102 - 400},
        {8, 100 - 300}}},
      {"Quad ignores size and rotation",
       [](TavikCore& g) {
         // Each corner is only moved to the centred coordinates, as in 1 - 400 = -399 and 2 - 300
         // = -298.
         g.SetSize(2);
         g.SetRot(30);
         g.Quad(1, 2, 3, 4, 5, 6, 7, 8);
       },
       {{0, 2},
        {1, -399},
        {2, -298},
        {3, -397},
        {4, -296},
        {5, -395},
        {6, -294},
        {7, -393},
        {8, -292}}},
      {"FullTri",
       [](TavikCore& g) { g.FullTri(400, 200, 500, 400, 300, 400); },
       {{0, 6}, {1, 0}, {2, -100}, {3, 100}, {4, 100}, {5, -100}, {6, 100}}},
      {"Tri points up",
       [](TavikCore& g) { g.Tri(400, 300, 10, 20); },
       {{0, 6}, {1, 0}, {2, -20}, {3, 10 * s120}, {4, 10}, {5, -10 * s120}, {6, 10}}},
      {"Tri turns clockwise",
       [](TavikCore& g) {
         // The corners themselves are turned: the top one goes from (0, -10) to (10, 0).
         g.SetRot(90);
         g.Tri(400, 300, 10, 10);
       },
       {{1, 10}, {2, 0}}},
      {"Tri_Fix moves down by half the vertical radius times f",
       [](TavikCore& g) { g.Tri_Fix(400, 300, 10, 20, 1); },
       {{1, 0}, {2, -10}, {4, 20}, {6, 20}}},
      {"DrawImg",
       [](TavikCore& g) {
         // An image at factor 1 is 400 wide, so 0.5 gives 200. Words 28 and 29 carry the slot and
         // the frame.
         g.SetSize(0.5f);
         g.DrawImg(kSheetSlot, 100, 50, 2);
       },
       {{0, 11}, {1, -300}, {2, -250}, {3, 200}, {4, -200}, {28, kSheetSlot}, {29, 2}}},
      {"DrawBlur defaults to frame 0",
       [](TavikCore& g) { g.DrawBlur(kSheetSlot, 400, 300); },
       {{0, 13}, {3, 400}, {4, -400}, {28, kSheetSlot}, {29, 0}}},
      {"QuadImg",
       [](TavikCore& g) { g.QuadImg(kSheetSlot, 0, 0, 10, 0, 10, 10, 0, 10, 3); },
       {{0, 12},
        {1, -400},
        {2, -300},
        {3, -390},
        {5, -390},
        {6, -290},
        {8, -290},
        {28, kSheetSlot},
        {29, 3}}},
  };
  // Headings go through the 0.017453 constant, so lines are off by ~1e-4.
  for (const RecordCase& c : cases) {
    // ResetDraw restores the state but doesn't empty the queue, so the count is cleared by hand to
    // make every case write record 0.
    ASys.DrawTo = 0;
    ThisGame.ResetDraw();
    c.draw(ThisGame);
    // State calls must not add records of their own. Stopping here also keeps the loop below from
    // comparing words left by an earlier case.
    ASSERT_EQ(ASys.DrawTo, 1) << c.name;
    for (const auto& w : c.words)
      EXPECT_NEAR(Rec(0)[w.first], w.second, 5e-4) << c.name << ", word " << w.first;
  }
}

// On the 512 basis 1 / ViewScale is only 256, and TargetScale = 800 / 512 = 1.5625 brings it back
// to 400. ResetDraw must run again after the change, because the size is worked out from these
// two.
TEST_F(DrawRecords, ImageSizeIsTheFactorTimes400OnEitherBasis) {
  ViewScale = 2.0f / 512.0f;
  ASys.TargetScale = 800.0f / 512.0f;
  ThisGame.ResetDraw();
  ThisGame.DrawImg(kSheetSlot, 0, 0);
  EXPECT_NEAR(Rec(0)[3], 400, 1e-3);
  EXPECT_NEAR(Rec(0)[4], -400, 1e-3);
}

// Each Plot takes its own copy of the state, so later calls leave earlier records alone. The three
// width calls share word 19, which holds half the width: 3 gives 1.5, 5 gives 2.5, and 0.04 is
// first raised to 0.05.
TEST_F(DrawRecords, StateCopyFollowsTheState) {
  ThisGame.SetRot(33);
  ThisGame.SetLineWidth(3);
  ThisGame.Plot(0, 0);
  ThisGame.SetLineThick(5);
  ThisGame.Plot(0, 0);
  ThisGame.Width(0.04f);
  ThisGame.Plot(0, 0);
  EXPECT_EQ(Rec(0)[18], 33);
  EXPECT_EQ(Rec(0)[19], 1.5);
  EXPECT_EQ(Rec(1)[19], 2.5);
  EXPECT_NEAR(Rec(2)[19], 0.025, 1e-7);
  // ResetDraw leaves nothing behind.
  ThisGame.SetCol(1, 2, 3, 0.1f);
  ThisGame.SetSize(4);
  ThisGame.ResetDraw();
  ThisGame.Plot(0, 0);
  // Thirteen values are given; the last three are zero by initialisation and stand for words 23 to
  // 25.
  const double expected[16] = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0.5, 0, 400, -400};
  for (int k = 0; k < 16; k++) EXPECT_EQ(Rec(3)[10 + k], expected[k]) << "word " << 10 + k;
}

// A blend change is a record of its own, kind 50 with the mode in word 1. The repeated call finds
// CurBlend already at 3 and adds nothing.
TEST_F(DrawRecords, SetBlendRecordsOnlyChanges) {
  ThisGame.SetBlend(3);
  ThisGame.SetBlend(3);
  ASSERT_EQ(ASys.DrawTo, 1);
  EXPECT_EQ(Rec(0)[0], 50);
  EXPECT_EQ(Rec(0)[1], 3);
  EXPECT_EQ(ASys.CurBlend, 3);
  ThisGame.SetBlend(1);
  EXPECT_EQ(ASys.DrawTo, 2);

  // The hand-off puts the renderer's starting mode back: 1 records nothing.
  ThisGame.SetBlend(2);
  // CurBlend goes from 2 back to 1, so a game that wants mode 2 must ask for it again in each
  // update, and that request is recorded.
  ThisGame.BufferGame();
  EXPECT_EQ(ASys.CurBlend, 1);
  ThisGame.SetBlend(1);
  EXPECT_EQ(ASys.DrawTo, 0);
  ThisGame.SetBlend(2);
  EXPECT_EQ(ASys.DrawTo, 1);
}

TEST_F(DrawRecords, FullQueueDropsCommands) {
  // The 20 words past the last whole record must never be written.
  for (int k = kDrawCapacity * kRecordWords; k < kDrawWords; k++) ASys.Draw[k] = 12345;
  for (int k = 0; k < kDrawCapacity + 50; k++) ThisGame.Plot(1, 1);
  EXPECT_EQ(ASys.DrawTo, kDrawCapacity);
  // The calls from here to Line cover the different kinds of record, each of which has to respect
  // the full queue.
  ThisGame.SetBlend(2);
  ThisGame.Rect(1, 1, 5);
  ThisGame.QuadImg(kSheetSlot, 0, 0, 1, 0, 1, 1, 0, 1, 0);
  ThisGame.DrawImg(kSheetSlot, 0, 0);
  ThisGame.Line(0, 0, 10, 10);
  EXPECT_EQ(ASys.DrawTo, kDrawCapacity);
  // Were CurBlend 2 here, a later SetBlend(2) would look unchanged and be skipped although the
  // renderer never got it.
  EXPECT_EQ(ASys.CurBlend, 1);  // the dropped change was never recorded
  for (int k = kDrawCapacity * kRecordWords; k < kDrawWords; k++) ASSERT_EQ(ASys.Draw[k], 12345);

  ThisGame.BufferGame();
  EXPECT_EQ(DrawToRT, kDrawCapacity);
  EXPECT_EQ(ASys.DrawTo, 0);
  ThisGame.Plot(1, 1);
  EXPECT_EQ(ASys.DrawTo, 1);
}

// The first draw an update drops says so, once; a game may ask for a larger
// queue (within the renderer's 50,000 records), which keeps what is queued
// and hands every record over, and back to the default size.
TEST_F(DrawRecords, LargerQueuesHoldMoreAndDropsAreLoggedOncePerUpdate) {
  // Counts the log's drop messages; each search starts one character past the last match, so none
  // is counted twice.
  auto drops = [](const std::string& out) {
    size_t n = 0;
    for (size_t at = out.find("> Draw queue full: "); at != std::string::npos;
         at = out.find("> Draw queue full: ", at + 1))
      n++;
    return n;
  };
  {
    LogLines logged;
    // This update drops 50 draws and the next one drops 1, yet each logs a single line: the
    // hand-off between them lets the message appear again.
    for (int k = 0; k < kDrawCapacity + 50; k++) ThisGame.Plot(1, 1);
    ThisGame.BufferGame();
    for (int k = 0; k < kDrawCapacity + 1; k++) ThisGame.Plot(1, 1);
    EXPECT_EQ(drops(logged.text()), 2u) << logged.text();
    EXPECT_NE(logged.text().find("> Draw queue full: 16666 draws this update, the rest dropped\n"),
              std::string::npos);
    // Empties the queue, so that the Plot(7, 8) further down becomes record 0.
    ThisGame.BufferGame();
  }
  const struct {
    int asked, got;
  } sizes[] = {{0, kDrawCapacity}, {-5, kDrawCapacity}, {20000, 20000}, {1 << 30, kDrawRCapacity}};
  for (const auto& c : sizes) {
    // The return value is the capacity in force, which can differ from the one asked for: zero or
    // less gives the default, and too much is cut to the renderer's limit.
    EXPECT_EQ(ThisGame.SetDrawQueue(c.asked), c.got) << c.asked;
    EXPECT_EQ(ThisGame.SetDrawQueue(kDrawCapacity), kDrawCapacity);
  }
  // Enlarged with records queued: they stay, and the rest fit.
  ThisGame.SetCol(10, 20, 30);
  ThisGame.Plot(7, 8);
  const double first = Rec(0)[kWordX];
  ASSERT_EQ(ThisGame.SetDrawQueue(20000), 20000);
  EXPECT_EQ(Rec(0)[kWordX], first);
  LogLines logged;
  // One record is already queued, so 19,999 more fill the queue exactly and nothing is dropped
  // until the Plot after the loop.
  for (int k = 1; k < 20000; k++) ThisGame.Plot((float)k, 1);
  EXPECT_EQ(drops(logged.text()), 0u);
  ThisGame.Plot(1, 1);
  EXPECT_EQ(ASys.DrawTo, 20000);
  EXPECT_EQ(drops(logged.text()), 1u);
  // Never below what is queued; back to the default size when empty.
  EXPECT_EQ(ThisGame.SetDrawQueue(kDrawCapacity), 20000);
  ThisGame.BufferGame();
  EXPECT_EQ(DrawToRT, 20000);
  // The last Plot had x = 19999 and the first x = 7, and both were shifted by the same 400: -393 +
  // 19999 - 7 = 19599.
  EXPECT_EQ(DrawR[19999 * kRecordWords + kWordX], first + 19999 - 7);
  // Now that the queue is empty the smaller size is granted. Later tests use the same ThisGame and
  // count on the default capacity.
  EXPECT_EQ(ThisGame.SetDrawQueue(kDrawCapacity), kDrawCapacity);
  EXPECT_TRUE(DrawQueueStore.empty());
}

TEST_F(DrawRecords, MissingImagesAreLoggedAndNotRecorded) {
  // A frame count of -1 marks a slot without a usable image.
  ASys.iFrames[8] = -1;
  LogLines logged;
  ThisGame.DrawImg(8, 10, 10, 0);
  ThisGame.DrawBlur(8, 10, 10);
  ThisGame.QuadImg(8, 0, 0, 1, 0, 1, 1, 0, 1, 0);
  // Slot numbers outside the table are refused before any table is read.
  ThisGame.DrawImg(-1, 0, 0);
  // Slots run from 0 to kImageSlots - 1, so this is the first number past the table.
  ThisGame.DrawImg(kImageSlots, 0, 0);
  ThisGame.QuadImg(100000, 0, 0, 1, 0, 1, 1, 0, 1, 0);
  const std::string out = logged.text();
  EXPECT_EQ(ASys.DrawTo, 0);
  EXPECT_NE(out.find("> Missing Image 8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("> Missing Image -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("> Missing Image 100000\n"), std::string::npos) << out;
}

TEST_F(DrawRecords, HandOffCopiesTheQueueAndStartsAfresh) {
  ThisGame.Plot(1, 2);
  ThisGame.SetBlend(2);
  ThisGame.Oval(5, 6, 7);
  ASys.PolyCount = 77;
  ThisGame.BufferGame();
  EXPECT_EQ(DrawToRT, 3);
  // The hand-off copies and leaves the words in ASys.Draw as they were, so the two can still be
  // compared after DrawTo has gone back to 0.
  EXPECT_EQ(std::memcmp(DrawR, ASys.Draw, 3 * kRecordWords * sizeof(double)), 0);
  EXPECT_EQ(ASys.DrawTo, 0);
  EXPECT_EQ(ASys.CurBlend, 1);
  EXPECT_EQ(ThisGame.PolyCountR, 77);
}

// Only exactly 59 is shown as 60, and only while DebugMode is on; 58 and 61 stay, and so does 59
// once it is off.
TEST_F(DrawRecords, StatisticsRatesOfFiftyNineReadSixty) {
  struct {
    int in, out;
  } cases[] = {{59, 60}, {60, 60}, {58, 58}, {61, 61}};
  for (auto& c : cases) {
    ThisGame.DebugMode = 1;
    ThisGame.UpdateCount = c.in;
    ThisGame.RenderCount = c.in;
    ThisGame.SetSize(3);
    ThisGame.BufferGame();
    EXPECT_EQ(ThisGame.UpdateCount, c.out);
    EXPECT_EQ(ThisGame.RenderCount, c.out);
    // The line is drawn with default state at half size.
    EXPECT_FLOAT_EQ(ASys.DrawSet[11], 0.5f / ViewScale);
    EXPECT_FLOAT_EQ(ASys.DrawSet[0], 255);
  }
  ThisGame.DebugMode = 0;
  ThisGame.UpdateCount = 59;
  ThisGame.BufferGame();
  EXPECT_EQ(ThisGame.UpdateCount, 59);
}

TEST_F(DrawRecords, ClearColourCalls) {
  float* s = ASys.DrawSet;
  ThisGame.SetCLS(300, -1, 20);
  // Entries 21 to 23 are the present clear colour, 24 to 26 the one to fade to and 27 the speed.
  // SetCLS writes both colours, while FadeCLS leaves the present one alone.
  EXPECT_EQ(std::vector<float>(s + 21, s + 28), (std::vector<float>{255, 0, 20, 255, 0, 20, 1}));
  ThisGame.FadeCLS(1, 2, 300, 8);
  EXPECT_EQ(std::vector<float>(s + 21, s + 28), (std::vector<float>{255, 0, 20, 1, 2, 255, 8}));
  // Speeds that cannot fade (zero, negative, below one) change at once.
  for (float speed : {0.0f, -3.0f, 0.25f}) {
    ThisGame.FadeCLS(9, 9, 9, speed);
    EXPECT_EQ(s[27], 1) << speed;
  }
  ThisGame.CLS(4, 5, 6);
  EXPECT_EQ(std::vector<float>(s + 21, s + 28), (std::vector<float>{4, 5, 6, 4, 5, 6, 1}));

  // Each channel swings between lo and 2 hi - lo before the clamp.
  ThisGame.FadeCLS(0, 0, 0, 5);
  ThisGame.SetCLSRot(0, 0, 128);
  // Each channel is hi + (hi - lo) * sin(angle), with green 120 and blue 240 degrees ahead of red.
  // At angle 0 with lo 0 and hi 128 that makes about 128, 238.9 and 17.1.
  const float k120 = 128 * ThisGame.Sin(120), k240 = 128 * ThisGame.Sin(240);
  EXPECT_FLOAT_EQ(s[21], 128);
  EXPECT_FLOAT_EQ(s[22], 128 + k120);
  EXPECT_FLOAT_EQ(s[23], 128 + k240);
  EXPECT_EQ(s[24], s[21]);
  EXPECT_EQ(s[26], s[23]);
  EXPECT_EQ(s[27], 1);
  ThisGame.SetCLSRot(90, 100, 200);  // 200 + 100 = 300 is clamped
  EXPECT_EQ(s[21], 255);

  ThisGame.SetSmooth(1);
  EXPECT_EQ(s[49], 1);
  ThisGame.Smooth(0);
  EXPECT_EQ(s[49], 0);
  ThisGame.SetFont(51);
  EXPECT_EQ(ASys.FontImage, 51);
}

}  // namespace
