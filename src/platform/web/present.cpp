// present.cpp — what follows a frame's swap in a browser: the wait for its
// next frame. The page shows nothing and delivers no key, click or pad
// until the program gives the browser its turn, so the loop (shell/loop.cpp,
// run whole under ASYNCIFY) is suspended here once per rendered frame and
// resumed at the next animation frame. A hidden page has none: a timer
// resumes it then, so the music and the unfocused schedule go on. The
// desktop's is glfw/present.cpp.
#include <emscripten.h>

#include "platform_state.h"

namespace {
// How long a page without animation frames (hidden) waits before it goes on.
constexpr int kHiddenFrameMs = 100;

// clang-format off
EM_ASYNC_JS(void, AwaitBrowserFrame, (int hiddenMs), {
  await new Promise((go) => {
    const timer = setTimeout(go, hiddenMs);
    requestAnimationFrame(() => {
      clearTimeout(timer);
      go();
    });
  });
});
// clang-format on
}  // namespace

void FramePresented() { AwaitBrowserFrame(kHiddenFrameMs); }
