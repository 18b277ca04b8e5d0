// credits.cpp — Star Sweeper's credits, which also say how to play. They are
// a text file of the game's data (data/credits.txt), read line by line as a
// game reads a level: blank lines are gaps, "-=-=-" a new page.
#include "MyGame.h"

void MyGame::AddDefaultCredits() {
  const std::string file = fstr("Data/%i/credits.txt", GameNum);
  if (!ReadFile(file)) {
    Print(fstr("Star Sweeper: no credits: %s cannot be read", file.c_str()));
    return;
  }
  int lines = 0;
  while (!EndOfFile()) {
    std::string line = ReadLine();
    if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
    AddCredits(line);
    lines++;
  }
  CloseFile();
  Print(fstr("Star Sweeper: %i credit lines from %s", lines, file.c_str()));
}
