// scoreboards.cpp — the local best-five and last-five boards per difficulty.
//
// Owns: HandleDefaultScoreboards (entering a finished game's score) and
// DisplayScoreboard (the sliding panel beside the difficulty list). Leans on
// ScoreTable and Settings (saved with the score file), Text and the pointer.
#include <cmath>

#include "MyGame.h"

// The board number comes from the score file; only boards that lie wholly
// inside ScoreTable are ever read or written.
static bool BoardInTable(int board) { return board >= 0 && board < kScoreBoards; }

// A board: the best five, highest first, then the last five, newest first.
constexpr int kBest = 0, kLast = 5, kShown = 5;

void MyGame::HandleDefaultScoreboards() {
  const int board = Settings[kSlotDifficulty];
  if (!BoardInTable(board)) return;
  int* e = ScoreTable + kBoardEntries * board;
  // Scores are floats; clamp before converting so a huge one cannot overflow.
  const float clamped = std::fmax(-2147483520.0f, std::fmin(2147483520.0f, Score));
  const int score = (int)clamped;
  for (int p = kBest; p < kBest + kShown; p++) {
    if (Score > (float)e[p]) {
      for (int k = kBest + kShown - 1; k > p; k--) e[k] = e[k - 1];
      e[p] = score;
      break;
    }
  }
  for (int k = kLast + kShown - 1; k > kLast; k--) e[k] = e[k - 1];
  e[kLast] = score;
}

void MyGame::DisplayScoreboard() {
  const float W = ScreenWidth, H = ScreenHeight;
  BoardTimer += 1;
  if (BoardTimer < 0 || BoardTimer > 300) {
    BoardTimer = 0;
    BoardPage += 1;
  }
  if (BoardTimer <= 29) BoardSlide -= 16;
  if (BoardTimer > 270) BoardSlide += 16;
  if (BoardSlide < -180) BoardSlide = -180;
  if (BoardSlide > 64) BoardSlide = 64;

  int x = (int)(W + 90 - 8 + BoardSlide);
  if (Settings[kSlotMotionReduction] == 1) x = (int)(W + 90 - 8 - 180);

  ResetDraw();
  SetCol(0, 0, 0, 0.5f);
  Rect((float)x, H / 2, 180, 360);

  ResetDraw();
  SetCol(255, 255, 255, 1);
  SetSize(1);
  if (BoardPage > 1) BoardPage = 0;

  const int board = Settings[kSlotDifficulty];
  if (BoardInTable(board)) {
    const int* e = ScoreTable + kBoardEntries * board;
    const int newest = e[kLast];
    if (BoardPage == 1) {
      Text((float)x, H / 2 - 170, std::string("Last 5"), 1);
      for (int i = 0; i < kShown; i++)
        Text(x + 90.0f, H / 2 - 139.5f + 67 * i + 30, std::string(fstr("%08d", e[kLast + i])), 2);
    } else {
      Text((float)x, H / 2 - 170, std::string("Top 5"), 1);
      for (int i = 0; i < kShown; i++) {
        float wx = 0, wy = 0;
        if (e[kBest + i] == newest && newest > 0) {  // the place the last game reached
          wx = 4 * Sin(Mills() * 0.25f);
          wy = -3 * Cos(Mills() * 0.4f);
        }
        Text(x + 90 + wx, H / 2 - 139.5f + 67 * i + 30 + wy,
             std::string(fstr("%08d", e[kBest + i])), 2);
      }
    }
  }

  // Page turn: a pointer press, or button 4 (one page per press).
  if (AnyPointerDown) {
    KeyLock[kLockBoardPage] = 1;
    BoardTimer = 270;
  }
  if (Joy(kActionButton4) < 0.3f && !AnyPointerDown) KeyLock[kLockBoardPage] = 0;
  if (Joy(kActionButton4) > 0.5f && KeyLock[kLockBoardPage] == 0) {
    KeyLock[kLockBoardPage] = 1;
    BoardTimer = 270;
  }
}
