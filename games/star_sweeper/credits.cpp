// credits.cpp — Star Sweeper's credits, which also say how to play.
#include "MyGame.h"

// Feeds a fixed text to AddCredits, one call per entry from top to bottom. The controls and
// difficulty notes are plain strings, tied to nothing that ReadControls or the game rules use, so
// a change there must be repeated here by hand.
void MyGame::AddDefaultCredits() {
  static const char* const lines[] = {
      "Star Sweeper",
      "",
      "Sweep the comets off the screen",
      "Small ones leave gems: catch them",
      "for a bigger multiplier and more guns",
      "-=-=-",
      "How to play",
      "",
      "Move: arrows, WASD, pad or left stick",
      "Fire: Z, Space, K, pad A",
      "Aim: mouse, right stick, B and N",
      "Nova: X, Ctrl, right mouse, pad B",
      "Brake: C, Alt, pad X",
      "Boost: V, Shift, pad Y",
      "Pause: Escape, pad Start or Back",
      "-=-=-",
      "Easy: slow comets, five ships",
      "Normal: hunters from wave three",
      "Hard: fast comets, hunters at once",
      "-=-=-",
      "Made with",
      "TavikFrame",
      "Framework",
      "",
      "Pictures, sounds and music",
      "made by code",
      "in the tools folder",
      "",
      "Music decoded by libvorbis",
      "Sound through OpenAL Soft",
      "Windows by GLFW",
      "-=-=-",
      "Thank you for playing!",
      "-=-=-",
  };
  // The array sets the loop's length, so no count needs updating; empty and repeated entries are
  // passed on too.
  for (const char* line : lines) AddCredits(line);
}
