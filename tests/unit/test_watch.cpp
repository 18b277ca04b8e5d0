// --watch: changed data reloaded into its slot once it holds still, a broken
// file keeping the old picture, sound or music; the folders the data folder
// is put together from followed too, a change there copied in first; a game
// told when a file of its own changed; failed loads named once with their
// reason; a line logged over and over reported once, counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "audio_helpers.h"
#include "png_fixture.h"

namespace {

// The expected messages spell this number out as "image 9" and "font 9", and the missing picture
// is the next slot, "Missing Image 10", so changing it means changing those texts too.
constexpr int kSlot = 9;
constexpr int kLookMs = 250;  // how often the watch looks

using audio_test::AudioDir;
using audio_test::SimpleWav;
using audio_test::WriteBytes;

// Two looks at the files: the change is seen, then seen to hold still.
std::string TwoLooks(FakeClock& clock) {
  // Standard error is captured across both looks, so a message from either is returned. GoogleTest
  // allows one such capture at a time, so a caller must not have its own open.
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; i++) {
    clock.Advance(kLookMs);
    WatchStep();
  }
  return testing::internal::GetCapturedStderr();
}

// Cutting the tail leaves the header at the front in place, so the file still looks like its
// format but holds less data than it claims.
void Truncate(const std::string& path) {
  const std::string bytes = ReadAll(path);
  WriteBytes(path, bytes.substr(0, bytes.size() / 2));
}

class Watched : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = DataDir(home_);
    WatchData(1);
  }
  // Switching the watch off writes the counts of repeated lines to standard error; capturing them
  // keeps them out of the test output.
  void TearDown() override {
    testing::internal::CaptureStderr();
    WatchData(0);
    testing::internal::GetCapturedStderr();
  }
  TempHome home_;
  FakeClock clock_;
  std::string dir_;
};

Rgba Solid(int r, int g, int b) { return {r, g, b, 255}; }

// Two 48 x 32 frames side by side, of colours a and b.
void TwoFrames(const std::string& path, Rgba a, Rgba b) {
  WritePng(path, 96, 32, [&](int x, int) { return x < 48 ? a : b; });
}

}  // namespace

TEST_F(Watched, AChangedPictureIsReloadedAndABrokenOneKeepsTheOld) {
  const std::string path = dir_ + "/pic.png";
  WritePng(path, 32, 32, [](int, int) { return Solid(255, 0, 0); });
  ThisGame.LoadImg(kSlot, "pic", 32);
  ASSERT_EQ(SlotPixel(kSlot, 5, 5), Solid(255, 0, 0));

  WritePng(path, 32, 32, [](int, int) { return Solid(0, 0, 255); });
  // One look sees the change; the file is read only when it held still.
  clock_.Advance(kLookMs);
  WatchStep();
  // After the first look the slot must still be red: loading at once could catch a file that is
  // only half written.
  EXPECT_EQ(SlotPixel(kSlot, 5, 5), Solid(255, 0, 0));
  clock_.Advance(kLookMs);
  testing::internal::CaptureStderr();
  WatchStep();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(SlotPixel(kSlot, 5, 5), Solid(0, 0, 255));
  EXPECT_HAS(err, "TavikFrame: reloaded '" + path + "' into image 9");

  Truncate(path);
  err = TwoLooks(clock_);
  EXPECT_EQ(ASys.iFrames[kSlot], 1);
  EXPECT_EQ(SlotPixel(kSlot, 5, 5), Solid(0, 0, 255));
  EXPECT_HAS(err, "TavikFrame: '" + path + "' changed but does not load (");
  EXPECT_HAS(err, "image 9 keeps its picture");

  // A file that goes keeps the picture too, and one that comes back loads.
  std::remove(path.c_str());
  // The removal goes through the same two looks as a change, and the last good picture, blue here,
  // stays in the slot until the green file below replaces it.
  EXPECT_HAS(TwoLooks(clock_), "(it is gone)");
  WritePng(path, 32, 32, [](int, int) { return Solid(0, 255, 0); });
  TwoLooks(clock_);
  EXPECT_EQ(SlotPixel(kSlot, 5, 5), Solid(0, 255, 0));
}

TEST_F(Watched, ASheetKeepsItsSizesWhateverTheWindowsShape) {
  const std::string path = dir_ + "/sheet.png";
  WritePng(path, 64, 32, [](int x, int) { return x < 32 ? Solid(9, 9, 9) : Solid(200, 0, 0); });
  ThisGame.LoadImg(kSlot, "sheet", 32);
  // Taken before the window width changes, so the comparison below shows that the reload reused
  // the first load's scale instead of working it out for 512.
  const float scaled = ASys.iSizeScaled[kSlot];
  const float target = ASys.TargetWidth;
  ASys.TargetWidth = 512;  // a tall window now
  WritePng(path, 64, 32, [](int x, int) { return x < 32 ? Solid(1, 1, 1) : Solid(0, 200, 0); });
  TwoLooks(clock_);
  // ASys is global, so the width is put back before the checks and later tests see the usual
  // window.
  ASys.TargetWidth = target;
  EXPECT_EQ(ASys.iFrames[kSlot], 2);
  EXPECT_EQ(ASys.iSizeScaled[kSlot], scaled);
  // Only the right half of the new sheet is green, so this pixel shows that the second frame was
  // replaced as well as the first.
  EXPECT_EQ(SlotPixel(kSlot, 40 + 5, 4 + 5), Solid(0, 200, 0));
}

TEST_F(Watched, ALoadSheetPictureIsReloadedWithItsFrames) {
  const std::string path = dir_ + "/wide.png";
  TwoFrames(path, Solid(9, 9, 9), Solid(200, 0, 0));
  ThisGame.LoadSheet(kSlot, "wide", 48, 32);
  TwoFrames(path, Solid(0, 0, 200), Solid(0, 200, 0));
  EXPECT_EQ(TwoLooks(clock_), "TavikFrame: reloaded '" + path + "' into image 9\n");
  EXPECT_EQ(ASys.iFrames[kSlot], 2);
  EXPECT_EQ(iFrameW[kSlot], 48);
  EXPECT_EQ(iFrameH[kSlot], 32);
  const int cell = 48 + 8;
  EXPECT_EQ(SlotPixel(kSlot, cell + cell / 2, cell / 2), Solid(0, 200, 0));
}

// The build's list beside Data/550/ names a game's folder and the
// framework's, as tavik_game_data writes it; the copies in Data/550/ are as
// the build left them, newer than their sources.
class Sourced : public Watched {
 protected:
  void SetUp() override {
    Watched::SetUp();
    game_ = home_.file("game");
    framework_ = home_.file("framework");
    std::filesystem::create_directories(game_);
    std::filesystem::create_directories(framework_);
    WriteBytes(dir_ + ".sources",
               "# the folders\n" + game_ + "\n" + framework_ + "/\n" + home_.file("moved") + "\n");
    testing::internal::CaptureStderr();
    WatchSources(dir_ + "/");
    said_ = testing::internal::GetCapturedStderr();
  }
  // A source file and the build's copy of it, the copy the newer.
  void Built(const std::string& folder, const std::string& name,
             const std::function<void(const std::string&)>& write) {
    write(folder + "/" + name);
    write(dir_ + "/" + name);
    using Clock = std::filesystem::file_time_type::clock;
    std::filesystem::last_write_time(folder + "/" + name, Clock::now() - std::chrono::hours(1));
  }
  std::string game_, framework_, said_;
};

TEST_F(Sourced, ASheetEditedInTheGamesFolderIsCopiedInAndReloadedWithItsFrames) {
  EXPECT_EQ(said_, "TavikFrame: --watch follows '" + game_ + "', then '" + framework_ +
                       "': a file changed there is copied into '" + dir_ + "/' and reloaded\n");
  Built(game_, "wide.png",
        [](const std::string& p) { TwoFrames(p, Solid(9, 9, 9), Solid(200, 0, 0)); });
  // The same file as 48 x 32 frames and as 32-pixel ones, as a game may load it.
  ThisGame.LoadSheet(kSlot, "wide", 48, 32);
  ThisGame.LoadImg(kSlot + 1, "wide", 32);
  ASSERT_EQ(ASys.iFrames[kSlot], 2);
  EXPECT_EQ(TwoLooks(clock_), "");  // nothing changed since the build

  TwoFrames(game_ + "/wide.png", Solid(0, 0, 200), Solid(0, 200, 0));
  const std::string err = TwoLooks(clock_);
  EXPECT_EQ(err, "TavikFrame: reloaded '" + game_ + "/wide.png' into image 9\n" +
                     "TavikFrame: reloaded '" + game_ + "/wide.png' into image 10\n");
  EXPECT_EQ(ReadAll(dir_ + "/wide.png"), ReadAll(game_ + "/wide.png"));
  EXPECT_EQ(ASys.iFrames[kSlot], 2);
  EXPECT_EQ(iFrameW[kSlot], 48);
  EXPECT_EQ(iFrameH[kSlot], 32);
  EXPECT_EQ(ASys.iFrames[kSlot + 1], 3);
  const int cell = 48 + 8;
  EXPECT_EQ(SlotPixel(kSlot, cell + cell / 2, cell / 2), Solid(0, 200, 0));
  EXPECT_EQ(TwoLooks(clock_), "");  // the copy made is no change of its own

  // Half written: refused, and the copy keeps the last good one.
  const std::string good = ReadAll(dir_ + "/wide.png");
  Truncate(game_ + "/wide.png");
  const std::string refused = TwoLooks(clock_);
  EXPECT_HAS(refused, "TavikFrame: '" + game_ + "/wide.png' changed but does not load (");
  EXPECT_HAS(refused, "image 9 keeps its picture");
  EXPECT_HAS(refused, "image 10 keeps its picture");
  EXPECT_EQ(ASys.iFrames[kSlot], 2);
  EXPECT_EQ(ReadAll(dir_ + "/wide.png"), good);
}

// Whichever folder gives a file, the build's rule: the game's over the
// framework's, and the framework's again when the game's goes.
TEST_F(Sourced, TheFolderThatGivesAFileIsTheOneFollowed) {
  Built(framework_, "font.png",
        [](const std::string& p) { TwoFrames(p, Solid(1, 1, 1), Solid(1, 1, 1)); });
  ThisGame.LoadFont(kSlot, "font.png");
  const struct {
    const char* what;
    std::function<void()> change;
    std::string from;
    Rgba seen;
  } steps[] = {
      {"the framework's edited",
       [&] { TwoFrames(framework_ + "/font.png", Solid(2, 2, 2), Solid(2, 2, 2)); }, framework_,
       Solid(2, 2, 2)},
      {"the game's own put beside it",
       [&] { TwoFrames(game_ + "/font.png", Solid(3, 3, 3), Solid(3, 3, 3)); }, game_,
       Solid(3, 3, 3)},
      {"the framework's edited under the game's",
       [&] { TwoFrames(framework_ + "/font.png", Solid(4, 4, 4), Solid(4, 4, 4)); }, "",
       Solid(3, 3, 3)},
      {"the game's gone", [&] { std::remove((game_ + "/font.png").c_str()); }, framework_,
       Solid(4, 4, 4)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::string err = TwoLooks(clock_);
    if (step.from.empty())
      EXPECT_EQ(err, "");
    else
      EXPECT_EQ(err, "TavikFrame: reloaded '" + step.from + "/font.png' into font 9\n");
    EXPECT_EQ(SlotPixel(kSlot, 5, 5), step.seen);
    EXPECT_EQ(ASys.FontImage, kSlot);
  }
}

// Edited since the last build, or added and never built: the copy is
// brought up to date at once, as the build would.
TEST_F(Sourced, ASourceNewerThanItsCopyIsTakenAtTheFirstLooks) {
  Built(game_, "old.png",
        [](const std::string& p) { WritePng(p, 32, 32, [](int, int) { return Solid(1, 2, 3); }); });
  WritePng(game_ + "/old.png", 32, 32, [](int, int) { return Solid(7, 7, 7); });
  using Clock = std::filesystem::file_time_type::clock;
  std::filesystem::last_write_time(dir_ + "/old.png", Clock::now() - std::chrono::hours(2));
  WritePng(game_ + "/new.png", 32, 32, [](int, int) { return Solid(8, 8, 8); });
  testing::internal::CaptureStderr();
  ThisGame.LoadImg(kSlot, "old", 32);
  ThisGame.LoadImg(kSlot + 1, "new", 32);
  EXPECT_HAS(testing::internal::GetCapturedStderr(),
             "cannot load image 10 from '" + dir_ + "/new.png': No such file or directory");
  const std::string err = TwoLooks(clock_);
  EXPECT_HAS(err, "reloaded '" + game_ + "/old.png' into image 9");
  EXPECT_HAS(err, "reloaded '" + game_ + "/new.png' into image 10");
  EXPECT_EQ(SlotPixel(kSlot, 5, 5), Solid(7, 7, 7));
  EXPECT_EQ(SlotPixel(kSlot + 1, 5, 5), Solid(8, 8, 8));
  EXPECT_EQ(ReadAll(dir_ + "/new.png"), ReadAll(game_ + "/new.png"));
}

TEST_F(Sourced, DataChangedTellsTheGameOnceAFileOfItsOwnHeldStill) {
  Built(game_, "levels/one.txt", [](const std::string& p) {
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    WriteBytes(p, "#..#");
  });
  EXPECT_EQ(ThisGame.DataChanged("levels\\one.txt"), 0);  // followed from here on
  EXPECT_EQ(TwoLooks(clock_), "");
  EXPECT_EQ(ThisGame.DataChanged("levels/one.txt"), 0);
  WriteBytes(game_ + "/levels/one.txt", "#.@#");
  clock_.Advance(kLookMs);
  WatchStep();
  EXPECT_EQ(ThisGame.DataChanged("levels/one.txt"), 0);  // not yet still
  const std::string err = TwoLooks(clock_);
  EXPECT_EQ(err, "TavikFrame: '" + game_ + "/levels/one.txt' changed: " +
                     "DataChanged(\"levels/one.txt\") tells the game\n");
  EXPECT_EQ(ReadAll(dir_ + "/levels/one.txt"), "#.@#");  // what the game reads now
  EXPECT_EQ(ThisGame.DataChanged("levels/one.txt"), 1);
  EXPECT_EQ(ThisGame.DataChanged("levels/one.txt"), 0);
  // The copy edited in place is a change too.
  WriteBytes(dir_ + "/levels/one.txt", "####");
  TwoLooks(clock_);
  EXPECT_EQ(ThisGame.DataChanged("levels/one.txt"), 1);
}

TEST_F(Watched, WithNoListOfFoldersTheCopyAloneIsFollowed) {
  testing::internal::CaptureStderr();
  WatchSources(dir_ + "/");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TavikFrame: --watch follows '" + dir_ + "/' (no folder it comes from is named in '" +
                dir_ + ".sources')\n");
  WritePng(dir_ + "/pic.png", 32, 32, [](int, int) { return Solid(1, 1, 1); });
  ThisGame.LoadImg(kSlot, "pic", 32);
  WritePng(dir_ + "/pic.png", 32, 32, [](int, int) { return Solid(2, 2, 2); });
  EXPECT_EQ(TwoLooks(clock_), "TavikFrame: reloaded '" + dir_ + "/pic.png' into image 9\n");
}

TEST_F(Watched, AChangedSoundIsReloadedAndABrokenOneKeepsTheOld) {
  const std::string path = AudioDir(home_) + "/07.wav";
  WriteBytes(path, SimpleWav(400));
  EXPECT_HAS(Logged([] { ThisGame.LoadSFX(7); }), "Load 400 bytes");
  WriteBytes(path, SimpleWav(800));
  std::string log, err;
  log = Logged([&] { err = TwoLooks(clock_); });
  EXPECT_HAS(log, "Load 800 bytes");
  EXPECT_HAS(err, "TavikFrame: reloaded '" + path + "' into sound 7");
  // The header still promises 800 bytes of samples while about half the file is left, which is the
  // mismatch the message below names.
  Truncate(path);
  log = Logged([&] { err = TwoLooks(clock_); });
  EXPECT_EQ(log, "");  // the slot was not touched
  EXPECT_HAS(err, "truncated: its samples claim 800 bytes");
  EXPECT_HAS(err, "sound 7 keeps its sound");
}

TEST_F(Watched, MusicThatBreaksPlaysTheLastGoodPieceAtItsNextStart) {
  const std::string path = AudioDir(home_) + "/tune.wav";
  WriteBytes(path, SimpleWav(40000));
  ThisGame.PlayMusic("tune.wav", 0);
  ASSERT_GT(ASys.MusicPlaying, 0);
  WriteBytes(path, "RIFF but not a wave at all");
  const std::string err = TwoLooks(clock_);
  EXPECT_HAS(err, "does not play (it is a RIFF file but not a WAVE)");
  ThisGame.StopMusic();
  testing::internal::CaptureStderr();
  ThisGame.PlayMusic("tune.wav", 0);
  testing::internal::GetCapturedStderr();
  EXPECT_GT(ASys.MusicPlaying, 0);
  EXPECT_EQ(MusicFileEnd - MusicFileBegin, 40000);  // read from memory, the samples whole
  ThisGame.StopMusic();
}

TEST_F(Watched, AFailedLoadIsNamedOnceWithItsReason) {
  testing::internal::CaptureStderr();
  std::string log = Logged([] {
    for (int i = 0; i < 3; i++) ThisGame.LoadImg(kSlot, "nothing", 32);
    ThisGame.ReadFile("absent.sav");
    ThisGame.PlayMusic("tune.mp3");
  });
  WriteBytes(dir_ + "/bad.png", "\x89PNG\r\n\x1a\n not really");
  ThisGame.LoadFont(kSlot, "bad.png");
  WritePng(dir_ + "/small.png", 40, 32, [](int, int) { return Solid(1, 1, 1); });
  ThisGame.LoadSheet(kSlot, "small", 48, 32);
  const std::string err = testing::internal::GetCapturedStderr();
  // The usual log lines stay on standard output, every time.
  int logged = 0;
  for (size_t at = log.find("> OMGERRORZ"); at != std::string::npos;
       at = log.find("> OMGERRORZ", at + 1))
    logged++;
  EXPECT_EQ(logged, 3) << log;
  const std::string missing = "TavikFrame: cannot load image 9 from '" + dir_ + "/nothing.png': ";
  ASSERT_NE(err.find(missing), std::string::npos) << err;
  EXPECT_EQ(err.find(missing, err.find(missing) + 1), std::string::npos) << err;
  EXPECT_HAS(err, "No such file or directory");
  EXPECT_HAS(err, "TavikFrame: cannot read '" + home_.file("absent.sav") + "'");
  EXPECT_HAS(err, "a piece's name must end in .ogg or .wav");
  EXPECT_HAS(err, "TavikFrame: cannot load font 9 from '" + dir_ + "/bad.png': lodepng: ");
  EXPECT_HAS(err, "TavikFrame: cannot load image 9 from '" + dir_ +
                      "/small.png': it is 40x32, smaller than one 48x32 frame\n");
}

// The report comes when the watch is switched off. The exact match also shows that a line logged
// three times is not reported, while one logged 7,933 times is.
TEST_F(Watched, ALineLoggedOverAndOverIsCountedOnce) {
  ThisGame.ResetDraw();
  Logged([] {
    for (int i = 0; i < 7933; i++) ThisGame.DrawImg(kSlot + 1, 10, 10);
    for (int i = 0; i < 3; i++) ThisGame.Debuglog("now and then");
    ASys.DrawTo = 0;
  });
  testing::internal::CaptureStderr();
  WatchData(0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "TavikFrame: logged 7,933 times: Missing Image 10\n");
}

TEST(WatchOff, NothingIsSaidOrFollowed) {
  TempHome home;
  const std::string dir = DataDir(home);
  testing::internal::CaptureStderr();
  ThisGame.LoadImg(kSlot, "nothing", 32);
  for (int i = 0; i < 20; i++) ThisGame.Debuglog("again");
  WriteBytes(dir + ".sources", home.path() + "\n");
  WatchSources(dir + "/");
  EXPECT_EQ(ThisGame.DataChanged("map.txt"), 0);
  WatchData(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(WatchedFiles.empty());
}
