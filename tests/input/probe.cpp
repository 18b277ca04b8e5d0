// probe.cpp — the input probe: a game that goes straight to playing and says,
// one console line each, every input event it reads in an update, through the
// public calls only, as a game would read them. The end-to-end input tests
// drive it with real X events and count its lines.
//
//   probe playing                              the play has begun: events count from here
//   probe key pressed|released <code> update <n>   a raw key (KeyPressed / KeyReleased)
//   probe fixed pressed|released <k> update <n>    a fixed button (PlayKeyPressed / ...Released)
//   probe action pressed|released <a> update <n>   an action (JoyPressed / JoyReleased)
//   probe mouse pressed|released <button> update <n>
//   probe wheel <x> <y>                        wheel steps of one update
//   probe text <utf8>                          what was typed in one update
//   probe clipboard set <text>                 C put kProbeClipboard on the clipboard
//   probe clipboard <text>                     V read the clipboard
#include <cstring>
#include <string>

#include "MyGame.h"

const GameIdentity kGameIdentity = {590, "Input Probe", "Every press counts"};

namespace {
// Non-ASCII on purpose: the clipboard carries UTF-8 both ways.
const char* const kProbeClipboard = "Tavik probe \xc3\xa9t\xc3\xa9 \xe2\x9c\x93";
int updates = 0;
std::string last;  // the last line, shown in the window
}  // namespace

static void Say(MyGame& g, const std::string& line) {
  g.Print(line.c_str());
  last = line;
}

static void Edges(MyGame& g, const char* what, int n, int pressed, int released) {
  if (pressed) Say(g, g.fstr("probe %s pressed %i update %i", what, n, updates));
  if (released) Say(g, g.fstr("probe %s released %i update %i", what, n, updates));
}

void MyGame::AddDefaultCredits() { AddCredits("Input Probe"); }

// Straight to playing once the loader is done: the title menu would take keys.
bool MyGame::GameLoaderStep(int at) {
  if (at == 1) ScreenMode = kModeStarting;
  return false;
}

void MyGame::FlushGame() {
  Paused = 0;
  GameEnded = 0;
  EndTimer = 0;
  std::memset(GameVars, 0, sizeof(GameVars));
}

void MyGame::LoadGame() {
  FlushGame();
  ScreenMode = kModePlaying;
  Print("probe playing");
}

void MyGame::DoGame() {
  updates++;
  for (int key = 0; key <= kKeyLast; key++)
    Edges(*this, "key", key, KeyPressed(key), KeyReleased(key));
  for (int k = 0; k < kButtons; k++)
    Edges(*this, "fixed", k, PlayKeyPressed(k), PlayKeyReleased(k));
  for (int a = 0; a < kActions; a++) Edges(*this, "action", a, JoyPressed(a), JoyReleased(a));
  for (int b : {kMouseLeft, kMouseRight, kMouseMiddle})
    Edges(*this, "mouse", b, MousePressed(b), MouseReleased(b));
  if (MouseWheelX() != 0 || MouseWheelY() != 0)
    Say(*this, fstr("probe wheel %g %g", MouseWheelX(), MouseWheelY()));
  const std::string typed = TypedText();
  if (!typed.empty()) Say(*this, "probe text " + typed);
  if (KeyPressed(kKeyC)) {
    SetClipboard(kProbeClipboard);
    Say(*this, std::string("probe clipboard set ") + kProbeClipboard);
  }
  if (KeyPressed(kKeyV)) Say(*this, "probe clipboard " + GetClipboard());

  // Something moves every update, so a look at the window shows the loop runs.
  CLS(0, 0, 40);
  ResetDraw();
  SetCol(90, 160, 255, 1);
  Rect((float)(updates % 800), 300, 16, 16);
  ResetDraw();
  Text(ScreenWidth / 2, 40, std::string(fstr("Input Probe - update %i", updates)), 1);
  Text(ScreenWidth / 2, 560, last, 1);
}

// F4 and the window's close button quit; nothing pauses the probe.
void MyGame::Ingame() {}

void MyGame::EndGame(int code) {
  GameEnded = code;
  EndCode = code;
}

int main(int argc, char** argv) { return ThisGame.Launch(argc > 0 ? argv[0] : "."); }
