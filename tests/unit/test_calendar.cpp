// Calendar numbers and texts from the local time, with the wall clock fixed.
#include <cstdlib>
#include <ctime>

#include "support.h"

namespace {

TavikCore& G = ThisGame;

long long fixedNow = 0;
long long FixedClock() { return fixedNow; }
int reads = 0;
// Moves one second on at every read, to show each field reads on its own.
long long TickingClock() { return fixedNow + reads++; }

class Calendar : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    TavikCore::WallClock = FixedClock;
  }
};

TEST_F(Calendar, NumbersAndPaddedTexts) {
  fixedNow = 1772701623;  // 2026-03-05 09:07:03 UTC
  EXPECT_EQ(G.Date_Day(), 5);
  EXPECT_EQ(G.Date_Month(), 3);
  EXPECT_EQ(G.Date_Year(), 2026);
  EXPECT_EQ(G.Time_Hour(), 9);
  EXPECT_EQ(G.Time_Minute(), 7);
  EXPECT_EQ(G.Time_Second(), 3);
  EXPECT_EQ(G.Date_str(), "05/03/2026");
  EXPECT_EQ(G.Time_str(), "09:07:03");
  EXPECT_EQ(G.DateTime_str(), "05/03/2026 09:07:03");
  EXPECT_EQ(G.DateTime_file(), "05-03-2026_09-07-03");
  EXPECT_EQ(G.DateTime_fileb(), "2026-03-05_09-07-03");
}

TEST_F(Calendar, TwoDigitFieldsAndTheLocalZone) {
  fixedNow = 1767225599;  // 2025-12-31 23:59:59 UTC
  EXPECT_EQ(G.DateTime_str(), "31/12/2025 23:59:59");
  setenv("TZ", "UTC-2", 1);  // two hours east: already the new year
  tzset();
  EXPECT_EQ(G.DateTime_fileb(), "2026-01-01_01-59-59");
  EXPECT_EQ(G.Date_Month(), 1);
}

TEST_F(Calendar, EachFieldReadsTheClockAgain) {
  fixedNow = 1767225599;  // one second before midnight
  reads = 0;
  TavikCore::WallClock = TickingClock;
  // Time first (second, minute, hour), then the date: the date has turned.
  EXPECT_EQ(G.DateTime_str(), "01/01/2026 00:00:59");
  EXPECT_EQ(reads, 6);
}

TEST(CalendarSystemClock, AgreesWithTheLocalTime) {
  for (int tries = 0; tries < 5; tries++) {
    const time_t before = time(nullptr);
    const std::string text = G.DateTime_fileb();
    if (time(nullptr) != before) continue;  // the second turned meanwhile
    struct tm tm = {};
    localtime_r(&before, &tm);
    char want[64];
    snprintf(want, sizeof(want), "%i-%02i-%02i_%02i-%02i-%02i", tm.tm_year + 1900, tm.tm_mon + 1,
             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    EXPECT_EQ(text, want);
    return;
  }
  FAIL() << "the clock kept turning";
}

}  // namespace
