// Start-up and the main loop: home folder, the log lines and their sink, the
// clock, the run-time line, and the update/render schedule and Delta on a fake
// clock.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "input_support.h"
#include "support.h"

namespace {

TEST(Launch, HomeFolderComesFromTheProgramPath) {
  struct {
    const char* path;
    const char* home;
  } cases[] = {{".", "."},
               {"x", "."},
               {"C:\\games\\x.exe", "C:\\games"},
               {"./bin/x", "./bin"},
               {"/usr/local/bin/TestGame", "/usr/local/bin"},
               {"", "."}};
  for (auto& c : cases) {
    char out[64];
    HomeFolderOf(c.path, out, sizeof(out));
    EXPECT_STREQ(out, c.home) << c.path;
  }
}

TEST(DebugLog, LinesAreNumberedFromOneInEightColumns) {
  DebugMessages = 0;
  testing::internal::CaptureStdout();
  ThisGame.Debuglog("hello");
  ThisGame.Print("second");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "       1> hello\n       2> second\n");
  EXPECT_EQ(ThisGame.Debug("x") + ThisGame.DebugLog("y"), 2);
}

// ------------------------------------------------------------------ log sink
// Standard output sent to a file while alive.
class StdoutToFile {
 public:
  explicit StdoutToFile(const std::string& path) : saved_(dup(1)) {
    fflush(stdout);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
  }
  ~StdoutToFile() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

// The text as the console's standard output writes it: on Windows, text
// mode, each line ending CR LF as Windows' own programs' do.
std::string AsPrinted(std::string text) {
#ifdef _WIN32
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
    text.insert(at, "\r");
#endif
  return text;
}

// A sink that checks each piece it hears is already in the file standard
// output goes to: printed and flushed first, so the console keeps its order
// with the benchmark log whether or not anyone listens.
struct OutFirst {
  static std::string file, heard;
  static bool eachOut;
  static void Hear(const char* text) {
    heard += text;
    if (ReadAll(file) != AsPrinted(heard)) eachOut = false;
  }
};
std::string OutFirst::file, OutFirst::heard;
bool OutFirst::eachOut = true;

// A pass through every door of the log: numbered lines (one longer than any
// of the framework's text buffers), the file and picture complaints (the
// second ends without a newline, so the next line follows on it), a pad's
// banner.
void LogEveryKind() {
  DebugMessages = 0;
  ThisGame.Debuglog("hello");
  ThisGame.Debuglog(std::string(3000, 'w').c_str());
  ThisGame.ReadFile("missing.sav");
  ASys.GetPNG(-1, "x.png", 16);
  ThisGame.Print("after");
  DeviceSnapshot s;
  PlugPad(s, 2, "Sink Pad");
  MakeSys()->ApplyDevices(s, 0);
}

TEST(LogSink, PrintedBytesStayTheSameAndEachPieceIsOutBeforeTheSinkHearsIt) {
  TempHome home;
  const std::string expected =
      "       1> hello\n       2> " + std::string(3000, 'w') +
      "\nError Reading File\nImage number out of bounds       3> after\n"
      "Controller 2 Connected 'Sink Pad'\n\n\n--=--\nController ID 'Sink Pad'\n--=--\n\n";
  const std::string printed = AsPrinted(expected);  // the sink hears the text as it is
  const std::string plain = home.file("plain.txt");
  {
    StdoutToFile out(plain);
    LogEveryKind();
  }
  EXPECT_EQ(ReadAll(plain), printed);

  OutFirst::file = home.file("with_sink.txt");
  OutFirst::heard.clear();
  OutFirst::eachOut = true;
  {
    StdoutToFile out(OutFirst::file);
    LogSink = OutFirst::Hear;
    LogEveryKind();
    LogSink = nullptr;
  }
  EXPECT_EQ(ReadAll(OutFirst::file), printed);
  EXPECT_EQ(OutFirst::heard, expected);
  EXPECT_TRUE(OutFirst::eachOut);

  // The recorder the tests use hears the same, nested or not.
  LogLines outer;
  std::string inner;
  {
    LogLines log;
    LogEveryKind();
    inner = log.text();
  }
  ThisGame.Print("outer only");  // the inner one gave the sink back
  EXPECT_EQ(inner, expected);
  EXPECT_EQ(outer.text(), expected + "       4> outer only\n");
}

TEST(FstrSys, CutsLongResultsInsteadOfOverflowing) {
  std::string big(5000, 'x');
  char* r = ASys.fstrSys("%s", big.c_str());
  EXPECT_EQ(std::string(r).size(), 1023u);
  EXPECT_STREQ(ASys.fstrSys("%d-%s", 7, "a"), "7-a");
}

TEST(Clock, MillsCountsFromBegin) {
  FakeClock clock(5000);
  GameStartTime = 4000;
  EXPECT_EQ(ThisGame.Mills(), 1000);
  clock.Advance(250);
  EXPECT_EQ(ThisGame.Mills(), 1250);
  EXPECT_EQ(ThisGame.StartTick(), 4000);
}

TEST(Terminate, PrintsTheRunTimeInMinutesAndSecondsThenFarewell) {
  const struct {
    int ms;
    const char* line;
  } cases[] = {{125000, "Runtime : 2:05\n"},
               {61 * 60000 + 999, "Runtime : 61:00\n"},  // minutes do not wrap; part seconds drop
               {999, "Runtime : 0:00\n"}};
  FakeClock clock;
  for (const auto& c : cases) {
    GameStartTime = clock.now - c.ms;
    LogLines logged;
    ThisGame.Terminate();
    const std::string out = logged.text();
    const std::string tail = std::string(c.line) + "Farewell happy gamer\n-=-=-=-=-=-=-=-=-\n\n";
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  }
}

// ------------------------------------------------------------------ schedule
// KeepAlive and Update on the fake clock, with snapshot input and the title
// menu as the running screen. No window is needed: a render without one keeps
// its counts and skips the drawing.
class Schedule : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStartTime = FakeClock::now;  // Mills starts at 0
    feed_.focused = 1;
    ASys.FeedDevices = &feed_;
    ASys.MusicPlaying = 0;
    StartUpSettings(ThisGame);
    ThisGame.Active = 1;
    ThisGame.Paused = 0;
    ThisGame.GameBreak = 0;
    ThisGame.LoadTo = 0;
    ThisGame.ScreenMode = 0;
    ThisGame.Overlay = 0;
    ThisGame.MenuLevel = 0;
    ThisGame.GameEnded = 0;
    ThisGame.EndTimer = 0;
    ThisGame.NextUpdate = 0;
    ThisGame.NextRender = 0;
    ThisGame.LastTick = ThisGame.ThisTick = 0;
  }
  void At(int ms) { clock_.Set(GameStartTime + ms); }  // Mills reads ms
  void Unfocus() {
    feed_.focused = 0;
    ThisGame.Active = -1;
  }

  // What one KeepAlive did.
  struct Pass {
    bool updated;  // Update ran
    int polls;     // input polls, the update's included
    int renders;
    bool music;  // MusicHandler ran
    int sleptMs;
  };
  Pass Run() {
    // Each count starts its second now, so the live counters count this pass.
    ThisGame.UpdateSec = ThisGame.RenderSec = ThisGame.Mills();
    UpdateCountLive = RenderCountLive = 0;
    ThisGame.AnyPointerDown = -1;  // the first thing every update sets
    ASys.MusicVolB = -1;           // MusicHandler copies MusicVol here
    const int slept = FakeClock::sleptMs;
    ThisGame.KeepAlive();
    return {ThisGame.AnyPointerDown != -1, UpdateCountLive, RenderCountLive, ASys.MusicVolB != -1,
            FakeClock::sleptMs - slept};
  }

  // One KeepAlive at every millisecond from..to: when updates and renders ran.
  struct Trace {
    std::vector<int> updates, renders;
    int musicPasses = 0, sleptMs = 0;
  };
  Trace RunEachMs(int from, int to) {
    Trace t;
    for (int ms = from; ms <= to; ms++) {
      At(ms);
      const Pass p = Run();
      if (p.updated) t.updates.push_back(ms);
      for (int r = 0; r < p.renders; r++) t.renders.push_back(ms);
      t.musicPasses += p.music;
      t.sleptMs += p.sleptMs;
    }
    return t;
  }

  FakeClock clock_;
  DeviceSnapshot feed_;
};

TEST_F(Schedule, FocusedStepIs16MsAnd32MsWhilePaused) {
  const struct {
    int paused;
    std::vector<int> times;
    int musicPasses;
  } cases[] = {{0, {0, 16, 32, 48, 64, 80, 96}, 101},  // music serviced on every pass
               {1, {0, 32, 64, 96}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paused ? "paused" : "running");
    ThisGame.Paused = c.paused;
    ThisGame.NextUpdate = ThisGame.NextRender = 0;
    const Trace t = RunEachMs(0, 100);
    EXPECT_EQ(t.updates, c.times);
    EXPECT_EQ(t.renders, c.times);
    EXPECT_EQ(t.musicPasses, c.musicPasses);
    EXPECT_EQ(t.sleptMs, 0);  // a focused pass never waits
  }
}

TEST_F(Schedule, LateUpdateIsNotMadeUp) {
  for (int paused : {0, 1}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    const int step = paused ? 32 : 16;
    ThisGame.Paused = paused;
    ThisGame.NextUpdate = ThisGame.NextRender = 0;
    At(0);
    ASSERT_TRUE(Run().updated);
    // 500 ms late: one update and one render, then the step counts from there.
    const Trace t = RunEachMs(500, 500 + 2 * step);
    const std::vector<int> times = {500, 500 + step, 500 + 2 * step};
    EXPECT_EQ(t.updates, times);
    EXPECT_EQ(t.renders, times);
  }
}

TEST_F(Schedule, UnfocusedPollsAndRendersEvery150MsWithoutUpdating) {
  Unfocus();
  ThisGame.NextUpdate = ThisGame.NextRender = 1000;
  const struct {
    int ms;
    int pollsAndRenders;
    int next;
  } steps[] = {
      {1000, 0, 1000},  // strictly after the scheduled time
      {1001, 1, 1150},  // 150 after the scheduled time, not after the clock
      {1150, 0, 1150}, {1151, 1, 1300},
      {1700, 1, 1450},  // late: one step per pass, so the next passes catch up
      {1701, 1, 1600}, {1702, 1, 1750},
      {1703, 0, 1750},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.ms);
    At(st.ms);
    const Pass p = Run();
    EXPECT_EQ(p.polls, st.pollsAndRenders);
    EXPECT_EQ(p.renders, st.pollsAndRenders);
    EXPECT_EQ(ThisGame.NextUpdate, st.next);
    EXPECT_EQ(ThisGame.NextRender, st.next);
    EXPECT_FALSE(p.updated);
    EXPECT_FALSE(p.music);
    EXPECT_EQ(p.sleptMs, 150);
  }

  // Left to itself, each pass's rest brings the next poll and re-render.
  At(2000);
  ThisGame.NextUpdate = ThisGame.NextRender = 2000;
  int polls = 0, renders = 0;
  for (int i = 0; i < 20; i++) {
    const Pass p = Run();
    polls += p.polls;
    renders += p.renders;
    EXPECT_FALSE(p.updated);
  }
  EXPECT_EQ(ThisGame.Mills(), 2000 + 20 * 150);
  EXPECT_EQ(polls, 19);  // all but the first pass, which came exactly on time
  EXPECT_EQ(renders, 19);
}

TEST_F(Schedule, FocusLostInAnUpdateRestsInTheSamePass) {
  feed_.focused = 0;  // the update's poll sees the focus gone
  At(0);
  Pass p = Run();
  EXPECT_EQ(ThisGame.Active, -1);
  EXPECT_TRUE(p.updated);
  EXPECT_EQ(p.renders, 1);
  EXPECT_TRUE(p.music);
  EXPECT_EQ(p.sleptMs, 150);
  // The rest has moved the clock to 150: the unfocused schedule takes over.
  p = Run();
  EXPECT_FALSE(p.updated);
  EXPECT_EQ(p.polls, 1);
  EXPECT_EQ(p.renders, 1);
  EXPECT_EQ(ThisGame.NextUpdate, 16 + 150);
  EXPECT_EQ(ThisGame.NextRender, 16 + 150);
}

TEST_F(Schedule, ClockMoreThanTenSecondsBehindStartsAfresh) {
  const struct {
    const char* name;
    int active, paused, step;
  } cases[] = {{"running", 1, 0, 16}, {"paused", 1, 1, 32}, {"unfocused", -1, 0, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    feed_.focused = c.active == 1;
    ThisGame.Active = c.active;
    ThisGame.Paused = c.paused;
    ThisGame.NextUpdate = ThisGame.NextRender = 50000;
    At(40000);  // exactly ten seconds behind: wait
    Pass p = Run();
    EXPECT_EQ(p.polls + p.renders, 0);
    EXPECT_EQ(ThisGame.NextUpdate, 50000);
    At(39999);
    p = Run();
    EXPECT_EQ(p.updated, c.active == 1);
    EXPECT_EQ(p.polls, 1);
    EXPECT_EQ(p.renders, 1);
    EXPECT_EQ(ThisGame.NextUpdate, 39999 + c.step);
    EXPECT_EQ(ThisGame.NextRender, 39999 + c.step);
  }
}

TEST_F(Schedule, DeltaIsTheIntervalIn60HzStepsWithin5To128Ms) {
  int t = 0;
  auto DeltaAfter = [&](int interval) {
    t += interval;
    At(t);
    ThisGame.Update();
    return ThisGame.Delta;
  };
  DeltaAfter(0);
  // Divided in double and then stored: the nearest float to the exact quotient.
  for (int ms = 5; ms <= 128; ms++)
    EXPECT_EQ(DeltaAfter(ms), (float)(ms / 16.666666666666668)) << ms;
  const struct {
    int ms;
    float delta;
  } cases[] = {{16, 0.96f},  {3, 0.3f},    {0, 0.3f},   {-40, 0.3f},  // a clock gone back
               {129, 7.68f}, {500, 7.68f}, {17, 1.02f}, {100, 6.0f}};
  for (const auto& c : cases) EXPECT_EQ(DeltaAfter(c.ms), c.delta) << c.ms;
}

}  // namespace
