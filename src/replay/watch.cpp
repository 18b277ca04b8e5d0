// watch.cpp — the developer's switch --watch: data files reloaded while the
// game runs, and what a game maker can act on, on standard error: which file
// failed to load and why, and which log line came over and over.
//
// Owns: WatchOn, WatchLastMs, WatchedFiles, WatchFolder, WatchSourceFolders,
// MusicKeptBytes, LogRepeats, FailuresSaid, WatchData, WatchSources,
// WatchLoaded, WatchDropped, WatchFileChanged, WatchStep, ExplainFailure, CountLogLine,
// WavProblem, MusicProblem, OpenMusicFile. Leans on: the picture reload of
// images.cpp (ReloadPicture, PngProblem), GetWAV, ReplaceFile, the RIFF
// readers and the Ogg header check.
//
// A changed file is acted on once it has held still between two looks, a
// quarter of a second apart, so a file being written is not read half-way;
// one that is broken all the same keeps the old picture or sound in its
// slot, and says why. The game loads the build's copy (Data/<n>/); the watch
// follows the file the game maker edits too (in the folders the build names
// in Data/<n>.sources), and copies it over the copy as the next build would,
// so that every later load and read sees it.

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform_state.h"

int WatchOn = 0;
int WatchLastMs = 0;
std::vector<WatchedFile> WatchedFiles;
std::string WatchFolder;
std::vector<std::string> WatchSourceFolders;
std::vector<unsigned char> MusicKeptBytes;
LineCounts LogRepeats;
LineCounts FailuresSaid;

namespace {

constexpr int kLookEveryMs = 250;
constexpr int kRepeatsReported = 10;  // a text logged this often is reported with its count

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  // generic_string: with '/' as every other path of the framework, on Windows too.
  return ec ? path : full.generic_string();
}

void Stamp(const std::string& path, long long* out) { FileStamp(path.c_str(), out); }

bool Missing(const long long* stamp) { return stamp[0] == 0 && stamp[1] == 0; }

const char* KindName(int kind) {
  switch (kind) {
    case kWatchPicture: return "image";
    case kWatchFont: return "font";
    case kWatchSound: return "sound";
    case kWatchTtf: return "font";
    case kWatchShader: return "shader";
    default: return "music";
  }
}

std::string WithCount(int n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); i++) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A file's name inside the data folder; "" for one outside it.
std::string NameInData(const std::string& path) {
  if (WatchFolder.empty() || path.size() <= WatchFolder.size() ||
      path.compare(0, WatchFolder.size(), WatchFolder) != 0)
    return "";
  const std::string name = path.substr(WatchFolder.size());
  if (name == ".." || name.compare(0, 3, "../") == 0 || name.find("/../") != std::string::npos)
    return "";
  return name;
}

// The file that gives the copy at path, as the build chooses it: the first
// source folder's that has one; "" when none has.
std::string SourceOf(const std::string& path) {
  const std::string name = NameInData(path);
  if (name.empty()) return "";
  for (const std::string& folder : WatchSourceFolders) {
    const std::string file = folder + "/" + name;
    if (PathKind(file.c_str()) == kPathFile) return file;
  }
  return "";
}

// Reads where the file stands now; true when the copy or its source moved
// since the last look (a source that went with none to take its place is
// no change: the copy stays as the build left it).
bool Look(WatchedFile& f) {
  long long copy[4], from[4];
  Stamp(f.path, copy);
  const std::string source = SourceOf(f.path);
  Stamp(source, from);
  const bool copyMoved = !std::equal(copy, copy + 4, f.stamp);
  const bool sourceMoved =
      !source.empty() && (source != f.source || !std::equal(from, from + 4, f.sourceStamp));
  std::copy(copy, copy + 4, f.stamp);
  std::copy(from, from + 4, f.sourceStamp);
  f.source = source;
  if (sourceMoved) f.fromSource = 1;
  return copyMoved || sourceMoved;
}

// The source's bytes put over the copy, unless it has them already; every
// entry of that copy takes its new stamp, so the copy is no change to them.
bool CopyOver(const std::string& source, const std::string& copy, std::string& why) {
  std::vector<unsigned char> bytes, there;
  errno = 0;
  if (!ReadWholeFile(source.c_str(), bytes)) {
    why = errno ? strerror(errno) : "it is not a regular file";
    return false;
  }
  if (ReadWholeFile(copy.c_str(), there) && there == bytes) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), ec);
  errno = 0;
  if (!ReplaceFile(copy.c_str(), bytes.data(), bytes.size())) {
    why = errno ? strerror(errno) : "it cannot be written";
    return false;
  }
  for (WatchedFile& w : WatchedFiles)
    if (w.path == copy) Stamp(copy, w.stamp);
  return true;
}

// Why the file would not load as what the entry holds; "" when it would.
std::string Problem(const WatchedFile& f, const std::string& from) {
  switch (f.kind) {
    case kWatchPicture:
    case kWatchFont:
      return PngProblem(from.c_str(), (unsigned)f.size, (unsigned)(f.height ? f.height : f.size));
    case kWatchSound: return WavProblem(from.c_str());
    case kWatchMusic: return MusicProblem(from.c_str());
    default: return "";  // fonts and shaders say why as they load
  }
}

void Refused(const WatchedFile& f, const std::string& full, const std::string& why) {
  switch (f.kind) {
    case kWatchPicture:
    case kWatchFont:
      fprintf(stderr, "TavikFrame: '%s' changed but does not load (%s): %s %d keeps its picture\n",
              full.c_str(), why.c_str(), KindName(f.kind), f.slot);
      return;
    case kWatchSound:
      fprintf(stderr, "TavikFrame: '%s' changed but does not load (%s): sound %d keeps its sound\n",
              full.c_str(), why.c_str(), f.slot);
      return;
    case kWatchTtf:
      fprintf(stderr, "TavikFrame: '%s' changed but does not load (%s): font %d keeps its glyphs\n",
              full.c_str(), why.c_str(), f.slot);
      return;
    case kWatchShader:
      fprintf(stderr,
              "TavikFrame: '%s' changed but does not load (%s): shader %d keeps what it had\n",
              full.c_str(), why.c_str(), f.slot);
      return;
    default:
      fprintf(stderr, "TavikFrame: '%s' changed but does not play (%s): %s\n", full.c_str(),
              why.c_str(),
              f.useKept ? "the music plays the piece it had at its next start"
                        : "there is no earlier piece to play instead");
      return;
  }
}

// A change that held still: the source (when it moved) checked and copied
// over the copy, then loaded into the slot, or told to the game.
void Act(WatchedFile& f) {
  const bool fromSource = f.fromSource && !f.source.empty();
  f.fromSource = 0;
  const std::string& from = fromSource ? f.source : f.path;
  const std::string full = FullPath(from);
  const bool gone = Missing(fromSource ? f.sourceStamp : f.stamp);
  std::string why = gone ? "it is gone" : Problem(f, from);
  if (f.kind == kWatchFile) {
    // Gone is a change too: the game's read says what it finds.
    if (fromSource && !CopyOver(f.source, f.path, why))
      fprintf(stderr, "TavikFrame: cannot copy '%s' over '%s' (%s): the game reads the old one\n",
              full.c_str(), FullPath(f.path).c_str(), why.c_str());
    f.changed = 1;
    const std::string name = NameInData(f.path);
    fprintf(stderr, "TavikFrame: '%s' changed: DataChanged(\"%s\") tells the game\n", full.c_str(),
            (name.empty() ? f.path : name).c_str());
    return;
  }
  if (f.kind == kWatchMusic && !why.empty()) f.useKept = !f.kept.empty();
  if (!why.empty()) {
    Refused(f, full, why);
    return;
  }
  std::string load = f.path;
  if (fromSource && !CopyOver(f.source, f.path, why)) {
    fprintf(stderr, "TavikFrame: cannot copy '%s' over '%s' (%s): it is read from where it is\n",
            full.c_str(), FullPath(f.path).c_str(), why.c_str());
    load = f.source;
  }
  switch (f.kind) {
    case kWatchPicture:
    case kWatchFont:
      if (ReloadPicture(f.slot, load.c_str(), (unsigned)f.size,
                        (unsigned)(f.height ? f.height : f.size), why))
        fprintf(stderr, "TavikFrame: reloaded '%s' into %s %d\n", full.c_str(), KindName(f.kind),
                f.slot);
      else
        Refused(f, full, why);
      return;
    case kWatchSound:
      ASys.GetWAV(f.slot, load.c_str());
      fprintf(stderr, "TavikFrame: reloaded '%s' into sound %d\n", full.c_str(), f.slot);
      return;
    case kWatchTtf: {
      // Rasterised again as LoadTTF asked, while the slot still holds that font.
      const auto it = TtfFonts.find(f.slot);
      if (it == TtfFonts.end() || it->second.generation != ASys.iGeneration[f.slot])
        why = "LoadTTF has not loaded it into the slot";
      else {
        const TtfFont was = it->second;
        why = LoadTtfInto(f.slot, load.c_str(), was.pixelSize, was.asked);
      }
      if (why.empty())
        fprintf(stderr, "TavikFrame: reloaded '%s' into font %d\n", full.c_str(), f.slot);
      else
        Refused(f, full, why);
      return;
    }
    case kWatchShader:
      // The slot reads its files from where it loaded them.
      if (ReloadShader(f.slot, why))
        fprintf(stderr, "TavikFrame: reloaded '%s' into shader %d\n", full.c_str(), f.slot);
      else
        Refused(f, full, why);
      return;
    default:
      ReadWholeFile(load.c_str(), f.kept);
      f.useKept = 0;
      fprintf(stderr, "TavikFrame: '%s' changed: the music plays it from its next start\n",
              full.c_str());
      return;
  }
}

// A new entry's first look; a source edited since the build copied it is
// taken at the next look, as the build would take it.
void Follow(WatchedFile& f) {
  Look(f);
  f.fromSource = 0;
  if (!f.source.empty() && (Missing(f.stamp) || f.sourceStamp[0] > f.stamp[0]))
    f.settling = f.fromSource = 1;
}

}  // namespace

void WatchData(int on) {
  if (!on && WatchOn) {
    for (const auto& line : LogRepeats)
      if (line.second >= kRepeatsReported)
        fprintf(stderr, "TavikFrame: logged %s times: %s\n", WithCount(line.second).c_str(),
                line.first.c_str());
  }
  WatchOn = on ? 1 : 0;
  WatchedFiles.clear();
  WatchFolder.clear();
  WatchSourceFolders.clear();
  MusicKeptBytes.clear();
  LogRepeats.clear();
  FailuresSaid.clear();
  WatchLastMs = ClockSource();
}

void WatchSources(const std::string& dataFolder) {
  if (!WatchOn || dataFolder.empty()) return;
  WatchFolder = dataFolder;
  while (WatchFolder.size() > 1 && WatchFolder.back() == '/') WatchFolder.pop_back();
  const std::string list = WatchFolder + ".sources";
  WatchFolder += '/';
  WatchSourceFolders.clear();
  std::vector<unsigned char> bytes;
  ReadWholeFile(list.c_str(), bytes);
  std::string text(bytes.begin(), bytes.end()), said;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '/')) line.pop_back();
    // A folder that is not there (a moved project) is left out.
    if (line.empty() || line[0] == '#' || PathKind(line.c_str()) != kPathFolder) continue;
    WatchSourceFolders.push_back(line);
    said += (said.empty() ? "'" : ", then '") + FullPath(line) + "'";
  }
  if (WatchSourceFolders.empty())
    fprintf(stderr, "TavikFrame: --watch follows '%s' (no folder it comes from is named in '%s')\n",
            FullPath(WatchFolder).c_str(), FullPath(list).c_str());
  else
    fprintf(stderr,
            "TavikFrame: --watch follows %s: a file changed there is copied into '%s' and "
            "reloaded\n",
            said.c_str(), FullPath(WatchFolder).c_str());
}

void WatchLoaded(int kind, int slot, const std::string& path, int size, int height) {
  if (!WatchOn) return;
  if (height == size) height = 0;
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
  Follow(f);
  if (kind == kWatchMusic && MusicProblem(path.c_str()).empty())
    ReadWholeFile(path.c_str(), f.kept);
  // A slot loaded again from another file follows the new one only (a shader's slot
  // drops its files as it loads: WatchDropped).
  if (kind != kWatchMusic && kind != kWatchShader)
    WatchedFiles.erase(std::remove_if(WatchedFiles.begin(), WatchedFiles.end(),
                                      [&](const WatchedFile& w) {
                                        return w.slot == slot && w.kind != kWatchMusic &&
                                               w.kind != kWatchFile && w.kind != kWatchShader &&
                                               (w.kind == kWatchSound) == (kind == kWatchSound);
                                      }),
                       WatchedFiles.end());
  WatchedFiles.push_back(f);
}

void WatchDropped(int kind, int slot) {
  WatchedFiles.erase(
      std::remove_if(WatchedFiles.begin(), WatchedFiles.end(),
                     [&](const WatchedFile& w) { return w.kind == kind && w.slot == slot; }),
      WatchedFiles.end());
}

int WatchFileChanged(const std::string& path) {
  if (!WatchOn) return 0;
  for (WatchedFile& f : WatchedFiles)
    if (f.kind == kWatchFile && f.path == path) {
      const int changed = f.changed;
      f.changed = 0;
      return changed;
    }
  WatchedFile f;
  f.kind = kWatchFile;
  f.slot = -1;
  f.path = path;
  Follow(f);
  WatchedFiles.push_back(f);
  return 0;
}

void WatchStep() {
  if (!WatchOn) return;
  const int now = ClockSource();
  if (now - WatchLastMs < kLookEveryMs && now >= WatchLastMs) return;
  WatchLastMs = now;
  // By index: acting may copy a file, which touches the other entries' stamps.
  for (size_t i = 0; i < WatchedFiles.size(); i++) {
    WatchedFile& f = WatchedFiles[i];
    if (Look(f)) {
      f.settling = 1;
      continue;
    }
    if (f.settling) {
      f.settling = 0;
      Act(f);
    }
  }
}

void ExplainFailure(const char* what, const std::string& path, const std::string& why) {
  if (!WatchOn) return;
  const std::string full = FullPath(path);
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
  const char* body = p > digits && p[0] == '>' && p[1] == ' ' ? p + 2 : text;
  std::string line(body);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty()) LogRepeats[line]++;
}

// ------------------------------------------------------------------ why a file fails
std::string WavProblem(const char* path) {
  errno = 0;
  FILE* f = OpenRegularFile(path);
  if (!f) return errno ? strerror(errno) : "it is not a regular file";
  struct Closer {
    FILE* f;
    ~Closer() { fclose(f); }
  } closer{f};
  WavFormat fmt;
  WavData data;
  const std::string why = ReadWav(f, fmt, data);
  if (!why.empty()) return why;
  if (ALFormatFor(fmt.bits / 8, fmt.channels) == 0)
    return std::to_string(fmt.bits) + "-bit, " + std::to_string(fmt.channels) +
           " channels: OpenAL plays 8 or 16 bits, mono or stereo";
  if (data.claimed == 0) return "its 'data' chunk is empty";
  if ((long)data.claimed > data.there)
    return "truncated: its samples claim " + std::to_string(data.claimed) + " bytes, " +
           std::to_string(data.there) + " are there";
  return "";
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

bool WatchKeepsMusic(const std::string& path) {
  for (const WatchedFile& f : WatchedFiles)
    if (f.kind == kWatchMusic && f.useKept && f.path == path && !f.kept.empty()) return true;
  return false;
}

FILE* OpenMusicFile(const char* path) {
  if (WatchOn && path)
    for (const WatchedFile& f : WatchedFiles)
      if (f.kind == kWatchMusic && f.useKept && f.path == path && !f.kept.empty()) {
        MusicKeptBytes = f.kept;
        return OpenBytes(MusicKeptBytes);
      }
  return OpenRegularFile(path);
}
