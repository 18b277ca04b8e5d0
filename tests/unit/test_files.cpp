// The sequential file calls: stored forms, end-of-file values, one open file
// at a time, line reading and writing, and the safe-write mode.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include "disk_full.h"
#endif
#include "support.h"

namespace {

// Goes round the game's own write calls, so the read tests start from bytes those calls had no
// part in. Binary mode keeps a line feed one byte on Windows too. The stream is a temporary that
// closes at the end of the statement, so the bytes are there before the next call opens the file.
void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names in the folder other than the ones given (leftover temporary files).
std::vector<std::string> OtherFiles(const std::string& dir, std::vector<std::string> known) {
  // Looks at the top level of the folder only, and the names come in no set order, so callers
  // check just the count or that nothing is left.
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  return out;
}

TEST(FilePrimitives, IntegersAreStoredLeastSignificantByteFirst) {
  TempHome home;
  ASSERT_EQ(ThisGame.WriteFile("ints.bin"), 1);
  ThisGame.WriteInt(1);
  ThisGame.WriteInt(-2);
  ThisGame.WriteByte('\xAB');
  ThisGame.CloseFile();
  EXPECT_EQ(FileOpen, 0);
  // The length 9 is needed because the literal holds zero bytes: without it the string would end
  // after \x01. The bytes are four for 1, four for -2 (FE FF FF FF) and one for the single byte.
  EXPECT_EQ(ReadAll(home.file("ints.bin")), std::string("\x01\0\0\0\xFE\xFF\xFF\xFF\xAB", 9));

  ASSERT_EQ(ThisGame.ReadFile("ints.bin"), 1);
  EXPECT_EQ(ThisGame.ReadInt(), 1);
  EXPECT_EQ(ThisGame.ReadInt(), -2);
  // Comes back as 171, not as the negative number a signed char would give, so -1 stays free to
  // mark the end.
  EXPECT_EQ(ThisGame.ReadByte(), 0xAB);
  EXPECT_EQ(ThisGame.ReadByte(), -1);
  // The integer end mark is an ordinary value: a file that really stores -37171 looks the same to
  // the caller as one that has ended.
  EXPECT_EQ(ThisGame.ReadInt(), -37171);
  ThisGame.CloseFile();
}

TEST(FilePrimitives, ReadingPastTheEnd) {
  TempHome home;
  WriteRaw(home.file("six.bin"), std::string("\x10\x20\x30\x40\x01\x02", 6));
  ASSERT_EQ(ThisGame.ReadFile("six.bin"), 1);
  EXPECT_EQ(ThisGame.ReadInt(), 0x40302010);
  EXPECT_EQ(ThisGame.ReadInt(), -37171);  // two bytes left: not a whole integer
  EXPECT_EQ(ThisGame.ReadInt(), -37171);
  // Gives -1 and not 1: the failed integer read has already used up the two leftover bytes 01 02,
  // so they cannot be fetched singly afterwards.
  EXPECT_EQ(ThisGame.ReadByte(), -1);
  ThisGame.CloseFile();
}

TEST(FilePrimitives, MissingFileAndNoOpenFile) {
  TempHome home;
  LogLines logged;
  EXPECT_EQ(ThisGame.ReadFile("missing.sav"), 0);
  EXPECT_EQ(ThisGame.WriteFile("no/such/folder.sav"), 0);
  EXPECT_EQ(logged.text(), "Error Reading File\nError Writing File\n");
  EXPECT_EQ(FileOpen, 0);

  ThisGame.WriteInt(5);  // dropped, nothing to write to
  ThisGame.WriteLine("dropped");
  // With no file open the numeric reads give 0, not the end marks -37171 and -1, so a loop that
  // waits for an end mark would never stop here.
  EXPECT_EQ(ThisGame.ReadInt(), 0);
  EXPECT_EQ(ThisGame.ReadByte(), 0);
  EXPECT_EQ(ThisGame.ReadLine(), "");
  // Leaves known text in the current slot. ReadString must then move on to another slot and hand
  // it out empty, or its caller would take old text for file content.
  ThisGame.fstr("stale text");
  const int used = TempstrUse;
  const int got = ThisGame.ReadString();
  EXPECT_NE(got, used);
  EXPECT_STREQ(ThisGame.Tempstr[got], "");
}

TEST(FilePrimitives, OpeningASecondFileClosesAndFlushesTheFirst) {
  TempHome home;
  ASSERT_EQ(ThisGame.WriteFile("first.bin"), 1);
  ThisGame.WriteInt(7);
  ThisGame.WriteByte('x');
  // No CloseFile comes before this on purpose: the open itself must finish first.bin, which is
  // checked next while second.bin is still open. Later writes go to the newer file.
  ASSERT_EQ(ThisGame.WriteFile("second.bin"), 1);
  EXPECT_EQ(ReadAll(home.file("first.bin")), std::string("\x07\0\0\0x", 5));
  ThisGame.WriteInt(9);
  ASSERT_EQ(ThisGame.ReadFile("first.bin"), 1);  // closes second.bin
  EXPECT_EQ(ReadAll(home.file("second.bin")), std::string("\x09\0\0\0", 4));
  EXPECT_EQ(ThisGame.ReadInt(), 7);
  ThisGame.CloseFile();
}

TEST(FilePrimitives, WriteFileEmptiesAnExistingFile) {
  TempHome home;
  WriteRaw(home.file("old.txt"), "old content that is long");
  ASSERT_EQ(ThisGame.WriteFile("old.txt"), 1);
  // Four bytes over an old content of 24: if the open did not cut the file to nothing, the tail of
  // the old text would still follow.
  ThisGame.WriteLine("new");
  ThisGame.CloseFile();
  EXPECT_EQ(ReadAll(home.file("old.txt")), "new\n");
}

TEST(FileLines, LinesRoundTripAndEndEmpty) {
  TempHome home;
  ASSERT_EQ(ThisGame.WriteFile("lines.txt"), 1);
  ThisGame.WriteLine("");
  ThisGame.WriteLine("first line");
  ThisGame.WriteString("second");
  ThisGame.CloseFile();
  EXPECT_EQ(ReadAll(home.file("lines.txt")), "\nfirst line\nsecond\n");

  ASSERT_EQ(ThisGame.ReadFile("lines.txt"), 1);
  EXPECT_EQ(ThisGame.ReadLine(), "");
  EXPECT_EQ(ThisGame.ReadLine(), "first line");
  // ReadString returns the index of a Tempstr slot, not the text. The slot is the one TempstrUse
  // now names, and the line feed is left out as in ReadLine.
  const int r = ThisGame.ReadString();
  EXPECT_EQ(r, TempstrUse);
  EXPECT_STREQ(ThisGame.Tempstr[r], "second");
  // At the end: empty, never the previous line again.
  EXPECT_EQ(ThisGame.ReadLine(), "");
  EXPECT_STREQ(ThisGame.Tempstr[ThisGame.ReadString()], "");
  ThisGame.CloseFile();
}

TEST(FileLines, LastLineWithoutLineFeedKeepsEveryCharacter) {
  TempHome home;
  WriteRaw(home.file("nolf.txt"), "one\ntwo");
  ASSERT_EQ(ThisGame.ReadFile("nolf.txt"), 1);
  EXPECT_EQ(ThisGame.ReadLine(), "one");
  EXPECT_EQ(ThisGame.ReadLine(), "two");
  EXPECT_EQ(ThisGame.ReadLine(), "");
  ThisGame.CloseFile();
}

// A map with blank lines reads whole: EndOfFile, not an empty line, ends it.
TEST(FileLines, EndOfFileTellsABlankLineFromTheEnd) {
  TempHome home;
  struct Case {
    const char* bytes;
    std::vector<std::string> lines;
  };
  // A line feed ends a line and does not separate two: "\n" is one empty line, "a\n\nb" is three
  // lines, and an empty file has none.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\n\n\nb\n", {"a", "", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
  };
  for (const Case& c : cases) {
    WriteRaw(home.file("map.txt"), c.bytes);
    ASSERT_EQ(ThisGame.ReadFile("map.txt"), 1);
    // The limit of 10 in the loop below turns an EndOfFile that never reports the end into a
    // failed comparison instead of a hang; the longest case has four lines.
    std::vector<std::string> got;
    while (!ThisGame.EndOfFile() && got.size() < 10) got.push_back(ThisGame.ReadLine());
    EXPECT_EQ(got, c.lines) << "file: " << ::testing::PrintToString(std::string(c.bytes));
    ThisGame.CloseFile();
  }
  // Peeking takes nothing away from the other reads.
  WriteRaw(home.file("ints.bin"), std::string("\x05\0\0\0\x07", 5));
  ASSERT_EQ(ThisGame.ReadFile("ints.bin"), 1);
  EXPECT_EQ(ThisGame.EndOfFile(), 0);
  EXPECT_EQ(ThisGame.ReadInt(), 5);
  EXPECT_EQ(ThisGame.EndOfFile(), 0);
  EXPECT_EQ(ThisGame.ReadByte(), 7);
  EXPECT_EQ(ThisGame.EndOfFile(), 1);
  ThisGame.CloseFile();
  EXPECT_EQ(ThisGame.EndOfFile(), 1);  // no file open
  ASSERT_EQ(ThisGame.WriteFile("out.txt"), 1);
  EXPECT_EQ(ThisGame.EndOfFile(), 1);  // nothing to read in a file being written
  ThisGame.CloseFile();
}

// A game reads its own data files by their build-folder names wherever it is
// installed: the home folder first, then the folder holding Data/<game>/.
TEST(FileLines, ReadsFallBackToTheInstalledDataFolder) {
  TempHome home;
  const std::string installed = home.path() + "/installed";
  const std::string player = home.path() + "/player";
  std::filesystem::create_directories(installed + "/Data/550");
  std::filesystem::create_directories(player + "/Data/550");
  // map.txt exists only in the installed folder and so shows the fallback; level2.txt exists in
  // both with different text and so shows which folder is asked first.
  WriteRaw(installed + "/Data/550/map.txt", "shipped\n");
  WriteRaw(installed + "/Data/550/level2.txt", "level two\n");
  WriteRaw(player + "/Data/550/level2.txt", "the player's own\n");
  snprintf(ThisGame.home, sizeof(ThisGame.home), "%s", player.c_str());
  snprintf(ThisGame.DataHome, sizeof(ThisGame.DataHome), "%s", installed.c_str());

  ASSERT_EQ(ThisGame.ReadFile("Data/550/map.txt"), 1);
  EXPECT_EQ(ThisGame.ReadLine(), "shipped");
  ASSERT_EQ(ThisGame.ReadFile("Data/550/level2.txt"), 1);
  EXPECT_EQ(ThisGame.ReadLine(), "the player's own");
  ThisGame.CloseFile();
  LogLines logged;
  EXPECT_EQ(ThisGame.ReadFile("Data/550/missing.txt"), 0);
  EXPECT_EQ(logged.text(), "Error Reading File\n");

  // Writes never go to the installed folder.
  ASSERT_EQ(ThisGame.WriteFile("Data/550/map.txt"), 1);
  ThisGame.WriteLine("edited");
  ThisGame.CloseFile();
  EXPECT_EQ(ReadAll(installed + "/Data/550/map.txt"), "shipped\n");
  EXPECT_EQ(ReadAll(player + "/Data/550/map.txt"), "edited\n");
  // ThisGame is shared between tests, so the second folder is taken out again before this one
  // ends.
  ThisGame.DataHome[0] = 0;
}

TEST(FileLines, LongLinesAreWrittenWholeAndReadInPieces) {
  TempHome home;
  std::string text;
  // The repeating alphabet makes a character lost or doubled where the pieces join show up as a
  // mismatch.
  for (int i = 0; i < 2000; i++) text += (char)('a' + i % 26);
  ASSERT_EQ(ThisGame.WriteFile("long.txt"), 1);
  ThisGame.WriteLine(text);
  ThisGame.CloseFile();
  EXPECT_EQ(ReadAll(home.file("long.txt")), text + "\n");

  ASSERT_EQ(ThisGame.ReadFile("long.txt"), 1);
  // One stored line takes two reads, 1023 characters and then the remaining 977. Nothing in the
  // result marks the first as a part, so a caller expecting longer lines must join them itself.
  const std::string a = ThisGame.ReadLine();
  const std::string b = ThisGame.ReadLine();
  EXPECT_EQ(a.size(), 1023u);
  EXPECT_EQ(a + b, text);
  EXPECT_EQ(ThisGame.ReadLine(), "");
  ThisGame.CloseFile();
}

TEST(FileLines, EachLineReachesTheDiskWhileTheFileStaysOpen) {
  TempHome home;
  ASSERT_EQ(ThisGame.WriteFile("debuglog.txt"), 1);
  ThisGame.WriteLine("frame 1");
  // The file is read through a second handle while the game still holds it open, so text waiting
  // in a buffer would be missing here.
  EXPECT_EQ(ReadAll(home.file("debuglog.txt")), "frame 1\n");
  ThisGame.WriteString("frame 2");
  EXPECT_EQ(ReadAll(home.file("debuglog.txt")), "frame 1\nframe 2\n");
  ThisGame.CloseFile();
}

TEST(SafeWrite, OldContentStaysUntilTheCommit) {
  TempHome home;
  WriteRaw(home.file("keep.sav"), "old");
  ASSERT_EQ(ThisGame.WriteFileSafe("keep.sav"), 1);
  ThisGame.WriteInt(42);
  ThisGame.WriteLine("line");
  // The new bytes are kept under another name until the commit, so a reader of keep.sav sees the
  // whole old content or the whole new one.
  EXPECT_EQ(ReadAll(home.file("keep.sav")), "old");
  EXPECT_EQ(ThisGame.CommitFile(), 1);
  EXPECT_EQ(ReadAll(home.file("keep.sav")), std::string("\x2A\0\0\0line\n", 9));
  EXPECT_TRUE(OtherFiles(home.path(), {"keep.sav"}).empty());

  // Closing, or opening the next file, commits as well.
  ASSERT_EQ(ThisGame.WriteFileSafe("keep.sav"), 1);
  ThisGame.WriteByte('1');
  ASSERT_EQ(ThisGame.WriteFileSafe("other.sav"), 1);
  ThisGame.WriteByte('2');
  ThisGame.CloseFile();
  EXPECT_EQ(ReadAll(home.file("keep.sav")), "1");
  EXPECT_EQ(ReadAll(home.file("other.sav")), "2");
  // The 0 does not mean that other.sav failed: CloseFile had already completed that save, and no
  // file was left to commit.
  EXPECT_EQ(ThisGame.CommitFile(), 0);  // nothing open
}

// Linux-only: a full disk is RLIMIT_FSIZE, and the other copy a fork;
// test_windows_files.cpp has Windows' own copy of the second (a writer of
// its own, killed).
#ifndef _WIN32
TEST(SafeWrite, AFullDiskKeepsTheOldFileAndSaysSo) {
  TempHome home;
  WriteRaw(home.file("big.sav"), "previous");
  LogLines logged;
  int committed;
  {
    FileSizeLimit limit(4096);
    ASSERT_EQ(ThisGame.WriteFileSafe("big.sav"), 1);
    // 5000 integers are 20000 bytes, well over the limit of 4096. The failure is logged once for
    // the whole save, not once per write, and CommitFile returns 0 for it.
    for (int i = 0; i < 5000; i++) ThisGame.WriteInt(i);
    committed = ThisGame.CommitFile();
  }
  EXPECT_EQ(logged.text(), "Error Writing File\n");
  EXPECT_EQ(committed, 0);
  EXPECT_EQ(ReadAll(home.file("big.sav")), "previous");
  EXPECT_TRUE(OtherFiles(home.path(), {"big.sav"}).empty());
}

// Opening a safe write removes what killed saves of the same file left, but a
// save that another copy of the game is still writing keeps its file, and
// both saves complete.
TEST(SafeWrite, AnotherCopysSaveInProgressIsLeftAlone) {
  TempHome home;
  // The two pipes fix the order of events: the child reports on ready once its save is open, then
  // waits on go until the parent has finished its own save.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 0;
    int ok = ThisGame.WriteFileSafe("keep.sav");
    ThisGame.WriteLine("theirs");
    ok = ok && write(ready[1], "r", 1) == 1 && read(go[0], &c, 1) == 1;
    ok = ok && ThisGame.CommitFile();
    // The exit status carries the child's result, since expectations failing in a forked copy
    // never reach the parent. _exit also skips the destructors and the remaining tests, which
    // belong to the parent.
    _exit(ok ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(OtherFiles(home.path(), {}).size(), 1u);  // their temporary file

  // This open does the clearing up of leftovers while the child's temporary file is in the folder.
  // If it were removed, the child's commit below would fail.
  ASSERT_EQ(ThisGame.WriteFileSafe("keep.sav"), 1);
  ThisGame.WriteLine("mine");
  EXPECT_EQ(ThisGame.CommitFile(), 1);
  EXPECT_EQ(ReadAll(home.file("keep.sav")), "mine\n");
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child was let go only after the parent's commit, so its save is the later one and replaces
  // "mine".
  EXPECT_EQ(ReadAll(home.file("keep.sav")), "theirs\n");
  EXPECT_TRUE(OtherFiles(home.path(), {"keep.sav"}).empty());
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}
#endif

TEST(SafeWrite, AFolderThatCannotBeWrittenFailsTheOpen) {
  TempHome home;
  LogLines logged;
  EXPECT_EQ(ThisGame.WriteFileSafe("no/such/folder.sav"), 0);
  // The failed open leaves nothing to commit, so this returns 0 and adds no second line to the
  // log.
  EXPECT_EQ(ThisGame.CommitFile(), 0);
  EXPECT_EQ(logged.text(), "Error Writing File\n");
}

}  // namespace
