// open_file.h — what a system's files.cpp and the shared open_file.cpp say
// to each other about the one open stream. Private to the OS room.
#pragma once

#include <cstdio>

enum class OpenKind { None, Read, Write, Safe };

// The stream f is the open file from now on, of that kind.
void Opened(FILE* f, OpenKind kind);
// The one line every failed write or commit logs.
void ReportWriteError();
// A safe write's commit, each system's own: with ok (everything written and
// flushed to the stream), the data made durable and moved over the target in
// one step (FileCommitHook called just before); f closed in any case, and the
// temporary file removed when the save fails. True when the target now holds
// the new data.
bool CommitSafeWrite(FILE* f, bool ok);
