// watch.cpp — the developer's switch --watch: data files reloaded while the
// game runs, and what a game maker can act on, on standard error: which file
// failed to load and why, and which log line came over and over.
//
// Owns: WatchOn, WatchLastMs, WatchedFiles, MusicKeptBytes, LogRepeats,
// FailuresSaid, WatchData, WatchLoaded, WatchStep, ExplainFailure,
// CountLogLine, WavProblem, MusicProblem, OpenMusicFile. Leans on: the
// picture reload of images.cpp (ReloadPicture, PngProblem), GetWAV, the RIFF
// readers and the Ogg header check.
//
// A changed file is acted on once it has held still between two looks, a
// quarter of a second apart, so a file being written is not read half-way;
// one that is broken all the same keeps the old picture or sound in its
// slot, and says why.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform_state.h"

// Follows files after they are loaded and reacts when they change on disk. WatchLoaded enters a
// file with its stamp, and WatchStep compares stamps on a timer and passes a settled change to
// Reload, which tests the file before it replaces anything. Music is only marked: Reload keeps the
// bytes of the last version that played, and OpenMusicFile serves them while the file on disk is
// bad. Log lines and load failures are counted by text in two maps. WatchData starts and ends all
// of this and empties the shared lists both times.
int WatchOn = 0;
int WatchLastMs = 0;
std::vector<WatchedFile> WatchedFiles;
// Backs the memory stream OpenMusicFile returns. fmemopen reads this buffer in place, so it must
// outlive the stream and stay unchanged while one is open.
std::vector<unsigned char> MusicKeptBytes;
LineCounts LogRepeats;
LineCounts FailuresSaid;

namespace {

constexpr int kLookEveryMs = 250;
constexpr int kRepeatsReported = 10;  // a text logged this often is reported with its count

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  return ec ? path : full.string();
}

// Fills four numbers: change time in nanoseconds, size, inode and device. Four zeros stand for a
// file that cannot be found, so a deletion shows up as a change like any other. Inode and device
// catch a file swapped for another of the same time and size.
void Stamp(const std::string& path, long long* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fill(out, out + 4, 0);
    return;
  }
  out[0] = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  out[1] = (long long)st.st_size;
  out[2] = (long long)st.st_ino;
  out[3] = (long long)st.st_dev;
}

const char* KindName(int kind) {
  switch (kind) {
    case kWatchPicture: return "image";
    case kWatchFont: return "font";
    case kWatchSound: return "sound";
    default: return "music";
  }
}

// Puts a comma wherever the digits left are a multiple of three: for 12345 that is at i = 2, with
// 3 left, giving "12,345". The test i > 0 keeps 123 from becoming ",123".
std::string WithCount(int n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); i++) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void Reload(WatchedFile& f) {
  const std::string full = FullPath(f.path);
  std::string why;
  if (f.stamp[0] == 0 && f.stamp[1] == 0) why = "it is gone";
  switch (f.kind) {
    case kWatchPicture:
    case kWatchFont:
      if (why.empty() && ReloadPicture(f.slot, f.path.c_str(), (unsigned)f.size,
                                       (unsigned)(f.height ? f.height : f.size), why)) {
        fprintf(stderr, "TavikFrame: reloaded '%s' into %s %d\n", full.c_str(), KindName(f.kind),
                f.slot);
        return;
      }
      fprintf(stderr, "TavikFrame: '%s' changed but does not load (%s): %s %d keeps its picture\n",
              full.c_str(), why.c_str(), KindName(f.kind), f.slot);
      return;
    case kWatchSound:
      if (why.empty()) why = WavProblem(f.path.c_str());
      if (why.empty()) {
        ASys.GetWAV(f.slot, f.path.c_str());
        fprintf(stderr, "TavikFrame: reloaded '%s' into sound %d\n", full.c_str(), f.slot);
        return;
      }
      fprintf(stderr, "TavikFrame: '%s' changed but does not load (%s): sound %d keeps its sound\n",
              full.c_str(), why.c_str(), f.slot);
      return;
    default:
      if (why.empty()) why = MusicProblem(f.path.c_str());
      if (why.empty()) {
        // The new bytes become the fallback for the next bad change, and clearing useKept sends
        // OpenMusicFile back to the disk.
        ReadWholeFile(f.path.c_str(), f.kept);
        f.useKept = 0;
        fprintf(stderr, "TavikFrame: '%s' changed: the music plays it from its next start\n",
                full.c_str());
        return;
      }
      f.useKept = !f.kept.empty();
      fprintf(stderr, "TavikFrame: '%s' changed but does not play (%s): %s\n", full.c_str(),
              why.c_str(),
              f.useKept ? "the music plays the piece it had at its next start"
                        : "there is no earlier piece to play instead");
      return;
  }
}

}  // namespace

void WatchData(int on) {
  // The repeats are reported before the maps are cleared, and only when the watch was on, so
  // switching it off twice reports once.
  if (!on && WatchOn) {
    for (const auto& line : LogRepeats)
      if (line.second >= kRepeatsReported)
        fprintf(stderr, "TavikFrame: logged %s times: %s\n", WithCount(line.second).c_str(),
                line.first.c_str());
  }
  WatchOn = on ? 1 : 0;
  WatchedFiles.clear();
  MusicKeptBytes.clear();
  LogRepeats.clear();
  FailuresSaid.clear();
  // ClockSource is read directly, not through ClockNowMs, so the watch's own timing never lands on
  // a replay tape.
  WatchLastMs = ClockSource();
}

void WatchLoaded(int kind, int slot, const std::string& path, int size, int height) {
  if (!WatchOn) return;
  // Height 0 means "same as size"; Reload turns it back into the size.
  if (height == size) height = 0;
  // A file already followed keeps its stamp and settling mark, so a change not yet acted on still
  // gets its reload. Music matches by path alone, whatever its slot.
  for (WatchedFile& f : WatchedFiles)
    if (f.kind == kind && f.path == path && (kind == kWatchMusic || f.slot == slot)) {
      f.size = size;
      f.height = height;
      return;
    }
  WatchedFile f;
  f.kind = kind;
  f.slot = slot;
  f.size = size;
  f.height = height;
  f.path = path;
  Stamp(path, f.stamp);
  if (kind == kWatchMusic && MusicProblem(path.c_str()).empty())
    ReadWholeFile(path.c_str(), f.kept);
  // A slot loaded again from another file follows the new one only.
  if (kind != kWatchMusic)
    WatchedFiles.erase(std::remove_if(WatchedFiles.begin(), WatchedFiles.end(),
                                      [&](const WatchedFile& w) {
                                        // Sounds number their slots apart from images and fonts: a
                                        // font loaded into slot 5 ends the watch on image 5, but
                                        // not on sound 5.
                                        return w.slot == slot &&
                                               (w.kind == kWatchSound) == (kind == kWatchSound);
                                      }),
                       WatchedFiles.end());
  WatchedFiles.push_back(f);
}

void WatchStep() {
  if (!WatchOn) return;
  const int now = ClockSource();
  // If the clock has gone backwards, the look happens at once instead of waiting for it to catch
  // up.
  if (now - WatchLastMs < kLookEveryMs && now >= WatchLastMs) return;
  WatchLastMs = now;
  for (WatchedFile& f : WatchedFiles) {
    long long stamp[4];
    Stamp(f.path, stamp);
    if (std::equal(stamp, stamp + 4, f.stamp)) {
      if (f.settling) {
        // Cleared before the reload, so one change gives one attempt; a file that fails is not
        // tried again until its stamp changes.
        f.settling = 0;
        Reload(f);
      }
      continue;
    }
    // Every further change renews the stamp and the wait: changes seen at 250 and 500 ms with none
    // at 750 reload at 750.
    std::copy(stamp, stamp + 4, f.stamp);
    f.settling = 1;
  }
}

void ExplainFailure(const char* what, const std::string& path, const std::string& why) {
  if (!WatchOn) return;
  const std::string full = FullPath(path);
  // The reason is part of the key, so a file that fails again in a new way is reported again,
  // while the same failure is said once.
  const std::string key = std::string(what) + "\n" + full + "\n" + why;
  if (FailuresSaid[key]++ > 0) return;
  fprintf(stderr, "TavikFrame: cannot %s '%s': %s\n", what, full.c_str(), why.c_str());
}

void CountLogLine(const char* text) {
  if (!WatchOn || !text) return;
  // The debug log's lines carry their number first ("     12> "): the text
  // after it is what repeats.
  const char* p = text;
  while (*p == ' ') p++;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') p++;
  // "     12> hello" counts as "hello". Without digits followed by "> ", the whole text counts,
  // leading spaces included.
  const char* body = p > digits && p[0] == '>' && p[1] == ' ' ? p + 2 : text;
  std::string line(body);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty()) LogRepeats[line]++;
}

// ------------------------------------------------------------------ why a file fails
std::string WavProblem(const char* path) {
  // Cleared first, so that an errno still at 0 after a failed open can be told from a system
  // error.
  errno = 0;
  FILE* f = OpenRegularFile(path);
  if (!f) return errno ? strerror(errno) : "it is not a regular file";
  struct Closer {
    FILE* f;
    ~Closer() { fclose(f); }
  } closer{f};
  if (WavTag(f) != "RIFF") return "it is not a RIFF file";
  WavInt(f);
  if (WavTag(f) != "WAVE") return "it is a RIFF file but not a WAVE";
  const std::string first = WavTag(f);
  if (first != "fmt ") return "its first chunk is '" + first + "', not 'fmt '";
  const int fmtSize = WavInt(f);
  const int tag = WavShort(f);
  if (tag != 1) return "it is compressed (format " + std::to_string(tag) + "); only PCM plays";
  const int channels = WavShort(f);
  // Sample rate, byte rate and block size are read only to move on to the bit depth.
  WavInt(f);
  WavInt(f);
  WavShort(f);
  const int bits = WavShort(f);
  if (ALFormatFor(bits / 8, channels) == 0)
    return std::to_string(bits) + "-bit, " + std::to_string(channels) +
           " channels: OpenAL plays 8 or 16 bits, mono or stereo";
  // The fields above take 16 bytes; a format chunk of 18 has 2 more to skip before the next chunk.
  if (fmtSize > 16) WavSkip(f, (long)fmtSize - 16);
  for (;;) {
    const std::string chunk = WavTag(f);
    if (chunk.empty()) return "it has no 'data' chunk";
    // Unsigned, because a size of 2 GB or more would be negative as an int.
    const uint32_t claimed = (uint32_t)WavInt(f);
    if (feof(f)) return "it breaks off in a chunk's header";
    if (chunk != "data") {
      WavSkip(f, (long)claimed);
      continue;
    }
    const long at = ftell(f);
    fseek(f, 0, SEEK_END);
    const long left = ftell(f) - at;
    if (claimed == 0) return "its 'data' chunk is empty";
    if ((long)claimed > left)
      return "truncated: its samples claim " + std::to_string(claimed) + " bytes, " +
             std::to_string(left) + " are there";
    return "";
  }
}

std::string MusicProblem(const char* path) {
  const std::string p = path ? path : "";
  const std::string tail = p.size() >= 4 ? p.substr(p.size() - 4) : "";
  if (tail == ".wav" || tail == ".Wav" || tail == ".WAV") return WavProblem(path);
  errno = 0;
  FILE* f = OpenRegularFile(path);
  if (!f) return errno ? strerror(errno) : "it is not a regular file";
  const bool readable = OggHeadersReadable(f);
  fclose(f);
  return readable ? "" : "its Ogg Vorbis headers do not read (not Ogg Vorbis, or damaged)";
}

// Must use the same test as OpenMusicFile, or the answer would not match what gets opened.
bool WatchKeepsMusic(const std::string& path) {
  for (const WatchedFile& f : WatchedFiles)
    if (f.kind == kWatchMusic && f.useKept && f.path == path && !f.kept.empty()) return true;
  return false;
}

FILE* OpenMusicFile(const char* path) {
  if (WatchOn && path)
    for (const WatchedFile& f : WatchedFiles)
      if (f.kind == kWatchMusic && f.useKept && f.path == path && !f.kept.empty()) {
        // Copied, so a later reload that refreshes f.kept does not change the bytes under an open
        // stream.
        MusicKeptBytes = f.kept;
        return fmemopen(MusicKeptBytes.data(), MusicKeptBytes.size(), "rb");
      }
  return OpenRegularFile(path);
}
