/*
 * Gives the fuzz targets a throwaway home folder, helpers for input files and one way to fail. The
 * first FuzzDataDir call makes the folder, registers its removal and points ThisGame at it, so a
 * target calls it before writing or loading anything; later calls return the same path. A failed
 * setup or write ends in FuzzFail.
 */
#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Constructed before RemoveHome is registered, so at exit it is destroyed only after RemoveHome
// has read it.
std::string home;

void RemoveHome() {
  // With an error code, a failed removal does not throw during exit.
  std::error_code ec;
  if (!home.empty()) std::filesystem::remove_all(home, ec);
}

// Memory-backed when the machine has it: the save targets write and sync
// two files on every input.
std::string MakeHome() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
  if (!base) base = getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp";
  std::string tmpl = std::string(base) + "/tavik-fuzz-XXXXXX";
  // mkdtemp overwrites the six X's in place, hence the writable string.
  if (!mkdtemp(&tmpl[0])) FuzzFail("no temporary home folder", __FILE__, __LINE__);
  return tmpl;
}

}  // namespace

const std::string& FuzzDataDir() {
  static const std::string data = [] {
    home = MakeHome();
    atexit(RemoveHome);
    snprintf(ThisGame.home, sizeof(ThisGame.home), "%s", home.c_str());
    ThisGame.GameNum = 550;
    snprintf(ThisGame.GameTitle, sizeof(ThisGame.GameTitle), "Test Game");
    const std::string dir = home + "/Data/550";
    mkdir((home + "/Data").c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/audio").c_str(), 0755);
    return dir;
  }();
  return data;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) FuzzFail(path.c_str(), __FILE__, __LINE__);
  // An empty input may come with a null pointer, so fwrite is skipped.
  const bool whole = size == 0 || fwrite(data, 1, size, f) == size;
  // fclose flushes, so a full disk may show only here; it runs first so that a short write still
  // closes the file.
  if (fclose(f) != 0 || !whole) FuzzFail(path.c_str(), __FILE__, __LINE__);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FuzzReseal() {
  static const bool on = [] {
    const char* v = getenv("TAVIK_FUZZ_RESEAL");
    return v && strcmp(v, "1") == 0;
  }();
  return on;
}

void FuzzAudio() {
  static const bool opened = [] {
    // Set before AudioInit opens the device; the 1 overrides a driver already in the environment.
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASys.AudioInit();
    return true;
  }();
  (void)opened;
}

void FuzzFail(const char* what, const char* file, int line) {
  fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
  // abort runs no atexit handlers, so the home folder and its last input stay on disk.
  abort();
}
