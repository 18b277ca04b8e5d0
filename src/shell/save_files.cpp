// save_files.cpp — the settings file and the sealed score file.
//
// Owns: MyGame::Load and MyGame::Save, the user ID's check values, the score
// seal (UserIdCheck, UserIdCopyCheck, ScoreFileSeal) and the ranges that
// loaded options are kept in. Leans on: the file calls (Save writes through
// the safe mode), SetKey/KeyValue, the calendar numbers, SeedRnd/Rnd,
// SixDigitString/Strip and the debug log.
#include "MyGame.h"
#include "core_doors.h"  // ConsoleWrite: the one door to the console
#include "shell_state.h"

namespace {

// Fixed constants of the file format: changing any of them makes every score
// file already written fail its seal.
constexpr int kIdP = 10007, kIdQ = 9001, kIdR = 7867;
constexpr int kSealA1 = 13, kSealA2 = 11, kSealA3 = 7;
constexpr int kSealB1 = 3, kSealB2 = 5, kSealB3 = 2;
constexpr int kSealM = 99999989;
constexpr int kSealNone = 371717;  // expected seal before reading: a missing file never matches

constexpr int kLowestKept = kReadPastEnd + 1;  // what ReadInt gives past the end is skipped
constexpr int kSavedSettings = 100;  // 0..99 in the settings file, 100..199 in the score file
constexpr const char* kSettingsFile = "Settings.sav";

// Entries with a documented range, brought into it on loading: a damaged or
// hand-edited file must not leave the game unusable (an overscan of 100 shows
// nothing at all, the options that would mend it included). Sliders stop at
// their ends and toggles are 0 or 1; the difficulty picks a scoreboard, and
// board 0 is never used. Every other entry is kept as stored.
struct SlotRange {
  int slot, lo, hi;
};
constexpr SlotRange kSlotRanges[] = {
    {kSlotSfxVolume, 0, kSliderTop},
    {kSlotMusicVolume, 0, kSliderTop},
    {kSlotInvertY, 0, 1},
    {kSlotOverscan, 0, kSliderTop},
    {kSlotDebugStats, 0, 1},
    {kSlotMotionReduction, 0, 1},
    {kSlotDifficulty, 1, kScoreBoards - 1},
};

void KeepInRange(int* settings) {
  for (const SlotRange& r : kSlotRanges) {
    int& v = settings[r.slot];
    if (v < r.lo) v = r.lo;
    if (v > r.hi) v = r.hi;
  }
}

int IdCheck(int w1, int w2, int w3) { return w1 % kIdP + w2 % kIdQ + w3 % kIdR; }
int CopyCheck(int c1, int c2, int c3) { return c1 % kIdR + c2 % kIdP + c3 % kIdQ; }

// The running seal of the score file. Settings and scores take B and D in
// opposite roles; all sums wrap at 32 bits and remainders keep the sign.
struct Seal {
  int A, B, D, game;
  int s = 0;
  Seal(int w1, int w2, int gameNum)
      : A(w1 % kSealA1 + kSealB1),
        B(w2 % kSealA2 + kSealB2),
        D(gameNum % kSealA3 + kSealB3),
        game(gameNum) {}
  void Fold(int v, int i, int offset, int factor) {
    const int t = WrapAdd(WrapMul(WrapAdd(v, game), A), WrapMul(WrapAdd(i, offset), factor));
    s = WrapAdd(t, s) % kSealM;
  }
  void Setting(int i, int v) { Fold(v, i, B, D); }
  void Score(int i, int v) { Fold(v, i, D, B); }
};

}  // namespace

int UserIdCheck(int w1, int w2, int w3) { return IdCheck(w1, w2, w3); }
int UserIdCopyCheck(int c1, int c2, int c3) { return CopyCheck(c1, c2, c3); }

int ScoreFileSeal(int w1, int w2, int game, const int* scoreSettings, const int* scores) {
  Seal seal(w1, w2, game);
  for (int i = kSavedSettings; i < kSettings; i++)
    seal.Setting(i, scoreSettings[i - kSavedSettings]);
  for (int i = 0; i < kScoreTable; i++) seal.Score(i, scores[i]);
  return seal.s;
}

static std::string ScoreFileName(MyGame& g) {
  return g.fstr("Save_%i_%s.sav", g.GameNum, g.GameTitle);
}

// ------------------------------------------------------------------ Save
void MyGame::Save() {
  if (HomeShared == 1) return;  // the copy that holds the folder keeps the files
  // The safe mode keeps the previous file whole until the new one is on disk.
  WriteFileSafe(kSettingsFile);
  for (int i = 0; i < kSavedSettings; i++) WriteInt(Settings[i]);
  for (int a = 0; a < kActions; a++)
    for (int s = 0; s < kBindSlots; s++) WriteInt(KeyValue(a, s));
  if (!CommitFile()) Debuglog(fstr("Save Failed '%s'", kSettingsFile));

  Seal seal(Settings[kSlotUserId], Settings[kSlotUserId + 1], GameNum);
  const std::string scores = ScoreFileName(*this);
  WriteFileSafe(scores);
  for (int i = kSavedSettings; i < kSettings; i++) {
    WriteInt(Settings[i]);
    seal.Setting(i, Settings[i]);
  }
  for (int i = 0; i < kScoreTable; i++) {
    WriteInt(ScoreTable[i]);
    seal.Score(i, ScoreTable[i]);
  }
  WriteInt(seal.s);
  if (!CommitFile()) Debuglog(fstr("Save Failed '%s'", scores.c_str()));
}

// ------------------------------------------------------------------ Load
void MyGame::Load() {
  Debuglog("Load Settings");
  if (ReadFile(kSettingsFile)) {
    for (int i = 0; i < kSavedSettings; i++) {
      const int v = ReadInt();
      if (v >= kLowestKept) Settings[i] = v;
    }
    // Replaying every stored slot in order rebuilds the lists exactly; the
    // binding layer checks each code itself.
    for (int a = 0; a < kActions; a++)
      for (int s = 0; s < kBindSlots; s++) {
        const int v = ReadInt();
        if (v >= kLowestKept) SetKey(a, v);
      }
    CloseFile();
  }

  int* id = &Settings[kSlotUserId];
  int* copy = &Settings[kSlotUserIdCopy];
  if (Settings[kSlotUserIdCheck] != IdCheck(id[0], id[1], id[2])) {
    ConsoleWrite("A");
    id[0] = id[1] = id[2] = 0;
  }

  Debuglog("Load Scores");
  Seal seal(id[0], id[1], GameNum);
  int expected = kSealNone;
  const int opened = ReadFile(ScoreFileName(*this));
  if (opened) {
    for (int i = kSavedSettings; i < kSettings; i++) {
      Settings[i] = ReadInt();
      seal.Setting(i, Settings[i]);
    }
    for (int i = 0; i < kScoreTable; i++) {
      ScoreTable[i] = ReadInt();
      seal.Score(i, ScoreTable[i]);
    }
    expected = ReadInt();
  }
  int s = seal.s;
  if (s != expected) {
    copy[0] = copy[1] = copy[2] = 0;
    Debuglog("Checksum Error");
  }
  CloseFile();

  if (Settings[kSlotUserIdCopyCheck] != CopyCheck(copy[0], copy[1], copy[2]))
    copy[0] = copy[1] = copy[2] = 0;
  if (!opened)
    for (int w = 0; w < 3; w++) copy[w] = id[w];
  if (copy[0] != id[0] || copy[1] != id[1] || copy[2] != id[2]) s = 0;

  if (id[0] == 0 && id[1] == 0 && id[2] == 0) {
    Debuglog("Reset User");
    id[0] = Date_Year() * 10000 + Date_Month() * 100 + Date_Day();
    id[1] = Time_Hour() * 10000 + Time_Minute() * 100 + Time_Second();
    SeedRnd();
    for (int i = 0; i < 100; i++) Rnd(10);
    id[2] = (int)(Rnd(1000, 9999) + (float)(Mills() % 1000 * 10000));
    Settings[kSlotUserIdCheck] = IdCheck(id[0], id[1], id[2]);
  }

  if (s != expected) {
    Debuglog("Clearing Scoreboard");
    for (int i = kSavedSettings; i < kSettings; i++) Settings[i] = 0;
    for (int i = 0; i < kScoreTable; i++) ScoreTable[i] = 0;
  }

  for (int w = 0; w < 3; w++) copy[w] = id[w];
  Settings[kSlotUserIdCopyCheck] = CopyCheck(copy[0], copy[1], copy[2]);
  if (Settings[kSlotDifficulty] == 0) Settings[kSlotDifficulty] = 1;
  // Only now, so that the seal was taken over the score file's values as stored.
  KeepInRange(Settings);

  const std::string user = Strip(SixDigitString(id[0], id[1], id[2]));
  Debuglog(fstr("User ID '%s'", user.c_str()));
  Save();
}
