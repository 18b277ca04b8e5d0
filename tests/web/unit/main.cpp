// main.cpp — the unit suite's main under node (tests/web/unit/): the tests
// that need no window, built with emscripten, each leaving the process as it
// found it (the same guard as the desktop's suite). No platform is started:
// node has no page to open a window in.
#include "support.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StateGuard);
  return RUN_ALL_TESTS();
}
