// The game's files stay its own: every write replaces what stands at the name
// (a planted link is never written through), every read takes regular files
// only (a FIFO never hangs the game), one running copy saves into a home
// folder, and a missing data folder is named at start-up.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../start_up.h"
#include "audio_helpers.h"
#include "png_fixture.h"

using audio_test::OpenFilesUnder;

namespace {

namespace fs = std::filesystem;
const char kScores[] = "Save_550_Test Game.sav";

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder outside the home, holding the file a planted link points at.
struct Outside {
  TempHome dir;  // only for its folder; the game's home is set afresh below
  std::string victim = dir.file("victim.txt");
  Outside() { WriteText(victim, "not the game's"); }
};

class HomeFolder : public testing::Test {
 protected:
  Outside outside;
  TempHome home;  // made last, so it is the game's home
  FakeClock clock{1000};

  void SetUp() override {
    ThisGame.GameNum = 550;
    snprintf(ThisGame.GameTitle, sizeof(ThisGame.GameTitle), "Test Game");
    StartUpBeforeLoad(ThisGame);
  }
};

// ------------------------------------------------------------------ writes
TEST_F(HomeFolder, AWriteReplacesALinkAtItsNameAndLeavesTheTargetAlone) {
  ThisGame.CreateBuffer(20, 4);
  ThisGame.BufferFill(20, 9, 8, 7, 255);
  const struct {
    const char* what;
    std::function<void(const std::string& name)> write;
    std::string expected;  // what the file holds afterwards ("" = a PNG)
  } writers[] = {
      {"WriteFile",
       [](const std::string& name) {
         ThisGame.WriteFile(name);
         ThisGame.WriteLine("Test 1 - Took 1000");
         ThisGame.CloseFile();
       },
       "Test 1 - Took 1000\n"},
      {"WriteFileSafe",
       [](const std::string& name) {
         ThisGame.WriteFileSafe(name);
         ThisGame.WriteLine("saved");
         ThisGame.CommitFile();
       },
       "saved\n"},
      {"SavePNG", [&](const std::string& name) { ASys.SavePNG(home.file(name).c_str(), 20, 4, 4); },
       ""},
  };
  const std::string name = "planted";
  for (const auto& w : writers) {
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (hard ? " over a hard link" : " over a link"));
      fs::remove(home.file(name));
      if (hard)
        fs::create_hard_link(outside.victim, home.file(name));
      else
        fs::create_symlink(outside.victim, home.file(name));
      const std::string log = Logged([&] { w.write(name); });

      EXPECT_EQ(ReadAll(outside.victim), "not the game's");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home.file(name))));
      EXPECT_EQ(fs::hard_link_count(outside.victim), 1u);
      const std::string bytes = ReadAll(home.file(name));
      if (w.expected.empty())
        EXPECT_EQ(bytes.compare(1, 3, "PNG"), 0);
      else
        EXPECT_EQ(bytes, w.expected);
      EXPECT_EQ(log.find("Error"), std::string::npos) << log;
      EXPECT_EQ(log.find("didn't work"), std::string::npos) << log;
      EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), {}), 1);  // no temporary left
    }
  }
}

// A folder at the name cannot be replaced by a file: the write fails as a
// write into a missing folder does, and the folder stays.
TEST_F(HomeFolder, AWriteOntoAFolderFailsAndSaysSo) {
  fs::create_directory(home.file("debuglog.txt"));
  const std::string log = Logged([] { EXPECT_EQ(ThisGame.WriteFile("debuglog.txt"), 0); });
  EXPECT_EQ(log, "Error Writing File\n");
  EXPECT_TRUE(fs::is_directory(home.file("debuglog.txt")));
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), {}), 1);
}

// ------------------------------------------------------------------ reads
// Each loader meets a FIFO (which no one writes: a blocking open would wait
// for ever) and a folder where its file should be; each fails as a missing
// file does and returns at once.
TEST_F(HomeFolder, AFifoOrAFolderInAFilesPlaceIsAFailedLoad) {
  const std::string data = DataDir(home);
  fs::create_directories(data + "/audio");
  const struct {
    std::string file;  // under the home folder
    std::function<void()> load;
    std::string line;
  } loads[] = {
      {"Settings.sav", [] { EXPECT_EQ(ThisGame.ReadFile("Settings.sav"), 0); },
       "Error Reading File\n"},
      {"Data/550/pic.png", [] { ThisGame.LoadImg(7, "pic", 32); }, "> OMGERRORZ\n"},
      {"Data/550/audio/01.wav", [] { ThisGame.LoadSFX(1, "01"); }, "> Error Opening Wave\n"},
      {"Data/550/audio/m.wav", [] { ThisGame.PlayMusic("m.wav"); },
       "> Error Opening Wave - " + home.file("Data/550/audio/m.wav") + "\n"},
      {"Data/550/audio/m.ogg", [] { ThisGame.PlayMusic("m.ogg"); }, "> Error Opening Ogg\n"},
  };
  for (const bool fifo : {true, false}) {
    for (const auto& l : loads) {
      SCOPED_TRACE(l.file + (fifo ? " as a FIFO" : " as a folder"));
      const std::string path = home.file(l.file);
      fs::remove_all(path);
      if (fifo)
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      else
        fs::create_directory(path);
      const std::string log = Logged(l.load);
      EXPECT_HAS(log, l.line);
      EXPECT_EQ(OpenFilesUnder(home.path()), 0);
    }
  }
  EXPECT_EQ(ASys.iFrames[7], -1);  // empty, as after a missing file
  EXPECT_EQ(ASys.MusicPlaying, 0);
  ThisGame.StopMusic();
}

// A FIFO at the settings file: Load goes on as on a first run, and the save
// that ends it puts real files in place.
TEST_F(HomeFolder, LoadOverAFifoMakesRealFiles) {
  ASSERT_EQ(mkfifo(home.file("Settings.sav").c_str(), 0644), 0);
  const std::string log = Logged([] { ThisGame.Load(); });
  EXPECT_HAS(log, "Error Reading File\n");
  EXPECT_HAS(log, "> Reset User\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home.file("Settings.sav"))));
  EXPECT_EQ(fs::file_size(home.file("Settings.sav")), 4496u);
  EXPECT_EQ(fs::file_size(home.file(kScores)), 88404u);
}

// ------------------------------------------------------------------ the data folder
TEST_F(HomeFolder, AMissingDataFolderIsNamedOnce) {
  const std::string expected = home.file("Data/550/");
  std::string log = Logged([] { EXPECT_EQ(ThisGame.CheckDataFolder(), 0); });
  EXPECT_EQ(log.substr(log.find("> ")), "> Missing Data Folder '" + expected + "'\n");
  WriteText(home.file("Data"), "a file, not a folder");
  log = Logged([] { EXPECT_EQ(ThisGame.CheckDataFolder(), 0); });
  EXPECT_HAS(log, "Missing Data Folder");
  fs::remove(home.file("Data"));
  DataDir(home);
  log = Logged([] { EXPECT_EQ(ThisGame.CheckDataFolder(), 1); });
  EXPECT_EQ(log, "");
}

// ------------------------------------------------------------------ one copy saves
// Runs body in a child process with its console silenced; returns its exit
// status.
int InChild(const std::function<int()>& body) {
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(99);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(HomeFolder, TheFirstCopyHoldsTheFolderUntilItEnds) {
  // The child lets go of the descriptor it inherited, as a program started
  // afresh has none; the parent's lock stays.
  const auto lockInChild = [] {
    return InChild([] {
      ASys.UnlockHome_Sys();
      return ThisGame.LockHome();
    });
  };
  EXPECT_EQ(ThisGame.LockHome(), 1);
  EXPECT_EQ(ThisGame.LockHome(), 1);  // taking it again changes nothing
  EXPECT_EQ(lockInChild(), 0);
  ASys.UnlockHome_Sys();
  EXPECT_EQ(lockInChild(), 1);  // the child's lock ended with the child
  EXPECT_EQ(lockInChild(), 1);

  // A link planted at the lock file is not followed: the copy saves as ever.
  fs::remove(home.file("Saves.lock"));
  fs::create_symlink(outside.victim, home.file("Saves.lock"));
  EXPECT_EQ(ThisGame.LockHome(), 1);
  EXPECT_EQ(ReadAll(outside.victim), "not the game's");
  ASys.UnlockHome_Sys();
}

TEST_F(HomeFolder, ACopyThatDoesNotHoldTheFolderSavesNothing) {
  Logged([] { ThisGame.Load(); });
  ThisGame.ScoreTable[40] = 500;
  ThisGame.Save();
  const std::string settings = ReadAll(home.file("Settings.sav"));
  const std::string scores = ReadAll(home.file(kScores));

  ThisGame.HomeShared = 1;
  ThisGame.Settings[kSlotSfxVolume] = 2;
  ThisGame.ScoreTable[40] = 900;
  ThisGame.Save();
  EXPECT_EQ(ReadAll(home.file("Settings.sav")), settings);
  EXPECT_EQ(ReadAll(home.file(kScores)), scores);
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), {}), 2);
}

// Two copies running at once on one folder (each has loaded before either
// saves), each changing and saving many times, as a player flicking through
// options would. The copy that holds the folder keeps every change; the
// other's are not saved; the pair of files always belongs together, so the
// scoreboards survive. Every third round both start on an empty folder and
// make a new user each.
TEST_F(HomeFolder, TwoCopiesSavingAtOnceLoseNothingTheFolderKeeps) {
  constexpr int kRounds = 12, kSaves = 20;
  constexpr int kMark = 60;  // a free settings slot: which copy saved last
  int plays = 0;
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE(round);
    if (round % 3 == 0) {
      fs::remove(home.file("Settings.sav"));
      fs::remove(home.file(kScores));
      plays = 0;
    }
    int started[2], go[2];
    ASSERT_EQ(pipe(started), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t copies[2];
    for (int c = 0; c < 2; c++) {
      fflush(stdout);
      copies[c] = fork();
      ASSERT_GE(copies[c], 0);
      if (copies[c] != 0) continue;
      if (!freopen("/dev/null", "w", stdout)) _exit(99);
      close(started[0]);
      close(go[1]);
      FakeClock::now = 1000 + 377 * c;  // two new users differ in their ID
      MyGame& g = ThisGame;
      g.HomeShared = g.LockHome() ? 0 : 1;
      g.Load();
      char byte = 1;
      if (write(started[1], &byte, 1) != 1) _exit(98);
      if (read(go[0], &byte, 1) != 0) _exit(97);  // both go when the pipe closes
      g.Settings[kSlotPlays]++;                   // one play, as LoadGame counts it
      if (g.ScoreTable[40] == 0) g.ScoreTable[40] = 500 + c;
      for (int s = 0; s < kSaves; s++) {
        g.Settings[kSlotSfxVolume] = (s + c) % 11;
        g.Settings[kMark] = c + 1;
        g.Save();
      }
      _exit(g.HomeShared == 1 ? 10 : 20 + c);
    }
    close(started[1]);
    close(go[0]);
    char bytes[2];
    for (int got = 0, n = 1; got < 2 && n > 0; got += n) n = (int)read(started[0], bytes, 2);
    close(started[0]);
    close(go[1]);
    int holder = -1, shared = 0;
    for (pid_t p : copies) {
      int status = 0;
      ASSERT_EQ(waitpid(p, &status, 0), p);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      if (code == 10)
        shared++;
      else if (code == 20 || code == 21)
        holder = code - 20;
      else
        ADD_FAILURE() << "a copy ended with " << code;
    }
    ASSERT_EQ(shared, 1);
    ASSERT_GE(holder, 0);
    plays++;

    StartUpBeforeLoad(ThisGame);
    const std::string log = Logged([] { ThisGame.Load(); });
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Clearing Scoreboard"), std::string::npos) << log;
    EXPECT_EQ(ThisGame.Settings[kMark], holder + 1);
    EXPECT_EQ(ThisGame.Settings[kSlotSfxVolume], (kSaves - 1 + holder) % 11);
    EXPECT_EQ(ThisGame.Settings[kSlotPlays], plays);
    EXPECT_GE(ThisGame.ScoreTable[40], 500);
  }
}

}  // namespace
