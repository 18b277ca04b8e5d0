// present.cpp — what follows a frame's swap on a desktop: nothing, since
// glfwSwapBuffers with a swap interval of 1 already waits for the screen.
// The browser's is src/platform/web/present.cpp.
#include "platform_state.h"

void FramePresented() {}
