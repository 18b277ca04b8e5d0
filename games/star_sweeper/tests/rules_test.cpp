// rules_test.cpp — Star Sweeper's rules, played without devices: splitting,
// points and the multiplier, crashes and the end, waves per difficulty.
#include <gtest/gtest.h>

#include <cstring>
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

// The devices, through the default bindings, as the game reads them.
class Devices : public Rules {
 protected:
  void SetUp() override {
    Rules::SetUp();
    Clear();
    g.FlushKeys();
    g.KeyDefaults();
    NewPlay(g, 2);
  }
  void TearDown() override { Clear(); }
  // Nothing held, and nothing held at the poll before: no edge is left over.
  void Clear() {
    ASys.Devices = DeviceSnapshot();
    std::memset(ASys.Joy, 0, sizeof(ASys.Joy));
    Poll();
    Poll();
    std::memset(ASys.Touch, 0, sizeof(ASys.Touch));
  }
  // One update's poll of ASys.Devices, as the loop makes it: levels and edges.
  // With no window the pointer stays where a test puts it.
  void Poll() {
    ASys.FeedDevices = &ASys.Devices;
    g.PollInput(0);
    ASys.FeedDevices = nullptr;
  }
  Controls Read() {
    Poll();
    return ReadControls(g);
  }
};

TEST_F(Devices, KeysMoveFireAndTurn) {
  ASys.Devices.keys[kKeyRight] = 1;
  ASys.Devices.keys[kKeyUp] = 1;
  ASys.Devices.keys[kKeySpace] = 1;
  ASys.Devices.keys[kKeyN] = 1;  // the right shoulder
  Controls c = Read();
  EXPECT_NEAR(c.moveX, 0.7071f, 1e-3f) << "a diagonal is no faster";
  EXPECT_NEAR(c.moveY, -0.7071f, 1e-3f);
  EXPECT_TRUE(c.fire);
  EXPECT_EQ(c.turn, 1);
  EXPECT_FALSE(c.aimed);
  Clear();
  ASys.Devices.keys[kKeyX] = 1;
  ASys.Devices.keys[kKeyC] = 1;
  ASys.Devices.keys[kKeyV] = 1;
  c = Read();
  EXPECT_TRUE(c.nova && c.brake && c.boost);
  EXPECT_FALSE(c.fire);
}

TEST_F(Devices, TheRightStickAimsAndFiresWhereItPoints) {
  // Pad 1 plugged in, seen at rest first (until then a pad says nothing).
  PadSnapshot& pad = ASys.Devices.pads[1];
  pad.present = 1;
  pad.axisCount = 6;
  pad.buttonCount = 15;
  Read();
  float* axes = pad.axes - kPadAxes;  // indexed by element, kPadLeftStickX ...
  const struct { float x, y, aim; } cases[] = {{1, 0, 0}, {0, 1, 90}, {0, -1, -90}, {-1, 0, 180}};
  for (const auto& k : cases) {
    axes[kPadRightStickX] = k.x;
    axes[kPadRightStickY] = k.y;
    const Controls c = Read();
    EXPECT_TRUE(c.aimed && c.fire) << k.x << "," << k.y;
    EXPECT_NEAR(c.aim, k.aim, 0.01f) << k.x << "," << k.y;
  }
  axes[kPadRightStickX] = 0;
  axes[kPadRightStickY] = 0;
  axes[kPadLeftStickX] = -1;  // the left stick moves
  const Controls c = Read();
  EXPECT_FLOAT_EQ(c.moveX, -1);
  EXPECT_FALSE(c.aimed);
}

TEST_F(Devices, TheMouseAimsWhenItMovesFiresWithTheLeftButtonAndNovasWithTheRight) {
  EXPECT_FALSE(Read().aimed) << "a mouse that never moved does not aim";
  ASys.Touch[0][kPtrX] = P.ship.x;
  ASys.Touch[0][kPtrY] = P.ship.y + 100;  // straight below the ship
  Controls c = Read();
  EXPECT_TRUE(c.aimed);
  EXPECT_NEAR(c.aim, 90, 0.01f);
  EXPECT_FALSE(c.fire);
  ASys.Devices.mouse[kMouseLeft] = 1;
  ASys.Devices.mouse[kMouseRight] = 1;
  c = Read();
  EXPECT_TRUE(c.fire && c.nova && c.aimed);
}

// Nova and boost act once per press: held, they do not go again; the next
// press (a tap between two polls reads as one poll held) acts again.
TEST_F(Devices, NovaAndBoostActOncePerPress) {
  const struct {
    const char* what;
    unsigned char* held;
    bool Controls::*field;
  } cases[] = {{"X", &ASys.Devices.keys[kKeyX], &Controls::nova},
               {"V", &ASys.Devices.keys[kKeyV], &Controls::boost},
               {"the right button", &ASys.Devices.mouse[kMouseRight], &Controls::nova}};
  for (const auto& k : cases) {
    std::string seen;
    for (int held : {1, 1, 1, 0, 1, 0, 1}) {
      *k.held = (unsigned char)held;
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
  ASys.Devices.keys[kKeyEscape] = 1;
  Poll();  // an update before the play
  ASys.Devices.keys[kKeyX] = 1;
  for (int i = 0; i < 200; i++) {
    Step(g, Read());
    g.Ingame();
  }
  EXPECT_EQ(P.novas, novas - 1);
  EXPECT_EQ(g.Paused, 0) << "Escape held from before paused the play";
  ASys.Devices.keys[kKeyX] = 0;
  ASys.Devices.keys[kKeyEscape] = 0;
  Step(g, Read());
  g.Ingame();
  ASys.Devices.keys[kKeyX] = 1;
  ASys.Devices.keys[kKeyEscape] = 1;
  Step(g, Read());
  g.Ingame();
  EXPECT_EQ(P.novas, novas - 2);
  EXPECT_EQ(g.Paused, 1);
  g.Paused = 0;
}

}  // namespace
