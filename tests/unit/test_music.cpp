// Music streaming: choosing the format by extension, the four-buffer queue for
// WAV and Ogg, looping and the end of a piece, the setters, stopping, and the
// release of each piece's file and decoder.
#include <unistd.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "audio_helpers.h"

using namespace audio_test;

namespace {

constexpr int kMusic = 31;
const char* const kTone = TAVIK_SOURCE_DIR "/tests/fixtures/tone.ogg";  // mono, 22,050 Hz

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

TEST(MusicStream, ANonLoopingWavQueuesOnlyWholeBlocks) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("song.wav", WavWithTail(40000));
  ThisGame.PlayMusic("song.wav", 0);
  EXPECT_EQ(ASys.MusicPlaying, 1);
  EXPECT_EQ(MusicFileBegin, 36);  // right after the format chunk
  EXPECT_EQ(MusicBufferStats.format, AL_FORMAT_STEREO16);
  EXPECT_EQ(MusicBufferStats.rate, 44100);
  EXPECT_EQ(ASys.MusicBufferTick, -2);
  ThisGame.MusicHandler();  // the second block
  ThisGame.MusicHandler();  // 7,232 bytes: not a whole block, and the end
  EXPECT_EQ(ASys.MusicPlaying, 0);
  EXPECT_EQ(Queued(), 2);
  EXPECT_EQ(BufferInt(MusicBuffer[0], AL_SIZE), 16384);
  EXPECT_EQ(BufferInt(MusicBuffer[1], AL_SIZE), 16384);
  EXPECT_EQ(ASys.MusicBufferTo, 2);
  ThisGame.MusicHandler();  // nothing more once the piece has ended
  EXPECT_EQ(Queued(), 2);
}

TEST(MusicStream, ALoopingWavReturnsToTheStartOfItsSamples) {
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  m.Put("song.wav", WavWithTail(40000));
  ThisGame.PlayMusic("song.wav", 1);
  ThisGame.MusicHandler();
  ThisGame.MusicHandler();  // the end: back to the start
  EXPECT_EQ(ASys.MusicPlaying, 1);
  EXPECT_EQ(ftell(MusicFile), 36);
  ThisGame.MusicHandler();
  EXPECT_EQ(Queued(), 3);
  EXPECT_EQ(ftell(MusicFile), 36 + 16384);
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
  EXPECT_EQ(first, 2 * stb_vorbis_get_sample_offset((stb_vorbis*)OggFile));
  ThisGame.MusicHandler();  // decodes nothing: back to the first sample
  EXPECT_EQ(ASys.MusicPlaying, 2);
  EXPECT_EQ(BufferInt(MusicBuffer[1], AL_SIZE), 0);
  ThisGame.MusicHandler();
  EXPECT_EQ(BufferInt(MusicBuffer[2], AL_SIZE), first);
  EXPECT_EQ(first, 2 * stb_vorbis_get_sample_offset((stb_vorbis*)OggFile));
  EXPECT_EQ(Queued(), 3);

  ThisGame.PlayMusic("tone.ogg", 0);
  ThisGame.MusicHandler();
  EXPECT_EQ(ASys.MusicPlaying, 0);  // a single pass ends instead
  EXPECT_EQ(Queued(), 2);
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
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"fake.ogg", "> Error Opening Ogg\n"},
      {"empty.ogg", "> Error Opening Ogg\n"},
      {"gone.ogg", "> Error Opening Ogg\n"},
      {"gone.wav", "> Error Opening Wave - " + AudioDir(m.home) + "/gone.wav\n"},
  };
  for (auto& c : cases) {
    ThisGame.PlayMusic("tone.ogg");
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

// OpenAL Soft's wave writer records what the device mixed.
TEST(MusicOutput, TheStreamedPieceReachesTheOutput) {
  TempHome out;
  const std::string wav = out.file("out.wav");
  RecordTo(out.path(), wav);
  ASSERT_TRUE(StartPlatform());
  MusicHome m;
  ThisGame.PlayMusic("tone.ogg");
  for (int i = 0; i < 100; i++) {
    ThisGame.MusicHandler();
    usleep(5000);
  }
  ASys.Close();
  EXPECT_GT(RecordingPeak(wav), 0.1);
}

}  // namespace
