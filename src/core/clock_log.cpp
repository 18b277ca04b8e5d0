// clock_log.cpp — framework start and stop, the millisecond clock and the log names.
//
// Owns: the TavikCore constructor, Begin, Terminate, Mills, StartTick, Rest,
// the four log names, FlipFullscreen, WindowOpen and WindowIcon. Leans on:
// ASys (SysInit, Close, Debuglog, the window and its icon), SeedRnd and the
// data-path rules.
#include <cstring>

#include "TavikCore.h"
#include "data_path.h"
#include "platform_state.h"
#include "recording.h"

TavikCore::TavikCore() { std::memset(Tempstr, 0, sizeof(Tempstr)); }

void TavikCore::Begin(int gameNumber, std::string title) {
  LogWrite("\n-=-=-=-=-=-=-=-=-\nTavikFrame - v0.95\n");
  GameStartTime = ClockNowMs();
  Active = 1;
  GameNum = gameNumber;
  MixJoy = 1;
  DebugToggle = 0;
  DebugMode = 1;
  snprintf(GameTitle, sizeof(GameTitle), "%s", title.c_str());
  ASys.SysInit(title.c_str());
  SeedRnd();
}

void TavikCore::Terminate() {
  ASys.Close();
  int s = Mills() / 1000;
  LogWriteF("Runtime : %d:%02d\nFarewell happy gamer\n-=-=-=-=-=-=-=-=-\n\n", s / 60, s % 60);
}

int TavikCore::Mills() { return ClockNowMs() - GameStartTime; }
int TavikCore::StartTick() { return GameStartTime; }
void TavikCore::Rest(int ms) {
  if (ms > 0) SleepMs(ms);
}

int TavikCore::Print(const char* text) {
  ASys.Debuglog(text);
  return 1;
}
int TavikCore::Debuglog(const char* text) { return Print(text); }
int TavikCore::DebugLog(const char* text) { return Print(text); }
int TavikCore::Debug(const char* text) { return Print(text); }

// A replay keeps its window: the recorded window sizes come with the tape.
void TavikCore::FlipFullscreen() {
  if (Tape.mode != kTapeReplaying) ASys.FlipFull();
}

// A replay plays the recording's window, which was open (a run without one
// ends before its first update), whether or not the replay has one.
int TavikCore::WindowOpen() { return window != nullptr || Tape.mode == kTapeReplaying ? 1 : 0; }

int TavikCore::WindowIcon(std::string name) {
  return ASys.SetWindowIcon_Sys(
      DataPath(DataRoot(*this), GameNum, kPictureFolder, name, ".png").c_str());
}
