// calendar.cpp — the local date and time as numbers and as texts.
//
// Owns: Date_Day .. Time_Second, the five date/time texts and WallClock.
// Leans on: the system's local time (LocalTimeOf) and fstr. Every number reads the clock on its
// own, so a text built just as a second turns may mix fields from both sides of it.
#include <ctime>

#include "TavikCore.h"
#include "os_system.h"
#include "recording.h"

static long long SystemWallClock() { return (long long)time(nullptr); }

long long (*TavikCore::WallClock)() = SystemWallClock;

namespace {

// The fields the calendar calls read, as the tape keeps them: a replay sees
// the recorded date and time whatever the machine's clock and time zone.
struct tm LocalNow() {
  struct tm out = {};
  if (!TapeReplaying()) {
    const time_t now = (time_t)TavikCore::WallClock();
    LocalTimeOf(now, &out);
  }
  int f[6] = {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
  TapeCalendar(f);
  out.tm_year = f[0] - 1900;
  out.tm_mon = f[1] - 1;
  out.tm_mday = f[2];
  out.tm_hour = f[3];
  out.tm_min = f[4];
  out.tm_sec = f[5];
  return out;
}

}  // namespace

int TavikCore::Date_Day() { return LocalNow().tm_mday; }
int TavikCore::Date_Month() { return LocalNow().tm_mon + 1; }
int TavikCore::Date_Year() { return LocalNow().tm_year + 1900; }
int TavikCore::Time_Hour() { return LocalNow().tm_hour; }
int TavikCore::Time_Minute() { return LocalNow().tm_min; }
int TavikCore::Time_Second() { return LocalNow().tm_sec; }

// The fields are read one by one, time first, in the order below.
std::string TavikCore::Date_str() {
  const int day = Date_Day(), month = Date_Month(), year = Date_Year();
  return fstr("%02i/%02i/%i", day, month, year);
}

std::string TavikCore::Time_str() {
  const int s = Time_Second(), m = Time_Minute(), h = Time_Hour();
  return fstr("%02i:%02i:%02i", h, m, s);
}

std::string TavikCore::DateTime_str() {
  const int s = Time_Second(), m = Time_Minute(), h = Time_Hour();
  const int day = Date_Day(), month = Date_Month(), year = Date_Year();
  return fstr("%02i/%02i/%i %02i:%02i:%02i", day, month, year, h, m, s);
}

std::string TavikCore::DateTime_file() {
  const int s = Time_Second(), m = Time_Minute(), h = Time_Hour();
  const int day = Date_Day(), month = Date_Month(), year = Date_Year();
  return fstr("%02i-%02i-%i_%02i-%02i-%02i", day, month, year, h, m, s);
}

// Year first, so these names sort in time order.
std::string TavikCore::DateTime_fileb() {
  const int s = Time_Second(), m = Time_Minute(), h = Time_Hour();
  const int day = Date_Day(), month = Date_Month(), year = Date_Year();
  return fstr("%i-%02i-%02i_%02i-%02i-%02i", year, month, day, h, m, s);
}
