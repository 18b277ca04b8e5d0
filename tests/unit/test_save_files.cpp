// The settings and score files: first and later runs, the seal and the user
// ID, the value filter and the ranges, saves that crash or fail part way and
// what they leave behind, and the plays count.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#ifndef _WIN32
#include "disk_full.h"
#endif
#include "support.h"

namespace {

const char kScores[] = "Save_550_Test Game.sav";

class SaveFiles : public testing::Test {
 protected:
  TempHome home;
  FakeClock clock{100123};  // Mills 100,123: the ID's clock part is 123

  void SetUp() override {
    GameStartTime = 0;
    ThisGame.GameNum = 550;
    snprintf(ThisGame.GameTitle, sizeof(ThisGame.GameTitle), "Test Game");
    StartUp();
  }

  static void StartUp() { StartUpBeforeLoad(ThisGame); }

  // Runs Load and returns what it logged, one entry per line, debug-log
  // numbers removed; the "A" mark becomes an entry of its own.
  static std::vector<std::string> Load() {
    LogLines logged;
    ThisGame.Load();
    std::vector<std::string> lines;
    for (const std::string& line : logged.lines()) {
      // A debug-log line: optional "A" mark, blanks, the number, "> ", text.
      size_t i = line.rfind('A', 0) == 0 ? 1 : 0;
      const size_t start = i;
      while (i < line.size() && line[i] == ' ') i++;
      const size_t digits = i;
      while (i < line.size() && isdigit((unsigned char)line[i])) i++;
      if (i == digits || line.compare(i, 2, "> ") != 0) {
        lines.push_back(line);
        continue;
      }
      if (start == 1) lines.push_back("A");
      lines.push_back(line.substr(i + 2));
    }
    return lines;
  }

  static std::string UserLine() {
    const int* id = &ThisGame.Settings[24];
    return "User ID '" + ThisGame.Strip(ThisGame.SixDigitString(id[0], id[1], id[2])) + "'";
  }

  // A first run, then a game's worth of changes saved as a normal run would.
  void PlayedInstallation() {
    Load();
    ThisGame.Settings[0] = 3;
    ThisGame.Settings[50] = 0x0102;  // a name letter pair
    ThisGame.Settings[100] = 9;      // plays
    ThisGame.ScoreTable[40] = 500;
    ThisGame.Save();
  }

  std::vector<int> Id() const {
    return {ThisGame.Settings[24], ThisGame.Settings[25], ThisGame.Settings[26]};
  }
};

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

void PatchInt(const std::string& path, long index, const std::function<int(int)>& change) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char b[4];
  f.seekg(index * 4);
  f.read((char*)b, 4);
  uint32_t v = b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24;
  v = (uint32_t)change((int)v);
  for (int i = 0; i < 4; i++) b[i] = (unsigned char)(v >> (8 * i));
  f.seekp(index * 4);
  f.write((char*)b, 4);
}

int IntAt(const std::string& path, long index) {
  const std::string bytes = ReadAll(path);
  if ((long)bytes.size() < index * 4 + 4) return kReadPastEnd;
  const unsigned char* b = (const unsigned char*)bytes.data() + index * 4;
  return (int)(b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24);
}

// Every name in the folder, sorted (symbolic links and folders included).
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void WriteInts(const std::string& path, const std::vector<int>& values) {
  std::ofstream out(path, std::ios::binary);
  for (int v : values) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) out.put((char)(u >> (8 * i)));
  }
}

long long FixedWallClock() {
  struct tm t = {};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 7;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  return (long long)mktime(&t);
}

TEST_F(SaveFiles, FirstRunMakesAUserAndBothFiles) {
  TavikCore::WallClock = FixedWallClock;
  const auto lines = Load();
  const std::vector<std::string> expected = {
      "Load Settings",  "Error Reading File", "Load Scores",         "Error Reading File",
      "Checksum Error", "Reset User",         "Clearing Scoreboard", UserLine()};
  EXPECT_EQ(lines, expected);
  EXPECT_NE(UserLine(), "User ID ''");
  EXPECT_EQ(std::filesystem::file_size(home.file("Settings.sav")), 4496u);
  EXPECT_EQ(std::filesystem::file_size(home.file(kScores)), 88404u);

  // The user: creation date and time, then a draw from the generator seeded
  // with the clock after 100 discarded draws, plus the clock's milliseconds.
  ThisGame.SeedRnd(100123);
  for (int i = 0; i < 100; i++) ThisGame.Rnd(10);
  const int drawn = (int)(ThisGame.Rnd(1000, 9999) + 1230000.0f);
  const int* s = ThisGame.Settings;
  EXPECT_EQ(Id(), (std::vector<int>{20260305, 90703, drawn}));
  EXPECT_GE(drawn, 1231000);
  EXPECT_LT(drawn, 1239999);
  EXPECT_EQ(std::vector<int>(s + 124, s + 127), Id());
  EXPECT_EQ(s[101], 1);  // start-up's 2 went with the cleared score entries
  EXPECT_EQ(s[0], 7);    // options keep their defaults
}

TEST_F(SaveFiles, SecondRunIsQuietAndRewritesTheSameBytes) {
  PlayedInstallation();
  const std::vector<int> id = Id();
  const std::string settings = ReadAll(home.file("Settings.sav"));
  const std::string scores = ReadAll(home.file(kScores));

  StartUp();
  const auto lines = Load();
  EXPECT_EQ(lines, (std::vector<std::string>{"Load Settings", "Load Scores", UserLine()}));
  EXPECT_EQ(Id(), id);
  EXPECT_EQ(ThisGame.Settings[0], 3);
  EXPECT_EQ(ThisGame.Settings[100], 9);
  EXPECT_EQ(ThisGame.ScoreTable[40], 500);
  EXPECT_TRUE(ReadAll(home.file("Settings.sav")) == settings);
  EXPECT_TRUE(ReadAll(home.file(kScores)) == scores);
}

// Each way a score file can stop matching its installation clears the
// scoreboards and the score-file entries, but never the options, the name or
// the user.
TEST_F(SaveFiles, AScoreFileThatDoesNotCheckOutIsCleared) {
  const std::string path = home.file(kScores);
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"one score raised by one", [&] { PatchInt(path, 100 + 40, [](int v) { return v + 1; }); }},
      {"plays count changed", [&] { PatchInt(path, 0, [](int v) { return v + 1; }); }},
      {"seal changed", [&] { PatchInt(path, 100 + 22000, [](int v) { return v ^ 1; }); }},
      {"file cut short", [&] { std::filesystem::resize_file(path, 50000); }},
      {"file of another game number",
       [&] {
         ThisGame.GameNum = 551;
         ThisGame.Save();
         ThisGame.GameNum = 550;
         // Removed first: mingw's copy_file refuses to overwrite (GCC 12).
         std::filesystem::remove(path);
         std::filesystem::copy_file(home.file("Save_551_Test Game.sav"), path);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedInstallation();
    const std::vector<int> id = Id();
    c.spoil();

    StartUp();
    const auto lines = Load();
    EXPECT_TRUE(Contains(lines, "Checksum Error"));
    EXPECT_TRUE(Contains(lines, "Clearing Scoreboard"));
    EXPECT_FALSE(Contains(lines, "Reset User"));
    EXPECT_EQ(Id(), id);
    EXPECT_EQ(ThisGame.ScoreTable[40], 0);
    EXPECT_EQ(ThisGame.Settings[100], 0);
    EXPECT_EQ(ThisGame.Settings[101], 1);
    EXPECT_EQ(ThisGame.Settings[0], 3);
    EXPECT_EQ(ThisGame.Settings[50], 0x0102);
    EXPECT_EQ(std::filesystem::file_size(path), 88404u);
  }
}

TEST_F(SaveFiles, AScoreFileFromAnotherInstallationIsCleared) {
  PlayedInstallation();
  const std::string theirs = ReadAll(home.file(kScores));

  TempHome mine;  // a second installation, whose user is made a little later
  clock.Set(100456);
  StartUp();
  Load();
  std::ofstream(mine.file(kScores), std::ios::binary) << theirs;

  StartUp();
  const auto lines = Load();
  EXPECT_TRUE(Contains(lines, "Clearing Scoreboard"));
  EXPECT_FALSE(Contains(lines, "Reset User"));
  EXPECT_EQ(ThisGame.ScoreTable[40], 0);
  EXPECT_EQ(ThisGame.Settings[100], 0);
  EXPECT_EQ(ThisGame.Settings[26] / 10000, 456);
}

TEST_F(SaveFiles, AlteredUserIdInTheSettingsMakesANewUser) {
  PlayedInstallation();
  PatchInt(home.file("Settings.sav"), 26, [](int v) { return v + 1; });
  clock.Set(100789);  // the new user is made at another moment

  StartUp();
  const auto lines = Load();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "A");
  EXPECT_EQ(lines[2], "Load Scores");
  EXPECT_TRUE(Contains(lines, "Reset User"));
  EXPECT_TRUE(Contains(lines, "Clearing Scoreboard"));
  EXPECT_EQ(ThisGame.Settings[26] / 10000, 789);
  EXPECT_EQ(ThisGame.ScoreTable[40], 0);
  EXPECT_EQ(ThisGame.Settings[0], 3);
}

TEST_F(SaveFiles, OnlyValuesFromMinus37170UpAreTakenFromTheSettingsFile) {
  // A short settings file: the entries it lacks read as -37,171 too.
  std::vector<int> values(30, 0);
  values[0] = -37171;
  values[2] = -37170;
  values[20] = 4;
  values[23] = -2000000000;
  WriteInts(home.file("Settings.sav"), values);
  ThisGame.Settings[23] = 1;
  ThisGame.Settings[40] = 5;

  Load();
  EXPECT_EQ(ThisGame.Settings[0], 7);
  EXPECT_EQ(ThisGame.Settings[2], -37170);
  EXPECT_EQ(ThisGame.Settings[20], 4);
  EXPECT_EQ(ThisGame.Settings[23], 1);
  EXPECT_EQ(ThisGame.Settings[40], 5);  // beyond the end of the file
  EXPECT_EQ(std::filesystem::file_size(home.file("Settings.sav")), 4496u);
}

// A settings file can hold anything; what has a range is brought into it
// (and saved back that way), in-range values and everything else load as
// stored.
TEST_F(SaveFiles, StoredOptionsAreBroughtIntoTheirRanges) {
  const struct {
    int slot, stored, loaded;
  } cases[] = {
      // out of range: overscan, volumes, toggles
      {20, 100, 10},
      {20, 75, 10},
      {20, 11, 10},
      {20, -1, 0},
      {1, -5, 0},
      {1, 10000, 10},
      {0, INT_MAX, 10},
      {0, -37170, 0},
      {10, 7, 1},
      {10, -3, 0},
      {22, 7, 1},
      {23, 7, 1},
      {23, -37000, 0},
      // in range: unchanged
      {20, 0, 0},
      {20, 10, 10},
      {20, 6, 6},
      {1, 0, 0},
      {1, 10, 10},
      {0, 3, 3},
      {10, 0, 0},
      {10, 1, 1},
      {22, 1, 1},
      {23, 0, 0},
      // no range: kept as stored (the button swap, a spare slot, a name pair)
      {13, 7, 7},
      {2, 12345, 12345},
      {50, 0x7FFF, 0x7FFF},
      {99, -5, -5},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " stored " << c.stored);
    PlayedInstallation();
    const std::vector<int> id = Id();
    PatchInt(home.file("Settings.sav"), c.slot, [&](int) { return c.stored; });

    StartUp();
    const auto lines = Load();
    EXPECT_EQ(ThisGame.Settings[c.slot], c.loaded);
    EXPECT_EQ(IntAt(home.file("Settings.sav"), c.slot), c.loaded);
    EXPECT_EQ(Id(), id);
    EXPECT_FALSE(Contains(lines, "Clearing Scoreboard"));
  }
}

std::vector<int> BindingTable() {
  std::vector<int> table;
  for (int a = 0; a < kActions; a++)
    for (int s = 0; s < kBindSlots; s++) table.push_back(ThisGame.KeyValue(a, s));
  return table;
}

// Start-up adds the defaults before loading; the stored lists, holes
// included, replace them exactly.
TEST_F(SaveFiles, BindingsComeBackAsSaved) {
  ThisGame.FlushKeys();
  ThisGame.KeyDefaults();
  const std::vector<int> defaults = BindingTable();
  ThisGame.SetKey(10, 65);   // A leaves "left", which keeps a hole
  ThisGame.SetKey(10, 502);  // pad 1's button 2 replaces its button 0 here
  ThisGame.SetKey(0, 265);   // re-bound: newest slot, hole at the old place
  const std::vector<int> chosen = BindingTable();
  ASSERT_NE(chosen, defaults);
  Load();

  ThisGame.FlushKeys();
  ThisGame.KeyDefaults();
  StartUp();
  Load();
  EXPECT_EQ(BindingTable(), chosen);

  // A settings file that ends before the bindings leaves the defaults.
  std::filesystem::resize_file(home.file("Settings.sav"), 400);
  ThisGame.FlushKeys();
  ThisGame.KeyDefaults();
  StartUp();
  Load();
  EXPECT_EQ(BindingTable(), defaults);
}

// The difficulty names a scoreboard: 0 reads back as 1, and a sealed file
// whose difficulty lies past the last board reads back as the last board.
TEST_F(SaveFiles, DifficultyReadsBackAsAScoreboard) {
  const struct {
    int saved, loaded;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {-7, 1}, {1099, 1099}, {1100, 1099}, {INT_MAX, 1099}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.saved);
    PlayedInstallation();
    ThisGame.Settings[101] = c.saved;
    ThisGame.Save();
    StartUp();
    auto lines = Load();
    EXPECT_FALSE(Contains(lines, "Clearing Scoreboard"));
    EXPECT_EQ(ThisGame.Settings[101], c.loaded);
    EXPECT_EQ(ThisGame.ScoreTable[40], 500);

    StartUp();  // saved back in range, under a seal that still holds
    lines = Load();
    EXPECT_FALSE(Contains(lines, "Clearing Scoreboard"));
    EXPECT_EQ(ThisGame.Settings[101], c.loaded);
  }
}

// The count of games started stops at the largest int.
TEST_F(SaveFiles, ThePlaysCountStopsAtTheLargestInt) {
  const struct {
    int saved, afterTwoGames;
  } cases[] = {{INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {41, 43}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.saved);
    PlayedInstallation();
    ThisGame.Settings[100] = c.saved;
    ThisGame.Save();
    StartUp();
    Load();
    ASSERT_EQ(ThisGame.Settings[100], c.saved);
    ThisGame.LoadGame();
    ThisGame.LoadGame();
    ThisGame.CloseFile();  // the benchmark log
    EXPECT_EQ(ThisGame.Settings[100], c.afterTwoGames);
  }
}

// Linux-only: on Windows a death test runs the whole test again in a new
// process, with a home folder of its own; test_windows_files.cpp kills a
// writer of its own there.
#ifndef _WIN32
// A save killed at the moment a file is complete but not yet in place leaves
// the previous file whole, so the next start loads without complaint.
int commitsBeforeKill = 0;
void KillAtCommit(const char*) {
  if (--commitsBeforeKill == 0) raise(SIGKILL);
}

TEST_F(SaveFiles, ASaveKilledBeforeTheRenameLosesNothing) {
  const struct {
    int killAt;  // 1: while the settings file goes in place; 2: the score file
    int option, score;
  } cases[] = {{1, 3, 500}, {2, 4, 500}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.killAt);
    PlayedInstallation();
    ThisGame.Settings[0] = 4;
    ThisGame.ScoreTable[40] = 600;
    commitsBeforeKill = c.killAt;
    EXPECT_EXIT(
        {
          FileCommitHook = KillAtCommit;
          ThisGame.Save();
          FileCommitHook = nullptr;
          _exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(std::filesystem::file_size(home.file("Settings.sav")), 4496u);
    EXPECT_EQ(std::filesystem::file_size(home.file(kScores)), 88404u);
    EXPECT_EQ(Names(home.path()).size(), 3u);  // the killed save's temporary file
    StartUp();
    const auto lines = Load();
    EXPECT_EQ(lines, (std::vector<std::string>{"Load Settings", "Load Scores", UserLine()}));
    EXPECT_EQ(ThisGame.Settings[0], c.option);
    EXPECT_EQ(ThisGame.ScoreTable[40], c.score);
    EXPECT_EQ(Names(home.path()), (std::vector<std::string>{kScores, "Settings.sav"}));
  }
}

#endif

// Loading (which saves) removes what killed saves of this game left behind,
// and nothing else: not look-alike names, not another game's temporary file,
// not a folder or a link, not a temporary file that a save still writes.
TEST_F(SaveFiles, StaleTemporaryFilesOfThisGameAreRemoved) {
  const std::vector<std::string> stale = {"Settings.sav.a1B2c3", "Settings.sav.000000",
                                          "Save_550_Test Game.sav.Zz9yX8"};
  const std::vector<std::string> kept = {"Settings.sav.bak",     "Settings.savX",
                                         "Settings.sav.a1B2c",   "Settings.sav.a1B2c3d",
                                         "Settings.sav.a1-2c3",  "Settings.sav.a1B2c3.bak",
                                         "xSettings.sav.a1B2c3", "Save_551_Test Game.sav.a1B2c3",
                                         "Other.sav.a1B2c3",     "notes.txt"};
  for (auto& name : stale) std::ofstream(home.file(name)) << "half a save";
  for (auto& name : kept) std::ofstream(home.file(name)) << "keep me";
  std::filesystem::create_directory(home.file("Settings.sav.Dir123"));
  std::ofstream(home.file("Settings.sav.Dir123/inside")) << "keep me";
#ifndef _WIN32  // wine makes no links (test_windows_files.cpp has Unix ones)
  std::filesystem::create_symlink("notes.txt", home.file("Settings.sav.Lnk123"));
#endif
  // A save still running in another copy of the game holds its file.
  const std::string busy = home.file("Settings.sav.Busy12");
  std::ofstream(busy) << "being written";
  auto held = std::make_unique<HeldFile>(busy);
  ASSERT_TRUE(held->held());

  Load();
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(),
                  {kScores, "Settings.sav", "Settings.sav.Dir123", "Settings.sav.Busy12"});
#ifndef _WIN32
  expected.push_back("Settings.sav.Lnk123");
#endif
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(home.path()), expected);
  for (auto& name : kept) EXPECT_EQ(ReadAll(home.file(name)), "keep me") << name;
  EXPECT_EQ(ReadAll(home.file("Settings.sav.Dir123/inside")), "keep me");
  EXPECT_EQ(std::filesystem::file_size(home.file(kScores)), 88404u);

  // Once that save has ended without its rename, the next save removes it.
  held.reset();
  ThisGame.Save();
  EXPECT_FALSE(std::filesystem::exists(busy));
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_symlink(home.file("Settings.sav.Lnk123")));
#endif
}

#ifndef _WIN32  // a full disk: RLIMIT_FSIZE, which Windows lacks
TEST_F(SaveFiles, AFailedSaveKeepsTheOldFileAndLogsIt) {
  PlayedInstallation();
  const std::string before = ReadAll(home.file(kScores));
  ThisGame.Settings[0] = 4;
  ThisGame.ScoreTable[40] = 600;

  LogLines logged;
  {
    FileSizeLimit diskFull(20000);  // room for the settings, not for the scores
    ThisGame.Save();
  }
  const std::string out = logged.text();
  EXPECT_NE(out.find("Error Writing File\n"), std::string::npos);
  EXPECT_NE(out.find("> Save Failed 'Save_550_Test Game.sav'\n"), std::string::npos);
  EXPECT_EQ(out.find("Save Failed 'Settings.sav'"), std::string::npos);
  EXPECT_TRUE(ReadAll(home.file(kScores)) == before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 2);

  StartUp();
  const auto lines = Load();
  EXPECT_FALSE(Contains(lines, "Clearing Scoreboard"));
  EXPECT_EQ(ThisGame.Settings[0], 4);
  EXPECT_EQ(ThisGame.ScoreTable[40], 500);
}
#endif

TEST_F(SaveFiles, ASaveWhereNoFileCanBeMadeSaysSo) {
  snprintf(ThisGame.home, sizeof(ThisGame.home), "%s/no/such/folder", home.path().c_str());
  LogLines logged;
  ThisGame.Save();
  const std::string out = logged.text();
  EXPECT_NE(out.find("> Save Failed 'Settings.sav'\n"), std::string::npos);
  EXPECT_NE(out.find("> Save Failed 'Save_550_Test Game.sav'\n"), std::string::npos);
}

}  // namespace
