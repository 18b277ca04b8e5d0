// Sound effects: the device at start-up and close, the WAV loader, the ring of
// 31 effect channels, the clamps of PlayWAV, and a device that cannot open.
#include <AL/alc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "audio_helpers.h"

using namespace audio_test;

namespace {

// Loads a WAV written into the test home into slot n (numbered file name).
void LoadWav(const TempHome& home, int n, const Bytes& bytes) {
  // Holds the longest name a valid slot gives: "/104.wav" is 8 characters and the terminator.
  char name[16];
  // At least two digits, as the numbered form of LoadSFX expects: slot 3 is read from /03.wav,
  // slot 104 from /104.wav.
  snprintf(name, sizeof(name), "/%02i.wav", n);
  WriteBytes(AudioDir(home) + name, bytes);
  // Loads from the disk, so the file must be written first. Loading a slot again under the same
  // number overwrites the file and then replaces the sound.
  ThisGame.LoadSFX(n);
}

// Restarts rather than calls StartPlatform, which does nothing while the window is open and would
// leave no start-up lines to read.
TEST(AudioDevice, StartUpEngagesSourcesAndListener) {
  std::string log = Logged([] { ASSERT_TRUE(RestartPlatform()); });
  EXPECT_NE(log.find("> OpenAL Audio Engaged!\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error with Audio Buffers"), std::string::npos);
  // Between the first small window and the game's window.
  EXPECT_LT(log.find("Opened Window"), log.find("OpenAL Audio Engaged!"));
  // find gives the first window line and rfind the last. With only one window opened both would be
  // the same position, and one of the two comparisons would fail.
  EXPECT_LT(log.find("OpenAL Audio Engaged!"), log.rfind("Opened Window"));
  for (int i = 0; i < kSources; i++) {
    EXPECT_TRUE(alIsSource(ALsource[i])) << i;
    // -1 marks a source with no effect slot assigned; the table is checked to its end, the music
    // source included.
    EXPECT_EQ(ALsourcebuffer[i], -1) << i;
  }
  for (int i = 0; i < kMusicBuffers; i++) EXPECT_TRUE(alIsBuffer(MusicBuffer[i])) << i;
  ALfloat p[3], o[6];
  alGetListenerfv(AL_POSITION, p);
  alGetListenerfv(AL_ORIENTATION, o);
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0, 0, 1}));
  // The first three numbers are where the listener faces (+z), the last three which way is up
  // (+y). That puts the listener's right hand at -x, which is why a pan of 1 ends up at x = -1 in
  // the clamp test below.
  EXPECT_EQ(std::vector<float>(o, o + 6), (std::vector<float>{0, 0, 1, 0, 1, 0}));
  // Channel 0 is where the ring starts, not the first one used: a play moves on by one and then
  // takes that channel, so the first sound gets channel 1.
  EXPECT_EQ(ALChannel, 0);
}

TEST(AudioDevice, CloseReleasesSlotsSourcesAndMusicThenTheWindow) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  LoadWav(home, 3, SimpleWav(400));
  // The highest slot LoadSFX accepts (105 is ignored), so that the release is checked at the end
  // of the table as well as in the middle.
  LoadWav(home, 104, SimpleWav(400));
  // Looped, so the source is still playing when the device is closed under it.
  ThisGame.PlaySFX(3, 1.0f, 1.0f, 0.0f, 1);
  std::filesystem::copy_file(TAVIK_SOURCE_DIR "/tests/fixtures/tone.ogg",
                             AudioDir(home) + "/tone.ogg");
  ThisGame.PlayMusic("tone.ogg");
  // Only the music is streamed and keeps its file open; the two WAV files were read whole and
  // closed. The count must be 1 here for the 0 after the close to mean anything.
  ASSERT_EQ(OpenFilesUnder(home.path()), 1);
  // The test ends with the platform closed; the state guard starts it again for the next one.
  std::string log = Logged([] { ASys.Close(); });
  EXPECT_LT(log.find("> Closing OpenAL Audio\n"), log.find("> Closing OpenGL Window\n")) << log;
  EXPECT_EQ(ALbufferActive[3], 0);
  EXPECT_EQ(ALbufferActive[104], 0);
  EXPECT_EQ(OpenFilesUnder(home.path()), 0);
  EXPECT_EQ(OggFile, nullptr);
  EXPECT_EQ(ASys.MusicPlaying, 0);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  // Everything after the close is silent and harmless.
  const std::string after = Logged([&] {
    ThisGame.LoadSFX(3);
    ThisGame.PlaySFX(3, 1.0f);
    ThisGame.PlayMusic("tone.ogg");
    ThisGame.MusicHandler();
    ThisGame.StopMusic();
  });
  EXPECT_NE(after.find("> Load SFX   : 3\n"), std::string::npos);
  EXPECT_EQ(after.find("Error"), std::string::npos) << after;
  // Still the channel of the one play before the close: a play without a device does not move the
  // ring.
  EXPECT_EQ(ALChannel, 1);
}

// ALSOFT_DRIVERS naming no real output makes the device fail to open.
TEST(AudioDevice, WithoutADeviceSoundIsSilentButFilesAreStillRead) {
  if (RanInAFreshProcess()) return;  // OpenAL Soft reads the variable once
  // Must be set before the platform starts. In the fresh process nothing has been started yet, so
  // the restart below is the first time OpenAL Soft reads it.
  setenv("ALSOFT_DRIVERS", "no-such-output", 1);
  std::string log = Logged([] { ASSERT_TRUE(RestartPlatform()); });
  EXPECT_NE(log.find("> Audio Device Error\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("OpenAL Audio Engaged!"), std::string::npos);
  ASSERT_EQ(ALdev, nullptr);
  TempHome home;
  WriteBytes(AudioDir(home) + "/07.wav", SimpleWav(400));
  WriteBytes(AudioDir(home) + "/song.wav", SimpleWav(40000));
  // Recorded anew, so that the device error of the start-up is not among the errors counted below.
  log = Logged([] {
    ThisGame.LoadSFX(7);
    ThisGame.LoadSFX(8, "missing");
    ThisGame.PlaySFX(7, 1.0f, 1.0f, 0.5f, 1);
    ThisGame.PlayMusic("song.wav");
    ThisGame.MusicPitch(2);
    ThisGame.MusicHandler();
    ThisGame.StopMusic();
    ThisGame.StopMusic();
    ASys.Close();
  });
  EXPECT_NE(log.find("> Error Opening Wave\n"), std::string::npos) << log;  // the missing one
  // The search goes on one character past the start of the first error, so it finds any second
  // one. The missing file is the only error allowed: plays, music calls and the close must not
  // complain about the absent device.
  EXPECT_EQ(log.find("Error", log.find("Error Opening Wave") + 1), std::string::npos) << log;
  EXPECT_NE(log.find("> Closing OpenAL Audio\n"), std::string::npos);
  EXPECT_EQ(ALbufferActive[7], 0);  // no device, no buffer to own
  EXPECT_EQ(ALChannel, 0);
  EXPECT_EQ(ASys.MusicPlaying, 0);
  EXPECT_EQ(MusicFile, nullptr);
}

// The device closed for a moment and opened again afterwards.
struct ClosedDevice {
  // Closes the sound only; the window and the rest of the platform stay up.
  ClosedDevice() { ASys.AudioClose(); }
  // Runs at the end of the scope even when an ASSERT leaves the test early, so the device is open
  // again before the temporary home is removed.
  ~ClosedDevice() { ASys.AudioInit(); }
};

TEST(AudioDevice, WithTheDeviceClosedFilesAreStillOpenedReadAndReported) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  WriteBytes(AudioDir(home) + "/07.wav", SimpleWav(400));
  WriteBytes(AudioDir(home) + "/fake.ogg", "not an Ogg Vorbis stream");
  std::filesystem::copy_file(TAVIK_SOURCE_DIR "/tests/fixtures/tone.ogg",
                             AudioDir(home) + "/tone.ogg");
  {
    ClosedDevice closed;
    ASSERT_EQ(ALctx, nullptr);
    const struct {
      std::function<void()> call;
      std::string line;  // the line it must log
      // 0 when no music is running, 2 while an Ogg file is being streamed.
      int playing;       // MusicPlaying afterwards
    } cases[] = {
        {[] { ThisGame.LoadSFX(8); }, "> Error Opening Wave\n", 0},
        {[] { ThisGame.LoadSFX(9, "gone.WAV"); }, "> Error Opening Wave\n", 0},
        {[] { ThisGame.LoadSFX(7); }, ">      Load 400 bytes\n", 0},
        {[] { ThisGame.PlayMusic("gone.wav"); },
         "> Error Opening Wave - " + AudioDir(home) + "/gone.wav\n", 0},
        {[] { ThisGame.PlayMusic("gone.ogg"); }, "> Error Opening Ogg\n", 0},
        {[] { ThisGame.PlayMusic("fake.ogg"); }, "> Error Opening Ogg\n", 0},
        {[] { ThisGame.PlayMusic("tone.ogg"); }, "", 2},
    };
    for (auto& c : cases) {
      // Outside the recording, so that music left by the case before neither adds to this case's
      // log nor shows up in its MusicPlaying.
      ThisGame.StopMusic();
      const std::string log = Logged(c.call);
      EXPECT_NE(log.find(c.line), std::string::npos) << c.line << " in: " << log;
      // Searching for an empty text succeeds in any log, so the check above proves nothing for a
      // case without a line; this one makes it prove silence.
      if (c.line.empty()) {
        EXPECT_EQ(log, "");
      }
      EXPECT_EQ(ASys.MusicPlaying, c.playing) << c.line;
    }
    // Relies on the tone being the last case: the loop stops music before each case, not after it.
    EXPECT_NE(MusicFile, nullptr);  // the tone is being read, only not heard
    ThisGame.MusicHandler();
    ThisGame.StopMusic();
    // StopMusic must close the stream's file even though no source ever played it.
    EXPECT_EQ(OpenFilesUnder(home.path()), 0);
    EXPECT_EQ(ALbufferActive[7], 0);
  }
  // Opened again, the device plays as before.
  ASSERT_NE(ALctx, nullptr);
  // Loaded again because the load made while the device was closed read the file but left the slot
  // without a buffer.
  ThisGame.LoadSFX(7);
  ThisGame.PlaySFX(7, 1.0f);
  EXPECT_EQ(SourceInt(ALChannel, AL_SOURCE_STATE), AL_PLAYING);
  ThisGame.PlayMusic("tone.ogg");
  // Source 31 is the music's own, outside the ring of effect channels.
  EXPECT_EQ(SourceInt(31, AL_BUFFERS_QUEUED), 1);
}

// ------------------------------------------------------------------ WAV loader
struct WavCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Bytes file;
  int loaded;  // bytes that reach the buffer; -1 when nothing is loaded
  // Compared only when something is loaded; the rejected files leave them at 0.
  int bits, channels;
  // Given without the leading "> " and the newline, which the test adds so that a whole line end
  // has to match.
  const char* logs;  // a line the load must print, or ""
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

Bytes Mono16(int bytes) {
  return Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + Chunk("data", Bytes(bytes, '\x10'));
}

// Called while the tests are being registered, before the platform is started, so it may only
// build bytes.
std::vector<WavCase> WavCases() {
  // Chunk adds no pad byte of its own. The cases that want a padded odd-sized chunk append '\0'
  // themselves, and the ones that test its absence leave it out.
  const Bytes fmt = Chunk("fmt ", FmtBody(1, 1, 44100, 16));
  const Bytes data = Bytes(1000, '\x10');
  // 1044 bytes: 12 of RIFF header, 24 of fmt chunk, 8 of data header, then the samples. The cut
  // cases count from this: 30 ends inside the fmt body, 36 + 6 leaves six of the data header's
  // eight bytes, 44 + 600 leaves 600 bytes of sound.
  const Bytes good = Riff(Mono16(1000));
  // The fmt chunk has to come first, while other chunks may stand between it and the data. With
  // two data chunks both are loaded in turn: the first, 501 bytes of 16-bit mono, is trimmed to
  // 500, and then the second replaces it with 1000.
  return {
      {"plain", good, 1000, 16, 1, "     Load 1000 bytes"},
      {"list_between_fmt_and_data", Riff(fmt + Chunk("LIST", Bytes(26, 'x')) + Chunk("data", data)),
       1000, 16, 1, ""},
      {"list_before_fmt", Riff(Chunk("LIST", Bytes(26, 'x')) + fmt + Chunk("data", data)), -1, 0, 0,
       ""},
      // RIFF pads an odd-sized chunk to an even size; a writer that leaves
      // the pad out is read as meant too.
      {"odd_chunk_padded", Riff(fmt + Chunk("junk", Bytes(3, 'x')) + '\0' + Chunk("data", data)),
       1000, 16, 1, "     Load 1000 bytes"},
      {"odd_chunk_without_its_pad", Riff(fmt + Chunk("junk", Bytes(3, 'x')) + Chunk("data", data)),
       1000, 16, 1, ""},
      {"odd_fmt_padded",
       Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16) + "x") + '\0' + Chunk("data", data)), 1000, 16,
       1, ""},
      {"two_data_chunks_the_last_stays",
       Riff(fmt + Chunk("data", Bytes(501, 'x')) + '\0' + Chunk("data", data)), 1000, 16, 1,
       "     Load 500 bytes"},
      {"long_fmt_is_skipped",
       Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16) + Le16(0)) + Chunk("data", data)), 1000, 16, 1,
       ""},
      {"stereo_8_bit", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 8)) + Chunk("data", data)), 1000, 8,
       2, ""},
      {"float_format_tag", Riff(Chunk("fmt ", FmtBody(3, 1, 44100, 32)) + Chunk("data", data)), -1,
       0, 0, ""},
      {"not_riff", "RIFX" + good.substr(4), -1, 0, 0, ""},
      {"not_wave", good.substr(0, 8) + "AVI " + good.substr(12), -1, 0, 0, ""},
      {"bits_24_gives_format_0",
       Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 24)) + Chunk("data", Bytes(999, 'x'))), -1, 0, 0,
       "Post Error 40962"},
      {"header_cut_short", good.substr(0, 30), -1, 0, 0, ""},
      {"chunk_header_cut_short", good.substr(0, 36 + 6), -1, 0, 0, ""},
      // Sizes that claim more than the file holds load what is really there.
      {"data_cut_short", good.substr(0, 44 + 600), 600, 16, 1, "     Load 600 bytes"},
      {"data_claims_a_megabyte", Riff(fmt + "data" + Le32(1000000) + data), 1000, 16, 1, ""},
      {"data_claims_4_gigabytes", Riff(fmt + "data" + Le32(0xFFFFFFFFu) + data), 1000, 16, 1, ""},
      {"list_claims_past_the_end", Riff(fmt + "LIST" + Le32(0x7FFFFFF0u) + Chunk("data", data)), -1,
       0, 0, ""},
      // Whole sample frames only: 1003 bytes of 16-bit stereo keep 1000.
      {"partial_frame_trimmed",
       Riff(Chunk("fmt ", FmtBody(1, 2, 44100, 16)) + Chunk("data", Bytes(1003, 'x'))), 1000, 16, 2,
       "     Load 1000 bytes"},
      {"partial_frame_before_next_chunk",
       Riff(Chunk("fmt ", FmtBody(1, 2, 44100, 16)) + Chunk("data", Bytes(1002, 'x')) +
            Chunk("LIST", Bytes(4, 'x'))),
       1000, 16, 2, ""},
  };
}

// Each case runs as a test of its own, with its own home folder and the state guard's clean-up
// after it.
class WavLoad : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavLoad, LoadsOnlyWhatTheHeaderAllows) {
  const WavCase& c = GetParam();
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  const std::string log = Logged([&] { LoadWav(home, 12, c.file); });
  EXPECT_EQ(ALbufferActive[12], 1);  // a slot owns a buffer, empty or not
  // The guard reopens the sound device after a test that filled a slot, so this size cannot be
  // left over from the case before; 0 means no samples were accepted.
  const ALint size = BufferInt(ALbuffer[12], AL_SIZE);
  if (c.loaded < 0) {
    EXPECT_EQ(size, 0);
    if (std::string(c.logs).find("Post Error") == std::string::npos) {
      EXPECT_EQ(log.find("Load "), log.find("Load SFX")) << log;
    }
  } else {
    EXPECT_EQ(size, c.loaded);
    EXPECT_EQ(BufferInt(ALbuffer[12], AL_BITS), c.bits);
    EXPECT_EQ(BufferInt(ALbuffer[12], AL_CHANNELS), c.channels);
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  }
  if (*c.logs) {
    EXPECT_NE(log.find(std::string("> ") + c.logs + "\n"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, WavLoad, ::testing::ValuesIn(WavCases()),
                         [](const ::testing::TestParamInfo<WavCase>& i) {
                           // Names each test after its case; by default they would only be
                           // numbered.
                           return std::string(i.param.name);
                         });

TEST(WavLoadErrors, MissingFileLeavesAnEmptySlotThatPlaysSilence) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  const std::string log = Logged([] { ThisGame.LoadSFX(5); });
  EXPECT_NE(log.find("> Load SFX   : 5\n"), std::string::npos);
  EXPECT_NE(log.find("> Error Opening Wave\n"), std::string::npos);
  // With a device open the slot gets its buffer even if the file is missing, unlike a load without
  // a device, which leaves this at 0.
  EXPECT_EQ(ALbufferActive[5], 1);
  EXPECT_EQ(BufferInt(ALbuffer[5], AL_SIZE), 0);
}

struct NameCase {
  const char* given;
  const char* file;  // written under the audio folder
  bool loads;
};

TEST(WavLoadErrors, NamedFilesGetSlashesAndTheExtensionOnlyWhenMissing) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  // A backslash becomes a slash and a missing extension is added, so "sub\ding" opens
  // sub/ding.wav. "ding.wAv" is taken to have no extension and is looked for as ding.wAv.wav,
  // which does not exist.
  const NameCase cases[] = {
      {"ding", "ding.wav", true},      {"sub\\ding", "sub/ding.wav", true},
      {"ding.WAV", "ding.WAV", true},  {"ding.Wav", "ding.Wav", true},
      {"ding.wAv", "ding.wAv", false},  // not one of the three spellings: ".wav" is added
  };
  for (const NameCase& c : cases) {
    WriteBytes(AudioDir(home) + "/" + c.file, SimpleWav(200));
    const std::string log = Logged([&] { ThisGame.LoadSFX(20, c.given); });
    EXPECT_NE(log.find(std::string("> Load Wave ") + c.given + " to 20\n"), std::string::npos)
        << log;
    // Slot 20 is used for every case, so the 0 of the last one also shows that a failed load drops
    // the sound that was there.
    EXPECT_EQ(BufferInt(ALbuffer[20], AL_SIZE), c.loads ? 200 : 0) << c.given;
  }
}

TEST(WavLoadErrors, SoundNumbersOutsideTheSlotsAreIgnored) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  // A good file, so that the slot number is the only reason left for nothing being loaded.
  WriteBytes(AudioDir(home) + "/ding.wav", SimpleWav(200));
  const std::string path = AudioDir(home) + "/ding.wav";
  const std::string log = Logged([&] {
    ThisGame.LoadSFX(-1);
    ThisGame.LoadSFX(105);
    ThisGame.LoadSFX(105, "ding");
    ThisGame.PlaySFX(-1, 1.0f);
    ThisGame.PlaySFX(105, 1.0f, 1.0f, 0.0f, 1);
    // These go straight to the platform's functions, which must check the range themselves and not
    // lean on the game's calls above.
    ASys.GetWAV(-3, path.c_str());
    ASys.GetWAV(kSoundSlots, path.c_str());
    ASys.PlayWAV(kSoundSlots, 1, 1, 0, 0);
    ASys.PlayWAV(INT32_MIN, 1, 1, 0, 0);
    ThisGame.PlaySFX(40, 1.0f);  // a slot that was never loaded
  });
  EXPECT_EQ(log, "");
  // An ignored play must not use up a channel, or it would cut off the oldest sound for nothing.
  // This holds for slot 40 too, which is in range but empty.
  EXPECT_EQ(ALChannel, 0);
}

// ------------------------------------------------------------------ channels
TEST(EffectChannels, FirstSoundTakesChannelOneAndThe32ndCutsOffTheOldest) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  LoadWav(home, 1, SimpleWav(44100));
  LoadWav(home, 2, SimpleWav(44100));
  LoadWav(home, 3, SimpleWav(44100));
  ThisGame.SFXVol = 1;
  // Looped, so that channel 1 goes on playing until another sound takes it over.
  ThisGame.PlaySFX(1, 1.0f, 1.0f, 0.0f, 1);
  EXPECT_EQ(ALChannel, 1);
  EXPECT_EQ(SourceInt(1, AL_SOURCE_STATE), AL_PLAYING);
  for (int i = 0; i < 30; i++) ThisGame.PlaySFX(2, 1.0f);
  EXPECT_EQ(ALChannel, 0);  // 2..30, then 0: 31 effects sound together
  EXPECT_EQ(SourceInt(1, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(1, AL_BUFFER), (ALint)ALbuffer[1]);
  ThisGame.PlaySFX(3, 1.0f);
  EXPECT_EQ(ALChannel, 1);
  // The table holds the slot each channel plays, here slot 3 in place of slot 1. It is what a
  // reload goes by to find the channels to free.
  EXPECT_EQ(ALsourcebuffer[1], 3);
  EXPECT_EQ(SourceInt(1, AL_BUFFER), (ALint)ALbuffer[3]);
  // A source keeps its settings from one sound to the next, so each play has to set the loop flag,
  // not only turn it on.
  EXPECT_EQ(SourceInt(1, AL_LOOPING), AL_FALSE);
  EXPECT_EQ(ALsourcebuffer[0], 2);
  EXPECT_EQ(ALsourcebuffer[31], -1);  // the music source is never an effect channel
}

struct ClampCase {
  // What the game passes in; the fields named want are what OpenAL must report for the source
  // afterwards.
  float sfxVol, pitch, volume, pan;
  int loop;
  float wantPitch, wantGain, wantX;
  ALint wantLoop;
};

TEST(EffectChannels, PitchGainPanAndLoopAreClampedOntoTheSource) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  // Long enough (2 s even at the highest pitch) to be still playing when a
  // busy machine gets round to checking it.
  LoadWav(home, 9, SimpleWav(44100 * 2 * 32));
  // Pitch is held to 0.25..16 and pan to -1..1, then the pan's sign is turned for x: -7 becomes -1
  // and gives x = 1. Gain is volume times SFXVol, limited after the product: 0.3 * 3 stays 0.9, 1
  // * 3 becomes 1, and 0.5 * -2 becomes 0.
  const ClampCase cases[] = {
      {1.0f, 20.0f, 1.0f, 0.0f, 0, 16.0f, 1.0f, 0.0f, AL_FALSE},
      {1.0f, 0.1f, 1.0f, 0.0f, 0, 0.25f, 1.0f, 0.0f, AL_FALSE},
      {1.0f, 1.0f, 3.0f, 0.0f, 0, 1.0f, 1.0f, 0.0f, AL_FALSE},
      {0.3f, 1.0f, 3.0f, 0.0f, 0, 1.0f, 0.9f, 0.0f, AL_FALSE},
      {0.5f, 1.5f, -2.0f, 0.0f, 0, 1.5f, 0.0f, 0.0f, AL_FALSE},
      {1.0f, 1.0f, 1.0f, 1.0f, 1, 1.0f, 1.0f, -1.0f, AL_TRUE},  // right of the listener
      {1.0f, 1.0f, 1.0f, -0.5f, 0, 1.0f, 1.0f, 0.5f, AL_FALSE},
      {1.0f, 1.0f, 1.0f, -7.0f, 2, 1.0f, 1.0f, 1.0f, AL_FALSE},  // only 1 loops
  };
  for (const ClampCase& c : cases) {
    ThisGame.SFXVol = c.sfxVol;
    ThisGame.PlaySFX(9, c.pitch, c.volume, c.pan, c.loop);
    // Read after the play, which moves the ring on before it picks its source.
    const int ch = ALChannel;
    SCOPED_TRACE(testing::Message()
                 << "pitch " << c.pitch << " volume " << c.volume << " pan " << c.pan);
    EXPECT_FLOAT_EQ(SourceFloat(ch, AL_PITCH), c.wantPitch);
    // 0.3 * 3 is not exactly 0.9 in floating point, hence the small tolerance.
    EXPECT_NEAR(SourceFloat(ch, AL_GAIN), c.wantGain, 1e-6);
    EXPECT_FLOAT_EQ(SourceX(ch), c.wantX);
    EXPECT_EQ(SourceInt(ch, AL_LOOPING), c.wantLoop);
    EXPECT_EQ(SourceInt(ch, AL_SOURCE_STATE), AL_PLAYING);
  }
  // The short forms fill in full volume, the centre and no loop.
  ThisGame.SFXVol = 0.4f;
  ThisGame.PlaySFX(9, 2.0f);
  EXPECT_FLOAT_EQ(SourceFloat(ALChannel, AL_PITCH), 2.0f);
  EXPECT_FLOAT_EQ(SourceFloat(ALChannel, AL_GAIN), 0.4f);
  EXPECT_FLOAT_EQ(SourceX(ALChannel), 0.0f);
  EXPECT_EQ(SourceInt(ALChannel, AL_LOOPING), AL_FALSE);
  ThisGame.PlaySFX(9, 2.0f, 0.5f);
  // 0.5 of volume times 0.4 of SFXVol.
  EXPECT_FLOAT_EQ(SourceFloat(ALChannel, AL_GAIN), 0.2f);
}

TEST(EffectChannels, TheShortestFormPicksAPitchFrom08To12) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  LoadWav(home, 9, SimpleWav(400));
  ThisGame.SFXVol = 1;
  float lo = 99, hi = -99;
  // The 300 plays go round the 31 channels more than nine times. The sounds may be cut off or over
  // by then, since a source keeps its pitch after it stops.
  for (int i = 0; i < 300; i++) {
    ThisGame.PlaySFX(9);
    const float p = SourceFloat(ALChannel, AL_PITCH);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
    EXPECT_FLOAT_EQ(SourceFloat(ALChannel, AL_GAIN), 1.0f);
  }
  EXPECT_GE(lo, 0.8f);
  EXPECT_LE(hi, 1.2f);
  // Half the width of the range, which 300 random picks pass with ease.
  EXPECT_GT(hi - lo, 0.2f);  // spread over the range, not one fixed pitch
}

TEST(EffectChannels, ReloadingAPlayingSlotFreesEveryChannelThatPlaysIt) {
  ASSERT_TRUE(StartPlatform());
  TempHome home;
  LoadWav(home, 6, SimpleWav(44100));
  LoadWav(home, 7, SimpleWav(44100));
  ThisGame.SFXVol = 1;
  ThisGame.PlaySFX(6, 1.0f, 1.0f, 0.0f, 1);  // channel 1
  ThisGame.PlaySFX(7, 1.0f, 1.0f, 0.0f, 1);  // channel 2
  ThisGame.PlaySFX(6, 1.0f, 1.0f, 0.0f, 1);  // channel 3
  ThisGame.PlaySFX(6, 1.0f, 1.0f, 0.0f, 1);  // channel 4
  // OpenAL does not let a buffer be refilled while a source holds it, so the loader has to stop
  // and detach each channel playing slot 6 first.
  const std::string log = Logged([&] { LoadWav(home, 6, SimpleWav(800)); });
  // The number logged is the channel's, not the slot's.
  EXPECT_NE(log.find("> Freeing Buffer 1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("> Freeing Buffer 3\n"), std::string::npos);
  EXPECT_NE(log.find("> Freeing Buffer 4\n"), std::string::npos);
  EXPECT_EQ(log.find("Freeing Buffer 2"), std::string::npos);
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  for (int ch : {1, 3, 4}) {
    EXPECT_EQ(ALsourcebuffer[ch], -1);
    EXPECT_NE(SourceInt(ch, AL_SOURCE_STATE), AL_PLAYING);
    // 0 means no buffer is attached to the source.
    EXPECT_EQ(SourceInt(ch, AL_BUFFER), 0);
  }
  EXPECT_EQ(SourceInt(2, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(BufferInt(ALbuffer[6], AL_SIZE), 800);
  ThisGame.PlaySFX(6, 1.0f);
  // The freed channels are not taken first: the ring goes on from 4 to 5.
  EXPECT_EQ(ALChannel, 5);
  EXPECT_EQ(SourceInt(5, AL_SOURCE_STATE), AL_PLAYING);
}

// OpenAL Soft's wave writer records what the device mixed: here a sound whose
// samples follow a padded odd-sized chunk plays whole, as long as it is.
TEST(EffectOutput, APlayedSoundReachesTheOutputWhole) {
  if (RanInAFreshProcess()) return;  // OpenAL Soft reads its output once
  TempHome home;
  // Comes before any sound is loaded or played, as the output can be chosen only once in a
  // process.
  const std::string wav = RecordOutput(home.path());
  ASSERT_FALSE(wav.empty());
  // The 13-byte chunk is followed by its pad byte. A loader that did not step over it would read
  // the data header one byte off. The sound is 13230 samples at 44100 a second.
  LoadWav(home, 10,
          Riff(Chunk("fmt ", FmtBody(1, 1, 44100, 16)) + Chunk("LIST", Bytes(13, 'x')) + '\0' +
               Chunk("data", Square16(13230, 1))));  // 0.3 s
  ThisGame.SFXVol = 1;
  ThisGame.PlaySFX(10, 1.0f);
  // Waits for the sound to end, at most 400 * 5 ms = 2 s, so a source that never stops cannot hang
  // the suite.
  for (int i = 0; i < 400 && SourceInt(ALChannel, AL_SOURCE_STATE) == AL_PLAYING; i++) usleep(5000);
  ASys.Close();  // the writer completes the file when the device closes
  const Recording r = ReadRecording(wav);
  const auto runs = SoundingRuns(r, 0.02f);
  // A gap in the sound would split it into two runs. Fatal, because the next check reads the first
  // run.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].second - runs[0].first, 0.3, 0.02);
  EXPECT_GT(RecordingPeak(wav), 0.2);
}

}  // namespace
