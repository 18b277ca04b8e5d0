// sweeper.h — Star Sweeper's own state and rules, shared by its files and its
// tests.
//
// A twin-stick arena shooter: the ship flies about the screen, comets drift in
// and split when shot (big, medium, small), small ones leave gems that raise
// the score multiplier, a nova clears the screen, and on Hard red hunters home
// in. Everything moves once per update (60 a second); positions are virtual
// pixels of the 800-wide screen, angles degrees with 0 pointing right and 90
// down, as SetRot turns a sprite.
#pragma once

#include "MyGame.h"

namespace sweeper {

// Frames of gfx.png: 64-pixel sprites, 8 x 4, pointing right at rotation 0.
enum Frame : int {
  kFrShip = 0,
  kFrShipThrust = 1,
  kFrShield = 2,
  kFrShot = 3,
  kFrComet = 4,  // 4..7, four shapes
  kFrHunter = 8,
  kFrGem = 9,
  kFrGlow = 10,
  kFrNovaRing = 11,
  kFrTail = 12,
  kFrLife = 13,  // points up: drawn unturned in the corner
  kFrCrosshair = 14,
  kFrNovaIcon = 15,
  kFrStar = 16,
  kFrNebula = 17,
  kFrPuff = 18,
  kFrSpark = 19,
};
constexpr int kCometShapes = 4;
constexpr int kSpriteSide = 64;

// Frames of the framework's "particles" sheet (image kImgParticles).
constexpr int kPtSoftDot = 0, kPtStar = 2, kPtSparkle = 3, kPtSmoke = 6, kPtStreak = 7;
// Particle record types (the framework's table): 1 drifts, 99 a rising number.
constexpr float kPtDrift = 1, kPtNumber = 99;

// Sound slots: audio/01.wav .. audio/09.wav.
enum Sound : int {
  kSfxShot = 1,
  kSfxBoom = 2,
  kSfxCrack = 3,
  kSfxGem = 4,
  kSfxShipLost = 5,
  kSfxNova = 6,
  kSfxWaveClear = 7,
  kSfxBoost = 8,
  kSfxBonus = 9,
};
constexpr int kSoundCount = 9;

// The game's own image slots besides its sheet (kImgGfx).
constexpr int kImgStars = 1;  // a pixel buffer: the starfield, painted while loading
constexpr int kStarsSide = 1024;
constexpr int kImgRadar = 2;  // a picture drawn into every update: the radar
constexpr int kRadarSide = 96;
constexpr int kImgBanner = 3;  // DejaVu Sans (a TrueType font of the data) for the wave banners
constexpr float kBannerPixels = 56;
constexpr int kShaderBanner = 0;  // banner.frag: a glint across the wave banners
constexpr int kImgLights = 4;     // a picture drawn into every update: the light map (lights.cpp)
constexpr int kLightsW = 800, kLightsH = 800;  // the field in virtual units, at most

constexpr const char* kMusic = "Sweeper.ogg";

// What the chosen difficulty (the title menu's Easy, Normal, Hard) changes.
struct Difficulty {
  const char* name;
  float cometSpeed;    // factor on every comet's speed
  int ships;           // ships for the whole play
  int novas;           // novas at the start
  int firstComets;     // big comets in wave 1; one more each wave
  int hunterWave;      // first wave with hunters; 0 never
  float gemChance;     // that a small comet leaves a gem, 0..1
  int scoreFactor;     // every award is multiplied by it
  int trickleUpdates;  // a new big comet comes in after this long without a clear
};
extern const Difficulty kDifficulties[3];
// GameDifficulty is 1-based; anything outside 1..3 plays Normal.
const Difficulty& DifficultyOf(int gameDifficulty);

enum CometSize : int { kBig = 0, kMedium = 1, kSmall = 2 };
struct CometKind {
  float radius;  // for hits, virtual pixels
  float scale;   // draw size of the 64-pixel frame
  int points;    // before the multiplier
};
extern const CometKind kCometKinds[3];
constexpr float kHunterRadius = 18, kHunterScale = 0.7f;
constexpr int kHunterPoints = 150, kHunterHits = 2;

constexpr int kMaxShots = 64, kMaxComets = 96, kMaxGems = 32;

struct Ship {
  float x, y, vx, vy;
  float angle;    // where the nose points
  int alive;      // 0 while the wreck burns and before the next ship
  int respawn;    // updates until the next ship (or the end)
  int shield;     // updates of invulnerability left
  int fireWait;   // updates until the gun is ready
  int boostWait;  // updates until the next boost
  int boosting;   // updates of the current boost left (invulnerable)
  int thrust;     // 1 while the stick pushes: the flame shows
};
struct Shot {
  float x, y, vx, vy;
  int life;  // updates left; 0 is a free slot
};
struct Comet {
  float x, y, vx, vy, angle, spin;
  int size;    // CometSize; ignored for hunters
  int shape;   // 0..3: frame kFrComet + shape
  int hunter;  // 1: homes in, does not split
  int hits;    // hunters: hits left
  int flash;   // updates of the white flash after a hit
  int alive;
};
struct Gem {
  float x, y, vx, vy;
  int life;  // updates left; 0 is a free slot
};

// One update's wishes, read from the devices (or made up by a test).
struct Controls {
  float moveX = 0, moveY = 0;        // -1..1 each, the length at most 1
  bool aimed = false;                // aim holds a direction from the right stick or the mouse
  float aim = 0;                     // degrees
  float turn = 0;                    // -1..1: the shoulders turn the nose
  bool fire = false, brake = false;  // held
  bool nova = false, boost = false;  // pressed this update: one press, one nova or boost
};

struct Play {
  Ship ship;
  Shot shots[kMaxShots];
  Comet comets[kMaxComets];
  Gem gems[kMaxGems];
  int difficulty;  // 1..3
  int ships;       // left, the one flying included
  int novas;
  int wave;
  int waveUpdates;  // since the wave began
  int clearTimer;   // counts down after a wave is cleared; the next starts at 0
  int multiplier;   // 1..kMaxMultiplier
  int multTimer;    // updates until the multiplier drops by one
  int nextBonus;    // the score that earns the next nova
  int novaOn;       // updates the nova ring has grown; 0 when none
  float novaX, novaY;
  float shake;        // camera shake, virtual pixels
  int flash;          // updates of the white flash left
  int updates;        // since the play began
  int mouseAimTimer;  // updates the mouse keeps the aim after it last moved
  float lastMouseX, lastMouseY;
  int banner;  // updates the wave's caption has shown
  int clearedBonus;
};
extern Play P;

constexpr int kMaxMultiplier = 9;
constexpr int kMultiplierHold = 360;  // updates a multiplier lasts without a gem
constexpr int kMultiplierStep = 180;  // then one step down every this many
constexpr int kGemLife = 480;
constexpr int kGemPoints = 100;
constexpr int kNovaPoints = 10;       // each comet the ring takes, before the multiplier
constexpr int kNovaEvery = 10000;     // points for one more nova
constexpr int kWaveClearPause = 150;  // updates between a cleared wave and the next
constexpr int kWaveBonus = 500;       // times the wave number
constexpr int kRespawnUpdates = 100;
constexpr int kSpawnShield = 150;
constexpr float kSpawnClearRadius = 160;  // comets near a new ship are pushed out this far
constexpr float kShipRadius = 12;

// The rules (world.cpp).
void NewPlay(MyGame& g, int difficulty);
void StartWave(MyGame& g, int wave);
void Step(MyGame& g, const Controls& c);
// Free slots; false when the table is full.
bool SpawnComet(MyGame& g, float x, float y, float vx, float vy, int size, int hunter);
bool SpawnGem(float x, float y, float vx, float vy);
void HitComet(MyGame& g, Comet& c, bool byNova);
void AddPoints(MyGame& g, int base, float x, float y);
int CometsAlive();
float CometRadius(const Comet& c);
// Screen-edge wrap with a margin, so a sprite leaves whole before it returns.
void Wrap(MyGame& g, float& x, float& y, float margin);

// Input and drawing (play.cpp).
Controls ReadControls(MyGame& g);
void DrawPlay(MyGame& g);
// Makes the radar's picture while loading; without one (a driver that cannot
// draw into pictures) the play shows no radar.
void MakeRadar(MyGame& g);
// Loads the banners' TrueType font; without it they keep the bitmap font.
void LoadBannerFont(MyGame& g);
// Loads the banners' shader; where it does not load the banners are drawn plain.
void LoadBannerShader(MyGame& g);

// The darkness and its lights (lights.cpp): the light map's picture, made
// while loading (without one, no darkness), and drawn over the field.
void MakeLights(MyGame& g);
void DrawLights(MyGame& g);
void PaintStars(MyGame& g);

// A line of the play log on the console.
void LogLine(MyGame& g, const char* text);

}  // namespace sweeper
