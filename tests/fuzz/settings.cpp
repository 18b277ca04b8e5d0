// settings.cpp — fuzz target: a settings file ("Settings.sav") loaded as the
// game loads it at start-up (MyGame::Load, with no score file), then loaded
// again to check that what was saved reads back the same.
#include <unistd.h>

#include "save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace save_fuzz;
  const std::string home = Home();
  WriteInput(home + "/" + kSettingsFile, data, size);
  unlink((home + "/" + kScoreFile).c_str());
  LoadTwice(home);
  return 0;
}
