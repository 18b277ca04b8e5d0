// The standard screens driven update by update with snapshot input: title menu,
// difficulty list, scoreboards, particles, options, redefine keys, name entry,
// credits, and the benchmark screen's rules.
#include <GLFW/glfw3.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "support.h"

namespace {

// Runs the game's screen methods one update at a time and checks the state they leave in the
// shared globals ThisGame and ASys. SetUp puts the common part of that state back to a known
// start, and a test sets the cursors, scrolls and tables it relies on itself. Poll turns a list of
// held keys into a device snapshot and feeds it through PollInput; the test then calls a screen
// method and reads the result. A held key is the same Poll repeated, while a release needs an
// empty Poll followed by another call of the screen, because the locks outlast a single update.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    // ThisGame and ASys outlive a test, so locks, overlay and menu position left by one test would
    // otherwise change how the next one reads its first key press.
    std::memset(ASys.redef, 0, sizeof(ASys.redef));
    ThisGame.KeyDefaults();
    ASys.FillKeyNames();
    StartUpSettings(ThisGame);
    std::memset(ThisGame.KeyLock, 0, sizeof(ThisGame.KeyLock));
    std::memset(ThisGame.TouchLock, 0, sizeof(ThisGame.TouchLock));
    ThisGame.LoadTo = 0;
    ThisGame.GameBreak = 0;
    ThisGame.ScreenMode = 0;
    ThisGame.Overlay = 0;
    ThisGame.MenuLevel = 0;
    ThisGame.MenuSelect = 0;
    ThisGame.AnyPointerDown = 0;
    ThisGame.ScreenWidth = 800;
    ThisGame.ScreenHeight = 600;
    // A window-sized pointer mapping: window pixels are virtual units.
    ASys.CanvasWidth = 800;
    ASys.CanvasHeight = 600;
    ASys.TargetWidth = 800;
    // Half of the 800 by 600 canvas. These offsets belong to the sizes above, so change them
    // together or the pointer coordinates in the tap tests stop matching the items.
    ASys.offx = 400;
    ASys.offy = 300;
    OverscanScaleX = OverscanScaleY = 1;
    // Starts the test with nothing held, and points FeedDevices at this fixture's own snap_, since
    // googletest builds a new fixture object for each test.
    Poll({});
  }

  // One input poll with these keys held (and optionally the mouse).
  void Poll(std::initializer_list<int> keys, bool mouse = false, float mx = 0, float my = 0) {
    // Starting from an empty snapshot means a key not named in this call counts as released. A
    // test that wants a key held must pass it again on every poll.
    snap_ = DeviceSnapshot{};
    snap_.focused = 1;
    for (int k : keys) snap_.keys[k] = 1;
    snap_.mouse[0] = mouse ? 1 : 0;
    snap_.cursorX = mx;
    snap_.cursorY = my;
    ASys.FeedDevices = &snap_;
    ThisGame.PollInput(1);
    ThisGame.ResetDraw();
    // The screen methods are called directly here, so the rows drawn by the previous update are
    // dropped before the next one adds its own.
    ASys.DrawTo = 0;
  }
  // A member and not a local of Poll, because FeedDevices keeps its address after Poll returns.
  DeviceSnapshot snap_;
};

// ------------------------------------------------------------------ title items
TEST_F(Screens, EscapeQuitsFromTheTitleItems) {
  Poll({GLFW_KEY_ESCAPE});
  ThisGame.Menu_Start();
  EXPECT_EQ(ThisGame.GameBreak, 1);
}

// Items run from -2 to 1. Left visits 0, -1, -2, 1 and then 0 again, but right from 1 goes to -1,
// so pressing only right from 0 cycles through 0, 1 and -1.
TEST_F(Screens, TitleItemNeighbours) {
  const struct {
    int from, key, to;
  } cases[] = {
      {0, GLFW_KEY_LEFT, -1},  {0, GLFW_KEY_RIGHT, 1},   {-1, GLFW_KEY_LEFT, -2},
      {-1, GLFW_KEY_RIGHT, 0}, {1, GLFW_KEY_LEFT, 0},    {1, GLFW_KEY_RIGHT, -1},
      {-2, GLFW_KEY_LEFT, 1},  {-2, GLFW_KEY_RIGHT, -1},
  };
  for (const auto& c : cases) {
    // No empty poll comes between the cases, so the locks are cleared by hand to make each key
    // count as a new press.
    std::memset(ThisGame.KeyLock, 0, sizeof(ThisGame.KeyLock));
    ThisGame.MenuSelect = c.from;
    Poll({c.key});
    ThisGame.Menu_Start();
    EXPECT_EQ(ThisGame.MenuSelect, c.to) << "from " << c.from << " key " << c.key;
  }
}

TEST_F(Screens, HeldDirectionMovesOneItemOnly) {
  for (int i = 0; i < 5; i++) {
    Poll({GLFW_KEY_RIGHT});
    ThisGame.Menu_Start();
  }
  EXPECT_EQ(ThisGame.MenuSelect, 1);
  // The release must be seen by Menu_Start too, not just polled. After it the next press moves
  // again, from 1 to -1.
  Poll({});
  ThisGame.Menu_Start();
  Poll({GLFW_KEY_RIGHT});
  ThisGame.Menu_Start();
  EXPECT_EQ(ThisGame.MenuSelect, -1);
}

TEST_F(Screens, EnterOnStartOpensTheDifficultyList) {
  Poll({GLFW_KEY_ENTER});
  ThisGame.Menu_Start();
  EXPECT_EQ(ThisGame.MenuLevel, 1);
  EXPECT_EQ(ThisGame.KeyLock[10], 1);  // the press does nothing on the list until released
}

TEST_F(Screens, FirstTapSelectsSecondTapActivates) {
  // Options sits at (W - 52, H - 96).
  Poll({}, true, 748, 504);
  // With the 800 by 600 screen, W - 52 is 748 and H - 96 is 504. Item 0 is selected at this point,
  // so the tap only moves the selection.
  ThisGame.Menu_Start();
  EXPECT_EQ(ThisGame.MenuSelect, 1);
  EXPECT_EQ(ThisGame.Overlay, 0);
  Poll({}, true, 748, 504);  // still held: nothing more
  ThisGame.Menu_Start();
  EXPECT_EQ(ThisGame.Overlay, 0);
  // Lifting the pointer for one update is what lets the next tap count as a second one, which then
  // opens overlay 1 because the item is already selected.
  Poll({});
  ThisGame.Menu_Start();
  Poll({}, true, 748, 504);
  ThisGame.Menu_Start();
  EXPECT_EQ(ThisGame.Overlay, 1);
}

// ------------------------------------------------------------------ difficulty list
TEST_F(Screens, EscapeOnTheDifficultyListGoesBackWithoutConfirming) {
  ThisGame.MenuLevel = 1;
  Poll({GLFW_KEY_ESCAPE});
  ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");
  EXPECT_EQ(ThisGame.MenuLevel, 0);
  // A confirm would have set ScreenMode to 11, as the confirm tests below show.
  EXPECT_EQ(ThisGame.ScreenMode, 0);
}

TEST_F(Screens, DifficultyRepeatTimingAndWrap) {
  ThisGame.MenuLevel = 1;
  // The choice is counted from 1, so 1 is Easy and 3 is Hard.
  ThisGame.Settings[101] = 1;
  Poll({});
  ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");  // released: arms the first delay
  std::vector<int> moves;
  int last = ThisGame.Settings[101];
  for (int u = 0; u < 80; u++) {
    Poll({GLFW_KEY_DOWN});
    ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");
    if (ThisGame.Settings[101] != last) moves.push_back(u);
    last = ThisGame.Settings[101];
  }
  // The gaps between moves are 24, 18, 12 and 6 updates and then stay at 3, so the repeat speeds
  // up in steps of 6 until it reaches its fastest rate.
  const std::vector<int> expected = {0, 24, 42, 54, 60, 63, 66, 69, 72, 75, 78};
  EXPECT_EQ(moves, expected);
  // Eleven steps down from Easy through three choices: wraps round to Hard.
  EXPECT_EQ(ThisGame.Settings[101], 3);
  Poll({});
  ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");
  // After a release the press moves at once, without waiting for a repeat delay, and wraps from 3
  // to 1.
  Poll({GLFW_KEY_DOWN});
  ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");
  EXPECT_EQ(ThisGame.Settings[101], 1);
}

TEST_F(Screens, ConfirmByKeySetsPointerStartZero) {
  ThisGame.MenuLevel = 1;
  Poll({GLFW_KEY_ENTER});
  ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");
  EXPECT_EQ(ThisGame.ScreenMode, 11);
  // The test picks no difficulty itself, so this 2 is the choice in force after SetUp.
  EXPECT_EQ(ThisGame.GameDifficulty, 2);
  EXPECT_EQ(ThisGame.PointerStart, 0);
}

TEST_F(Screens, ConfirmByPointerSetsPointerStartOne) {
  ThisGame.MenuLevel = 1;
  // The base line is at 600 - 128 = 472, and the scroll is one row of 46 above it, at 426.
  ThisGame.MenuScroll = 600 - 128 - 46;   // settled on Normal
  Poll({}, true, 228, 472 - 46 * 0 + 0);  // Normal's row lies on the base line
  ThisGame.AnyPointerDown = 1;
  ThisGame.Menu_Default("Easy|Normal|Hard", "a|b|c");
  EXPECT_EQ(ThisGame.ScreenMode, 11);
  EXPECT_EQ(ThisGame.PointerStart, 1);
}

TEST_F(Screens, MotionReductionSwitchesLevelsAtOnce) {
  ThisGame.MenuLevel = 1;
  ThisGame.MenuSlide = 1;
  ThisGame.Settings[23] = 0;
  ThisGame.DoMenu();
  // Without motion reduction one update moves the slide by 0.1, from 1 to 1.1. With it, the next
  // single update goes from 1.1 to 2 or beyond.
  EXPECT_NEAR(ThisGame.MenuSlide, 1.1f, 1e-5);
  ThisGame.Settings[23] = 1;
  ThisGame.DoMenu();
  EXPECT_GE(ThisGame.MenuSlide, 2.0f);  // the next background pass draws at the limit
}

// ------------------------------------------------------------------ scoreboards
TEST_F(Screens, ScoreboardInsertion) {
  const struct {
    std::vector<int> best;
    float score;
    std::vector<int> bestAfter, lastAfter;
  } cases[] = {
      {{500, 400, 300, 200, 100}, 300, {500, 400, 300, 300, 200}, {300, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0}, 1000, {1000, 0, 0, 0, 0}, {1000, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0}, -2.7f, {0, 0, 0, 0, 0}, {-2, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::memset(ThisGame.ScoreTable, 0, sizeof(ThisGame.ScoreTable));
    ThisGame.Settings[101] = 3;
    for (int i = 0; i < 5; i++) ThisGame.ScoreTable[60 + i] = c.best[i];
    ThisGame.Score = c.score;
    ThisGame.HandleDefaultScoreboards();
    for (int i = 0; i < 5; i++) {
      EXPECT_EQ(ThisGame.ScoreTable[60 + i], c.bestAfter[i]) << c.score << " best " << i;
      EXPECT_EQ(ThisGame.ScoreTable[65 + i], c.lastAfter[i]) << c.score << " last " << i;
    }
  }
}

TEST_F(Screens, ScoreboardOutsideTheTableIsNeverTouched) {
  std::memset(ThisGame.ScoreTable, 0, sizeof(ThisGame.ScoreTable));
  ThisGame.Score = 50;
  // Covers a negative board, two past the end, and one so low that multiplying it into a slot
  // number would overflow an int. Both the writing and the displaying method must cope with them.
  for (int board : {-1, 1100, 5000, -2147483647}) {
    ThisGame.Settings[101] = board;
    ThisGame.HandleDefaultScoreboards();
    ThisGame.DisplayScoreboard();
  }
  for (int i = 0; i < kScoreTable; i++) ASSERT_EQ(ThisGame.ScoreTable[i], 0) << i;
}

// The minus sign counts towards the eight characters, leaving seven digits for -5, and a longer
// number is printed whole instead of being cut.
TEST_F(Screens, ScoresPrintAsEightDigits) {
  EXPECT_STREQ(ThisGame.fstr("%08d", 1234), "00001234");
  EXPECT_STREQ(ThisGame.fstr("%08d", -5), "-0000005");
  EXPECT_STREQ(ThisGame.fstr("%08d", 123456789), "123456789");
}

// ------------------------------------------------------------------ particles
TEST_F(Screens, Particles) {
  std::memset(ThisGame.Particle, 0, sizeof(ThisGame.Particle));
  ASys.iFrames[55] = 16;
  float* skip = ThisGame.Particle[0];
  skip[1] = 5;
  // Field 3 would alter a live particle, but a 0 in field 0 marks the slot as free and DoParticles
  // passes over it.
  skip[3] = 1;  // type 0: untouched
  float* still = ThisGame.Particle[1];
  still[0] = 3, still[7] = 1, still[6] = 1000, still[3] = 0, still[5] = 10;
  float* turning = ThisGame.Particle[2];
  // Field 3 is added to field 5 once per update, so 10 becomes 12 here, while the particle above,
  // with 0 in field 3, stays at 10.
  turning[0] = 3, turning[7] = 1, turning[6] = 1000, turning[3] = 2, turning[5] = 10;
  float* brief = ThisGame.Particle[3];
  // Field 7 is the life left. At 0.01 it runs out within one update, yet the particle must still
  // be drawn in that update.
  brief[0] = 1, brief[7] = 0.01f, brief[1] = 150;
  ThisGame.CamX = 100;
  ThisGame.DoParticles();
  EXPECT_EQ(skip[1], 5);
  EXPECT_FLOAT_EQ(still[5], 10);
  EXPECT_FLOAT_EQ(turning[5], 12);
  EXPECT_EQ(brief[0], 0);  // drawn once, freed in the same update
  // The brief particle was drawn at x 150 - CamX.
  bool found = false;
  // DrawTo counts rows of 30 values each. The row sought has image 55 in value 28 and, in value 1,
  // the x of 150 - 100 = 50 less rw2.
  for (int r = 0; r < ASys.DrawTo; r++)
    if (ASys.Draw[r * 30] == 11 && ASys.Draw[r * 30 + 28] == 55 &&
        ASys.Draw[r * 30 + 1] == 50 - rw2)
      found = true;
  EXPECT_TRUE(found);
  // SetUp does not reset the camera, so it is put back here for the tests that follow.
  ThisGame.CamX = 0;
}

TEST_F(Screens, FloatingNumberRisesAndFades) {
  std::memset(ThisGame.Particle, 0, sizeof(ThisGame.Particle));
  float* n = ThisGame.Particle[0];
  n[0] = 99, n[7] = 1, n[9] = 12.9f, n[2] = 300;
  int life = 0;
  // The cap of 100 ends the loop if the particle is never freed.
  while (n[0] != 0 && life < 100) {
    ThisGame.DoParticles();
    life++;
  }
  // A life of 1 lasting about 20 updates means a loss of roughly 0.05 each time. The range leaves
  // one update either way for float rounding.
  EXPECT_GE(life, 19);
  EXPECT_LE(life, 21);
  // y grows downwards, so rising means a smaller value. The slot can still be read because freeing
  // it only has to clear field 0.
  EXPECT_LT(n[2], 300);
}

// ------------------------------------------------------------------ benchmark screen
TEST_F(Screens, PhaseCaptions) {
  // The range runs past both ends of the captioned phases and includes the gaps at 7 and 11, where
  // the caption must be null and not an empty string.
  for (int s = -10; s <= 30; s++) {
    const char* c = BenchmarkCaption(s);
    const char* want = nullptr;
    if (s == -3) want = "Slow due to loading?";
    if (s >= 4 && s <= 6) want = "Slow due to many images?";
    if (s >= 8 && s <= 10) want = "Slow due to Blend Mode?";
    if (s >= 12 && s <= 14) want = "Slow due to Fans?";
    if (want) {
      ASSERT_NE(c, nullptr) << s;
      EXPECT_STREQ(c, want) << s;
    } else {
      EXPECT_EQ(c, nullptr) << s;
    }
  }
}

TEST_F(Screens, BenchmarkLogNumbersItsPhasesAndRestarts) {
  TempHome home;
  FakeClock clock(50000);
  GameStartTime = 0;
  const int plays = ThisGame.Settings[100];
  ThisGame.LoadGame();
  EXPECT_EQ(ScrollX, 720);
  EXPECT_EQ(step, -10);
  EXPECT_EQ(ThisGame.ScreenMode, 10);
  // One log line covers 60 updates, so 120 updates of 16 ms give two lines of 60 * 16 = 960. The
  // second run below does 60 updates of 20 ms, which gives one line of 1200.
  for (int u = 0; u < 120; u++) {
    clock.Advance(16);
    ThisGame.DoGame();
  }
  // The log is closed before it is read so that its text is complete in the file.
  ThisGame.CloseFile();
  EXPECT_EQ(ReadAll(home.file("debuglog.txt")), "Test 1 - Took 960\nTest 2 - Took 960\n");

  ThisGame.LoadGame();  // a second run starts the message and the log again
  EXPECT_EQ(ScrollX, 720);
  EXPECT_EQ(step, -10);
  for (int u = 0; u < 60; u++) {
    clock.Advance(20);
    ThisGame.DoGame();
  }
  ThisGame.CloseFile();
  // Only the new line is there: the second run replaced the log and began numbering at 1 again.
  EXPECT_EQ(ReadAll(home.file("debuglog.txt")), "Test 1 - Took 1200\n");
  EXPECT_EQ(ThisGame.Settings[100], plays + 2);
}

TEST_F(Screens, TheMessageLastsEveryPhase) {
  TempHome home;
  FakeClock clock(50000);
  ThisGame.LoadGame();
  int updates = 0;
  // The 5000 limit stops the test from hanging if the game never ends.
  while (ThisGame.GameEnded == 0 && updates < 5000) {
    clock.Advance(16);
    ThisGame.DoGame();
    // There is no Poll in this loop to drop the drawn rows, so it is done here.
    ASys.DrawTo = 0;
    updates++;
  }
  ThisGame.CloseFile();
  EXPECT_EQ(ThisGame.EndCode, 1);
  // 1620 is 27 times the 60 updates that one log line covers, enough to take step from -10 to
  // beyond 14.
  EXPECT_EQ(updates, 1620);  // about 27 seconds at 60 updates a second
  EXPECT_GT(step, 14);       // the last loaded phase has passed
}

// Once the game has ended, a later EndGame cannot replace the code. Only FlushGame opens the way
// for a new ending.
TEST_F(Screens, EndGameKeepsItsFirstCode) {
  ThisGame.FlushGame();
  ThisGame.EndGame(1);
  ThisGame.EndGame(2);
  EXPECT_EQ(ThisGame.GameEnded, 1);
  EXPECT_EQ(ThisGame.EndCode, 1);
  ThisGame.FlushGame();
  EXPECT_EQ(ThisGame.GameEnded, 0);
}

TEST_F(Screens, PauseKeyIgnoredWhileStartKeyStillLocked) {
  ThisGame.Paused = 0;
  // Stands for a start key that is still down as play begins. Ingame drops the lock on the first
  // update with nothing held, and only after that does Escape pause.
  ThisGame.KeyLock[98] = 1;
  Poll({GLFW_KEY_ESCAPE});
  ThisGame.Ingame();
  EXPECT_EQ(ThisGame.Paused, 0);
  Poll({});
  ThisGame.Ingame();
  Poll({GLFW_KEY_ESCAPE});
  ThisGame.Ingame();
  EXPECT_EQ(ThisGame.Paused, 1);
  EXPECT_EQ(ThisGame.PauseSelect, 1);
}

// ------------------------------------------------------------------ pause menu
TEST_F(Screens, PauseMenuResumesQuitsAndWraps) {
  ThisGame.FlushGame();
  ThisGame.Paused = 1;
  // The pause items are 0 for quit, 1 for resume and 2 for options.
  ThisGame.PauseSelect = 1;
  Poll({GLFW_KEY_ENTER});
  ThisGame.PauseMenu();
  EXPECT_EQ(ThisGame.Paused, 0);  // resume was selected
  EXPECT_EQ(ThisGame.GameEnded, 0);

  ThisGame.Paused = 1;
  ThisGame.PauseSelect = 2;
  // Enter is still locked from the resume above, so an update with no keys comes before the next
  // press.
  Poll({});
  ThisGame.PauseMenu();
  Poll({GLFW_KEY_RIGHT});
  ThisGame.PauseMenu();
  EXPECT_EQ(ThisGame.PauseSelect, 0);  // right from options wraps to quit
  Poll({});
  ThisGame.PauseMenu();
  Poll({GLFW_KEY_ENTER});
  ThisGame.PauseMenu();
  EXPECT_EQ(ThisGame.Paused, 0);
  EXPECT_EQ(ThisGame.GameEnded, -1);  // the quit banner
  EXPECT_EQ(ThisGame.EndCode, -1);
}

// ------------------------------------------------------------------ options
TEST_F(Screens, FireOnAVolumeSliderTogglesBetweenZeroAndMax) {
  ThisGame.Overlay = 1;
  ThisGame.OptionCursor = 1;  // SFX Volume
  Poll({GLFW_KEY_SPACE});
  ThisGame.Options();
  // The first press takes the starting volume to 0. The second, after a release, finds 0 and goes
  // to the maximum of 10.
  EXPECT_EQ(ThisGame.Settings[0], 0);
  Poll({});
  ThisGame.Options();
  Poll({GLFW_KEY_SPACE});
  ThisGame.Options();
  EXPECT_EQ(ThisGame.Settings[0], 10);
}

TEST_F(Screens, OptionCursorStopsAtBothEnds) {
  ThisGame.Overlay = 1;
  ThisGame.OptionCursor = 0;
  Poll({GLFW_KEY_UP});
  ThisGame.Options();
  EXPECT_EQ(ThisGame.OptionCursor, 0);
  ThisGame.OptionCursor = 9;
  Poll({});
  ThisGame.Options();
  Poll({GLFW_KEY_DOWN});
  ThisGame.Options();
  EXPECT_EQ(ThisGame.OptionCursor, 9);
}

TEST_F(Screens, SelectedBottomRowScrollsIntoView) {
  ThisGame.Overlay = 1;
  ThisGame.OptionCursor = 9;
  ThisGame.OptionScroll = 0;
  int updates = 0;
  // The bottom row is at 1118 + OptionScroll and has to come up to 520 or less. That is 598 at 16
  // per update, so 38 updates, ending at -608 with the row at 510.
  while (1118 + ThisGame.OptionScroll > 520 && updates < 100) {
    const int before = ThisGame.OptionScroll;
    ThisGame.Options();
    EXPECT_EQ(ThisGame.OptionScroll, before - 16);
    updates++;
  }
  EXPECT_EQ(updates, 38);
  const int settled = ThisGame.OptionScroll;
  // One more update must leave the scroll alone, or the list would creep on while the cursor
  // rests.
  ThisGame.Options();
  EXPECT_EQ(ThisGame.OptionScroll, settled);
}

TEST_F(Screens, EscapeAndBackActionCloseTheOptionsAndSave) {
  TempHome home;
  for (int key : {GLFW_KEY_ESCAPE, GLFW_KEY_BACKSPACE}) {
    ThisGame.Overlay = 1;
    std::memset(ThisGame.KeyLock, 0, sizeof(ThisGame.KeyLock));
    // The old file is removed so that the size check proves this key caused a save, not the one
    // before it.
    std::remove(home.file("Settings.sav").c_str());
    Poll({key});
    ThisGame.Options();
    EXPECT_EQ(ThisGame.Overlay, 0) << key;
    EXPECT_EQ(ReadAll(home.file("Settings.sav")).size(), 4496u) << key;
  }
}

// ------------------------------------------------------------------ redefine keys
TEST_F(Screens, RedefineGridWrapsAndClampsColumns) {
  ThisGame.Overlay = 3;
  ThisGame.KeyLock[66] = 0;
  // Presses and releases one key. The move may leave the position off the grid until the following
  // RedefineKeys call, so checking after the first call alone could see an unwrapped row or
  // column.
  auto step = [&](int key) {
    Poll({key});
    ThisGame.RedefineKeys();
    Poll({});
    ThisGame.RedefineKeys();  // normalises the new position
  };
  ThisGame.RedefRow = -2;
  ThisGame.RedefCol = 0;
  step(GLFW_KEY_UP);
  EXPECT_EQ(ThisGame.RedefRow, 4);
  step(GLFW_KEY_DOWN);
  EXPECT_EQ(ThisGame.RedefRow, -2);
  // This row has a single column, so moving right is clamped back to 0. Further down, leaving
  // column 3 of row 2 for row 3 is clamped to 1.
  ThisGame.RedefRow = -1;
  step(GLFW_KEY_RIGHT);
  EXPECT_EQ(ThisGame.RedefCol, 0);
  ThisGame.RedefRow = 2;
  ThisGame.RedefCol = 3;
  step(GLFW_KEY_DOWN);
  EXPECT_EQ(ThisGame.RedefRow, 3);
  EXPECT_EQ(ThisGame.RedefCol, 1);
}

TEST_F(Screens, CaptureBindsAToLeftAsItsNewestBinding) {
  ThisGame.Overlay = 3;
  ThisGame.KeyLock[66] = 0;
  ThisGame.RedefRow = 2;
  ThisGame.RedefCol = 0;  // Left
  Poll({GLFW_KEY_ENTER});
  ThisGame.RedefineKeys();
  // KeyLock[66] holds the state of the capture: 0 when idle, 2 just after Enter has started it.
  EXPECT_EQ(ThisGame.KeyLock[66], 2);
  // Gives the capture updates with nothing held, so that Enter is let go and not taken as the new
  // key.
  for (int i = 0; i < 3; i++) {
    Poll({});
    ThisGame.RedefineKeys();
  }
  LogLines logged;
  Poll({GLFW_KEY_A});
  ThisGame.RedefineKeys();
  const std::string out = logged.text();
  EXPECT_NE(out.find("Button Caught 65\n"), std::string::npos) << out;
  // Slot 63 is the last of the 64 checked in the next test and holds the newest binding. 65 is
  // GLFW's code for the A key.
  EXPECT_EQ(ThisGame.KeyValue(3, 63), 65);
  EXPECT_EQ(ThisGame.KeyName(65), "[ A ]");
  EXPECT_EQ(ThisGame.KeyLock[66], 0);
}

TEST_F(Screens, HoldingTheStartingKeyThroughACaptureBindsNothing) {
  ThisGame.Overlay = 3;
  ThisGame.KeyLock[66] = 0;
  ThisGame.RedefRow = 2;
  ThisGame.RedefCol = 0;
  int before[64];
  for (int s = 0; s < 64; s++) before[s] = ThisGame.KeyValue(3, s);
  // Enter is never released, so the capture has to give up by itself within 400 updates and leave
  // all 64 slots as they were.
  for (int i = 0; i < 400; i++) {
    Poll({GLFW_KEY_ENTER});
    ThisGame.RedefineKeys();
  }
  EXPECT_EQ(ThisGame.KeyLock[66], 0);
  for (int s = 0; s < 64; s++) EXPECT_EQ(ThisGame.KeyValue(3, s), before[s]) << s;
}

// ------------------------------------------------------------------ name entry
TEST_F(Screens, NameReelWrapsBothWays) {
  ThisGame.Overlay = 4;
  ThisGame.OptionCursor = 0;
  ThisGame.EnterYourName();  // released: arms the repeat
  Poll({GLFW_KEY_UP});
  ThisGame.EnterYourName();
  // Going up from the blank wraps to the last character of the reel. The name has 12 positions, so
  // 11 spaces follow.
  EXPECT_EQ(ThisGame.ShowName(), std::string("z") + std::string(11, ' '));
  Poll({});
  ThisGame.EnterYourName();
  Poll({GLFW_KEY_DOWN});
  ThisGame.EnterYourName();
  // Going down again wraps back to the blank, and an entirely blank name is shown as the prompt.
  EXPECT_EQ(ThisGame.ShowName(), "Enter Your Name");
}

TEST_F(Screens, NameRepeatTiming) {
  ThisGame.Overlay = 4;
  ThisGame.OptionCursor = 0;
  ThisGame.EnterYourName();
  std::vector<int> changes;
  int last = ThisGame.Settings[50];
  for (int u = 0; u < 80; u++) {
    Poll({GLFW_KEY_DOWN});
    ThisGame.EnterYourName();
    if (ThisGame.Settings[50] != last) changes.push_back(u);
    last = ThisGame.Settings[50];
  }
  // The gaps are 30, 22, 14 and 6 updates and then 2, so each delay is 8 shorter until the fastest
  // rate is reached.
  const std::vector<int> expected = {0, 30, 52, 66, 72, 74, 76, 78};
  EXPECT_EQ(changes, expected);
}

TEST_F(Screens, NameNextDeleteAndDone) {
  ThisGame.Overlay = 4;
  // Two positions share a setting, starting at Settings[50], with the odd one in the bits from 8
  // up. Position 3 is therefore the upper half of Settings[51]. Letters follow on from A at 12, so
  // K is 22.
  ThisGame.Settings[51] = 22 << 8;  // position 3 holds "K"
  ThisGame.OptionCursor = 3;
  ThisGame.EnterYourName();
  Poll({GLFW_KEY_Z});  // button 1: next
  ThisGame.EnterYourName();
  EXPECT_EQ(ThisGame.OptionCursor, 4);
  // Next copies the current letter into the position it moves to, so position 4 also reads K.
  EXPECT_EQ(ThisGame.ShowName().substr(3, 2), "KK");

  Poll({});
  ThisGame.EnterYourName();
  ThisGame.OptionCursor = 0;
  Poll({GLFW_KEY_X});  // button 2: delete, stays at 0
  ThisGame.EnterYourName();
  EXPECT_EQ(ThisGame.OptionCursor, 0);
  Poll({});
  ThisGame.EnterYourName();
  ThisGame.OptionCursor = 5;
  ThisGame.Settings[52] = 12 << 8;  // position 5 holds "A"
  Poll({GLFW_KEY_X});
  ThisGame.EnterYourName();
  EXPECT_EQ(ThisGame.OptionCursor, 4);
  // Delete clears position 5 and steps back to 4. The shift binds tighter than the mask, so this
  // reads the upper half's six bits.
  EXPECT_EQ(ThisGame.Settings[52] >> 8 & 63, 0);

  Poll({});
  ThisGame.EnterYourName();
  ThisGame.OptionCursor = 3;
  // Kept to show that confirm, unlike next, leaves the letters as they are.
  const int name51 = ThisGame.Settings[51];
  Poll({GLFW_KEY_ENTER});  // confirm finishes without moving or copying
  ThisGame.EnterYourName();
  EXPECT_EQ(ThisGame.Overlay, 1);
  EXPECT_EQ(ThisGame.OptionCursor, 0);
  EXPECT_EQ(ThisGame.Settings[51], name51);
}

// ------------------------------------------------------------------ credits
TEST_F(Screens, CreditsCloseOnlyAfterARelease) {
  ThisGame.Overlay = 2;
  ThisGame.LockKeys();  // as opening does
  Poll({GLFW_KEY_ENTER});
  ThisGame.Credits();
  EXPECT_EQ(ThisGame.Overlay, 2);
  // Enter was down when the keys were locked, so it is ignored until an update without it.
  // Otherwise the press that opened the credits would also close them.
  Poll({});
  ThisGame.Credits();
  Poll({GLFW_KEY_ENTER});
  ThisGame.Credits();
  EXPECT_EQ(ThisGame.Overlay, 0);
}

TEST_F(Screens, CreditsScrollThreeTimesAsFastWithADirectionHeld) {
  ThisGame.Overlay = 2;
  ThisGame.CreditScroll = -10;
  ThisGame.Credits();
  EXPECT_FLOAT_EQ(ThisGame.CreditScroll, -10.75f);
  Poll({GLFW_KEY_DOWN});
  ThisGame.Credits();
  // An update scrolls by 0.75, or 2.25 with a direction held: -10.75 - 2.25 = -13.
  EXPECT_FLOAT_EQ(ThisGame.CreditScroll, -13.0f);
}

TEST_F(Screens, DefaultCreditsHoldSeventyTwoLines) {
  // Counts from the current total, as credits may already be loaded. CreditCount is the index of
  // the last line, so the new ones run from before + 1 to before + 72.
  const int before = ThisGame.CreditCount;
  ThisGame.AddDefaultCredits();
  EXPECT_EQ(ThisGame.CreditCount - before, 72);
  EXPECT_EQ(ThisGame.CreditLine[before + 5], "-=-=-");
  EXPECT_EQ(ThisGame.CreditLine[before + 72], "-=-=-");
}

}  // namespace
