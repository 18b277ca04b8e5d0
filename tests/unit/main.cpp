// main.cpp — the unit suite's own main: the platform started once for every
// test, and the guard that puts back after each test what it changed, so the
// suite runs in one process, in any order (--gtest_shuffle) and in shards.
#include "support.h"

namespace {

class PlatformStart : public ::testing::Environment {
 public:
  // A test that needs the window asserts StartPlatform() itself; without a
  // display the rest still run.
  void SetUp() override {
    if (!InAFreshProcess()) StartPlatform();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PlatformStart);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StateGuard);
  return RUN_ALL_TESTS();
}
