// The view stack and the outlines: where a view puts things and how the
// conversions agree with it, the stack's limits and its end at the hand-off,
// and golden frames of each drawn on the virtual display over the Test
// Game's real sheets and font.
#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "game_screens.h"

namespace {

constexpr int kIcons = 50, kFont = 51, kBackdrop = 56;

// ------------------------------------------------------------------ the stack
class View : public ::testing::Test {
 protected:
  void SetUp() override {
    ThisGame.ResetView();
    ThisGame.DebugMode = 0;
    ASys.DrawTo = 0;
  }
};

TEST_F(View, ConversionsFollowTheMapAndRoundTrip) {
  MyGame& g = ThisGame;
  const struct {
    const char* name;
    std::function<void()> push;
    float wx, wy, sx, sy;  // a world point and where it lands
  } cases[] = {
      {"a move", [&] { g.PushView(10, -20); }, 5, 5, 15, -15},
      {"zoom and a quarter turn about a pivot", [&] { g.PushView(10, 20, 2, 90, 400, 300); }, 401,
       300, 410, 322},
      {"a turn about the screen's centre", [&] { g.PushView(0, 0, 1, 180); }, g.ScreenWidth / 2 + 7,
       g.ScreenHeight / 2, g.ScreenWidth / 2 - 7, g.ScreenHeight / 2},
      {"nested: the inner applies first",
       [&] {
         g.PushView(100, 0);
         g.PushView(0, 0, 3, 0, 0, 0);
       },
       2, 1, 106, 3},
  };
  for (const auto& c : cases) {
    g.ResetView();
    c.push();
    EXPECT_NEAR(g.WorldToScreenX(c.wx, c.wy), c.sx, 0.01) << c.name;
    EXPECT_NEAR(g.WorldToScreenY(c.wx, c.wy), c.sy, 0.01) << c.name;
    EXPECT_NEAR(g.ScreenToWorldX(c.sx, c.sy), c.wx, 0.01) << c.name;
    EXPECT_NEAR(g.ScreenToWorldY(c.sx, c.sy), c.wy, 0.01) << c.name;
    ASys.Touch[0][kPtrX] = c.sx;
    ASys.Touch[0][kPtrY] = c.sy;
    EXPECT_NEAR(g.MouseWorldX(), c.wx, 0.01) << c.name;
    EXPECT_NEAR(g.MouseWorldY(), c.wy, 0.01) << c.name;
  }
  g.ResetView();
  EXPECT_EQ(g.WorldToScreenX(3, 4), 3);
  g.PushView(0, 0, 0, 0);  // squashed flat: no inverse
  EXPECT_EQ(g.ScreenToWorldX(3, 4), 0);
}

TEST_F(View, TheStackHasALimitAndEndsAtTheHandOff) {
  MyGame& g = ThisGame;
  // The identity records nothing: a game that never moves its view draws
  // the very queue it always did.
  g.PushView(0, 0);
  g.PopView();
  EXPECT_EQ(ASys.DrawTo, 0);
  for (int k = 0; k < kViewDepth; k++) g.PushView(1, 0);
  EXPECT_EQ(g.ViewDepth(), kViewDepth);
  EXPECT_NE(Logged([&] { g.PushView(1, 0); }).find("View stack full"), std::string::npos);
  EXPECT_EQ(g.ViewDepth(), kViewDepth);
  EXPECT_NEAR(g.WorldToScreenX(0, 0), kViewDepth, 1e-3);
  g.PopView();
  EXPECT_NEAR(g.WorldToScreenX(0, 0), kViewDepth - 1, 1e-3);
  g.BufferGame();
  EXPECT_EQ(g.ViewDepth(), 0);
  EXPECT_EQ(g.ViewQueued, 0);
  g.PopView();  // nothing open: nothing happens
  EXPECT_EQ(g.ViewDepth(), 0);
  // The camera is the first push's map, which PushCamera brings back.
  g.PushView(5, 6);
  g.PushView(100, 100);
  g.ResetView();
  g.PushCamera();
  EXPECT_NEAR(g.WorldToScreenX(0, 0), 5, 1e-4);
  EXPECT_NEAR(g.WorldToScreenY(0, 0), 6, 1e-4);
  g.ResetView();
}

// ------------------------------------------------------------------ animation
TEST(AnimFrame, CountsFramesOnTheClockLoopingOrOnce) {
  FakeClock clock;
  GameStartTime = 0;
  const struct {
    int now, first, count;
    float rate;
    int since, loop, want;
  } cases[] = {
      {999, 4, 3, 10, 1000, 1, 4},                    // before the start: the first frame
      {1000, 4, 3, 10, 1000, 1, 4},                   //
      {1099, 4, 3, 10, 1000, 1, 4},                   // a tenth of a second per frame
      {1100, 4, 3, 10, 1000, 1, 5},                   //
      {1300, 4, 3, 10, 1000, 1, 4},                   // wrapped round
      {1300, 4, 3, 10, 1000, 0, 6},                   // once: held on the last
      {99000, 4, 3, 10, 1000, 0, 6},                  //
      {5000, 2, 0, 10, 0, 1, 2},                      // no frames: the first
      {5000, 2, 5, 0, 0, 1, 2},                       // no rate: the first
      {2000000000, 0, 7, 1e30f, 0, 1, 0},             // huge numbers stay in range
      {1050, INT_MAX - 1, 5, 60, 0, 1, INT_MIN + 1},  // frame numbers wrap as ints do
      {1050, INT_MAX - 1, 5, 60, 0, 0, INT_MIN + 2},  //
  };
  for (const auto& c : cases) {
    clock.Set(c.now);
    const int f = ThisGame.AnimFrame(c.first, c.count, c.rate, c.since, c.loop);
    if (c.rate < 1e20f) {
      EXPECT_EQ(f, c.want) << "at " << c.now << " from " << c.since;
    } else {
      EXPECT_GE(f, c.first);
      EXPECT_LT(f, c.first + c.count);
    }
  }
  clock.Set(450);
  EXPECT_EQ(ThisGame.AnimFrame(10, 4, 4), 11);  // looping from the launch
}

// ------------------------------------------------------------------ on the screen
class ViewFrames : public DrawnFrames {};

TEST_F(ViewFrames, AMovedViewMovesShapesSpritesAndTextAlike) {
  MyGame& g = ThisGame;
  g.CLS(0, 0, 0);
  g.PushView(50, 20);
  g.SetCol(255, 255, 255);
  g.Rect(100, 100, 10, 10);
  g.PopView();
  g.SetCol(255, 0, 0);
  g.Rect(300, 100, 10, 10);
  const std::vector<unsigned char> f = Frame();
  EXPECT_EQ(At(f, 150, 120)[1], 255);
  EXPECT_EQ(At(f, 100, 100)[1], 0);
  EXPECT_EQ(At(f, 300, 100)[0], 255);  // after the pop, where it always was
  EXPECT_EQ(At(f, 350, 120)[0], 0);
}

// A turned, zoomed view over sprites, a gradient, a buffer and text, a move
// nested inside it, and a caption after both are popped.
TEST_F(ViewFrames, TurnedZoomedViewMatchesItsGolden) {
  MyGame& g = ThisGame;
  g.SetCol(40, 60, 90);
  g.Rect(400, 300, 780, 580);  // the screen's own frame, under no view
  g.PushView(40, -20, 1.6f, 25, 400, 300);
  for (int k = 0; k < 8; k++) {
    g.Ink(k + 1);
    g.Rect(220 + 50.0f * k, 200, 40, 40);
  }
  g.SetGradient(255, 255, 0, 1, 0, 0, 255, 1);
  g.Rect(400, 260, 300, 30);
  g.ResetDraw();
  g.SetSize(0.12f);
  g.SetAlpha(0.8f);
  g.DrawImg(kBackdrop, 300, 400);
  g.ResetDraw();
  g.SetSize(0.75f);
  for (int f = 0; f < 4; f++) {
    g.SetRot(20.0f * f);
    g.DrawImg(kIcons, 380 + 60.0f * f, 330, f);
  }
  g.ResetDraw();
  g.SetSize(0.6f);
  g.Text(400, 380, "A turned view", 1);
  g.PushView(0, 30);
  g.SetCol(255, 200, 0);
  g.Text(400, 380, "and a nested move", 1);
  g.PopView();
  g.PopView();
  g.ResetDraw();
  g.SetSize(0.5f);
  g.Text(16, 24, "screen");
  EXPECT_TRUE(MatchesGolden("view_turned_zoomed", Frame()));
}

// Outlines of width 1 and 6: rectangles (one turned), ovals, a polygon with
// a sharp corner, open paths and thick lines, in alpha and additive blending
// and a gradient, each 1-wide one over a filled copy it must fit.
TEST_F(ViewFrames, OutlinesMatchTheirGolden) {
  MyGame& g = ThisGame;
  const float widths[2] = {1, 6};
  for (int k = 0; k < 2; k++) {
    const float w = widths[k], y = 150 + 300.0f * k;
    g.ResetDraw();
    g.SetCol(70, 70, 110);
    g.Rect(100, y, 120, 80);
    g.Oval(260, y, 120, 80);
    g.SetCol(255, 255, 255);
    g.RectOutline(100, y, 120, 80, w);
    g.OvalOutline(260, y, 120, 80, w);
    g.SetCol(255, 160, 0, 0.7f);
    g.SetRot(30);
    g.RectOutline(420, y, 100, 60, w);
    g.SetRot(0);
    g.CircleOutline(420, y, 45, w);
    const float star[10] = {560, y - 70, 590, y + 10, 680, y + 20, 595, y + 35, 570, y + 80};
    g.SetBlend(kBlendAdd);
    g.SetCol(0, 200, 255);
    g.PolyOutline(star, 5, w);
    g.SetBlend(kBlendAlpha);
    const float path[8] = {700, y - 80, 780, y - 60, 700, y, 780, y + 60};
    g.SetGradient(255, 0, 0, 1, 255, 255, 0, 1);
    g.PolyLine(path, 4, w);
    g.SetCol(120, 255, 120);
    for (int a = 0; a < 6; a++)
      g.ThickLine(40 + 40.0f * a, y + 100, 60 + 40.0f * a + 8 * a, y + 130 - 6 * a, w);
  }
  g.ResetDraw();
  g.SetSize(0.5f);
  g.Text(16, 24, "outlines 1 and 6 wide");
  EXPECT_TRUE(MatchesGolden("outlines", Frame()));
}

}  // namespace
