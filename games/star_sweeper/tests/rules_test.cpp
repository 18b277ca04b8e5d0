// rules_test.cpp — Star Sweeper's rules, played without devices: splitting,
// points and the multiplier, crashes and the end, waves per difficulty.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sweeper.h"

using namespace sweeper;

namespace {

class Rules : public ::testing::Test {
 protected:
  MyGame& g = ThisGame;
  void SetUp() override {
    g.ScreenWidth = 800;
    g.ScreenHeight = 600;
    g.FlushGame();
    g.SeedRnd(7);
  }
  // A play of the difficulty with the field emptied and the ship unshielded.
  void Empty(int difficulty) {
    NewPlay(g, difficulty);
    for (Comet& c : P.comets) c.alive = 0;
    P.ship.shield = 0;
  }
  Comet& Put(float x, float y, int size, int hunter = 0) {
    EXPECT_TRUE(SpawnComet(g, x, y, 0, 0, size, hunter));
    for (Comet& c : P.comets)
      if (c.alive && c.x == x && c.y == y) return c;
    return P.comets[0];
  }
  int Count(int size) {
    int n = 0;
    for (const Comet& c : P.comets) n += c.alive && !c.hunter && c.size == size;
    return n;
  }
  int Shots() {
    int n = 0;
    for (const Shot& t : P.shots) n += t.life > 0;
    return n;
  }
};

TEST_F(Rules, ShotCometsSplitDownToSmallAndTheNovaTakesThemWhole) {
  Empty(2);
  g.Score = 0;
  HitComet(g, Put(100, 100, kBig), false);
  EXPECT_EQ(Count(kBig), 0);
  EXPECT_EQ(Count(kMedium), 2);
  Comet* medium = nullptr;
  for (Comet& c : P.comets)
    if (c.alive && c.size == kMedium) medium = &c;
  HitComet(g, *medium, false);
  EXPECT_EQ(Count(kMedium), 1);
  EXPECT_EQ(Count(kSmall), 2);
  for (Comet& c : P.comets)
    if (c.alive && c.size == kSmall) {
      HitComet(g, c, false);
      break;
    }
  EXPECT_EQ(Count(kSmall), 1) << "small comets only break";
  // 20 + 50 + 100 points, times Normal's 2.
  EXPECT_EQ(g.Score, 340);
  HitComet(g, Put(300, 300, kBig), true);
  EXPECT_EQ(Count(kBig) + Count(kMedium), 1) << "a nova leaves no halves";
  EXPECT_EQ(g.Score, 340 + kNovaPoints * 2);
}

TEST_F(Rules, HuntersTakeTwoHitsAndNeverSplit) {
  Empty(3);
  Comet& h = Put(200, 200, kBig, 1);
  HitComet(g, h, false);
  EXPECT_TRUE(h.alive);
  HitComet(g, h, false);
  EXPECT_FALSE(h.alive);
  EXPECT_EQ(CometsAlive(), 0);
  EXPECT_EQ(g.Score, (float)(kHunterPoints * 3));
}

TEST_F(Rules, PointsScaleWithMultiplierAndDifficultyAndEarnNovas) {
  const struct {
    int difficulty, multiplier, base;
    float expected;
  } cases[] = {{1, 1, 100, 100}, {2, 3, 100, 600}, {3, 9, 50, 1350}};
  for (const auto& k : cases) {
    Empty(k.difficulty);
    g.Score = 0;
    P.multiplier = k.multiplier;
    AddPoints(g, k.base, 0, 0);
    EXPECT_EQ(g.Score, k.expected) << "difficulty " << k.difficulty;
  }
  Empty(1);
  const int novas = P.novas;
  g.Score = kNovaEvery - 50;
  AddPoints(g, 100, 0, 0);
  EXPECT_EQ(P.novas, novas + 1);
  EXPECT_EQ(P.nextBonus, 2 * kNovaEvery);
}

TEST_F(Rules, AGemRaisesTheMultiplierWhichThenRunsDown) {
  Empty(2);
  Put(700, 500, kBig);  // keeps the wave from counting as cleared
  SpawnGem(P.ship.x + 5, P.ship.y, 0, 0);
  Step(g, Controls());
  EXPECT_EQ(P.multiplier, 2);
  for (int i = 0; i < kMultiplierHold + 2; i++) {
    P.ship.shield = 1000;
    Step(g, Controls());
  }
  EXPECT_EQ(P.multiplier, 1);
}

TEST_F(Rules, TheGunFiresMoreBarrelsWithTheMultiplierAndWaitsBetweenShots) {
  const struct { int multiplier, shots; } cases[] = {{1, 1}, {3, 2}, {6, 3}, {9, 3}};
  for (const auto& k : cases) {
    Empty(2);
    Put(700, 500, kBig);
    P.multiplier = k.multiplier;
    P.multTimer = 10000;
    Controls c;
    c.fire = true;
    Step(g, c);
    EXPECT_EQ(Shots(), k.shots) << "multiplier " << k.multiplier;
    Step(g, c);
    EXPECT_EQ(Shots(), k.shots) << "the gun waits";
  }
}

TEST_F(Rules, ACrashCostsAShipUnlessShieldedAndTheLastOneEndsThePlay) {
  Empty(3);
  Put(100, 100, kBig);  // far away: keeps the wave going
  const int ships = P.ships;
  P.ship.shield = 10;
  Put(P.ship.x, P.ship.y, kSmall);
  Step(g, Controls());
  EXPECT_EQ(P.ships, ships) << "the shield passes through";
  for (Comet& c : P.comets)
    if (c.size == kSmall) c.alive = 0;
  P.ship.shield = 0;
  P.ships = 1;
  Put(P.ship.x, P.ship.y, kSmall);
  Step(g, Controls());
  EXPECT_EQ(P.ships, 0);
  EXPECT_FALSE(P.ship.alive);
  EXPECT_EQ(g.GameEnded, 0) << "the wreck burns first";
  for (int i = 0; i < kRespawnUpdates; i++) Step(g, Controls());
  EXPECT_EQ(g.GameEnded, kEndGameOver);
  EXPECT_EQ(g.EndCode, kEndGameOver);
}

// The score the end logs is the one the board takes: after the end the field
// plays on under the banner, but neither a shot still flying nor a cleared
// wave adds to it.
TEST_F(Rules, NothingScoresAfterThePlayEnds) {
  Empty(3);
  g.Score = 1200;
  g.EndGame(kEndGameOver);
  AddPoints(g, 100, 10, 10);
  EXPECT_EQ(g.Score, 1200) << "a hit after the end";
  ASSERT_EQ(CometsAlive(), 0);
  for (int i = 0; i < 5; i++) Step(g, Controls());
  EXPECT_EQ(g.Score, 1200) << "a wave cleared after the end";
}

TEST_F(Rules, ANewShipPushesNearbyCometsOut) {
  Empty(2);
  P.ship.alive = 0;
  P.ship.respawn = 1;
  Comet& c = Put(g.ScreenWidth / 2 + 20, g.ScreenHeight / 2, kBig);
  Step(g, Controls());
  ASSERT_TRUE(P.ship.alive);
  EXPECT_GE(c.x - P.ship.x, kSpawnClearRadius - 1);
  EXPECT_GT(P.ship.shield, 0);
}

TEST_F(Rules, WavesGrowAndTheDifficultyDecidesHuntersAndSpeed) {
  const struct {
    int difficulty, wave, big, hunters;
  } cases[] = {{1, 1, 2, 0}, {1, 5, 6, 0}, {2, 1, 3, 0},  {2, 3, 5, 1},
               {3, 1, 4, 1}, {3, 3, 6, 2}, {3, 20, 10, 4}};
  for (const auto& k : cases) {
    Empty(k.difficulty);
    StartWave(g, k.wave);
    int hunters = 0;
    for (const Comet& c : P.comets) hunters += c.alive && c.hunter;
    EXPECT_EQ(Count(kBig), k.big) << DifficultyOf(k.difficulty).name << " wave " << k.wave;
    EXPECT_EQ(hunters, k.hunters) << DifficultyOf(k.difficulty).name << " wave " << k.wave;
  }
  EXPECT_LT(DifficultyOf(1).cometSpeed, DifficultyOf(2).cometSpeed);
  EXPECT_LT(DifficultyOf(2).cometSpeed, DifficultyOf(3).cometSpeed);
  EXPECT_STREQ(DifficultyOf(0).name, "Normal");
  EXPECT_STREQ(DifficultyOf(7).name, "Normal");
}

TEST_F(Rules, AClearedWaveGivesItsBonusAndTheNextFollows) {
  Empty(2);
  g.Score = 0;
  Step(g, Controls());
  EXPECT_EQ(g.Score, (float)(kWaveBonus * 1 * 2));
  for (int i = 0; i < kWaveClearPause; i++) Step(g, Controls());
  EXPECT_EQ(P.wave, 2);
  EXPECT_EQ(Count(kBig), DifficultyOf(2).firstComets + 1);
}

// The devices, through the default bindings, as the game reads them: fed to
// the poll through the framework's test seam (FeedKey, FeedPadAxis, ...).
class Devices : public Rules {
 protected:
  void SetUp() override {
    Rules::SetUp();
    Clear();
    g.FlushKeys();
    g.KeyDefaults();
    NewPlay(g, 2);
  }
  void TearDown() override { g.StopFeeding(); }
  // Nothing held, and nothing held at the poll before: no edge is left over.
  void Clear() {
    g.FeedInput();
    Poll();
    Poll();
  }
  // One update's poll of what was fed, as the loop makes it: levels and edges.
  void Poll() { g.PollInput(0); }
  Controls Read() {
    Poll();
    return ReadControls(g);
  }
};

TEST_F(Devices, KeysMoveFireAndTurn) {
  g.FeedKey(kKeyRight, 1);
  g.FeedKey(kKeyUp, 1);
  g.FeedKey(kKeySpace, 1);
  g.FeedKey(kKeyN, 1);  // the right shoulder
  Controls c = Read();
  EXPECT_NEAR(c.moveX, 0.7071f, 1e-3f) << "a diagonal is no faster";
  EXPECT_NEAR(c.moveY, -0.7071f, 1e-3f);
  EXPECT_TRUE(c.fire);
  EXPECT_EQ(c.turn, 1);
  EXPECT_FALSE(c.aimed);
  Clear();
  g.FeedKey(kKeyX, 1);
  g.FeedKey(kKeyC, 1);
  g.FeedKey(kKeyV, 1);
  c = Read();
  EXPECT_TRUE(c.nova && c.brake && c.boost);
  EXPECT_FALSE(c.fire);
}

TEST_F(Devices, TheRightStickAimsAndFiresWhereItPoints) {
  // Pad 1 plugged in, seen at rest first (until then a pad says nothing).
  g.FeedPad(1, 1);
  Read();
  EXPECT_EQ(g.PadConnected(1), 1);
  const struct { float x, y, aim; } cases[] = {{1, 0, 0}, {0, 1, 90}, {0, -1, -90}, {-1, 0, 180}};
  for (const auto& k : cases) {
    g.FeedPadAxis(1, kPadRightStickX, k.x);
    g.FeedPadAxis(1, kPadRightStickY, k.y);
    const Controls c = Read();
    EXPECT_TRUE(c.aimed && c.fire) << k.x << "," << k.y;
    EXPECT_NEAR(c.aim, k.aim, 0.01f) << k.x << "," << k.y;
  }
  g.FeedPadAxis(1, kPadRightStickX, 0);
  g.FeedPadAxis(1, kPadRightStickY, 0);
  g.FeedPadAxis(1, kPadLeftStickX, -1);  // the left stick moves
  const Controls c = Read();
  EXPECT_FLOAT_EQ(c.moveX, -1);
  EXPECT_FALSE(c.aimed);
}

TEST_F(Devices, TheMouseAimsWhenItMovesFiresWithTheLeftButtonAndNovasWithTheRight) {
  EXPECT_FALSE(Read().aimed) << "a mouse that never moved does not aim";
  g.FeedMouse(P.ship.x, P.ship.y + 100);  // straight below the ship
  Controls c = Read();
  EXPECT_TRUE(c.aimed);
  EXPECT_NEAR(c.aim, 90, 0.01f);
  EXPECT_FALSE(c.fire);
  g.FeedMouseButton(kMouseLeft, 1);
  g.FeedMouseButton(kMouseRight, 1);
  c = Read();
  EXPECT_TRUE(c.fire && c.nova && c.aimed);
}

// Nova and boost act once per press: held, they do not go again; the next
// press (a tap between two polls reads as one poll held) acts again.
TEST_F(Devices, NovaAndBoostActOncePerPress) {
  const struct {
    const char* what;
    void (*feed)(MyGame& g, int held);
    bool Controls::*field;
  } cases[] = {
      {"X", [](MyGame& g, int held) { g.FeedKey(kKeyX, held); }, &Controls::nova},
      {"V", [](MyGame& g, int held) { g.FeedKey(kKeyV, held); }, &Controls::boost},
      {"the right button", [](MyGame& g, int held) { g.FeedMouseButton(kMouseRight, held); },
       &Controls::nova}};
  for (const auto& k : cases) {
    std::string seen;
    for (int held : {1, 1, 1, 0, 1, 0, 1}) {
      k.feed(g, held);
      seen += Read().*k.field ? '1' : '0';
    }
    EXPECT_EQ(seen, "1000101") << k.what;
    Clear();
  }
}

// Played through updates: a nova key held on spends one nova, whatever the
// ring's length; Escape held from before the play does not pause it, a press
// of it does.
TEST_F(Devices, AHeldKeyActsOnceInPlay) {
  for (Comet& c : P.comets) c.alive = 0;
  Put(700, 500, kBig);  // keeps the wave from counting as cleared
  P.ship.shield = 1000;
  const int novas = P.novas;
  g.FeedKey(kKeyEscape, 1);
  Poll();  // an update before the play
  g.FeedKey(kKeyX, 1);
  for (int i = 0; i < 200; i++) {
    Step(g, Read());
    g.Ingame();
  }
  EXPECT_EQ(P.novas, novas - 1);
  EXPECT_EQ(g.Paused, 0) << "Escape held from before paused the play";
  g.FeedKey(kKeyX, 0);
  g.FeedKey(kKeyEscape, 0);
  Step(g, Read());
  g.Ingame();
  g.FeedKey(kKeyX, 1);
  g.FeedKey(kKeyEscape, 1);
  Step(g, Read());
  g.Ingame();
  EXPECT_EQ(P.novas, novas - 2);
  EXPECT_EQ(g.Paused, 1);
  g.Paused = 0;
}

// The loop's own update, as a play runs it: its poll takes the fed keys and
// DoGame and Ingame act on them.
TEST_F(Devices, TheLoopsUpdatePlaysWhatIsFed) {
  // The pictures the play and the pause button draw, from Data/551 as the
  // build puts it beside the game.
  std::snprintf(g.home, sizeof(g.home), "%s", TAVIK_BUILD_DIR);
  g.GameNum = 551;
  g.LoadImg(kImgGfx, "gfx", kSpriteSide);
  g.LoadImg(kImgIcons, "icons", 64);
  g.LoadImg(kImgParticles, "particles", 32);
  PaintStars(g);
  for (Comet& c : P.comets) c.alive = 0;
  Put(700, 500, kBig);
  P.ship.shield = 1000;
  g.ScreenMode = kModePlaying;
  const float x = P.ship.x;
  g.FeedKey(kKeyRight, 1);
  for (int i = 0; i < 10; i++) g.Update();
  EXPECT_GT(P.ship.x, x) << "held right moves the ship";
  EXPECT_EQ(g.Paused, 0);
  g.FeedKey(kKeyEscape, 1);
  g.Update();
  EXPECT_EQ(g.Paused, 1) << "a press of Escape pauses";
  g.Paused = 0;
  g.ScreenMode = kModeTitle;
}

}  // namespace
