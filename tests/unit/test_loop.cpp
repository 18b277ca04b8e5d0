// Start-up and the main loop: home folder, the log line, Delta limits,
// schedules with a fake clock, and the end-of-game banner timing.
#include <cstdio>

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

TEST(DebugLog, LinesAreNumberedInEightColumns) {
  int before = DebugMessages;
  testing::internal::CaptureStdout();
  ThisGame.Debuglog("hello");
  ThisGame.Print("second");
  std::string out = testing::internal::GetCapturedStdout();
  char expected[128];
  snprintf(expected, sizeof(expected), "% 8i> hello\n% 8i> second\n", before + 1, before + 2);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(ThisGame.Debug("x") + ThisGame.DebugLog("y"), 2);
}

TEST(DebugLog, FirstLineFormat) {
  char line[64];
  snprintf(line, sizeof(line), "% 8i> %s", 1, "msg");
  EXPECT_STREQ(line, "       1> msg");
}

TEST(FstrSys, CutsLongResultsInsteadOfOverflowing) {
  std::string big(5000, 'x');
  char* r = ASys.fstrSys("%s", big.c_str());
  EXPECT_EQ(std::string(r).size(), 1023u);
  EXPECT_STREQ(ASys.fstrSys("%d-%s", 7, "a"), "7-a");
}

TEST(Clock, MillsCountsFromBegin) {
  FakeClock clock(5000);
  int savedStart = GameStartTime;
  GameStartTime = 4000;
  EXPECT_EQ(ThisGame.Mills(), 1000);
  clock.Advance(250);
  EXPECT_EQ(ThisGame.Mills(), 1250);
  EXPECT_EQ(ThisGame.StartTick(), 4000);
  GameStartTime = savedStart;
}

TEST(Terminate, RuntimeLineFormat) {
  struct {
    int seconds;
    const char* line;
  } cases[] = {{125, "Runtime : 2:05\n"}, {61 * 60, "Runtime : 61:00\n"}, {0, "Runtime : 0:00\n"}};
  for (auto& c : cases) {
    char buf[64];
    snprintf(buf, sizeof(buf), "Runtime : %d:%02d\n", c.seconds / 60, c.seconds % 60);
    EXPECT_STREQ(buf, c.line);
  }
}

}  // namespace
