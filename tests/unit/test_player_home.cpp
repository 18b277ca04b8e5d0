// Where a running game keeps the player's files: the program's own folder
// when it can be written and holds the data, the player's data folder for an
// installed game (its data read from where it was installed), the folder's
// name made from the title, the XDG rule for the base folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "home_folder.h"
#include "png_fixture.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under a folder, for "nothing was written here".
std::set<std::string> FilesUnder(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) files.insert(e.path().string());
  return files;
}

// ------------------------------------------------------------------ the rules
TEST(PlayerFolder, TheTitleNamesTheFolder) {
  const std::string e = "\xc3\xa9";  // é, two bytes in UTF-8
  std::string longTitle = "a";
  for (int i = 0; i < 150; i++) longTitle += e;
  std::string cut = "a";  // 200 bytes would end inside the 100th é: it goes whole
  for (int i = 0; i < 99; i++) cut += e;
  const struct {
    std::string title, folder;
  } cases[] = {
      {"Test Game", "Test Game"},
      {"Star Sweeper", "Star Sweeper"},
      {"AC/DC", "AC_DC"},
      {"Tab\there\x7f", "Tab_here_"},
      {"  Padded  ", "Padded"},
      {"..", "__"},
      {".hidden game", "_hidden game"},
      {"Zo" + e + "'s Quest: 2?", "Zo" + e + "'s Quest: 2?"},
      {"", "Game 550"},
      {"   ", "Game 550"},
      {longTitle, cut},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerFolderName(c.title, 550), c.folder) << c.title;
}

TEST(PlayerFolder, XdgDataHomeThenHomeAbsoluteOnly) {
  const struct {
    const char *xdg, *home;
    std::string account, folder;
  } cases[] = {
      {"/x/data", "/home/p", "/acct", "/x/data/Test Game"},
      {"/x/data/", "/home/p", "", "/x/data/Test Game"},
      {"relative/data", "/home/p", "", "/home/p/.local/share/Test Game"},  // the XDG rule: ignored
      {"", "/home/p/", "", "/home/p/.local/share/Test Game"},
      {nullptr, "/home/p", "", "/home/p/.local/share/Test Game"},
      {nullptr, "relative", "/acct", "/acct/.local/share/Test Game"},
      {nullptr, nullptr, "/acct", "/acct/.local/share/Test Game"},
      {nullptr, "", "", ""},
      {"rel", "rel", "rel", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayerDataFolder(c.xdg, c.home, c.account, "Test Game", 550), c.folder)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)") << " " << c.account;
}

TEST(PlayerFolder, AnInstalledProgramReadsFromShareGames) {
  EXPECT_EQ(InstalledDataFolder("/usr/games", "star-sweeper"), "/usr/share/games/star-sweeper");
  EXPECT_EQ(InstalledDataFolder("/opt/g/games/", "x"), "/opt/g/share/games/x");
  EXPECT_EQ(InstalledDataFolder(".", "x"), "./../share/games/x");
  EXPECT_EQ(InstalledDataFolder("bin/..", "x"), "bin/../../share/games/x");
}

// ------------------------------------------------------------------ ChooseHome
class ChooseHome : public testing::Test {
 protected:
  TempHome top;
  std::string player = top.file("player");
  FakeClock clock{1000};

  void SetUp() override {
    ThisGame.GameNum = 550;
    snprintf(ThisGame.GameTitle, sizeof(ThisGame.GameTitle), "Test Game");
    StartUpBeforeLoad(ThisGame);
    setenv("XDG_DATA_HOME", player.c_str(), 1);
  }

  // A program's folder holding Data/550/ with one picture.
  std::string Program(const std::string& folder) {
    fs::create_directories(folder + "/Data/550");
    WritePng(folder + "/Data/550/pic.png", 4, 4, [](int, int) { return Rgba{9, 8, 7, 255}; });
    return folder + "/Game";
  }
};

TEST_F(ChooseHome, AWritableProgramFolderWithItsDataStaysTheHome) {
  const std::string program = Program(top.file("here"));
  std::vector<std::string> lines;
  {
    LogLines log;
    EXPECT_EQ(ThisGame.ChooseHome(program.c_str()), 1);
    lines = log.lines();
  }
  EXPECT_EQ(std::string(ThisGame.home), top.file("here"));
  EXPECT_STREQ(ThisGame.DataHome, "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(lines[0].find("> ")), "> Home Folder '" + top.file("here") + "'");
  EXPECT_FALSE(fs::exists(player));  // made only when used
}

// An installed game: /usr/games/<name> with /usr/share/games/<name>/Data/...
// The player's files go to the player's data folder, made on first use; the
// data is read from the installed folder; nothing is written there.
TEST_F(ChooseHome, AnInstalledGameKeepsThePlayersFilesInThePlayersDataFolder) {
  const std::string prefix = top.file("usr");
  fs::create_directories(prefix + "/games");
  Program(prefix + "/share/games/test-game");
  const std::string program = prefix + "/games/test-game";
  WriteText(program, "the program");
  const auto before = FilesUnder(prefix);

  std::vector<std::string> lines;
  {
    LogLines log;
    EXPECT_EQ(ThisGame.ChooseHome(program.c_str()), 1);
    lines = log.lines();
  }
  const std::string home = player + "/Test Game";
  EXPECT_EQ(std::string(ThisGame.home), home);
  EXPECT_EQ(std::string(ThisGame.DataHome), prefix + "/share/games/test-game");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(lines[0].find("> ")), "> Home Folder '" + home + "'");
  EXPECT_EQ(lines[1].substr(lines[1].find("> ")),
            "> Data Folder '" + prefix + "/share/games/test-game/Data/550/'");
  EXPECT_TRUE(fs::is_directory(home));
  EXPECT_EQ(fs::status(home).permissions() & fs::perms::all, fs::perms::owner_all);

  EXPECT_EQ(ThisGame.CheckDataFolder(), 1);
  ThisGame.LoadImg(7, "pic", 32);
  EXPECT_GE(ASys.iFrames[7], 0);
  EXPECT_EQ(ThisGame.LockHome(), 1);
  Logged([] { ThisGame.Load(); });
  ThisGame.WriteFile("debuglog.txt");
  ThisGame.WriteLine("Test 1 - Took 1000");
  ThisGame.CloseFile();
  ASys.UnlockHome_Sys();
  EXPECT_EQ(fs::file_size(home + "/Settings.sav"), 4496u);
  EXPECT_EQ(fs::file_size(home + "/Save_550_Test Game.sav"), 88404u);
  EXPECT_TRUE(fs::exists(home + "/Saves.lock"));
  EXPECT_TRUE(fs::exists(home + "/debuglog.txt"));
  EXPECT_EQ(FilesUnder(prefix), before);
}

TEST_F(ChooseHome, ARelativeXdgDataHomeIsIgnored) {
  const std::string prefix = top.file("usr");
  fs::create_directories(prefix + "/games");
  Program(prefix + "/share/games/g");
  setenv("XDG_DATA_HOME", "relative/data", 1);
  setenv("HOME", top.file("me").c_str(), 1);
  Logged([&] { EXPECT_EQ(ThisGame.ChooseHome((prefix + "/games/g").c_str()), 1); });
  EXPECT_EQ(std::string(ThisGame.home), top.file("me") + "/.local/share/Test Game");
  EXPECT_TRUE(fs::is_directory(ThisGame.home));
  EXPECT_FALSE(fs::exists("relative"));
}

// A data folder that cannot be made (a file stands in its way): the log says
// so, and the saves that follow write nothing anywhere.
TEST_F(ChooseHome, APlayersFolderThatCannotBeMadeSavesNothing) {
  const std::string prefix = top.file("usr");
  fs::create_directories(prefix + "/games");
  Program(prefix + "/share/games/g");
  WriteText(player, "a file, not a folder");
  const auto before = FilesUnder(top.path());
  const std::string log = Logged([&] {
    EXPECT_EQ(ThisGame.ChooseHome((prefix + "/games/g").c_str()), 0);
    ThisGame.Save();
  });
  EXPECT_HAS(
      log, "> Home Folder '" + player + "/Test Game' - it cannot be made, nothing will be saved\n");
  EXPECT_HAS(log, "Error Writing File\n");
  EXPECT_EQ(FilesUnder(top.path()), before);
}

// An XDG_DATA_HOME too long for a home: the log names the refused folder,
// and none of its folders is made.
TEST_F(ChooseHome, ATooLongPlayersFolderIsNamedAndNoneOfItIsMade) {
  const std::string prefix = top.file("usr");
  fs::create_directories(prefix + "/games");
  Program(prefix + "/share/games/g");
  std::string base = player;
  while (base.size() < sizeof(ThisGame.home) + 100) base += "/deep";
  setenv("XDG_DATA_HOME", base.c_str(), 1);
  const auto before = FilesUnder(top.path());
  const std::string log = Logged([&] {
    EXPECT_EQ(ThisGame.ChooseHome((prefix + "/games/g").c_str()), 0);
    ThisGame.Save();
  });
  EXPECT_HAS(log,
             "> Home Folder '" + base + "/Test Game' - too long a path, nothing will be saved\n");
  EXPECT_EQ(FilesUnder(top.path()), before);
}

// A player's folder already there that is not the player's alone (another
// user's, or one others may write in) is refused as ssh refuses a foreign
// ~/.ssh: said as for one that cannot be made, and nothing in it is read or
// written.
TEST_F(ChooseHome, APlayersFolderThatIsNotTheirsAloneIsRefused) {
  const std::string prefix = top.file("usr");
  fs::create_directories(prefix + "/games");
  Program(prefix + "/share/games/g");
  const std::string home = player + "/Test Game";
  const struct {
    const char* what;
    bool needsRoot;  // only root can give a folder away
    std::function<void()> spoil;
    std::string why;
  } cases[] = {
      {"writable by others", false, [&] { fs::permissions(home, fs::perms::all); },
       "others may write in it"},
      {"another user's", true, [&] { ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0); },
       "it belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;
    fs::remove_all(player);
    fs::create_directories(home);
    WriteText(home + "/Settings.sav", "planted by someone else");
    c.spoil();
    const auto before = FilesUnder(player);
    const std::string log = Logged([&] {
      EXPECT_EQ(ThisGame.ChooseHome((prefix + "/games/g").c_str()), 0);
      ThisGame.Load();
    });
    EXPECT_HAS(log, "> Home Folder '" + home + "' - " + c.why + ", nothing will be saved\n");
    EXPECT_NE(std::string(ThisGame.home), home);
    EXPECT_EQ(FilesUnder(player), before);
    EXPECT_EQ(ReadAll(home + "/Settings.sav"), "planted by someone else");
  }
}

// A bare program name was found on the PATH: the folder is the program's own,
// spelt "." only when that is where the program is.
TEST_F(ChooseHome, ABareNameIsTheProgramsOwnFolder) {
  const fs::path real = fs::read_symlink("/proc/self/exe").parent_path();
  ASSERT_TRUE(fs::is_directory(real / "Data" / "550"));  // the build puts it there
  ASSERT_EQ(chdir(top.path().c_str()), 0);
  Logged([] { ThisGame.ChooseHome("unit_tests"); });
  EXPECT_EQ(fs::path(ThisGame.home), real);
  ASSERT_EQ(chdir(real.c_str()), 0);
  Logged([] { ThisGame.ChooseHome("unit_tests"); });
  EXPECT_STREQ(ThisGame.home, ".");
  EXPECT_STREQ(ThisGame.DataHome, "");
}

}  // namespace
