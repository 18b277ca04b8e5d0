// What the game's own frames cost the graphics side: pictures stay resident
// from frame to frame, a reload or a new context uploads them once more.
#include "game_screens.h"

namespace {

class GameFrames : public LoadedGame {};

TEST_F(GameFrames, ASteadyTitleMenuFrameUploadsNothing) {
  Show(FindScreen("title"), 3);
  EXPECT_GE(ASys.LastBatchCount, 4);
  EXPECT_EQ(ASys.LastUploadCount, 0);
  EXPECT_EQ(ASys.LastUploadBytes, 0);
}

// The loading phase loads the logo sheet again every update without drawing
// it: nothing is uploaded for it until a frame draws it, and then once.
TEST_F(GameFrames, AReloadedSheetIsUploadedOnceWhenNextDrawn) {
  Show(FindScreen("bench_loading"), 3);
  EXPECT_EQ(ASys.LastUploadCount, 0);
  Show(FindScreen("bench_images"), 1);
  const long long sheet = 4LL * iSize[60] * iSize[60];
  EXPECT_EQ(ASys.LastUploadCount, 1);
  EXPECT_EQ(ASys.LastUploadBytes, sheet);
  ThisGame.Render();  // the same frame again
  EXPECT_EQ(ASys.LastUploadCount, 0);
  ThisGame.LoadImg(60, "TavikLogo", 32);
  ThisGame.Render();
  EXPECT_EQ(ASys.LastUploadCount, 1);
  EXPECT_EQ(ASys.LastUploadBytes, sheet);
}

// After a new window (a new context) each texture a frame uses is uploaded
// once, on its first use, and the frame after that uploads nothing again.
TEST_F(GameFrames, ANewContextUploadsEveryUsedTextureOnceAgain) {
  Show(FindScreen("options_top"), 3);
  ASSERT_EQ(ASys.LastUploadCount, 0);
  const int batches = ASys.LastBatchCount;
  ASys.SetScreen(800, 600);  // a Q window shape of the same size: a new window
  ThisGame.Render();         // replays the same frame in the new context
  EXPECT_EQ(ASys.LastBatchCount, batches);
  // The backdrop buffer (56), the option icons (52) and the font (51); shapes
  // are drawn untextured.
  EXPECT_EQ(ASys.LastUploadCount, 3);
  EXPECT_EQ(ASys.LastUploadBytes,
            4LL * (iSize[56] * iSize[56] + iSize[52] * iSize[52] + iSize[51] * iSize[51]));
  ThisGame.Render();
  EXPECT_EQ(ASys.LastUploadCount, 0);
}

}  // namespace
