// node_shims.cpp — what the suite needs from the C library under node that
// emscripten's lacks or gets wrong there.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// The state guard puts the environment back whole (support.cpp).
extern "C" int clearenv() {
  std::vector<std::string> names;
  for (char** e = environ; e && *e; e++) names.emplace_back(*e, strcspn(*e, "="));
  for (const std::string& n : names) unsetenv(n.c_str());
  return 0;
}

// emscripten 3.1.6's fsync, built with ASYNCIFY, syncs the file's mount,
// which node's own files (NODERAWFS) do not have: it throws. Their writes
// reach the disk as they are made, so there is nothing to wait for.
extern "C" int fsync(int) { return 0; }
