// Record and replay in the running game: a play recorded from code replays
// update for update (the same state after every update, the same picture),
// with a window or without one, a changed rule is reported at the update it
// acts in, the game comes back as it was when the replay ends, renders
// without a picture change what a drawn one does, the state's snapshot puts
// back what it took, and a huge file is refused having read little of it.
#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game_screens.h"
#include "recording.h"
#include "shell_state.h"

namespace {

constexpr int kStepMs = 16;
constexpr int kPasses = 150;
constexpr int kMarked = 97;                                  // the pass whose picture is compared
constexpr int kRadar = 40, kRadarSide = 64, kRadarFrom = 5;  // a picture drawn into

// What the player does at each pass: the title's items left and right, the
// options opened and scrolled, the mouse moved about, text typed, a pad.
DeviceSnapshot Script(int pass) {
  DeviceSnapshot s;
  s.focused = 1;
  s.cursorX = 400 + 3 * pass;
  s.cursorY = 300 - (pass % 40) * 2;
  if (pass >= 10 && pass < 14) s.keys[kKeyRight] = 1;
  if (pass == 20) s.keyPresses[kKeyLeft] = 1, s.keys[kKeyLeft] = 1;
  if (pass >= 30 && pass < 33) s.keys[kKeyEnter] = 1;
  if (pass >= 50 && pass < 53) s.keys[kKeyDown] = 1;
  if (pass == 60) snprintf(s.text, sizeof(s.text), "h\xc3\xa9");
  if (pass >= 70) {
    s.pads[0].present = 1;
    snprintf(s.pads[0].name, sizeof(s.pads[0].name), "Test Pad");
    s.pads[0].axisCount = 6;
    s.pads[0].buttonCount = 15;
    s.pads[0].axes[0] = pass > 90 && pass < 95 ? 0.9f : 0;
  }
  if (pass >= 110 && pass < 113) s.keys[kKeyEscape] = 1;
  if (pass >= 120) s.mouse[kMouseLeft] = pass < 123;
  return s;
}

// What the game draws besides the title menu: from pass kRadarFrom on, a
// radar, a picture drawn into at every pass over what it held (so that it
// keeps every render's drawing, as trails), and drawn on the screen; as a
// game does, it draws one only when CreateTarget made it. At the marked pass
// its pixels as the renders left them go to `marked`.
void DrawRadar(int pass, std::vector<unsigned char>* marked = nullptr) {
  MyGame& g = ThisGame;
  static int made = 0;
  if (pass == kRadarFrom) made = g.CreateTarget(kRadar, kRadarSide);
  if (pass < kRadarFrom || !made) return;
  if (pass == kMarked && marked && g.ReadTarget(kRadar) == 1) *marked = Image[kRadar];
  g.BeginTarget(kRadar);
  g.ResetDraw();
  g.SetCol(0, 12, 24, 0.2f);
  g.Rect(kRadarSide / 2, kRadarSide / 2, kRadarSide, kRadarSide);
  g.SetCol(255, 200, 40);
  g.Rect(4 + (float)(pass % 56), 10 + (float)(pass % 40), 3);
  g.EndTarget();
  g.ResetDraw();
  g.DrawImg(kRadar, 700, 500);
}

int DriverRefuses() { return 0; }

// Script's play as a game's test feeds it, through the test seam.
void FeedScript(MyGame& g, int pass) {
  g.FeedMouse(400 + 3 * pass, 300 - (pass % 40) * 2);
  g.FeedKey(kKeyRight, pass >= 10 && pass < 14);
  g.FeedKey(kKeyLeft, pass == 20);
  g.FeedKey(kKeyEnter, pass >= 30 && pass < 33);
  g.FeedKey(kKeyDown, pass >= 50 && pass < 53);
  if (pass == 60) g.FeedText("h\xc3\xa9");
  if (pass >= 70) g.FeedPadAxis(0, kPadLeftStickX, pass > 90 && pass < 95 ? 0.9f : 0);
  g.FeedKey(kKeyEscape, pass >= 110 && pass < 113);
  g.FeedMouseButton(kMouseLeft, pass >= 120 && pass < 123);
}

class Replayed : public LoadedGame {
 protected:
  void SetUp() override {
    LoadedGame::SetUp();
    MyGame& g = ThisGame;
    g.SeedRnd(42);
    g.NextUpdate = g.NextRender = 0;
    g.Active = 1;
    g.CLS(20, 30, 90);
    g.FadeCLS(200, 40, 40, 40);  // a fade runs through the renders
    // The data folder becomes the test's own (the loader is done with the
    // build's), so that a recording can be put where PlayReplay looks.
    std::filesystem::remove_all(home_.file("Data"));  // a link, or on Windows a copy
    std::filesystem::create_directories(home_.file("Data/550"));
  }

  // One pass of the loop: an update and a render.
  void Pass() {
    clock_.Advance(kStepMs);
    ThisGame.KeepAlive();
  }

  // Records kPasses passes from code: the state after each, and the
  // picture after the marked one.
  void Record() {
    ASSERT_EQ(ThisGame.RecordPlay("Data/550/demo.rep"), 1);
    for (int p = 0; p < kPasses; p++) {
      fed_ = Script(p);
      ASys.FeedDevices = &fed_;
      DrawRadar(p, &radar_);
      Pass();
      ASSERT_EQ(ThisGame.Recording(), 1);
      states_.push_back(StateChecksum(ThisGame));
      if (p == kMarked) picture_ = ReadFrame();
    }
    ASSERT_EQ(ThisGame.StopRecording(), 1);
    Pass();  // the recording ends, and its file is written, at this pass
    ASSERT_EQ(ThisGame.Recording(), 0);
  }

  // The game as a replay that ends leaves it: as it was, with every key
  // locked, so that the press that stopped the replay does nothing more.
  uint32_t AfterReplay() {
    const std::vector<uint8_t> was = StateSnapshot(ThisGame);
    ThisGame.LockKeys();
    const uint32_t state = StateChecksum(ThisGame);
    std::string why;
    EXPECT_TRUE(RestoreSnapshot(ThisGame, was, why)) << why;
    return state;
  }

  // Replays it, with other keys held all along and calling `each` before
  // every update; the state after each pass goes to `seen`.
  void PlayBack(std::vector<uint32_t>& seen, const std::function<void(int)>& each = nullptr) {
    DeviceSnapshot held = Script(31);  // Enter, held by the player throughout
    ASys.FeedDevices = &held;
    ASSERT_EQ(ThisGame.PlayReplay("demo.rep"), 1);
    for (int event = 0; event < 2 * kPasses + 8 && (event == 0 || ThisGame.Replaying()); event++) {
      if (event % 2 == 0) {
        if (each) each(event / 2);
        DrawRadar(event / 2, &replayedRadar_);
      }
      clock_.Advance(kStepMs / 2);
      ThisGame.KeepAlive();
      if (event % 2 == 1 && ThisGame.Replaying()) {
        seen.push_back(StateChecksum(ThisGame));
        if (event / 2 == kMarked) replayedPicture_ = ReadFrame();
      }
    }
  }

  DeviceSnapshot fed_;
  std::vector<uint32_t> states_;
  std::vector<unsigned char> picture_, replayedPicture_;
  std::vector<unsigned char> radar_, replayedRadar_;  // the radar's pixels at the marked pass
};

}  // namespace

TEST_F(Replayed, APlayRecordedFromCodeReplaysUpdateForUpdate) {
  Record();
  const uint32_t before = AfterReplay();
  std::vector<uint32_t> seen;
  PlayBack(seen);
  EXPECT_EQ(TapeDifferenceAt(), -1) << TapeDifference();
  ASSERT_EQ(seen.size(), states_.size());
  for (size_t i = 0; i < seen.size(); i++) ASSERT_EQ(seen[i], states_[i]) << "after pass " << i;
  ASSERT_FALSE(picture_.empty());
  EXPECT_TRUE(replayedPicture_ == picture_) << "the marked pass's picture differs";
  // Over, the game is as it was before the replay: the player's held Enter
  // started nothing meanwhile.
  EXPECT_EQ(ThisGame.Replaying(), 0);
  EXPECT_EQ(StateChecksum(ThisGame), before);
}

// A headless replay draws the frames of the pictures it saves, and of the
// rest only what they draw into pictures: the marked frame, radar trails
// and all, is the recorded one.
TEST_F(Replayed, AHeadlessReplayKeepsThePicturesDrawnIntoForTheFramesItSaves) {
  Record();
  std::vector<uint32_t> seen;
  PlayBack(seen, [](int pass) {
    ReplayPictures = kPicturesAsked;
    if (pass == kMarked) ReplayShotAsked = kMarked;
  });
  EXPECT_EQ(TapeDifferenceAt(), -1) << TapeDifference();
  EXPECT_EQ(seen, states_);
  ASSERT_FALSE(picture_.empty());
  EXPECT_TRUE(replayedPicture_ == picture_) << "the marked pass's picture differs";
  ASSERT_FALSE(radar_.empty());
  EXPECT_TRUE(replayedRadar_ == radar_) << "the radar's trails differ";
}

// Nothing of the play depends on the replay's window: without one (no
// display), or where the recording's driver could not draw into pictures
// and the replay's can, every update ends in the recorded state, and
// CreateTarget and WindowOpen answer as they did.
TEST_F(Replayed, WithoutAWindowOrWithAnotherDriverTheStatesAreTheRecordedOnes) {
  struct Case {
    const char* name;
    bool recordedDriverDraws, replayHasWindow;
  };
  const TargetCheck driver = TargetSupport;
  // The window goes last: the test's guard brings it back.
  for (const Case& c : {Case{"another driver", false, true}, Case{"no window", true, false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window != nullptr);
    states_.clear();
    TargetsRefused = 0;
    TargetSupport = c.recordedDriverDraws ? driver : DriverRefuses;
    Record();
    const int made = iTarget[kRadar];
    EXPECT_EQ(made, c.recordedDriverDraws ? 1 : 0);
    TargetSupport = driver;
    iTarget[kRadar] = 0;
    if (!c.replayHasWindow) {
      glfwDestroyWindow(window);
      window = nullptr;
    }
    std::vector<uint32_t> seen;
    int passes = 0, windowOpen = 0;
    PlayBack(seen, [&](int) {
      if (!ThisGame.Replaying()) return;
      passes++;
      windowOpen += ThisGame.WindowOpen();
    });
    EXPECT_EQ(TapeDifferenceAt(), -1) << TapeDifference();
    EXPECT_EQ(seen, states_);
    EXPECT_EQ(iTarget[kRadar], made);
    EXPECT_GT(passes, kPasses / 2);
    EXPECT_EQ(windowOpen, passes);
  }
}

// What the seam feeds is each poll's snapshot, which the recording keeps; a
// replay gives the recorded polls back whatever is fed meanwhile.
TEST_F(Replayed, APlayFedThroughTheTestSeamReplaysWhateverIsFedDuringTheReplay) {
  ASSERT_EQ(ThisGame.RecordPlay("Data/550/demo.rep"), 1);
  ThisGame.FeedInput();
  for (int p = 0; p < kPasses; p++) {
    FeedScript(ThisGame, p);
    DrawRadar(p);  // as PlayBack draws it
    Pass();
    states_.push_back(StateChecksum(ThisGame));
  }
  ASSERT_EQ(ThisGame.StopRecording(), 1);
  Pass();
  ThisGame.StopFeeding();
  std::vector<uint32_t> seen;
  PlayBack(seen, [](int pass) { FeedScript(ThisGame, pass + 17); });
  ThisGame.StopFeeding();
  EXPECT_EQ(TapeDifferenceAt(), -1) << TapeDifference();
  ASSERT_EQ(seen.size(), states_.size());
  for (size_t i = 0; i < seen.size(); i++) ASSERT_EQ(seen[i], states_[i]) << "after pass " << i;
}

TEST_F(Replayed, AChangedRuleIsReportedAtTheUpdateItFirstActsIn) {
  Record();
  constexpr int kChangedFrom = 64;
  std::vector<uint32_t> seen;
  testing::internal::CaptureStderr();
  // From that update on, every play counts twice: the rule the replay runs
  // under is no longer the recorded one.
  PlayBack(seen, [](int pass) {
    if (pass + 1 >= kChangedFrom) ThisGame.Settings[kSlotPlays] += 1;
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(TapeDifferenceAt(), kChangedFrom) << err;
  EXPECT_NE(err.find("at update " + std::to_string(kChangedFrom) + ":"), std::string::npos) << err;
}

TEST_F(Replayed, StoppingAReplayPutsTheGameBack) {
  Record();
  const uint32_t before = AfterReplay();
  ASSERT_EQ(ThisGame.PlayReplay("demo.rep"), 1);
  for (int event = 0; event < 40; event++) {
    if (event % 2 == 0) DrawRadar(event / 2);
    Pass();
  }
  ASSERT_EQ(ThisGame.Replaying(), 1);
  EXPECT_EQ(TapeDifferenceAt(), -1) << TapeDifference();
  EXPECT_EQ(ThisGame.StopReplay(), 1);
  Pass();
  EXPECT_EQ(ThisGame.Replaying(), 0);
  EXPECT_EQ(StateChecksum(ThisGame), before);
}

TEST_F(Replayed, ARecordingOfTheLaunchIsNotForCode) {
  // A file whose tape starts at the launch (no snapshot) and one of another
  // game are refused, and nothing starts.
  TapeStartRecording();
  TapeMark(TapeEvent::Update);
  TapeStop();
  RecordingHeader h;
  h.game = 550;
  h.updates = 1;
  h.chunks = Tape.chunks;
  std::vector<uint8_t> file = ComposeRecording(h, TapeChunks);
  ASSERT_TRUE(ReplaceFile(home_.file("Data/550/launch.rep").c_str(), file.data(), file.size()));
  testing::internal::CaptureStderr();
  EXPECT_EQ(ThisGame.PlayReplay("launch.rep"), 0);
  EXPECT_EQ(ThisGame.PlayReplay("missing.rep"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("replay it with --replay"), std::string::npos) << err;
  EXPECT_NE(err.find("missing.rep"), std::string::npos) << err;
  Pass();
  EXPECT_EQ(ThisGame.Replaying(), 0);
}

// A name that would leave the home folder records nothing, and says why; a
// recording that cannot be written says so each time, not once a run.
TEST_F(Replayed, RecordPlayKeepsToTheHomeFolderAndSaysEachFailure) {
  const std::string outside = home_.file("../recsafe-outside.rep");
  for (const char* name :
       {"../recsafe-outside.rep", "", "/tmp/recsafe.rep", "Data/../../x.rep", "Data/550/"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ThisGame.RecordPlay(name), 0) << name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TavikFrame: cannot record into '" + std::string(name) + "'"),
              std::string::npos)
        << err;
    EXPECT_EQ(ThisGame.Recording(), 0);
    Pass();
    EXPECT_EQ(ThisGame.Recording(), 0) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists("/tmp/recsafe.rep"));

  for (int attempt = 1; attempt <= 2; attempt++) {
    ASSERT_EQ(ThisGame.RecordPlay("no-such-folder/demo.rep"), 1);
    Pass();
    ASSERT_EQ(ThisGame.StopRecording(), 1);
    testing::internal::CaptureStderr();
    Pass();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write the recording"), std::string::npos)
        << "attempt " << attempt << ": " << err;
  }
}

namespace {

// What this process has read so far, by the kernel's count.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

int LaunchWith(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  return ThisGame.Launch((int)argv.size(), argv.data());
}

}  // namespace

// A huge file is refused having read its header and its chunks' heads, never
// the file whole: nothing claimed in it is believed before it is checked.
TEST(ReplaySwitches, AHugeFileIsRefusedHavingReadLittleOfIt) {
  TempHome home;
  TapeStartRecording();
  TapeMark(TapeEvent::Update);
  TapeCheck(7);
  TapeStop();
  RecordingHeader h;
  h.flags = kRecordingFinished;
  h.game = kGameIdentity.number;
  h.updates = 1;
  h.chunks = Tape.chunks;
  const std::vector<uint8_t> good = ComposeRecording(h, TapeChunks);
  const size_t header = good[10] | good[11] << 8;
  constexpr off_t kHuge = 256ll << 20;
  std::vector<uint8_t> claiming(good.begin(), good.begin() + (long)header);
  const uint32_t head[3] = {(uint32_t)(kHuge - (off_t)header - 12), 64u << 20, 0};
  claiming.insert(claiming.end(), (const uint8_t*)head, (const uint8_t*)head + 12);
  const struct {
    const char* what;
    std::vector<uint8_t> start;  // then zeros to kHuge bytes
    const char* because;
  } cases[] = {
      {"zeros", {}, "not a TavikFrame recording"},
      {"a recording, then zeros", good, "follow its last chunk"},
      {"a chunk claiming the rest", claiming, "claims"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = home.file("huge.rep");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write((const char*)c.start.data(), (std::streamsize)c.start.size());
    ASSERT_EQ(truncate(path.c_str(), kHuge), 0);  // sparse: costs the disk nothing
    const long long before = BytesRead();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LaunchWith({"TestGame", "--replay", path}), kReplayRefused);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LT(BytesRead() - before, 1 << 20) << "bytes read";
    EXPECT_EQ(err.find("TavikFrame: replay refused: '" + path + "': "), 0u) << err;
    EXPECT_NE(err.find(c.because), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(ReplayFileTape.empty());
  }
}

TEST_F(LoadedGame, ARenderWithoutItsPictureChangesWhatADrawnOneDoes) {
  MyGame& g = ThisGame;
  struct Case {
    const char* name;
    bool radar;  // the frame draws into a picture too
  };
  for (const Case& c :
       {Case{"title", false}, Case{"options_top", false}, Case{"pause", false},
        Case{"bench_images", false}, Case{"bench_blend", false}, Case{"title", true}}) {
    const GameScreen& screen = FindScreen(c.name);
    const char* name = c.radar ? "title with a picture drawn into" : c.name;
    Show(screen, 2);
    clock_.Advance(kStepMs);
    g.Overscan = 0.1f;
    g.FadeCLS(10, 200, 60, 7);
    if (c.radar) DrawRadar(kRadarFrom);
    g.Update();
    const std::vector<uint8_t> state = StateSnapshot(g);
    RenderWithoutPicture(ASys, g.Overscan);
    const uint32_t without = StateChecksum(g);
    const int polygons = ASys.PolyCount;
    std::string why;
    ASSERT_TRUE(RestoreSnapshot(g, state, why)) << why;
    ASys.RenderSys(g.Overscan);
    EXPECT_EQ(ASys.PolyCount, polygons) << name;
    EXPECT_EQ(QueuePolygons(ASys), ASys.PolyCount) << name;
    EXPECT_EQ(StateChecksum(g), without) << name;
  }
}

TEST(ReplayState, ASnapshotPutsBackWhatItTookAndARefusalChangesNothing) {
  MyGame& g = ThisGame;
  static int own[3] = {1, 2, 3};
  g.TrackState(own, sizeof(own));
  g.SeedRnd(77);
  g.Settings[kSlotPlays] = 12;
  g.ScoreTable[1234] = 999;
  ASys.Button[kFixedConfirm] = 1;
  const std::vector<uint8_t> snapshot = StateSnapshot(g);
  const uint32_t taken = StateChecksum(g);
  g.Rnd(10);
  g.Settings[kSlotPlays] = 13;
  g.ScoreTable[1234] = 0;
  g.GameBlockB[123456] = 7;
  ASys.Button[kFixedConfirm] = 0;
  own[1] = 20;
  std::string why;
  ASSERT_TRUE(RestoreSnapshot(g, snapshot, why)) << why;
  EXPECT_EQ(StateChecksum(g), taken);
  EXPECT_EQ(own[1], 2);
  EXPECT_EQ(g.GameBlockB[123456], 0);
  // Another block named since: the layout differs, and nothing is written.
  static int more = 5;
  g.TrackState(&more, sizeof(more));
  g.Settings[kSlotPlays] = 40;
  EXPECT_FALSE(RestoreSnapshot(g, snapshot, why));
  EXPECT_EQ(g.Settings[kSlotPlays], 40);
  std::vector<uint8_t> cut(snapshot.begin(), snapshot.begin() + (long)snapshot.size() / 2);
  ReplayTracked.pop_back();
  EXPECT_FALSE(RestoreSnapshot(g, cut, why));
  EXPECT_EQ(g.Settings[kSlotPlays], 40);
}

TEST(ReplayState, TheGameObjectHoldsNoPointerButItsTwoReferences) {
  // The snapshot leaves out the references (their addresses differ from run
  // to run) by the gaps around them; any other pointer into the program
  // would be restored from another run's addresses.
  MyGame& g = ThisGame;
  const char* base = (const char*)&g;
  const uintptr_t self = (uintptr_t)base, end = self + sizeof(MyGame);
  std::vector<size_t> at;
  for (size_t off = 0; off + sizeof(void*) <= sizeof(MyGame); off += alignof(void*)) {
    uintptr_t word;
    std::memcpy(&word, base + off, sizeof(word));
    if ((word >= self && word < end) || word == (uintptr_t)&CreditLineStore[0]) at.push_back(off);
  }
  const size_t score = (const char*)(g.GameVars + kGameVars) - base;
  const size_t credits = (const char*)&g.CamY2 - base + sizeof(float);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_GE(at[0], credits);
  EXPECT_LT(at[0], (size_t)((const char*)&g.CreditCount - base));
  EXPECT_GE(at[1], score);
  EXPECT_LT(at[1], (size_t)((const char*)g.GameBlockA - base));
}
