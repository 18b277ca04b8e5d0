// The seeded generator and the clock-mixed source, degree trigonometry, the
// turn helper and the collision tests.
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "support.h"

namespace {

TavikCore& G = ThisGame;

// Seeds with a given game number and restores the game number afterwards.
void SeedAs(int seed, int game) {
  const int saved = G.GameNum;
  G.GameNum = game;
  G.SeedRnd(seed);
  G.GameNum = saved;
}

TEST(Generator, TableHoldsCodes48To112) {
  for (int i = 0; i < 256; i++) {
    EXPECT_GE(jRand_Txt[i], 48) << i;
    EXPECT_LE(jRand_Txt[i], 112) << i;
  }
}

// Raw outputs worked out by hand from the draw steps, independently of this code.
TEST(Generator, KnownRawOutputs) {
  struct {
    int seed, game;
    std::vector<int> outs;
  } cases[] = {{12345, 550, {367397, 87035, 689388, 645643, 802516, 886704}},
               {12345, 551, {601952, 172131, 96578}},
               {0, 550, {77510, 279389, 1199134}}};
  for (auto& c : cases) {
    SeedAs(c.seed, c.game);
    for (size_t i = 0; i < c.outs.size(); i++) {
      float f = G.Rnd(1.0f);
      EXPECT_EQ(jRand_Out, c.outs[i]) << c.seed << "/" << c.game << " draw " << i;
      EXPECT_FLOAT_EQ(f, (float)c.outs[i] / 1310725.0f);
    }
  }
}

TEST(Generator, SameSeedSameSequenceWhateverTheClockSourceDoes) {
  FakeClock clock(5000);
  std::vector<float> first, second;
  SeedAs(777, 550);
  for (int i = 0; i < 200; i++) first.push_back(G.Rnd(-5.0f, 5.0f));
  SeedAs(777, 550);
  for (int i = 0; i < 200; i++) {
    G.tRnd(100.0f);
    G.tRand(3, 9);
    clock.Advance(13);
    second.push_back(G.Rnd(-5.0f, 5.0f));
  }
  EXPECT_EQ(first, second);
  SeedAs(777, 551);  // another game number gives another sequence
  int same = 0;
  for (int i = 0; i < 200; i++) same += (G.Rnd(-5.0f, 5.0f) == first[i]);
  EXPECT_LT(same, 5);
}

TEST(Generator, SeedWithoutArgumentUsesTheClock) {
  FakeClock clock(100000);
  const int savedStart = GameStartTime;
  GameStartTime = 100000 - 4321;
  G.SeedRnd();
  EXPECT_EQ(jRand_Seed, 4321);
  EXPECT_EQ(jRand_Count, 0);
  GameStartTime = savedStart;
}

TEST(Generator, RangesOfRndAndRand) {
  SeedAs(2024, 550);
  std::set<int> r3, r56;
  for (int i = 0; i < 5000; i++) {
    const float f = G.Rnd(10.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 10.0f);
    const float g = G.Rnd(-3.0f, -1.0f);
    ASSERT_GE(g, -3.0f);
    ASSERT_LT(g, -1.0f);
    r3.insert(G.Rand(3));
    r56.insert(G.Rand(5, 6));
  }
  EXPECT_EQ(r3, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(r56, (std::set<int>{5, 6}));
}

TEST(Generator, ClockMixedSourceKeepsItsRanges) {
  FakeClock clock(1000);
  std::set<int> seen;
  for (int i = 0; i < 3000; i++) {
    const float f = G.tRnd(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LT(f, 4.0f);
    seen.insert(G.tRand(3));
    if (i % 7 == 0) clock.Advance(1);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// Negative seeds and sums that wrap past 32 bits must stay inside the table
// and keep results in range (the sanitizers catch any stray read).
TEST(Generator, NegativeSeedsAndWrappedSumsStayInRange) {
  const int seeds[] = {-1, -255, -256, -123456789, INT_MIN, INT_MAX};
  for (int seed : seeds) {
    SeedAs(seed, 550);
    for (int i = 0; i < 2000; i++) {
      const float f = G.Rnd(1.0f);
      ASSERT_GE(f, 0.0f) << seed;
      ASSERT_LT(f, 1.0f) << seed;
      ASSERT_GE(jRand_Out, 0);
      ASSERT_LE(jRand_Out, 1310724);
    }
  }
  SeedAs(99, INT_MAX);        // the game number pushes the accumulator to the edge
  jRand_Count = INT_MAX - 3;  // the counter wraps on the next draw
  for (int i = 0; i < 100; i++) {
    const float f = G.Rnd(1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  EXPECT_GE(jRand_Count, 0);
  FakeClock clock(0);
  jRand_Plus = -15215177;
  jRand_tSeed = INT_MAX;
  for (int i = 0; i < 100; i++) {
    const float f = G.tRnd(1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
}

TEST(Generator, HugeRangesDoNotOverflowTheIntegerDraw) {
  SeedAs(5, 550);
  for (int i = 0; i < 50; i++) {
    EXPECT_GE(G.Rand(1e12f), 0);
    EXPECT_LE(G.Rand(-1e12f, -1e11f), 0);
  }
}

TEST(Trig, DegreesWithTheFrameworkConstant) {
  EXPECT_FLOAT_EQ(G.Sin(90), 1.0f);
  EXPECT_FLOAT_EQ(G.Cos(0), 1.0f);
  EXPECT_FLOAT_EQ(G.Sin(0), 0.0f);
  EXPECT_NEAR(G.Cos(90), 1.79e-9f, 0.02e-9f);  // not 0: the constant is not pi/180
  EXPECT_NEAR(G.Sin(180), 3.59e-9f, 0.02e-9f);
  EXPECT_NEAR(G.Sin(30), 0.5f, 1e-6f);
}

TEST(FloatHelpers, ModAndAbs) {
  EXPECT_FLOAT_EQ(G.Mod(7.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(G.Mod(-7.5f, 2.0f), -1.5f);  // sign of the dividend
  EXPECT_FLOAT_EQ(G.Abs(-2.5f), 2.5f);
  EXPECT_FLOAT_EQ(G.Abs(3.0f), 3.0f);
  EXPECT_EQ(G.Abs(-7), 7);
  EXPECT_EQ(G.Abs(INT_MIN), INT_MIN);  // wraps like the 32-bit original, no UB
  EXPECT_FLOAT_EQ(G.Dist(0, 0, 3, 4), 5.0f);
  EXPECT_FLOAT_EQ(G.Pyth(-6, 8), 10.0f);
}

TEST(WhichWayDoIGo, ShortestSignedTurn) {
  struct {
    float from, to, want;
  } cases[] = {{0, 90, 90},     {0, 270, -90}, {0, 359, -1},   {720, 30, 30},
               {10, 350, -20},  {350, 10, 20}, {0, 180, -180}, {0, 181, -179},
               {-90, 90, -180}, {0, 179, 179}, {45, 45, 0},    {-725, -10, -5}};
  for (auto& c : cases)
    EXPECT_FLOAT_EQ(G.WhichWayDoIGo(c.from, c.to), c.want) << c.from << "->" << c.to;
  EXPECT_FLOAT_EQ(G.WhichWayDoIGo(0, 7, 0, 9), -3);  // a ten-unit circle
  EXPECT_FLOAT_EQ(G.WhichWayDoIGo(0, 3, 0, 9), 3);
}

TEST(Collision, PointsAndCircles) {
  G.LastColPointX = G.LastColPointY = 1;
  EXPECT_EQ(G.Collide_Point_Circle(3, 4, 0, 0, 5), 1);  // on the rim
  EXPECT_EQ(G.LastColPointX, -3717.0f);
  EXPECT_EQ(G.LastColPointY, -3717.0f);
  EXPECT_EQ(G.Collide_Point_Circle(3, 4.1f, 0, 0, 5), 0);
  EXPECT_EQ(G.Collide_Circle_Circle(0, 0, 2, 5, 0, 3), 1);  // touching
  EXPECT_EQ(G.Collide_Circle_Circle(0, 0, 2, 5.1f, 0, 3), 0);
}

TEST(Collision, LineSegments) {
  EXPECT_EQ(G.Collide_Line_Line(0, 0, 10, 10, 0, 10, 10, 0), 1);
  EXPECT_FLOAT_EQ(G.LastColPointX, 5);
  EXPECT_FLOAT_EQ(G.LastColPointY, 5);
  EXPECT_EQ(G.Collide_Line_Line(0, 0, 10, 0, 0, 5, 10, 5), 0);  // parallel
  EXPECT_EQ(G.LastColPointX, -3717.0f);
  EXPECT_EQ(G.LastColPointY, -3717.0f);
  EXPECT_EQ(G.Collide_Line_Line(0, 0, 10, 0, 0, 0, 20, 0), 0);    // collinear
  EXPECT_EQ(G.Collide_Line_Line(0, 0, 10, 0, 10, 0, 10, 10), 1);  // meeting at an end
  EXPECT_FLOAT_EQ(G.LastColPointX, 10);
  EXPECT_FLOAT_EQ(G.LastColPointY, 0);
  EXPECT_EQ(G.Collide_Line_Line(0, 0, 4, 4, 0, 10, 10, 0), 0);  // would cross if longer
  EXPECT_EQ(G.LastColPointX, -3717.0f);
}

TEST(Collision, Rectangles) {
  struct {
    float x1, y1, w1, h1, x2, y2, w2, h2;
    int simple, complex;
  } cases[] = {
      {0, 0, 100, 10, 0, 0, 10, 100, 1, 0},  // plus sign: only the simple test hits
      {0, 0, 10, 10, 10, 0, 10, 10, 1, 1},   // touching edges
      {0, 0, 10, 10, 10.5f, 0, 10, 10, 0, 0},
      {0, 0, 10, 10, 3, 3, 10, 10, 1, 1},  // overlapping corners
      {0, 0, 20, 20, 0, 0, 4, 4, 1, 1},    // one inside the other
      {0, 0, 4, 4, 0, 0, 20, 20, 1, 1},    // the other way round
      {0, 0, 10, 10, 0, 30, 10, 10, 0, 0},
  };
  G.LastColPointX = G.LastColPointY = 42;
  for (auto& c : cases) {
    EXPECT_EQ(G.Collide_Rect_Rect(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.simple)
        << c.x2 << "," << c.y2;
    EXPECT_EQ(G.Collide_Rect_Rect_Complex(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2),
              c.complex)
        << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(G.LastColPointX, 42);  // rectangles leave the last point alone
}

}  // namespace
