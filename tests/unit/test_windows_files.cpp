// Windows' file rules, under wine (built for Windows only): a save killed at
// any point of its write leaves the old file or the new one, never a torn
// one; an existing save is replaced; bytes go through untranslated; UTF-8
// names reach Windows as the same letters; planted links are replaced or
// refused, never written through; an unwritable program folder sends the
// player's files to %APPDATA%; the home folder's lock holds.
//
// Wine cannot make links (CreateSymbolicLinkW does nothing) nor a folder that
// refuses files to root, so tests/windows/unit.sh makes them from the Linux
// side: TAVIK_LINK_FIXTURES and TAVIK_READONLY_FOLDER name them.
#include <windows.h>
// windows.h's ReplaceFile (ReplaceFileA) hides os_files.h's.
#undef ReplaceFile

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------------ a save whose every word checks
// A save of generation g: g, then kSaveInts - 1 words that follow from g and
// their place. Any torn or mixed file fails Generation.
constexpr int kSaveInts = 1 << 16;  // 256 KB: many writes of the stream's buffer

int Word(int g, int i) { return (int)((unsigned)g * 2654435761u + (unsigned)i * 40503u); }

void WriteSave(int g, int upTo = kSaveInts) {
  ASys.WriteInt_Sys(g);
  for (int i = 1; i < upTo; i++) ASys.WriteInt_Sys(Word(g, i));
}

bool SaveWhole(const std::string& path, int g) {
  if (!ASys.WriteFileSafe_Sys(path.c_str())) return false;
  WriteSave(g);
  return ASys.CommitFile_Sys() == 1;
}

// The generation the file holds whole, or -1 when it is torn, mixed or missing.
int Generation(const std::string& path) {
  const std::string bytes = ReadAll(path);
  if (bytes.size() != (size_t)kSaveInts * 4) return -1;
  auto at = [&](int i) {
    const unsigned char* b = (const unsigned char*)bytes.data() + 4 * i;
    return (int)((unsigned)b[0] | (unsigned)b[1] << 8 | (unsigned)b[2] << 16 |
                 (unsigned)b[3] << 24);
  };
  const int g = at(0);
  for (int i = 1; i < kSaveInts; i++)
    if (at(i) != Word(g, i)) return -1;
  return g;
}

std::vector<std::string> TempsOf(const std::string& folder, const std::string& name) {
  std::vector<std::string> temps;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.size() == name.size() + 7 && n.compare(0, name.size() + 1, name + ".") == 0)
      temps.push_back(n);
  }
  return temps;
}

// ------------------------------------------------------------------ the writer, a process of its
// own
constexpr char kWriterTest[] = "WindowsSaveWriter.DISABLED_WritesUntilKilled";
constexpr char kWriterVariable[] = "TAVIK_SAVE_WRITER";  // "MODE PATH"

void Say(const char* what, int n = 0) {
  printf("writer: %s %d\n", what, n);
  fflush(stdout);
}

// The unit suite again, running only the writer below, its standard output
// a pipe this process reads.
class Writer {
 public:
  Writer(const std::string& mode, const std::string& path) {
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&read_, &write, &sa, 0)) return;
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    _putenv_s(kWriterVariable, (mode + " " + path).c_str());
    _putenv_s("TAVIK_FRESH_TEST", kWriterTest);  // no window, no sound device
    _putenv_s("GTEST_TOTAL_SHARDS", "");
    _putenv_s("GTEST_SHARD_INDEX", "");
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = "\"" + std::string(self) +
                       "\" --gtest_also_run_disabled_tests --gtest_filter=" + kWriterTest;
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    if (CreateProcessA(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_))
      CloseHandle(pi_.hThread);
    CloseHandle(write);
  }
  ~Writer() {
    Kill();
    if (read_) CloseHandle(read_);
  }

  // Waits for the writer's line "writer: WHAT N" and returns N; -1 when the
  // writer ended first.
  int Await(const std::string& what) {
    for (;;) {
      const size_t end = buffered_.find('\n');
      if (end != std::string::npos) {
        const std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        const std::string head = "writer: " + what + " ";
        if (line.compare(0, head.size(), head) == 0) return atoi(line.c_str() + head.size());
        continue;
      }
      char chunk[512];
      DWORD n = 0;
      if (!read_ || !ReadFile(read_, chunk, sizeof(chunk), &n, nullptr) || n == 0) return -1;
      buffered_.append(chunk, n);
    }
  }

  // As a crash or the task manager ends it: at once, with no clean-up.
  void Kill() {
    if (!pi_.hProcess) return;
    TerminateProcess(pi_.hProcess, 9);
    WaitForSingleObject(pi_.hProcess, INFINITE);
    CloseHandle(pi_.hProcess);
    pi_.hProcess = nullptr;
  }

 private:
  HANDLE read_ = nullptr;
  PROCESS_INFORMATION pi_{};
  std::string buffered_;
};

}  // namespace

// Run only as the child of the tests below (a disabled test, which the
// suite's own run leaves out). "half": writes half a save and waits; "hook":
// writes it all and waits where the temporary file is closed and about to be
// moved; "loop": saves generation after generation.
TEST(WindowsSaveWriter, DISABLED_WritesUntilKilled) {
  const char* order = getenv(kWriterVariable);
  ASSERT_NE(order, nullptr);
  const std::string mode = std::string(order).substr(0, std::string(order).find(' '));
  const std::string path = std::string(order).substr(mode.size() + 1);
  if (mode == "loop") {
    for (int g = 1;; g++) {
      if (!SaveWhole(path, g)) Say("failed", g);
      Say("saved", g);
    }
  }
  ASSERT_TRUE(ASys.WriteFileSafe_Sys(path.c_str()));
  if (mode == "half") {
    WriteSave(7, kSaveInts / 2);
    fflush(MyOpenFile);  // the half is in the temporary file
    Say("half");
    Sleep(INFINITE);
  }
  FileCommitHook = [](const char*) {
    Say("replacing");
    Sleep(INFINITE);
  };
  WriteSave(7);
  ASys.CommitFile_Sys();
}

namespace {

class WindowsFiles : public testing::Test {
 protected:
  TempHome home;
  std::string save = home.file("Settings.sav");
};

}  // namespace

// The old save stays whole while a new one is half written, and while the
// new one waits, complete, to be moved into place; the temporary file the
// killed writer left is removed by the next save. A save that another copy
// is still writing keeps its temporary file while this one saves.
TEST_F(WindowsFiles, ASaveKilledMidWriteLeavesTheOldFile) {
  for (const std::string mode : {"half", "hook"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(SaveWhole(save, 3));
    {
      Writer w(mode, save);
      ASSERT_EQ(w.Await(mode == "half" ? "half" : "replacing"), 0);
      if (mode == "half") {
        ASSERT_TRUE(SaveWhole(save, 3));                             // the same save, by this copy
        EXPECT_EQ(TempsOf(home.path(), "Settings.sav").size(), 1u);  // theirs, left alone
      }
      w.Kill();
    }
    EXPECT_EQ(Generation(save), 3);
    EXPECT_EQ(TempsOf(home.path(), "Settings.sav").size(), 1u);  // what it left
    ASSERT_TRUE(SaveWhole(save, 4));
    EXPECT_EQ(Generation(save), 4);
    EXPECT_TRUE(TempsOf(home.path(), "Settings.sav").empty());
  }
}

// Killed at whatever point of its write a busy writer is, the save is one
// of its generations, whole.
TEST_F(WindowsFiles, ASaveKilledAnywhereIsNeverTorn) {
  ASSERT_TRUE(SaveWhole(save, 0));
  for (int after : {1, 2, 5, 9}) {
    SCOPED_TRACE(after);
    int done = 0;
    {
      Writer w("loop", save);
      while (done >= 0 && done < after) done = w.Await("saved");
      w.Kill();
    }
    ASSERT_GE(done, after) << "the writer ended early";
    EXPECT_GE(Generation(save), after);
  }
}

// Windows' rename fails over an existing file: each writer replaces one.
TEST_F(WindowsFiles, AnExistingFileIsReplacedByEveryWriter) {
  const std::string path = home.file("Notes.txt");
  std::ofstream(path, std::ios::binary) << "the old text, longer than the new one";
  ASSERT_TRUE(ReplaceFile(path.c_str(), "one", 3));
  EXPECT_EQ(ReadAll(path), "one");
  ASSERT_TRUE(ASys.WriteFile_Sys(path.c_str()));
  ASys.WriteString_Sys("two");
  EXPECT_EQ(ASys.CommitFile_Sys(), 1);
  EXPECT_EQ(ReadAll(path), "two\n");
  ASSERT_TRUE(ASys.WriteFileSafe_Sys(path.c_str()));
  ASys.WriteString_Sys("three");
  EXPECT_EQ(ASys.CommitFile_Sys(), 1);
  EXPECT_EQ(ReadAll(path), "three\n");
  EXPECT_TRUE(TempsOf(home.path(), "Notes.txt").empty());
}

// Windows replaces no file another handle holds open, whatever it shares: a
// save while a reader (another program's, or the framework's own) has the
// old file open is tried for a moment, then fails with the old file whole
// and its temporary file gone; once the reader lets go, saving works again.
TEST_F(WindowsFiles, ASaveWhileTheOldFileIsOpenElsewhereKeepsIt) {
  ASSERT_TRUE(SaveWhole(save, 1));
  for (const bool ours : {true, false}) {
    SCOPED_TRACE(ours ? "the framework's reader" : "a reader that shares nothing");
    FILE* reader = ours ? OpenRegularFile(save.c_str()) : nullptr;
    const HANDLE holder = ours ? INVALID_HANDLE_VALUE
                               : CreateFileW(fs::path(save).wstring().c_str(), GENERIC_READ, 0,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(reader || holder != INVALID_HANDLE_VALUE);
    {
      LogLines log;
      EXPECT_FALSE(SaveWhole(save, 2));
      EXPECT_NE(log.text().find("Error Writing File"), std::string::npos);
    }
    if (reader) fclose(reader);
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    EXPECT_EQ(Generation(save), 1);
    EXPECT_TRUE(TempsOf(home.path(), "Settings.sav").empty());
  }
  EXPECT_TRUE(SaveWhole(save, 3));
  EXPECT_EQ(Generation(save), 3);
}

// Binary, never text mode: a line feed is not made CR LF, a CR LF is not
// made a line feed, and 0x1A (the old end-of-file mark) does not end a read.
TEST_F(WindowsFiles, EveryByteGoesThroughUnchanged) {
  std::string bytes = "\n\r\n\x1a\r\r\n\x1a\x1a";
  for (int b = 0; b < 256; b++) bytes += (char)b;
  for (const bool safe : {false, true}) {
    SCOPED_TRACE(safe);
    ASSERT_TRUE(safe ? ASys.WriteFileSafe_Sys(save.c_str()) : ASys.WriteFile_Sys(save.c_str()));
    for (char c : bytes) ASys.WriteByte_Sys(c);
    ASys.WriteString_Sys("line");
    ASSERT_EQ(ASys.CommitFile_Sys(), 1);
    EXPECT_EQ(ReadAll(save), bytes + "line\n");

    ASSERT_TRUE(ASys.ReadFile_Sys(save.c_str()));
    std::string back;
    while (!ASys.EndOfFile_Sys()) back += (char)ASys.ReadByte_Sys();
    ASys.CloseFile_Sys();
    EXPECT_EQ(back, bytes + "line\n");
  }
  std::vector<unsigned char> whole;
  ASSERT_TRUE(ReadWholeFile(save.c_str(), whole));
  EXPECT_EQ(std::string(whole.begin(), whole.end()), bytes + "line\n");
}

// A UTF-8 name is the same letters in Windows' UTF-16, both ways.
TEST_F(WindowsFiles, AUtf8NameIsTheSameLettersForWindows) {
  const std::string name =
      "Spielst\xc3\xa4nde \xc3\xb1 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae.sav";
  const std::wstring wide = L"Spielst\u00e4nde \u00f1 \u65e5\u672c \U0001F3AE.sav";
  EXPECT_EQ(RefusedHomeName(home.path().c_str(), name), nullptr);
  ThisGame.WriteFileSafe(name);
  ThisGame.WriteLine("kept");
  ASSERT_EQ(ThisGame.CommitFile(), 1);

  const fs::path onDisk = fs::path(home.path()) / wide;
  EXPECT_TRUE(fs::is_regular_file(onDisk));
  EXPECT_EQ(ASys.IsFile_Sys(home.file(name).c_str()), 1);
  EXPECT_EQ(PathKind(home.file(name).c_str()), kPathFile);
  ASSERT_EQ(ThisGame.ReadFile(name), 1);
  EXPECT_EQ(ThisGame.ReadLine(), "kept");
  ThisGame.CloseFile();
  // A name that is not UTF-8 is no file's name.
  EXPECT_EQ(ASys.WriteFileSafe_Sys(home.file("bad\xff.sav").c_str()), 0);
}

// What Windows adds to the names a writer may not take.
TEST(WindowsNames, ARefusedNameSaysWhy) {
  const struct {
    const char* name;
    const char* why;  // a piece of the reason, or null when the name is taken
  } cases[] = {
      {"C:/Windows/win.ini", "a path of its own"},
      {"\\\\server\\share\\x", "a path of its own"},
      {"\\x.sav", "a path of its own"},
      {"Settings.sav:hidden", "a path of its own"},
      {"a\\..\\..\\x.sav", "leads out of the home folder"},
      {"sub\\", "a folder's name"},
      {"CON", "a device"},
      {"nul.txt", "a device"},
      {"com1.sav", "a device"},
      {"what?.sav", "a letter Windows refuses"},
      {"save.", "ending in a dot or a blank"},
      {"save ", "ending in a dot or a blank"},
      {"sub/Settings.sav", nullptr},
      {"sub\\Settings.sav", nullptr},
      {"console.sav", nullptr},
      {"com10.sav", nullptr},
  };
  for (const auto& c : cases) {
    const char* why = RefusedHomeName("C:/users/player/AppData/Roaming/Game", c.name);
    if (!c.why) {
      EXPECT_EQ(why, nullptr) << c.name << ": " << why;
    } else {
      ASSERT_NE(why, nullptr) << c.name;
      EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.name << ": " << why;
    }
  }
  EXPECT_NE(RefusedHomeName(std::string(240, 'h').c_str(), "Settings.sav"), nullptr);
}

// A link planted at a save's name is replaced by the save, and the file it
// led to keeps its bytes; a link to a folder (a junction) is refused, and
// nothing is written into the folder it leads to. Reading follows links.
TEST_F(WindowsFiles, APlantedLinkIsNeverWrittenThrough) {
  const char* fixtures = getenv("TAVIK_LINK_FIXTURES");
  if (!fixtures) GTEST_SKIP() << "tests/windows/unit.sh plants the links (wine cannot)";
  const std::string dir = fixtures;
  const std::string fileLink = dir + "/file-link", junction = dir + "/junction";
  ASSERT_EQ(ReadAll(dir + "/victim.txt"), "victim");

  std::string why;
  EXPECT_TRUE(FileMayBeReplaced(fileLink.c_str(), why)) << why;
  ASSERT_EQ(ASys.ReadFile_Sys(fileLink.c_str()), 1);  // read through the link
  EXPECT_STREQ(ASys.ReadString_Sys(), "victim");
  ASys.CloseFile_Sys();
  ASSERT_TRUE(SaveWhole(fileLink, 5));
  EXPECT_EQ(Generation(fileLink), 5);
  EXPECT_EQ(ReadAll(dir + "/victim.txt"), "victim");

  EXPECT_FALSE(FileMayBeReplaced(junction.c_str(), why));
  EXPECT_EQ(why, "a link to something that is not a file");
  EXPECT_STREQ(NotAFile(junction.c_str()), nullptr);  // a link, not the folder
  LogLines quiet;
  if (ASys.WriteFileSafe_Sys(junction.c_str())) {
    ASys.WriteString_Sys("through?");
    EXPECT_EQ(ASys.CommitFile_Sys(), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir + "/elsewhere"));
  EXPECT_EQ(ASys.ForeignFolder_Sys(junction.c_str()), "it is a link to another place");
}

// A program folder the player may not write in (Program Files) keeps the
// game's data; the player's files go to %APPDATA%\<title>, made on first use.
TEST_F(WindowsFiles, AnUnwritableProgramFolderSavesInAppData) {
  const char* readOnly = getenv("TAVIK_READONLY_FOLDER");
  if (!readOnly) GTEST_SKIP() << "tests/windows/unit.sh makes the read-only folder";
  const std::string folder = readOnly;
  ASSERT_EQ(ASys.IsFolder_Sys((folder + "/Data/550").c_str()), 1);
  EXPECT_EQ(ASys.IsWritableFolder_Sys(folder.c_str()), 0);
  EXPECT_EQ(ASys.IsWritableFolder_Sys(home.path().c_str()), 1);

  const char* appData = getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  // The title's letters that Windows refuses in a name become "_".
  std::string expected = std::string(appData) + "/Tavik_ Unit_ Test";
  for (char& c : expected)
    if (c == '\\') c = '/';
  std::error_code ec;
  fs::remove_all(expected, ec);

  ThisGame.GameNum = 550;
  snprintf(ThisGame.GameTitle, sizeof(ThisGame.GameTitle), "Tavik: Unit? Test");
  std::vector<std::string> lines;
  {
    LogLines log;
    EXPECT_EQ(ThisGame.ChooseHome((folder + "/TestGame.exe").c_str()), 1);
    lines = log.lines();
  }
  EXPECT_EQ(std::string(ThisGame.home), expected);
  EXPECT_EQ(std::string(ThisGame.DataHome), folder);
  EXPECT_TRUE(fs::is_directory(expected));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Home Folder '" + expected + "'"), std::string::npos) << lines[0];
  fs::remove_all(expected, ec);
}

// LockFileEx: a second copy's lock on the home folder is refused while the
// first holds it, and taken once the first has let go.
TEST_F(WindowsFiles, TheHomeFolderLockKeepsASecondCopyOut) {
  const std::string lock = home.file("Saves.lock");
  ASSERT_EQ(ASys.LockHome_Sys(lock.c_str()), 1);
  const int first = HomeLockFd;
  ASSERT_GE(first, 0);
  HomeLockFd = -1;  // as another copy, which holds no lock yet
  EXPECT_EQ(ASys.LockHome_Sys(lock.c_str()), 0);
  EXPECT_EQ(HomeLockFd, -1);
  HomeLockFd = first;
  ASys.UnlockHome_Sys();
  EXPECT_EQ(ASys.LockHome_Sys(lock.c_str()), 1);
  ASys.UnlockHome_Sys();
}

// The program's identity as Windows gives it: the build ID from the linker's
// CodeView record, the program's path in UTF-8 with '/', the user's name.
TEST(WindowsSystem, TheProgramsIdentity) {
  const std::string id = ProgramBuildId();
  EXPECT_EQ(id.size(), 32u) << id;
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_NE(id, std::string(32, '0'));
  const std::string self = ASys.ProgramFile_Sys();
  EXPECT_EQ(self.substr(self.size() - 15), "/unit_tests.exe") << self;
  EXPECT_EQ(self.find('\\'), std::string::npos) << self;
  EXPECT_EQ(ASys.IsFile_Sys(self.c_str()), 1);
  wchar_t name[257];
  DWORD size = 257;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(fs::path(ASys.SystemUsername()).wstring(), std::wstring(name));
}

// The shell would open a program file or any registered kind of address:
// only a web address is handed on.
TEST(WindowsSystem, OnlyAWebAddressGoesToTheBrowser) {
  for (const char* address : {"C:/Windows/notepad.exe", "notepad", "file:///C:/Windows/win.ini",
                              "javascript:alert(1)", "-h", "", "mailto:someone@example.com",
                              "http://two words", "https://tab\there", "\\\\server\\share"})
    EXPECT_EQ(ASys.OpenBrowserSys(address), -1) << address;
}
