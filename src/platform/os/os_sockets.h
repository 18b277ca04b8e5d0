// os_sockets.h — the operating system's sockets, for the web fetch: the
// deadline every exchange keeps and the host-name lookups left running.
// posix/net.cpp gives them on Linux, windows/net.cpp on Windows.
#pragma once

#include <cstddef>

// One exchange (host-name lookup, connect, send, every receive) ends by this
// deadline, so no name server or web server can hold the single game thread
// for long. It is measured on ClockNowMs, so a fake clock moves it too.
constexpr int kWebTimeoutMs = 5000;
// The most reply text kept, in website_HTML and in URLGrabbed alike.
constexpr size_t kWebTextCap = 1 << 20;
// Frees the host-name lookups that fetches gave up on and that have finished
// since; returns how many are still running. Each fetch calls it first.
int ReapWebLookups();
