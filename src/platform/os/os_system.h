// os_system.h — what the framework asks of the operating system itself: the
// allocator's thresholds and the program's identity. posix/system.cpp gives
// them on Linux.
#pragma once

#include <string>

// Keeps freed memory for the next frame instead of handing it back to the
// system at once (set at every start-up).
void KeepFreedMemory();
// The program's build ID as hex ("unknown" when it has none): a recording
// names the program that made it.
const std::string& ProgramBuildId();
