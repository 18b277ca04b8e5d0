// world.cpp — Star Sweeper's rules: the ship, shots, comets, gems, the nova,
// waves, points and ships. Reads only the Controls it is given, so tests can
// play it without devices; sounds and particles go through the framework.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sweeper.h"

namespace sweeper {

// Holds the whole play as one plain block that the functions below change in place. NewPlay clears
// it with memset, so zero has to mean empty in each table: life 0 for shots and gems, alive 0 for
// comets.
Play P;

// DifficultyOf indexes this by GameDifficulty - 1, so the order must stay Easy, Normal, Hard. The
// last column divides in Waves and must not be 0; 720 updates are 12 seconds.
const Difficulty kDifficulties[3] = {
    // name      speed  ships novas comets hunters gems  score trickle
    {"Easy", 0.7f, 5, 3, 2, 0, 0.6f, 1, 900},
    {"Normal", 1.0f, 3, 2, 3, 3, 0.45f, 2, 720},
    {"Hard", 1.35f, 3, 1, 4, 1, 0.35f, 3, 540},
};

// Indexed by CometSize, so the rows must stay in the order big, medium, small.
const CometKind kCometKinds[3] = {
    {27, 1.0f, 20},
    {16, 0.6f, 50},
    {10, 0.36f, 100},
};

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180;
// Ship handling, per update.
constexpr float kThrust = 0.42f, kMaxSpeed = 6, kDrag = 0.965f, kBrakeDrag = 0.86f;
constexpr float kBoostSpeed = 12;
// Both counts start with the boost, so after its 14 updates another 46 pass before the next one.
constexpr int kBoostUpdates = 14, kBoostWait = 60;
constexpr float kTurnToMove = 9;    // degrees per update the nose follows the stick
constexpr float kShoulderTurn = 5;  // degrees per update
// The gun.
constexpr int kFireEvery = 8, kShotLife = 48;
constexpr float kShotSpeed = 11;
constexpr int kDoubleShotAt = 3, kTripleShotAt = 6;  // multiplier
constexpr float kSpread = 7;                         // degrees between barrels
// Comets.
constexpr float kEnterSpeedLo = 0.8f, kEnterSpeedHi = 1.6f, kWaveSpeedUp = 0.06f;
constexpr float kSplitSpeedUp = 1.3f;
constexpr int kMaxBigComets = 10, kMaxHunters = 4;
constexpr float kHunterPull = 0.05f, kHunterTop = 2.2f;
// Gems.
constexpr float kGemPullRange = 110, kGemPull = 0.6f, kGemCatch = 24, kGemDrag = 0.98f;
// The nova ring grows this much per update and takes what it passes.
constexpr float kNovaGrowth = 22;
// The last radius is 22 * 48 = 1056, more than the 1000-pixel diagonal of an 800 by 600 screen, so
// a nova set off in one corner still reaches the opposite one.
constexpr int kNovaUpdates = 48;

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// One of n whole numbers 0..n-1 (Rand's top value is inclusive).
int Pick(MyGame& g, int n) { return g.Rand((float)(n - 1)); }

// Maps the left edge to -1, the middle to 0 and the right edge to 1. The clamp matters for things
// in the wrap margin: x = -31 on an 800-wide screen would give about -1.08.
float Pan(MyGame& g, float x) {
  const float p = (x - g.ScreenWidth / 2) / (g.ScreenWidth / 2);
  return p < -1 ? -1 : (p > 1 ? 1 : p);
}

// A free particle record, or nullptr: the framework's table is shared with
// the menus, so a full table just shows fewer sparks.
float* FreeParticle(MyGame& g) {
  // Element 0 is the record's type, and zero or less means free. The caller has to set it before
  // asking again, or it gets the same record twice.
  for (int i = 0; i < kParticlesLive; i++)
    if (g.Particle[i][0] <= 0) return g.Particle[i];
  return nullptr;
}

void Burst(MyGame& g, float x, float y, int count, float speed, float hue) {
  for (int i = 0; i < count; i++) {
    float* p = FreeParticle(g);
    if (!p) return;
    const float a = g.Rnd(360), v = g.Rnd(0.3f, speed);
    const int frames[] = {kPtSoftDot, kPtSparkle, kPtStreak, kPtSmoke};
    p[0] = kPtDrift;
    p[1] = x;
    p[2] = y;
    p[3] = v * g.Cos(a);
    p[4] = v * g.Sin(a);
    p[5] = a;  // a streak points along its flight
    p[6] = g.Rnd(-6, 6);
    p[7] = g.Rnd(0.6f, 1.0f);
    p[8] = hue + g.Rnd(-20, 20);
    p[9] = (float)frames[Pick(g, 4)];
  }
}

void FloatingNumber(MyGame& g, float x, float y, int n) {
  float* p = FreeParticle(g);
  if (!p) return;
  p[0] = kPtNumber;
  p[1] = x;
  p[2] = y;
  p[3] = 0;
  p[4] = -0.5f;
  p[5] = 0;
  p[6] = 0;
  p[7] = 1;
  p[8] = 60;
  p[9] = (float)n;
}

void Fire(MyGame& g, int multiplier) {
  Ship& s = P.ship;
  const int barrels = multiplier >= kTripleShotAt ? 3 : (multiplier >= kDoubleShotAt ? 2 : 1);
  for (int b = 0; b < barrels; b++) {
    // Spreads the barrels evenly about the nose: two sit at -3.5 and +3.5 degrees, three at -7, 0
    // and +7.
    const float a = s.angle + kSpread * (b - (barrels - 1) / 2.0f);
    // Each barrel takes the first free slot and is dropped if there is none. Three barrels every 8
    // updates with a life of 48 keep about 18 shots in flight, well under kMaxShots.
    for (Shot& t : P.shots) {
      if (t.life > 0) continue;
      t.x = s.x + 18 * g.Cos(a);
      t.y = s.y + 18 * g.Sin(a);
      t.vx = kShotSpeed * g.Cos(a) + s.vx * 0.5f;
      t.vy = kShotSpeed * g.Sin(a) + s.vy * 0.5f;
      t.life = kShotLife;
      break;
    }
  }
  g.PlaySFX(kSfxShot, g.Rnd(0.95f, 1.05f) + 0.03f * (multiplier - 1), 0.45f, Pan(g, s.x));
}

// A new ship in the middle, comets close by pushed away with a ring of sparks.
void NewShip(MyGame& g) {
  Ship& s = P.ship;
  // Kept across the memset, so losing a ship does not recharge the boost. In a new play P has just
  // been cleared and this is 0.
  const int wait = s.boostWait;
  std::memset(&s, 0, sizeof(s));
  s.x = g.ScreenWidth / 2;
  s.y = g.ScreenHeight / 2;
  s.angle = -90;
  s.alive = 1;
  s.shield = kSpawnShield;
  s.boostWait = wait;
  for (Comet& c : P.comets) {
    if (!c.alive) continue;
    const float dx = c.x - s.x, dy = c.y - s.y, d = Len(dx, dy);
    if (d >= kSpawnClearRadius) continue;
    // A comet right on the centre has no direction to be pushed in; it goes to the right instead
    // of dividing by zero.
    const float ux = d > 0.01f ? dx / d : 1, uy = d > 0.01f ? dy / d : 0;
    // Only the heading changes: the comet keeps its speed but now flies straight away from the
    // ship.
    const float v = Len(c.vx, c.vy);
    c.x = s.x + ux * kSpawnClearRadius;
    c.y = s.y + uy * kSpawnClearRadius;
    c.vx = ux * v;
    c.vy = uy * v;
  }
  Burst(g, s.x, s.y, 16, 5, 180);
}

// Takes the ship and starts the countdown, but does not end the play: MoveShip does that once
// respawn has run out and no ships are left.
void LoseShip(MyGame& g) {
  Ship& s = P.ship;
  s.alive = 0;
  s.respawn = kRespawnUpdates;
  P.ships -= 1;
  P.multiplier = 1;
  P.multTimer = 0;
  P.shake = 14;
  Burst(g, s.x, s.y, 40, 6, 30);
  g.PlaySFX(kSfxShipLost, 1.0f, 1.0f, Pan(g, s.x));
  LogLine(g, g.fstr("Ship lost at %i points, %i left", (int)g.Score, P.ships));
}

void MoveShip(MyGame& g, const Controls& c) {
  Ship& s = P.ship;
  if (!s.alive) {
    // With no ships left this keeps running after the end, so the GameEnded test below is what
    // stops a second "Game over" line.
    if (--s.respawn > 0) return;
    if (P.ships > 0) {
      NewShip(g);
    } else if (g.GameEnded == 0) {
      LogLine(g, g.fstr("Game over at %i points", (int)g.Score));
      g.EndGame(kEndGameOver);
    }
    return;
  }
  // The timers drop before they are tested, so a fireWait of 8 set in one update lets the gun fire
  // again exactly 8 updates later.
  if (s.shield > 0) s.shield--;
  if (s.boostWait > 0) s.boostWait--;
  if (s.boosting > 0) s.boosting--;
  if (s.fireWait > 0) s.fireWait--;

  const float push = Len(c.moveX, c.moveY);
  s.thrust = push > 0.2f;
  s.vx += kThrust * c.moveX;
  s.vy += kThrust * c.moveY;
  // Under full stick, drag alone would settle at 0.42 * 0.965 / 0.035, about 11.6, so the cap
  // below sets the normal top speed. With the brake held the balance is about 2.6.
  const float drag = c.brake ? kBrakeDrag : kDrag;
  s.vx *= drag;
  s.vy *= drag;
  // Scaling both parts keeps the heading. When a boost runs out the cap falls from 12 to 6 at
  // once, which ends the dash sharply.
  const float v = Len(s.vx, s.vy), top = s.boosting > 0 ? kBoostSpeed : kMaxSpeed;
  if (v > top) {
    s.vx *= top / v;
    s.vy *= top / v;
  }

  // The nose: an aim wins, then the shoulders, then it follows the stick.
  if (c.aimed) {
    s.angle = c.aim;
  } else if (c.turn != 0) {
    s.angle += kShoulderTurn * c.turn;
  } else if (s.thrust) {
    const float want = std::atan2(c.moveY, c.moveX) / kDeg;
    // Limits the swing to kTurnToMove either way, so the nose turns towards the stick over several
    // updates instead of snapping to it.
    float turn = g.WhichWayDoIGo(s.angle, want);
    if (turn > kTurnToMove) turn = kTurnToMove;
    if (turn < -kTurnToMove) turn = -kTurnToMove;
    s.angle += turn;
  }
  // Adding 360 first keeps negative angles in range: an aim of -90 is stored as 270.
  s.angle = g.Mod(s.angle + 360, 360);

  // Replaces the velocity rather than adding to it, along the stick if pushed and otherwise along
  // the nose. It comes after the speed cap, which allows kBoostSpeed from the next update on.
  if (c.boost && s.boostWait == 0) {
    const float a = push > 0.2f ? std::atan2(c.moveY, c.moveX) / kDeg : s.angle;
    s.vx = kBoostSpeed * g.Cos(a);
    s.vy = kBoostSpeed * g.Sin(a);
    s.boosting = kBoostUpdates;
    s.boostWait = kBoostWait;
    g.PlaySFX(kSfxBoost, 1.0f, 0.8f, Pan(g, s.x));
  }
  if (s.boosting > 0 && P.updates % 2 == 0) {
    if (float* p = FreeParticle(g)) {
      const float q[10] = {kPtDrift, s.x, s.y, 0, 0, 0, 0, 0.7f, 190, (float)kPtSoftDot};
      std::memcpy(p, q, sizeof(q));
    }
  }

  s.x += s.vx;
  s.y += s.vy;
  Wrap(g, s.x, s.y, 16);

  if (c.fire && s.fireWait == 0) {
    Fire(g, P.multiplier);
    s.fireWait = kFireEvery;
  }
  // A press while a ring is still growing costs nothing and does nothing. The ring stays centred
  // where the ship was, and GrowNova takes its first step later in the same update.
  if (c.nova && P.novas > 0 && P.novaOn == 0) {
    P.novas -= 1;
    P.novaOn = 1;
    P.novaX = s.x;
    P.novaY = s.y;
    P.flash = 20;
    P.shake = 8;
    g.PlaySFX(kSfxNova, 1.0f, 1.0f, Pan(g, s.x));
  }
}

void MoveShots(MyGame& g) {
  for (Shot& t : P.shots) {
    if (t.life <= 0) continue;
    t.life--;
    t.x += t.vx;
    t.y += t.vy;
    // Shots leave the screen for good.
    if (t.x < -16 || t.y < -16 || t.x > g.ScreenWidth + 16 || t.y > g.ScreenHeight + 16) {
      t.life = 0;
      continue;
    }
    for (Comet& c : P.comets) {
      if (!c.alive) continue;
      // The extra 4 stands for the shot's own size, so a small comet is hit within 14 pixels of
      // its centre.
      const float r = CometRadius(c) + 4;
      if ((t.x - c.x) * (t.x - c.x) + (t.y - c.y) * (t.y - c.y) > r * r) continue;
      // The shot is spent before the hit is handled, and the break keeps it from also striking the
      // halves that HitComet may have just put into this table.
      t.life = 0;
      HitComet(g, c, false);
      break;
    }
  }
}

void MoveComets(MyGame& g, float speedFactor) {
  const Ship& s = P.ship;
  for (Comet& c : P.comets) {
    if (!c.alive) continue;
    if (c.flash > 0) c.flash--;
    if (c.hunter && s.alive) {
      const float dx = s.x - c.x, dy = s.y - c.y, d = Len(dx, dy);
      if (d > 1) {
        c.vx += kHunterPull * dx / d;
        c.vy += kHunterPull * dy / d;
      }
      // speedFactor is used only here. Other comets had the difficulty's speed multiplied in when
      // they entered; on Hard a hunter tops out at 2.2 * 1.35 = 2.97.
      const float v = Len(c.vx, c.vy), top = kHunterTop * speedFactor;
      if (v > top) {
        c.vx *= top / v;
        c.vy *= top / v;
      }
      c.angle = std::atan2(c.vy, c.vx) / kDeg;
    } else {
      c.angle = g.Mod(c.angle + c.spin + 360, 360);
    }
    c.x += c.vx;
    c.y += c.vy;
    Wrap(g, c.x, c.y, CometRadius(c) + 8);
    // The ship: a shield or a boost passes through, anything else is a crash;
    // once the play has ended the ship only waits for the banner.
    if (s.alive && s.shield == 0 && s.boosting == 0 && g.GameEnded == 0) {
      const float r = CometRadius(c) + kShipRadius;
      if ((s.x - c.x) * (s.x - c.x) + (s.y - c.y) * (s.y - c.y) < r * r) {
        // LoseShip goes first: it resets the multiplier, so the comet scores at 1 (a big one on
        // Normal gives 20 * 1 * 2 = 40), and it clears alive, so no later comet in this loop can
        // take a second ship. A fresh hunter loses one hit and survives.
        LoseShip(g);
        HitComet(g, c, false);
      }
    }
  }
}

void MoveGems(MyGame& g) {
  const Ship& s = P.ship;
  for (Gem& m : P.gems) {
    if (m.life <= 0) continue;
    m.life--;
    m.vx *= kGemDrag;
    m.vy *= kGemDrag;
    if (s.alive) {
      const float dx = s.x - m.x, dy = s.y - m.y, d = Len(dx, dy);
      if (d < kGemCatch) {
        m.life = 0;
        // Raised before the award, so the gem is paid at the new multiplier: the first one on
        // Normal gives 100 * 2 * 2 = 400.
        if (P.multiplier < kMaxMultiplier) P.multiplier++;
        P.multTimer = kMultiplierHold;
        AddPoints(g, kGemPoints, m.x, m.y);
        g.PlaySFX(kSfxGem, 0.9f + 0.07f * P.multiplier, 0.8f, Pan(g, m.x));
        continue;
      }
      if (d < kGemPullRange) {
        m.vx += kGemPull * dx / d;
        m.vy += kGemPull * dy / d;
      }
    }
    m.x += m.vx;
    m.y += m.vy;
    Wrap(g, m.x, m.y, 12);
  }
  // The first drop comes after kMultiplierHold updates and later ones every kMultiplierStep. From
  // 9 down to 1 without a gem takes 360 + 7 * 180 = 1620 updates, or 27 seconds.
  if (P.multiplier > 1 && --P.multTimer <= 0) {
    P.multiplier--;
    P.multTimer = kMultiplierStep;
  }
}

void GrowNova(MyGame& g) {
  if (P.novaOn == 0) return;
  const float r = kNovaGrowth * P.novaOn;
  for (Comet& c : P.comets) {
    if (!c.alive) continue;
    // Tests the whole disc, not just its rim, so a comet that drifts in behind the ring is taken
    // too. Nova hits spawn nothing, so the table does not grow during this loop.
    if (Len(c.x - P.novaX, c.y - P.novaY) < r + CometRadius(c)) HitComet(g, c, true);
  }
  if (++P.novaOn > kNovaUpdates) P.novaOn = 0;
}

// A big comet (or a hunter) from just beyond a random edge, heading somewhere
// into the middle half of the screen.
void EnterFromEdge(MyGame& g, float speed, int hunter) {
  // Inside the wrap margin (radius + 8), so it does not wrap at once.
  const float W = g.ScreenWidth, H = g.ScreenHeight;
  const float m = (hunter ? kHunterRadius : kCometKinds[kBig].radius) + 4;
  const int edge = Pick(g, 4);
  float x = g.Rnd(W), y = g.Rnd(H);
  // The chosen edge overrides one of the two random coordinates: 0 top, 1 right, 2 bottom, 3 left.
  // The start is therefore off screen and the target on it, so dist cannot be 0.
  if (edge == 0) y = -m;
  if (edge == 1) x = W + m;
  if (edge == 2) y = H + m;
  if (edge == 3) x = -m;
  const float tx = g.Rnd(W / 4, 3 * W / 4), ty = g.Rnd(H / 4, 3 * H / 4);
  const float dist = Len(tx - x, ty - y), v = speed * g.Rnd(kEnterSpeedLo, kEnterSpeedHi);
  SpawnComet(g, x, y, v * (tx - x) / dist, v * (ty - y) / dist, kBig, hunter);
}

void Waves(MyGame& g, const Difficulty& d) {
  // Once the play has ended its score is final: the field plays on under the
  // banner, but no wave is cleared or started, so no bonus comes after the
  // score the end logged (and the board takes).
  if (g.GameEnded != 0) return;
  P.waveUpdates++;
  if (P.clearTimer > 0) {
    if (--P.clearTimer == 0) StartWave(g, P.wave + 1);
    return;
  }
  if (CometsAlive() == 0) {
    P.clearTimer = kWaveClearPause;
    P.clearedBonus = kWaveBonus * P.wave * d.scoreFactor;
    g.Score += (float)P.clearedBonus;
    g.PlaySFX(kSfxWaveClear, 1.0f, 0.9f, 0);
    LogLine(g, g.fstr("Wave %i cleared at %i points", P.wave, (int)g.Score));
    return;
  }
  // Pressure: a slow wave gets another comet now and then, a hunter when
  // hunters are on and none is left, so nobody can sit a wave out.
  if (P.waveUpdates % d.trickleUpdates == 0) {
    bool hunting = false;
    for (const Comet& c : P.comets) hunting = hunting || (c.alive && c.hunter);
    const int hunter = d.hunterWave > 0 && P.wave >= d.hunterWave && !hunting;
    EnterFromEdge(g, d.cometSpeed, hunter);
  }
}

}  // namespace

const Difficulty& DifficultyOf(int gameDifficulty) {
  if (gameDifficulty < 1 || gameDifficulty > 3) return kDifficulties[1];
  return kDifficulties[gameDifficulty - 1];
}

void LogLine(MyGame& g, const char* text) { g.Print(g.fstr("Star Sweeper: %s", text)); }

float CometRadius(const Comet& c) { return c.hunter ? kHunterRadius : kCometKinds[c.size].radius; }

int CometsAlive() {
  int n = 0;
  for (const Comet& c : P.comets) n += c.alive ? 1 : 0;
  return n;
}

void Wrap(MyGame& g, float& x, float& y, float m) {
  // Shifting by the screen plus both margins lands just inside the opposite margin: with a width
  // of 800 and m = 16, x = -17 becomes 815, which does not wrap back.
  const float w = g.ScreenWidth + 2 * m, h = g.ScreenHeight + 2 * m;
  if (x < -m) x += w;
  if (x > g.ScreenWidth + m) x -= w;
  if (y < -m) y += h;
  if (y > g.ScreenHeight + m) y -= h;
}

bool SpawnComet(MyGame& g, float x, float y, float vx, float vy, int size, int hunter) {
  for (Comet& c : P.comets) {
    if (c.alive) continue;
    std::memset(&c, 0, sizeof(c));
    c.alive = 1;
    c.x = x;
    c.y = y;
    c.vx = vx;
    c.vy = vy;
    c.size = size;
    c.hunter = hunter;
    c.hits = hunter ? kHunterHits : 1;
    c.shape = Pick(g, kCometShapes);
    c.angle = g.Rnd(360);
    // Smaller comets tumble faster: up to 2.5 degrees per update for big, 3.75 for medium and 5
    // for small.
    c.spin = g.Rnd(-2.5f, 2.5f) * (1 + size * 0.5f);
    return true;
  }
  return false;
}

bool SpawnGem(float x, float y, float vx, float vy) {
  for (Gem& m : P.gems) {
    if (m.life > 0) continue;
    m = {x, y, vx, vy, kGemLife};
    return true;
  }
  return false;
}

void AddPoints(MyGame& g, int base, float x, float y) {
  if (g.GameEnded != 0) return;  // a shot still flying after the end scores nothing
  const int points = base * P.multiplier * DifficultyOf(P.difficulty).scoreFactor;
  g.Score += (float)points;
  FloatingNumber(g, x, y, points);
  if (g.Score >= (float)P.nextBonus) {
    P.nextBonus += kNovaEvery;
    P.novas += 1;
    g.PlaySFX(kSfxBonus, 1.0f, 1.0f, 0);
  }
}

void HitComet(MyGame& g, Comet& hit, bool byNova) {
  hit.flash = 6;
  // A nova skips the hit count, so it destroys a fresh hunter outright, while a shot or a crash
  // only takes one hit off.
  if (!byNova && --hit.hits > 0) {
    g.PlaySFX(kSfxCrack, 1.5f, 0.6f, Pan(g, hit.x));
    return;
  }
  // Freed before the split, so even a full table has room for one half; the other is then dropped.
  hit.alive = 0;
  // A copy: the halves may take the freed slot itself.
  const Comet c = hit;
  const Difficulty& d = DifficultyOf(P.difficulty);
  const float pan = Pan(g, c.x);
  if (c.hunter) {
    Burst(g, c.x, c.y, 24, 5, 20);
    g.PlaySFX(kSfxBoom, 1.2f, 0.9f, pan);
    AddPoints(g, byNova ? kNovaPoints : kHunterPoints, c.x, c.y);
    return;
  }
  const CometKind& k = kCometKinds[c.size];
  Burst(g, c.x, c.y, 18 - 5 * c.size, 4 - c.size * 0.5f, 200);
  if (c.size == kBig)
    g.PlaySFX(kSfxBoom, g.Rnd(0.85f, 1.0f), 1.0f, pan);
  else
    g.PlaySFX(kSfxCrack, c.size == kMedium ? g.Rnd(0.9f, 1.05f) : g.Rnd(1.2f, 1.4f), 0.8f, pan);
  AddPoints(g, byNova ? kNovaPoints : k.points, c.x, c.y);
  if (byNova) return;
  if (c.size < kSmall) {
    // Two halves fly apart across the parent's course, a little faster.
    const float v = Len(c.vx, c.vy) * kSplitSpeedUp + 0.3f;
    const float course = std::atan2(c.vy, c.vx) / kDeg;
    for (int side = -1; side <= 1; side += 2) {
      // One half veers 25 to 55 degrees to each side of the parent's course. The 0.3 added to the
      // speed parts them even if the parent stood still.
      const float a = course + side * g.Rnd(25, 55);
      SpawnComet(g, c.x, c.y, v * g.Cos(a), v * g.Sin(a), c.size + 1, 0);
    }
  } else if (g.Rnd(1) < d.gemChance) {
    SpawnGem(c.x, c.y, c.vx * 0.5f, c.vy * 0.5f);
  }
}

void NewPlay(MyGame& g, int difficulty) {
  // Everything StartWave and the scoring read from P must be set after this and before StartWave
  // runs, the difficulty above all. g.Score is left as it was.
  std::memset(&P, 0, sizeof(P));
  const Difficulty& d = DifficultyOf(difficulty);
  P.difficulty = difficulty >= 1 && difficulty <= 3 ? difficulty : 2;
  P.ships = d.ships;
  P.novas = d.novas;
  P.multiplier = 1;
  P.nextBonus = kNovaEvery;
  // Starting from the present pointer position keeps a mouse that has not moved from taking over
  // the aim.
  P.lastMouseX = g.MouseX();
  P.lastMouseY = g.MouseY();
  NewShip(g);
  P.ship.shield = kSpawnShield / 2;
  StartWave(g, 1);
}

void StartWave(MyGame& g, int wave) {
  const Difficulty& d = DifficultyOf(P.difficulty);
  P.wave = wave;
  P.waveUpdates = 0;
  P.clearTimer = 0;
  P.banner = 0;
  // Normal's wave 3 has 3 + 2 = 5 big comets and its first hunter. Hard's wave 20 would have 23
  // and 10, cut to 10 and 4.
  int big = d.firstComets + wave - 1;
  if (big > kMaxBigComets) big = kMaxBigComets;
  int hunters = d.hunterWave > 0 && wave >= d.hunterWave ? 1 + (wave - d.hunterWave) / 2 : 0;
  if (hunters > kMaxHunters) hunters = kMaxHunters;
  const float speed = d.cometSpeed * (1 + kWaveSpeedUp * (wave - 1));
  for (int i = 0; i < big + hunters; i++) EnterFromEdge(g, speed, i >= big);
  LogLine(g, g.fstr("Wave %i at %i points", wave, (int)g.Score));
  // The music speeds up by 1.5% a wave and stays at 1.075 from wave 6 on.
  g.MusicPitch(1.0f + 0.015f * (wave > 6 ? 5 : wave - 1));
}

// The order matters: the ship moves first, so its new shots and nova act in the same update, and
// Waves runs last, so it sees the field after every hit. It keeps running after the end of the
// play, when DoGame passes empty Controls.
void Step(MyGame& g, const Controls& c) {
  const Difficulty& d = DifficultyOf(P.difficulty);
  P.updates++;
  P.banner++;
  if (P.flash > 0) P.flash--;
  P.shake *= 0.85f;
  if (P.shake < 0.3f) P.shake = 0;
  MoveShip(g, c);
  MoveShots(g);
  MoveComets(g, d.cometSpeed);
  MoveGems(g);
  GrowNova(g);
  Waves(g, d);
}

}  // namespace sweeper
