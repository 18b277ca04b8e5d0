// settings.cpp — fuzz target: a settings file ("Settings.sav") loaded as the
// game loads it at start-up (MyGame::Load, with no score file), then loaded
// again to check that what was saved reads back the same. Resealed
// (TAVIK_FUZZ_RESEAL=1), the user ID's check is put right first.
#include <unistd.h>

#include "save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace save_fuzz;
  const std::string home = Home();
  std::vector<uint8_t> resealed;
  if (FuzzReseal()) {
    resealed = Resealed(data, size, false);
    data = resealed.data();
  }
  WriteInput(home + "/" + kSettingsFile, data, size);
  unlink((home + "/" + kScoreFile).c_str());
  LoadTwice(home);
  return 0;
}
