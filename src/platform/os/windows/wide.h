// wide.h — UTF-8, the framework's text, and UTF-16, Windows' own, for the
// Windows room's calls (windows/*.cpp only).
#pragma once

#include <string>

// The UTF-16 form of a UTF-8 text; false for a text that is not UTF-8 (such a
// name is no file's name: the call that asked fails, as for a missing file).
bool WideOf(const char* text, std::wstring& out);
// The UTF-8 form of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8Of(const wchar_t* text);
// The path with Windows' separator '\' made '/', as the framework joins them.
std::string ForwardSlashes(std::string path);
