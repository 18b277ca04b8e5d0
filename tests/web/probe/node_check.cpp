// node_check.cpp — the probe's checks that need no window, as a program node
// runs: the way the unit suite will run once it is built with emscripten
// (through ctest and the toolchain's emulator, reading the machine's files
// directly with NODERAWFS).
//
//   node_check PICTURE.png TONE.ogg HZ FOLDER
//
// Decodes the picture and the tone, writes a file into FOLDER and reads it
// back; exits 1 when any check failed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: node_check PICTURE.png TONE.ogg HZ FOLDER\n");
    return 2;
  }
  CheckPng(argv[1]);
  std::vector<short> pcm;
  int channels = 0, rate = 0;
  CheckOgg(argv[2], std::atof(argv[3]), &pcm, &channels, &rate);

  const std::string path = std::string(argv[4]) + "/node_check.txt";
  const char text[] = "written under node\n";
  bool wrote = false;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    wrote = std::fwrite(text, 1, sizeof text - 1, f) == sizeof text - 1;
    wrote = std::fclose(f) == 0 && wrote;
  }
  char back[64] = {};
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fread(back, 1, sizeof back - 1, f);
    std::fclose(f);
  }
  Report("files", wrote && std::string(back) == text, "%s written and read back", path.c_str());

  std::printf("probe: %d checks done, %d failed\n", ChecksRun(), ChecksFailed());
  return ChecksFailed() ? 1 : 0;
}
