// Music streaming: choosing the format by extension, the four-buffer queue for
// WAV and Ogg, looping and the end of a piece, the setters, stopping, the
// release of each piece's file and decoder, and damaged Ogg files.
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include "audio_helpers.h"

using namespace audio_test;

namespace {

constexpr int kMusic = 31;
const char* const kTone = TAVIK_SOURCE_DIR "/tests/fixtures/tone.ogg";  // mono, 22,050 Hz
// The game's own piece: stereo, 44,100 Hz, about 40 s.
const char* const kInternet = TAVIK_SOURCE_DIR "/games/test_game/data/audio/Internet.ogg";

// A home whose audio folder holds the tone and the given WAV pieces.
struct MusicHome {
  TempHome home;
  MusicHome() {
    ThisGame.MusicVol = 1;
    std::filesystem::create_directories(AudioDir(home) + "/sub");
    std::filesystem::copy_file(kTone, AudioDir(home) + "/tone.ogg");
    std::filesystem::copy_file(kTone, AudioDir(home) + "/sub/tone.ogg");
  }
  ~MusicHome() { ThisGame.StopMusic(); }
  void Put(const std::string& name, const Bytes& bytes) {
    WriteBytes(AudioDir(home) + "/" + name, bytes);
  }
};

// A stereo 16-bit WAV whose bytes after the format chunk number exactly `after`.
Bytes WavWithTail(int after) {
  return Riff(Chunk("fmt ", FmtBody(1, 2, 44100, 16)) + "data" + Le32((uint32_t)(after - 8)) +
              Bytes((size_t)(after - 8), '\x01'));
}

ALint Queued() { return SourceInt(kMusic, AL_BUFFERS_QUEUED); }

TEST(MusicSetters, ClampToTheirRanges) {
  struct {
    void (TavikCore::*set)(float);
    float TavikSys::*field;
    float given, want;
  } cases[] = {
      {&TavikCore::MusicPitch, &TavikSys::MusicPitchSet, 10, 4},
      {&TavikCore::MusicPitch, &TavikSys::MusicPitchSet, 0.1f, 0.25f},
      {&TavikCore::MusicPitch, &TavikSys::MusicPitchSet, 1.5f, 1.5f},
      {&TavikCore::MusicVolume, &TavikSys::MusicVolumeSet, 2, 1},
      {&TavikCore::MusicVolume, &TavikSys::MusicVolumeSet, -1, 0},
      {&TavikCore::MusicVolume, &TavikSys::MusicVolumeSet, 0.3f, 0.3f},
      {&TavikCore::MusicPan, &TavikSys::MusicPanSet, -3, -1},
      {&TavikCore::MusicPan, &TavikSys::MusicPanSet, 3, 1},
      {&TavikCore::MusicPan, &TavikSys::MusicPanSet, -0.2f, -0.2f},
  };
  for (auto& c : cases) {
    (ThisGame.*c.set)(c.given);
    EXPECT_FLOAT_EQ(ASys.*c.field, c.want) << c.given;
  }
}

TEST(MusicSetters, StartingResetsThemAndThePumpAppliesThem) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  ThisGame.MusicVolume(0.5f);
  ThisGame.MusicPitch(2);
  ThisGame.MusicPan(0.7f);
  ThisGame.PlayMusic("tone.ogg");
  EXPECT_FLOAT_EQ(ASys.MusicVolumeSet, 1);
  EXPECT_FLOAT_EQ(ASys.MusicPitchSet, 1);
  EXPECT_FLOAT_EQ(ASys.MusicPanSet, 0);
  ThisGame.MusicVolume(0.5f);
  ThisGame.MusicPitch(2);
  ThisGame.MusicPan(0.5f);
  ThisGame.MusicVol = 0.6f;
  ThisGame.MusicHandler();
  EXPECT_FLOAT_EQ(ASys.MusicVolB, 0.6f);
  EXPECT_NEAR(SourceFloat(kMusic, AL_GAIN), 0.3f, 1e-6);
  EXPECT_FLOAT_EQ(SourceFloat(kMusic, AL_PITCH), 2);
  EXPECT_FLOAT_EQ(SourceX(kMusic), -0.5f);  // positive pan to the listener's right
}

TEST(MusicStart, TheExtensionChoosesTheFormat) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  for (const char* n : {"song.wav", "song.Wav", "song.WAV"}) m.Put(n, WavWithTail(40000));
  m.Put("song", WavWithTail(40000));
  m.Put("song.mp3", WavWithTail(40000));
  m.Put("tone.oGg", ReadAll(kTone));
  const struct {
    const char* name;
    int playing;
  } cases[] = {
      {"tone.ogg", 2}, {"sub\\tone.ogg", 2}, {"song.wav", 1}, {"song.Wav", 1},
      {"song.WAV", 1}, {"song", 0},          {"song.mp3", 0}, {"tone.oGg", 0},
  };
  for (auto& c : cases) {
    ThisGame.StopMusic();
    const std::string log = Logged([&] { ThisGame.PlayMusic(c.name); });
    EXPECT_EQ(ASys.MusicPlaying, c.playing) << c.name;
    EXPECT_EQ(log, "") << c.name;
    if (c.playing == 0) {
      EXPECT_EQ(MusicFile, nullptr) << c.name;
    }
  }
  ThisGame.PlayMusic("tone.ogg");
  EXPECT_EQ(ASys.MusicLoop, 1);  // the short form loops
}

TEST(MusicStream, ANonLoopingWavQueuesItsWholeDataChunk) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("song.wav", WavWithTail(40000));
  ThisGame.PlayMusic("song.wav", 0);
  EXPECT_EQ(ASys.MusicPlaying, 1);
  EXPECT_EQ(MusicFileBegin, 44);  // the first sample, after the data chunk's header
  EXPECT_EQ(MusicBufferStats.format, AL_FORMAT_STEREO16);
  EXPECT_EQ(MusicBufferStats.rate, 44100);
  EXPECT_EQ(ASys.MusicBufferTick, -2);
  ThisGame.MusicHandler();  // the second block
  ThisGame.MusicHandler();  // the last 7,224 bytes, and the end
  EXPECT_EQ(ASys.MusicPlaying, 0);
  EXPECT_EQ(Queued(), 3);
  EXPECT_EQ(BufferInt(MusicBuffer[0], AL_SIZE), 16384);
  EXPECT_EQ(BufferInt(MusicBuffer[1], AL_SIZE), 16384);
  EXPECT_EQ(BufferInt(MusicBuffer[2], AL_SIZE), 7224);
  EXPECT_EQ(ASys.MusicBufferTo, 3);
  ThisGame.MusicHandler();  // nothing more once the piece has ended
  EXPECT_EQ(Queued(), 3);
}

// What a WAV piece streams is its "data" chunk's samples, whole frames of
// what the file holds, however the chunks around it lie.
TEST(MusicStream, AWavStreamsTheWholeFramesOfItsDataChunkOnly) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  const Bytes fmt = Chunk("fmt ", FmtBody(1, 2, 22050, 16));
  const struct {
    const char* name;
    Bytes file;
    int streamed;  // bytes queued in all
  } cases[] = {
      {"short.wav", Riff(fmt + Chunk("data", Bytes(6000, '\x02'))), 6000},
      {"list_first.wav",
       Riff(fmt + Chunk("LIST", Bytes(27, 'x')) + '\0' + Chunk("data", Bytes(20000, '\x02'))),
       20000},
      {"odd_length.wav", Riff(fmt + Chunk("data", Bytes(1003, '\x02'))), 1000},
      {"claims_more.wav", Riff(fmt + "data" + Le32(100000) + Bytes(20002, '\x02')), 20000},
      {"chunk_after.wav",
       Riff(fmt + Chunk("data", Bytes(4000, '\x02')) + Chunk("LIST", Bytes(9000, 'x'))), 4000},
      {"odd_fmt.wav",
       Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16) + "\x01") + '\0' +
            Chunk("data", Bytes(3000, '\x02'))),
       3000},
  };
  for (auto& c : cases) {
    m.Put(c.name, c.file);
    ThisGame.PlayMusic(c.name, 0);
    for (int i = 0; i < kMusicBuffers && ASys.MusicPlaying == 1; i++) ThisGame.MusicHandler();
    EXPECT_EQ(ASys.MusicPlaying, 0) << c.name;
    int total = 0;
    for (int i = 0; i < Queued(); i++) total += BufferInt(MusicBuffer[i], AL_SIZE);
    EXPECT_EQ(total, c.streamed) << c.name;
  }
}

TEST(MusicStream, ALoopingWavReturnsToTheStartOfItsSamples) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("song.wav", WavWithTail(40000));
  ThisGame.PlayMusic("song.wav", 1);
  ThisGame.MusicHandler();
  ThisGame.MusicHandler();  // the end: back to the start
  EXPECT_EQ(ASys.MusicPlaying, 1);
  EXPECT_EQ(ftell(MusicFile), 44);
  ThisGame.MusicHandler();
  EXPECT_EQ(Queued(), 4);
  EXPECT_EQ(ftell(MusicFile), 44 + 16384);
}

TEST(MusicStream, AnUnplayableWavFormatReportsEachFill) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("deep.wav",
        Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 24)) + Chunk("data", Bytes(40000, 'x'))));
  const std::string log = Logged([] {
    ThisGame.PlayMusic("deep.wav");
    ThisGame.MusicHandler();
  });
  EXPECT_EQ(MusicBufferStats.format, 0);
  size_t n = 0;
  for (size_t at = log.find("> Buffer Error "); at != std::string::npos;
       at = log.find("> Buffer Error ", at + 1))
    n++;
  EXPECT_EQ(n, 2u) << log;
}

// The tone decodes whole into one buffer, so the second fill decodes nothing.
TEST(MusicStream, ALoopingOggStartsAgainAfterAFillThatDecodedNothing) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  ThisGame.PlayMusic("tone.ogg", 1);
  ASSERT_EQ(ASys.MusicPlaying, 2);
  EXPECT_EQ(MusicBufferStats.format, AL_FORMAT_MONO16);
  EXPECT_EQ(MusicBufferStats.rate, 22050);
  EXPECT_EQ(MusicBufferStats.channels, 1);
  const ALint first = BufferInt(MusicBuffer[0], AL_SIZE);
  EXPECT_GT(first, 10000);
  EXPECT_EQ(first, 2 * ov_pcm_tell(OggFile));
  ThisGame.MusicHandler();  // decodes nothing: back to the first sample
  EXPECT_EQ(ASys.MusicPlaying, 2);
  EXPECT_EQ(BufferInt(MusicBuffer[1], AL_SIZE), 0);
  ThisGame.MusicHandler();
  EXPECT_EQ(BufferInt(MusicBuffer[2], AL_SIZE), first);
  EXPECT_EQ(first, 2 * ov_pcm_tell(OggFile));
  EXPECT_EQ(Queued(), 3);

  ThisGame.PlayMusic("tone.ogg", 0);
  ThisGame.MusicHandler();
  EXPECT_EQ(ASys.MusicPlaying, 0);  // a single pass ends instead
  EXPECT_EQ(Queued(), 2);
}

// The decoder hands out at most one packet (a few hundred frames) per call.
TEST(MusicStream, EachOggFillIsOneWholeBlockOfSixteenThousandValues) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("internet.ogg", ReadAll(kInternet));
  ThisGame.PlayMusic("internet.ogg");
  ASSERT_EQ(ASys.MusicPlaying, 2);
  EXPECT_EQ(MusicBufferStats.format, AL_FORMAT_STEREO16);
  EXPECT_EQ(MusicBufferStats.rate, 44100);
  EXPECT_EQ(ov_pcm_tell(OggFile), 8192);  // 16,384 values of stereo
  for (int i = 0; i < 3; i++) ThisGame.MusicHandler();
  EXPECT_EQ(ov_pcm_tell(OggFile), 4 * 8192);
  for (int i = 0; i < kMusicBuffers; i++) EXPECT_EQ(BufferInt(MusicBuffer[i], AL_SIZE), 32768) << i;
}

TEST(MusicStream, FourFillsBuildTheQueueThenOnlyFinishedBuffersAreRefilled) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("long.wav", WavWithTail(20 * 16384));
  ThisGame.PlayMusic("long.wav");
  ASSERT_EQ(SourceInt(kMusic, AL_SOURCE_STATE), AL_PLAYING);
  for (int i = 0; i < 3; i++) ThisGame.MusicHandler();
  EXPECT_EQ(ASys.MusicBufferTick, 1);
  EXPECT_EQ(Queued(), 4);
  // 16,384 bytes of 44,100 Hz stereo last 93 ms; pump until one has played.
  const long before = ftell(MusicFile);
  for (int i = 0; i < 200 && ftell(MusicFile) == before; i++) {
    ThisGame.MusicHandler();
    usleep(5000);
  }
  EXPECT_EQ(ftell(MusicFile), before + 16384);
  EXPECT_EQ(Queued(), 4);
  EXPECT_EQ(ASys.MusicBufferTo, 1);
}

TEST(MusicStop, StoppingTwiceOrBeforeAnyMusicChangesNothingFurther) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  ThisGame.StopMusic();
  EXPECT_EQ(ASys.MusicPlaying, 0);
  EXPECT_EQ(OpenFilesUnder(m.home.path()), 0);
  ThisGame.PlayMusic("tone.ogg");
  ThisGame.MusicHandler();
  EXPECT_EQ(OpenFilesUnder(m.home.path()), 1);
  ThisGame.StopMusic();
  EXPECT_EQ(ASys.MusicPlaying, 0);
  EXPECT_EQ(ASys.MusicBufferTo, 0);
  EXPECT_EQ(Queued(), 0);
  EXPECT_NE(SourceInt(kMusic, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(MusicFile, nullptr);
  EXPECT_EQ(OggFile, nullptr);
  EXPECT_EQ(OpenFilesUnder(m.home.path()), 0);
  ThisGame.StopMusic();
  EXPECT_EQ(OpenFilesUnder(m.home.path()), 0);
  ThisGame.MusicHandler();
  EXPECT_EQ(Queued(), 0);
}

// The leak checker sees a decoder that is dropped; the count sees a file.
TEST(MusicStop, ANewPieceReleasesThePreviousFileAndDecoder) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("song.wav", WavWithTail(40000));
  for (const char* n : {"tone.ogg", "tone.ogg", "song.wav", "tone.ogg", "song.wav"}) {
    ThisGame.PlayMusic(n);
    ThisGame.MusicHandler();
    EXPECT_EQ(OpenFilesUnder(m.home.path()), 1) << n;
  }
  EXPECT_EQ(OggFile, nullptr);  // a WAV piece has no decoder
}

TEST(MusicErrors, FilesThatCannotPlayStopThePreviousPieceAndStartNothing) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("fake.ogg", "This is a text file, not an Ogg Vorbis stream.\n");
  m.Put("empty.ogg", "");
  // WAV files that are no PCM: float, A-law, IMA ADPCM (with its extra
  // field), and a header that is no WAVE or has no samples.
  const Bytes data = Chunk("data", Bytes(40000, '\x55'));
  m.Put("float.wav", Riff(Chunk("fmt ", FmtBody(3, 1, 44100, 32)) + data));
  m.Put("alaw.wav", Riff(Chunk("fmt ", FmtBody(6, 1, 8000, 8)) + data));
  m.Put("adpcm.wav", Riff(Chunk("fmt ", FmtBody(0x11, 1, 22050, 4) + Le16(2) + Le16(505)) + data));
  m.Put("not_wave.wav", "RIFF" + Le32(4) + "AVI " + Chunk("fmt ", FmtBody(1, 1, 8000, 8)));
  m.Put("no_data.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8)) + Chunk("LIST", "abcd")));
  auto wave = [&](const char* name) {
    return "> Error Opening Wave - " + AudioDir(m.home) + "/" + name + "\n";
  };
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"fake.ogg", "> Error Opening Ogg\n"}, {"empty.ogg", "> Error Opening Ogg\n"},
      {"gone.ogg", "> Error Opening Ogg\n"}, {"gone.wav", wave("gone.wav")},
      {"float.wav", wave("float.wav")},      {"alaw.wav", wave("alaw.wav")},
      {"adpcm.wav", wave("adpcm.wav")},      {"not_wave.wav", wave("not_wave.wav")},
      {"no_data.wav", wave("no_data.wav")},
  };
  m.Put("song.wav", WavWithTail(40000));
  for (auto& c : cases) {
    // After a PCM piece as after an Ogg one: nothing of either is kept.
    ThisGame.PlayMusic(c.name[strlen(c.name) - 1] == 'v' ? "song.wav" : "tone.ogg");
    const std::string log = Logged([&] {
      ThisGame.PlayMusic(c.name);
      ThisGame.MusicHandler();
    });
    EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ": " << log;
    EXPECT_EQ(ASys.MusicPlaying, 0) << c.name;
    EXPECT_EQ(Queued(), 0) << c.name;
    EXPECT_EQ(MusicFile, nullptr) << c.name;
    EXPECT_EQ(OggFile, nullptr) << c.name;
    EXPECT_EQ(OpenFilesUnder(m.home.path()), 0) << c.name;
  }
}

// ------------------------------------------------------------------ damaged Ogg

// One Ogg page as it lies in a file.
struct OggPage {
  size_t at, size;
};

std::vector<OggPage> OggPages(const Bytes& file) {
  std::vector<OggPage> pages;
  for (size_t at = 0; at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0;) {
    const size_t segments = (unsigned char)file[at + 26];
    if (at + 27 + segments > file.size()) break;
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; i++) size += (unsigned char)file[at + 27 + i];
    pages.push_back({at, size});
    at += size;
  }
  return pages;
}

// Rewrites the checksum of the page at `at`, so that a change inside it reaches
// the decoder instead of being dropped as a damaged page.
void SealOggPage(Bytes& file, const OggPage& page) {
  for (int i = 0; i < 4; i++) file[page.at + 22 + i] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size && page.at + i < file.size(); i++) {
    crc ^= (uint32_t)(unsigned char)file[page.at + i] << 24;
    for (int bit = 0; bit < 8; bit++) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; i++) file[page.at + 22 + i] = (char)(crc >> (8 * i));
}

// The piece's comment header, on its second page: one comment, "title=Internet".
constexpr size_t kCommentCountAt = 27 + 1 + 30 + 27 + 18 + 7 + 4 + 52;

// Small damaged files of the kinds that once brought the game down: comment
// headers that claim more comments than they hold, whole or cut short.
std::vector<std::pair<const char*, Bytes>> DamagedOggs() {
  const Bytes piece = ReadAll(kInternet);
  const std::vector<OggPage> pages = OggPages(piece);
  std::vector<std::pair<const char*, Bytes>> files;

  Bytes claims = piece.substr(0, pages[2].at + pages[2].size);
  claims.replace(kCommentCountAt, 4, Le32(0x7FFFFFFF));
  SealOggPage(claims, pages[1]);
  files.push_back({"claims.ogg", claims});

  Bytes oneMore = claims;
  oneMore.replace(kCommentCountAt, 4, Le32(2));
  SealOggPage(oneMore, pages[1]);
  files.push_back({"onemore.ogg", oneMore});

  files.push_back({"cut.ogg", claims.substr(0, 300)});

  // 105 bytes: the identification page, then a page whose comment header
  // claims three comments and ends inside the length of the first.
  Bytes tiny = piece.substr(0, pages[1].at);
  const Bytes comment = "\x03vorbis" + Le32(0) + Le32(3) + Le32(40);
  const Bytes page = piece.substr(pages[1].at, 26) + '\x01' + (char)comment.size() + comment;
  tiny += page;
  SealOggPage(tiny, {pages[1].at, page.size()});
  files.push_back({"tiny.ogg", tiny});
  return files;
}

// Damage after the headers: a lost page (a hole) or a piece cut off mid-page.
TEST(MusicErrors, DamageInsideAnOggPieceNeitherEndsNorStallsIt) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  const Bytes piece = ReadAll(kInternet);
  const std::vector<OggPage> pages = OggPages(piece);
  ASSERT_GT(pages.size(), 10u);

  // The third page ends at frame 10,944 and the fourth is lost, so the second
  // block spans the hole; it still fills whole.
  Bytes holed = piece.substr(0, pages[3].at);
  holed += piece.substr(pages[4].at, pages[10].at - pages[4].at);
  m.Put("holed.ogg", holed);
  ThisGame.PlayMusic("holed.ogg", 0);
  for (int i = 0; i < 3; i++) ThisGame.MusicHandler();
  EXPECT_EQ(ASys.MusicPlaying, 2);
  for (int i = 0; i < kMusicBuffers; i++) EXPECT_EQ(BufferInt(MusicBuffer[i], AL_SIZE), 32768) << i;

  // Cut inside the fourth page: a short block, then the end, then the start.
  m.Put("cut.ogg", piece.substr(0, pages[3].at + pages[3].size / 2));
  ThisGame.PlayMusic("cut.ogg", 1);
  ThisGame.MusicHandler();
  const ALint rest = BufferInt(MusicBuffer[1], AL_SIZE);
  EXPECT_GT(rest, 0);
  EXPECT_LT(rest, 32768);
  ThisGame.MusicHandler();
  EXPECT_EQ(BufferInt(MusicBuffer[2], AL_SIZE), 0);
  ThisGame.MusicHandler();
  EXPECT_EQ(BufferInt(MusicBuffer[3], AL_SIZE), 32768);
  EXPECT_EQ(ov_pcm_tell(OggFile), 8192);  // from the first sample again
  EXPECT_EQ(ASys.MusicPlaying, 2);
}

// A link that the decoder reports as broken (found by fuzzing): decoding it
// again after seeking back made libvorbis divide by zero. The piece ends
// after what was decoded, even when it loops.
TEST(MusicErrors, AnOggPieceTheDecoderReportsBrokenEndsInsteadOfLooping) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("broken.ogg", ReadAll(TAVIK_SOURCE_DIR "/tests/fixtures/broken_link.ogg"));
  ThisGame.PlayMusic("broken.ogg", 1);
  for (int i = 0; i < 2 * kMusicBuffers; i++) ThisGame.MusicHandler();
  EXPECT_EQ(ASys.MusicPlaying, 0);
  // A sound piece plays afterwards as usual.
  ThisGame.PlayMusic("tone.ogg", 1);
  EXPECT_EQ(ASys.MusicPlaying, 2);
}

TEST(MusicErrors, DamagedOggHeadersAreRefusedWithoutHarm) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  const auto files = DamagedOggs();
  EXPECT_EQ(files.back().second.size(), 105u);
  for (auto& f : files) {
    m.Put(f.first, f.second);
    ThisGame.PlayMusic("tone.ogg");
    const std::string log = Logged([&] {
      ThisGame.PlayMusic(f.first);
      ThisGame.MusicHandler();
    });
    EXPECT_NE(log.find("> Error Opening Ogg\n"), std::string::npos) << f.first << ": " << log;
    EXPECT_EQ(ASys.MusicPlaying, 0) << f.first;
    EXPECT_EQ(Queued(), 0) << f.first;
    EXPECT_EQ(MusicFile, nullptr) << f.first;
    EXPECT_EQ(OggFile, nullptr) << f.first;
    EXPECT_EQ(OpenFilesUnder(m.home.path()), 0) << f.first;
  }
  // The same piece undamaged plays.
  m.Put("whole.ogg", ReadAll(kInternet));
  ThisGame.PlayMusic("whole.ogg");
  EXPECT_EQ(ASys.MusicPlaying, 2);
}

// OpenAL Soft's wave writer records what the device mixed.
TEST(MusicOutput, TheStreamedPieceReachesTheOutput) {
  if (RanInAFreshProcess()) return;  // OpenAL Soft reads its output once
  TempHome out;
  const std::string wav = RecordOutput(out.path());
  ASSERT_FALSE(wav.empty());
  MusicHome m;
  ThisGame.PlayMusic("tone.ogg");
  for (int i = 0; i < 100; i++) {
    ThisGame.MusicHandler();
    usleep(5000);
  }
  ASys.Close();
  EXPECT_GT(RecordingPeak(wav), 0.1);
}

// Pumps the music as the loop does until the piece has ended and its source
// has played what it was given.
void PlayOut() {
  for (int i = 0; i < 2000; i++) {
    ThisGame.MusicHandler();
    if (ASys.MusicPlaying == 0 && SourceInt(kMusic, AL_SOURCE_STATE) != AL_PLAYING) return;
    usleep(5000);
  }
  ADD_FAILURE() << "the music did not end";
}

std::string Runs(const std::vector<std::pair<double, double>>& runs) {
  std::string s;
  for (auto& r : runs) s += " [" + std::to_string(r.first) + ", " + std::to_string(r.second) + ")";
  return s;
}

// An 8-bit square wave around the midpoint.
Bytes Square8(int frames) {
  Bytes b;
  for (int i = 0; i < frames; i++) b += (char)((i / 6) % 2 ? 0xC0 : 0x40);
  return b;
}

// 0.2 s of silence, then 0.3 s of a square wave: anything of the header
// played would sound apart from the tone, before it; a piece cut short
// would give a shorter tone.
TEST(MusicOutput, AWavPiecePlaysItsSamplesOnlyAndAllOfThem) {
  if (RanInAFreshProcess()) return;  // OpenAL Soft reads its output once
  TempHome out;
  const std::string wav = RecordOutput(out.path());
  ASSERT_FALSE(wav.empty());
  MusicHome m;
  const Bytes list = Chunk("LIST", "INFOISFT" + Le32(5) + "Tavik") + '\0';  // odd: padded
  m.Put("deep.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + list +
                         Chunk("data", Bytes(2 * 8820, '\0') + Square16(13230, 1))));
  m.Put("light.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 11025, 8)) + list +
                          Chunk("data", Bytes(2205, '\x80') + Square8(3307))));  // under 16 KB
  for (const char* name : {"deep.wav", "light.wav"}) {
    ThisGame.PlayMusic(name, 0);
    PlayOut();
  }
  ASys.Close();
  const auto runs = SoundingRuns(ReadRecording(wav), 0.02f);
  ASSERT_EQ(runs.size(), 2u) << Runs(runs);
  for (auto& r : runs) EXPECT_NEAR(r.second - r.first, 0.3, 0.02) << Runs(runs);
}

// After a PCM piece, WAV files that cannot play sound of nothing: neither
// their bytes in the last piece's format nor the buffers it filled.
TEST(MusicOutput, AWavThatCannotPlayAfterAPcmPieceSoundsOfNothing) {
  if (RanInAFreshProcess()) return;  // OpenAL Soft reads its output once
  TempHome out;
  const std::string wav = RecordOutput(out.path());
  ASSERT_FALSE(wav.empty());
  MusicHome m;
  m.Put("tone.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) +
                         Chunk("data", Square16(13230, 1))));  // 0.3 s
  Bytes floats;
  for (float v : Sine(44100, 1, 0.5, 440, 0.9f)) {
    uint32_t raw;
    memcpy(&raw, &v, 4);
    floats += Le32(raw);
  }
  m.Put("float.wav", Riff(Chunk("fmt ", FmtBody(3, 1, 44100, 32)) + Chunk("data", floats)));
  m.Put("alaw.wav", Riff(Chunk("fmt ", FmtBody(6, 1, 8000, 8)) + Chunk("data", Bytes(4000, 'U'))));
  m.Put("deep.wav",  // 24-bit PCM: OpenAL has no such format
        Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 24)) + Chunk("data", Bytes(66150, 'U'))));
  for (const char* name : {"tone.wav", "float.wav", "alaw.wav", "deep.wav"}) {
    ThisGame.PlayMusic(name, 0);
    PlayOut();
  }
  ASys.Close();
  const auto runs = SoundingRuns(ReadRecording(wav), 0.02f);
  ASSERT_EQ(runs.size(), 1u) << Runs(runs);
  EXPECT_NEAR(runs[0].second - runs[0].first, 0.3, 0.02) << Runs(runs);
}

// A chained piece of three links, 440 Hz throughout: 44,100 Hz stereo, then
// 22,050 Hz stereo, then 44,100 Hz mono. Played in the first link's format,
// the later two would sound an octave up and last half as long.
TEST(MusicOutput, EachLinkOfAChainedOggPlaysInItsOwnFormat) {
  if (RanInAFreshProcess()) return;  // OpenAL Soft reads its output once
  TempHome out;
  const std::string wav = RecordOutput(out.path());
  ASSERT_FALSE(wav.empty());
  MusicHome m;
  const struct { int rate, channels; } links[] = {{44100, 2}, {22050, 2}, {44100, 1}};
  Bytes chain;
  for (int i = 0; i < 3; i++)
    chain += EncodeOgg(links[i].rate, links[i].channels,
                       Sine(links[i].rate, links[i].channels, 0.4, 440, 0.5f), 100 + i);
  m.Put("chain.ogg", chain);
  ThisGame.PlayMusic("chain.ogg", 1);
  // Every link in turn, then round to the first, until the second link
  // comes again.
  std::vector<std::pair<int, int>> formats;
  for (int i = 0; i < 1200 && formats.size() < 5; i++) {
    const std::pair<int, int> now{MusicBufferStats.rate, MusicBufferStats.channels};
    if (formats.empty() || formats.back() != now) formats.push_back(now);
    if (formats.size() < 5) {
      ThisGame.MusicHandler();
      usleep(5000);
    }
  }
  ThisGame.StopMusic();
  ASys.Close();
  const std::vector<std::pair<int, int>> expected = {
      {44100, 2}, {22050, 2}, {44100, 1}, {44100, 2}, {22050, 2}};
  EXPECT_EQ(formats, expected);
  const Recording r = ReadRecording(wav);
  EXPECT_NEAR(SoundingSeconds(r, 0.05f), 4 * 0.4, 0.08);
  const std::vector<double> cycles = CycleFrequencies(r, 0.05f);
  ASSERT_GT(cycles.size(), 500u);
  const size_t near440 =
      std::count_if(cycles.begin(), cycles.end(), [](double hz) { return hz > 418 && hz < 462; });
  EXPECT_GT(near440, cycles.size() * 95 / 100) << near440 << " of " << cycles.size();
}

}  // namespace
