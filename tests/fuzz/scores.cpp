// scores.cpp — fuzz target: a settings file followed by a score file, loaded
// as the game loads them at start-up (MyGame::Load), then loaded again to
// check that what was saved reads back the same. The score file's seal is
// bound to the user ID in the settings file, so the input carries both: its
// first 4,496 bytes are "Settings.sav" and the rest, when the input is that
// long, the score file. Resealed (TAVIK_FUZZ_RESEAL=1), the user ID's check,
// its copy's and the score file's seal are put right first.
#include <unistd.h>

#include <algorithm>

#include "save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace save_fuzz;
  const std::string home = Home();
  std::vector<uint8_t> resealed;
  if (FuzzReseal()) {
    resealed = Resealed(data, size, true);
    data = resealed.data();
  }
  const size_t settings = std::min(size, kSettingsBytes);
  WriteInput(home + "/" + kSettingsFile, data, settings);
  if (size >= kSettingsBytes)
    WriteInput(home + "/" + kScoreFile, data + settings, size - settings);
  else
    unlink((home + "/" + kScoreFile).c_str());
  LoadTwice(home);
  return 0;
}
