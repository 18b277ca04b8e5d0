// os_files.h — the operating system's files, as every room sees them: what a
// path names, a file's stamp, and the reading and replacing every file of the
// game goes through. posix/files.cpp gives them on Linux, windows/files.cpp
// on Windows. Paths are UTF-8 on both.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// What a path names, links followed.
constexpr int kPathMissing = 0, kPathFile = 1, kPathFolder = 2, kPathOther = 3;
int PathKind(const char* path);
// A file's modified time (ns), size, inode and device; all 0 when it is not
// there.
void FileStamp(const char* path, long long* out);
// The size of the regular file f reads, or -1 when f is no such file (a
// memory stream, a pipe).
long RegularFileSize(FILE* f);

// Every file the game reads goes through these: a regular file only, opened
// without blocking, so a FIFO, a device or a folder in a file's place is a
// failed open and never hangs the game. Links are followed (a data folder may
// be one).
FILE* OpenRegularFile(const char* path);
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes);
// A stream reading the bytes (which must outlive it) from the first: a
// recorded file or a kept music piece read as if from its file.
FILE* OpenBytes(const std::vector<unsigned char>& bytes);
// Writes the bytes to a new file beside path and renames it over path: a link,
// a FIFO or a hard link planted at the name is replaced, never written through.
bool ReplaceFile(const char* path, const void* bytes, size_t size);
// Called once a written file is whole under its name (a save's commit, a
// replaced file, its path; a plain write's close, null): nothing on a
// desktop; the browser keeps its files in memory and copies them to
// IndexedDB here (os/web/home.cpp).
void FileCommitted(const char* path);
// Makes a new folder for this user alone at pattern, whose last six letters
// "XXXXXX" become a name no folder had; false when none can be made.
bool MakeTempFolder(std::string& pattern);
// Why name cannot be a file of its own inside the folder home, for the calls
// that take a name to write (SaveTarget, RecordPlay): empty, absolute, leading
// out through "..", naming a folder, a part longer than a file's name may be,
// or too long a path; null when it can.
const char* RefusedHomeName(const char* home, const std::string& name);
// What stands at a name that is neither a regular file nor a link, in a few
// words ("a folder", "a device", "a pipe"), or null (nothing, a file, a link).
const char* NotAFile(const char* path);
// Whether a writer may put a file at path by replacing what is there: nothing,
// a regular file, or a link to one (replaced, never written through); false
// with why for anything else (a device, a pipe, a folder, a link to one or to
// nothing) or when path's folder is not there. Such a name is never replaced.
bool FileMayBeReplaced(const char* path, std::string& why);
