// stubs.cpp — weak placeholders for operations that are not built yet, so the
// program links while the themes are filled in. A real definition anywhere
// replaces its placeholder; this file goes once every theme is in.
#include "MyGame.h"

// Gives the linker a do-nothing definition of the TavikSys, TavikCore and MyGame operations
// listed, plus one free function. Every body is empty or returns {}, which is 0 for numbers, null
// for char pointers and an empty std::string. No body calls another, so control stops at whichever
// one is reached. A strong definition wins symbol by symbol, and two strong ones for the same
// signature are a link error. With a static library, a weak definition already linked satisfies
// the reference, so the linker does not fetch a library member just to replace it.
__attribute__((weak)) void TavikSys::SysInit(const char* title) {}
__attribute__((weak)) void TavikSys::SetScreen(int w, int h) {}
__attribute__((weak)) void TavikSys::FlipFull() {}
__attribute__((weak)) void TavikSys::HiResRender() {}
__attribute__((weak)) void TavikSys::Close() {}
// Nothing is written through sx and sy here, so a caller that reads them afterwards sees what it
// stored before the call.
__attribute__((weak)) void TavikSys::BeginView(float overscan, float* sx, float* sy) {}
// w and h are references and keep the caller's values, so they need to be initialised before the
// call.
__attribute__((weak)) void TavikSys::EndView(float& w, float& h) {}
__attribute__((weak)) void TavikSys::RenderBuffer() {}
__attribute__((weak)) void TavikSys::RenderSys(float overscan) {}
__attribute__((weak)) void TavikSys::StartBatch(int key) {}
__attribute__((weak)) void TavikSys::RenderRect(int i) {}
__attribute__((weak)) void TavikSys::RenderQuad(int i) {}
__attribute__((weak)) void TavikSys::RenderTri(int i) {}
__attribute__((weak)) void TavikSys::RenderOval(int i) {}
__attribute__((weak)) void TavikSys::RenderFan(int i) {}
__attribute__((weak)) void TavikSys::RenderImage(int i) {}
__attribute__((weak)) void TavikSys::RenderImageBlur(int i) {}
__attribute__((weak)) void TavikSys::RenderQuadImage(int i) {}
__attribute__((weak)) void TavikSys::GetPNG(int slot, const char* path, unsigned size) {}
__attribute__((weak)) void TavikSys::Buffer_Create(int slot, int n) {}
__attribute__((weak)) void TavikSys::Buffer_Fill(int slot, int r, int g, int b, int a) {}
__attribute__((weak)) void TavikSys::Buffer_Plot(int slot, float x, float y, int r, int g, int b, int a) {}
__attribute__((weak)) void TavikSys::Buffer_Line(int slot, float x1, float y1, float x2, float y2, int r, int g, int b, int a) {}
__attribute__((weak)) void TavikSys::Buffer_Tile(int target, int source, float x, float y, int frame) {}
__attribute__((weak)) void TavikSys::GrabBuffer() {}
__attribute__((weak)) void TavikSys::Screenshot() {}
__attribute__((weak)) void TavikSys::SavePNG(const char* path, int slot, unsigned w, unsigned h) {}
__attribute__((weak)) void TavikSys::AudioInit() {}
__attribute__((weak)) void TavikSys::AudioClose() {}
__attribute__((weak)) void TavikSys::GetWAV(int slot, const char* path) {}
__attribute__((weak)) void TavikSys::PlayWAV(int slot, float pitch, float gain, float pan, int loop) {}
__attribute__((weak)) void TavikSys::PlayMusic_Wav_Sys(const char* path, int loop) {}
__attribute__((weak)) void TavikSys::PlayMusic_Ogg_Sys(const char* path, int loop) {}
__attribute__((weak)) void TavikSys::BufferMusic_Wav_Sys() {}
__attribute__((weak)) void TavikSys::BufferMusic_Ogg_Sys() {}
__attribute__((weak)) void TavikSys::StopMusicSys() {}
__attribute__((weak)) void TavikSys::HandleMusicSys() {}
__attribute__((weak)) void TavikSys::ApplyMusicParams() {}
__attribute__((weak)) void TavikSys::PollInputB(int invert) {}
// Leaves s exactly as the caller passed it; a snapshot that was not initialised stays so.
__attribute__((weak)) void TavikSys::ReadDevices(DeviceSnapshot& s) {}
__attribute__((weak)) void TavikSys::ApplyDevices(const DeviceSnapshot& s, int invert) {}
__attribute__((weak)) void TavikSys::FlushKeys() {}
__attribute__((weak)) int TavikSys::IsBut(int k) { return {}; }
__attribute__((weak)) void TavikSys::BumpCursorSys() {}
// The const belongs to the signature. A strong definition has to carry it too, or it will not
// match the member declared in the class.
__attribute__((weak)) int TavikSys::PadCounts(int j) const { return {}; }
__attribute__((weak)) void TavikSys::DefineKey(int a, int code) {}
__attribute__((weak)) void TavikSys::ClearKeys() {}
__attribute__((weak)) void TavikSys::PollRedef() {}
// The two vKey overloads are separate symbols. Defining one strongly leaves the other returning 0.
__attribute__((weak)) float TavikSys::vKey(int a) { return {}; }
__attribute__((weak)) float TavikSys::vKey(int a, int r) { return {}; }
__attribute__((weak)) int TavikSys::AnyKey() { return {}; }
__attribute__((weak)) void TavikSys::LockAll() {}
__attribute__((weak)) std::string TavikSys::ButtonName(int code) { return {}; }
__attribute__((weak)) void TavikSys::FillKeyNames() {}
__attribute__((weak)) int TavikSys::WriteFile_Sys(const char* path) { return {}; }
__attribute__((weak)) int TavikSys::ReadFile_Sys(const char* path) { return {}; }
__attribute__((weak)) void TavikSys::WriteInt_Sys(int v) {}
__attribute__((weak)) void TavikSys::WriteByte_Sys(char c) {}
__attribute__((weak)) void TavikSys::WriteString_Sys(const char* text) {}
// A 0 from here looks the same as a stored 0, so the value alone cannot tell a caller whether
// anything was read.
__attribute__((weak)) int TavikSys::ReadInt_Sys() { return {}; }
__attribute__((weak)) int TavikSys::ReadByte_Sys() { return {}; }
// Returns a null pointer, not an empty text. TavikCore::ReadString differs in kind: it returns an
// int.
__attribute__((weak)) char* TavikSys::ReadString_Sys() { return {}; }
__attribute__((weak)) void TavikSys::CloseFile_Sys() {}
__attribute__((weak)) void TavikSys::URLData(const char* host, const char* path, int port) {}
__attribute__((weak)) std::string TavikSys::SystemUsername() { return {}; }
__attribute__((weak)) int TavikSys::OpenBrowserSys(const char* address) { return {}; }
__attribute__((weak)) void TavikSys::Debuglog(const char* text) {}
// The variable arguments are never read, so no va_list is needed. The result is a null pointer
// whatever the format.
__attribute__((weak)) char* TavikSys::fstrSys(const char* format, ...) { return {}; }
__attribute__((weak)) void TavikCore::Begin(int gameNumber, std::string title) {}
__attribute__((weak)) void TavikCore::Terminate() {}
__attribute__((weak)) int TavikCore::Mills() { return {}; }
__attribute__((weak)) int TavikCore::StartTick() { return {}; }
__attribute__((weak)) void TavikCore::Rest(int ms) {}
__attribute__((weak)) int TavikCore::Print(const char* text) { return {}; }
// Shares its name with TavikSys::Debuglog but is another symbol with another return type.
// Replacing one does not affect the other, and the same goes for FlushKeys.
__attribute__((weak)) int TavikCore::Debuglog(const char* text) { return {}; }
__attribute__((weak)) int TavikCore::DebugLog(const char* text) { return {}; }
__attribute__((weak)) int TavikCore::Debug(const char* text) { return {}; }
__attribute__((weak)) void TavikCore::FlipFullscreen() {}
// Menu code changes size, colour and rotation and relies on this to undo them. DisplayScoreboard,
// for one, calls it between the half-transparent panel and the text on it, so that the panel's
// settings do not carry over.
__attribute__((weak)) void TavikCore::ResetDraw() {}
// The one-argument and two-argument forms are replaced separately. The shell's menus use the
// one-argument form, so a strong two-argument version alone changes nothing for them.
__attribute__((weak)) void TavikCore::SetSize(float s) {}
__attribute__((weak)) void TavikCore::SetSize(float sx, float sy) {}
__attribute__((weak)) void TavikCore::SetRot(float a) {}
__attribute__((weak)) void TavikCore::SetLineThickness(float t) {}
__attribute__((weak)) void TavikCore::Width(float t) {}
__attribute__((weak)) void TavikCore::Thick(float t) {}
__attribute__((weak)) void TavikCore::SetLineWidth(float t) {}
__attribute__((weak)) void TavikCore::SetLineThick(float t) {}
__attribute__((weak)) void TavikCore::SetCol(float r, float g, float b) {}
__attribute__((weak)) void TavikCore::SetCol(float r, float g, float b, float a) {}
__attribute__((weak)) void TavikCore::SetAlpha(float a) {}
__attribute__((weak)) void TavikCore::Alpha(float a) {}
// DrawTitleItem passes its size factor z as both a1 and a2, so the Start item asks for 0.5 when
// unselected and 0.75 when selected.
__attribute__((weak)) void TavikCore::SetGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2) {}
__attribute__((weak)) void TavikCore::Ink(int n) {}
__attribute__((weak)) void TavikCore::InkRot(float h) {}
__attribute__((weak)) void TavikCore::InkRot(float h, float s) {}
// DifficultyRows sets the hue here first and the alpha with SetAlpha afterwards. A strong version
// that also resets alpha fits that order; swapping the two calls might not.
__attribute__((weak)) void TavikCore::InkRot(float h, float s, float v) {}
__attribute__((weak)) void TavikCore::HSV2RGB(double h, double s, double v) {}
__attribute__((weak)) void TavikCore::SetBlend(int mode) {}
__attribute__((weak)) void TavikCore::SetCLS(float r, float g, float b) {}
__attribute__((weak)) void TavikCore::CLS(float r, float g, float b) {}
__attribute__((weak)) void TavikCore::FadeCLS(float r, float g, float b, float speed) {}
__attribute__((weak)) void TavikCore::SetCLSRot(float angle, float lo, float hi) {}
__attribute__((weak)) void TavikCore::Smooth(int n) {}
__attribute__((weak)) void TavikCore::SetSmooth(int n) {}
__attribute__((weak)) void TavikCore::SetFont(int slot) {}
// The shorter Rect overload below does not forward to this one, so a strong version here leaves
// squares undrawn until that overload is defined as well.
__attribute__((weak)) void TavikCore::Rect(float x, float y, float w, float h) {}
__attribute__((weak)) void TavikCore::Rect(float x, float y, float s) {}
__attribute__((weak)) void TavikCore::Plot(float x, float y) {}
__attribute__((weak)) void TavikCore::Rect_UL(float x, float y, float w, float h) {}
__attribute__((weak)) void TavikCore::Rect_UL(float x, float y, float s) {}
__attribute__((weak)) void TavikCore::Quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {}
__attribute__((weak)) void TavikCore::Oval(float x, float y, float w, float h) {}
__attribute__((weak)) void TavikCore::Oval(float x, float y, float r) {}
__attribute__((weak)) void TavikCore::Circle(float x, float y, float r) {}
__attribute__((weak)) void TavikCore::Oval_UL(float x, float y, float w, float h) {}
__attribute__((weak)) void TavikCore::Oval_UL(float x, float y, float r) {}
__attribute__((weak)) void TavikCore::Circle_UL(float x, float y, float r) {}
__attribute__((weak)) void TavikCore::Fan(float x, float y, float r) {}
__attribute__((weak)) void TavikCore::FullTri(float x1, float y1, float x2, float y2, float x3, float y3) {}
__attribute__((weak)) void TavikCore::Tri(float x, float y, float w, float h) {}
__attribute__((weak)) void TavikCore::Tri_Fix(float x, float y, float w, float h, float f) {}
__attribute__((weak)) void TavikCore::Line(float x1, float y1, float x2, float y2) {}
__attribute__((weak)) void TavikCore::DrawImg(int slot, float x, float y, int frame) {}
__attribute__((weak)) void TavikCore::DrawImg(int slot, float x, float y) {}
__attribute__((weak)) void TavikCore::DrawBlur(int slot, float x, float y, int frame) {}
__attribute__((weak)) void TavikCore::DrawBlur(int slot, float x, float y) {}
__attribute__((weak)) void TavikCore::QuadImg(int slot, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int frame) {}
__attribute__((weak)) void TavikCore::BufferGame() {}
// width and height are references that stay untouched, so the caller goes on with whatever they
// held.
__attribute__((weak)) void TavikCore::RenderGame(float& width, float& height) {}
__attribute__((weak)) void TavikCore::LoadImg(int slot, std::string name, int size) {}
__attribute__((weak)) void TavikCore::LoadFont(int slot, std::string name) {}
__attribute__((weak)) void TavikCore::Text(float x, float y, std::string text) {}
// This is the overload the title items, the difficulty rows and the score panel call, with align
// values of 0, 1 and 2. Defining only the three-argument form would leave all of those texts
// undrawn.
__attribute__((weak)) void TavikCore::Text(float x, float y, std::string text, float align) {}
__attribute__((weak)) void TavikCore::Text(float x, float y, std::string text, float align, float unused) {}
__attribute__((weak)) void TavikCore::Text(float x, float y, char c) {}
__attribute__((weak)) void TavikCore::Text(float x, float y, char c, float align) {}
__attribute__((weak)) void TavikCore::Text(float x, float y, char c, float align, float unused) {}
// A width of 0 for any text means that a layout computed from it collapses to a single point.
__attribute__((weak)) float TavikCore::StringWidth(std::string text) { return {}; }
__attribute__((weak)) float TavikCore::StringWidth(char c) { return {}; }
__attribute__((weak)) float TavikCore::CharWidth(char c) { return {}; }
__attribute__((weak)) void TavikCore::CreateBuffer(int slot, int side) {}
__attribute__((weak)) void TavikCore::BufferCLS(int slot) {}
__attribute__((weak)) void TavikCore::BufferFill(int slot, int r, int g, int b, int a) {}
__attribute__((weak)) void TavikCore::BufferPlot(int slot, float x, float y) {}
__attribute__((weak)) void TavikCore::BufferLine(int slot, float x1, float y1, float x2, float y2) {}
__attribute__((weak)) void TavikCore::BufferTile(int target, int source, float x, float y, int frame) {}
__attribute__((weak)) void TavikCore::DrawBuffer() {}
__attribute__((weak)) void TavikCore::CopyBuffer() {}
__attribute__((weak)) void TavikCore::TakeScreenshot() {}
__attribute__((weak)) void TavikCore::LoadSFX(int n) {}
__attribute__((weak)) void TavikCore::LoadSFX(int n, std::string name) {}
// The menus call both this form and the one with a pitch. Since neither forwards to the other,
// both need strong definitions before all the menu sounds can play.
__attribute__((weak)) void TavikCore::PlaySFX(int n) {}
__attribute__((weak)) void TavikCore::PlaySFX(int n, float pitch) {}
__attribute__((weak)) void TavikCore::PlaySFX(int n, float pitch, float volume) {}
__attribute__((weak)) void TavikCore::PlaySFX(int n, float pitch, float volume, float pan) {}
__attribute__((weak)) void TavikCore::PlaySFX(int n, float pitch, float volume, float pan, int loop) {}
__attribute__((weak)) void TavikCore::PlayMusic(std::string name) {}
__attribute__((weak)) void TavikCore::PlayMusic(std::string name, int loop) {}
__attribute__((weak)) void TavikCore::StopMusic() {}
__attribute__((weak)) void TavikCore::MusicHandler() {}
__attribute__((weak)) void TavikCore::MusicPitch(float pitch) {}
__attribute__((weak)) void TavikCore::MusicVolume(float volume) {}
__attribute__((weak)) void TavikCore::MusicPan(float pan) {}
__attribute__((weak)) void TavikCore::PollInput(int invert) {}
// Menu_Start takes 0 as a released key and clears its escape lock. Menu_Default also wants 0 for
// the cancel key before it accepts a confirm.
__attribute__((weak)) int TavikCore::PlayKey(int k) { return {}; }
__attribute__((weak)) int TavikCore::PlayKeyAll(int k) { return {}; }
__attribute__((weak)) float TavikCore::Joy(int a) { return {}; }
__attribute__((weak)) float TavikCore::StickX() { return {}; }
__attribute__((weak)) float TavikCore::StickY() { return {}; }
__attribute__((weak)) int TavikCore::JoyDown(int e) { return {}; }
__attribute__((weak)) int TavikCore::JoyDown(int e, int j) { return {}; }
__attribute__((weak)) float TavikCore::JoyAxis(int a) { return {}; }
__attribute__((weak)) float TavikCore::JoyAxis(int a, int j) { return {}; }
__attribute__((weak)) int TavikCore::mdall() { return {}; }
__attribute__((weak)) float TavikCore::MouseX() { return {}; }
__attribute__((weak)) float TavikCore::MouseX(int p) { return {}; }
__attribute__((weak)) float TavikCore::MouseY() { return {}; }
__attribute__((weak)) float TavikCore::MouseY(int p) { return {}; }
__attribute__((weak)) int TavikCore::MouseDown() { return {}; }
__attribute__((weak)) int TavikCore::MouseDown(int p) { return {}; }
__attribute__((weak)) int TavikCore::MouseDown_Alt() { return {}; }
__attribute__((weak)) int TavikCore::MouseDown_Alt(int p) { return {}; }
__attribute__((weak)) int TavikCore::MouseHeld() { return {}; }
__attribute__((weak)) int TavikCore::MouseHeld(int p) { return {}; }
__attribute__((weak)) float TavikCore::TouchX() { return {}; }
__attribute__((weak)) float TavikCore::TouchX(int p) { return {}; }
__attribute__((weak)) float TavikCore::TouchY() { return {}; }
__attribute__((weak)) float TavikCore::TouchY(int p) { return {}; }
__attribute__((weak)) int TavikCore::TouchDown() { return {}; }
// Menu_Start passes a pointer index counted from 0 but keeps that pointer's lock at index + 1.
// Pointer 0 thus uses TouchLock[1], which is cleared once this returns 0 for it.
__attribute__((weak)) int TavikCore::TouchDown(int p) { return {}; }
__attribute__((weak)) int TavikCore::TouchDown_Alt() { return {}; }
__attribute__((weak)) int TavikCore::TouchDown_Alt(int p) { return {}; }
__attribute__((weak)) int TavikCore::TouchHeld() { return {}; }
__attribute__((weak)) int TavikCore::TouchHeld(int p) { return {}; }
__attribute__((weak)) int TavikCore::MouseIn(float x, float y, float w, float h) { return {}; }
// DifficultyRows passes the same numbers to this test and to Rect, so both must place x, y alike
// for a tap to match the row on screen. With a centre of 228 and a width of 256, a row spans 100
// to 356.
__attribute__((weak)) int TavikCore::MouseIn_Centered(float cx, float cy, float w, float h) { return {}; }
// The result is a pointer number counted from 1, with 0 for no hit: Menu_Start checks p > 0 and
// then asks TouchDown(p - 1). A strong version that returned a plain true would tie every hit to
// the first pointer.
__attribute__((weak)) int TavikCore::MouseIn_Radius(float cx, float cy, float r) { return {}; }
// Menu_Default calls this when the game is started by a button rather than a pointer, right after
// setting PointerStart to 0.
__attribute__((weak)) void TavikCore::BumpCursor() {}
__attribute__((weak)) int TavikCore::Button(int slot, float x, float y, int frame) { return {}; }
__attribute__((weak)) void TavikCore::SetKey(int a, int code) {}
__attribute__((weak)) void TavikCore::FlushKeys() {}
__attribute__((weak)) int TavikCore::KeyValue(int a, int s) { return {}; }
__attribute__((weak)) int TavikCore::GetKey() { return {}; }
__attribute__((weak)) void TavikCore::LockForGet() {}
__attribute__((weak)) std::string TavikCore::KeyName(int code) { return {}; }
// Returns 0 and opens nothing; the write calls that follow then drop their data without any sign
// to the caller.
__attribute__((weak)) int TavikCore::WriteFile(std::string name) { return {}; }
__attribute__((weak)) int TavikCore::ReadFile(std::string name) { return {}; }
__attribute__((weak)) void TavikCore::WriteInt(int v) {}
__attribute__((weak)) void TavikCore::WriteByte(char c) {}
__attribute__((weak)) void TavikCore::WriteLine(std::string text) {}
__attribute__((weak)) void TavikCore::WriteString(std::string text) {}
__attribute__((weak)) int TavikCore::ReadInt() { return {}; }
__attribute__((weak)) int TavikCore::ReadByte() { return {}; }
// An empty result is also what a blank line would give, so a loop that waits for a particular line
// would not end on this definition.
__attribute__((weak)) std::string TavikCore::ReadLine() { return {}; }
__attribute__((weak)) int TavikCore::ReadString() { return {}; }
__attribute__((weak)) void TavikCore::CloseFile() {}
// Gives a null pointer, not an empty text. Being variadic, it should be handed numbers and C
// strings, not std::string objects.
__attribute__((weak)) char* TavikCore::fstr(const char* format, ...) { return {}; }
__attribute__((weak)) int TavikCore::tstr(const char* format, ...) { return {}; }
__attribute__((weak)) char* TavikCore::nth(int n) { return {}; }
__attribute__((weak)) char* TavikCore::TakeTempstr() { return {}; }
// The text helpers from here on give an empty string for any input; they do not hand the text back
// unchanged.
__attribute__((weak)) std::string TavikCore::Mid(std::string text, int start, int count) { return {}; }
__attribute__((weak)) std::string TavikCore::Left(std::string text, int count) { return {}; }
__attribute__((weak)) std::string TavikCore::Right(std::string text, int count) { return {}; }
__attribute__((weak)) std::string TavikCore::Trim(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::Strip(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::LeftPad(std::string text, unsigned width, char fill) { return {}; }
__attribute__((weak)) std::string TavikCore::RightPad(std::string text, unsigned width, char fill) { return {}; }
// Fields count from 1: DifficultyRows asks for field i + 1, so row 0 of "Easy|Normal|Hard" is
// field 1.
__attribute__((weak)) std::string TavikCore::Split(std::string text, char delim, int field) { return {}; }
// Menu_Default uses the count as the top of its wrap-around. For "Easy|Normal|Hard" it needs 3, so
// that stepping below 1 lands on 3 and stepping past 3 lands on 1. With the 0 returned here no
// rows are drawn, and a difficulty of 2 exceeds 0 and is set to 1.
__attribute__((weak)) int TavikCore::SplitCount(std::string text, char delim) { return {}; }
__attribute__((weak)) std::string TavikCore::iniLeft(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::iniRight(std::string text) { return {}; }
// The conversion pairs do not round-trip here: Hex yields an empty string and HexToInt yields 0,
// whatever the value was.
__attribute__((weak)) std::string TavikCore::Hex(int v) { return {}; }
__attribute__((weak)) int TavikCore::HexToInt(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::Bin(int v) { return {}; }
__attribute__((weak)) int TavikCore::BinToInt(std::string text) { return {}; }
__attribute__((weak)) int TavikCore::StrToInt(std::string text) { return {}; }
__attribute__((weak)) int TavikCore::ToInt(std::string text) { return {}; }
// The value is the zero character, not an absent one. Appending it to a std::string makes the
// string one character longer.
__attribute__((weak)) char TavikCore::Char64(int v) { return {}; }
__attribute__((weak)) char TavikCore::Char64b(int v) { return {}; }
__attribute__((weak)) int TavikCore::Int64(char c) { return {}; }
// Gives an empty string rather than four characters, so code that goes on to index the result must
// check its length.
__attribute__((weak)) std::string TavikCore::Char64x4(int v) { return {}; }
__attribute__((weak)) int TavikCore::Int64x4(const char* four) { return {}; }
// The overloads go both ways: a text gives an int, while one to three ints give a text. The
// compiler chooses by the arguments, since a return type cannot tell overloads apart.
__attribute__((weak)) int TavikCore::SixDigitString(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::SixDigitString(int a) { return {}; }
__attribute__((weak)) std::string TavikCore::SixDigitString(int a, int b) { return {}; }
__attribute__((weak)) std::string TavikCore::SixDigitString(int a, int b, int c) { return {}; }
__attribute__((weak)) std::string TavikCore::JNKrunch(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::JuNKrunch(std::string text) { return {}; }
// Both overloads give 0 for every text, so two equal results say nothing about whether the texts
// match.
__attribute__((weak)) int TavikCore::Checksum(std::string text, int key) { return {}; }
__attribute__((weak)) int TavikCore::Checksum(std::string text) { return {}; }
__attribute__((weak)) void TavikCore::SeedRnd() {}
__attribute__((weak)) void TavikCore::SeedRnd(int seed) {}
// The random functions return 0 even when the range excludes it: Rnd(5, 10) gives 0. Callers that
// divide by the result or use it as a count have to allow for that.
__attribute__((weak)) float TavikCore::Rnd(float high) { return {}; }
__attribute__((weak)) float TavikCore::Rnd(float low, float high) { return {}; }
__attribute__((weak)) int TavikCore::Rand(float high) { return {}; }
__attribute__((weak)) int TavikCore::Rand(float low, float high) { return {}; }
__attribute__((weak)) float TavikCore::tRnd(float high) { return {}; }
__attribute__((weak)) float TavikCore::tRnd(float low, float high) { return {}; }
__attribute__((weak)) int TavikCore::tRand(float high) { return {}; }
__attribute__((weak)) int TavikCore::tRand(float low, float high) { return {}; }
// DisplayScoreboard multiplies this by 4 to sway the latest score sideways, and Cos by -3 to bob
// it. With both at 0 the digits stand still. Cos is 0 here even for angle 0, where a cosine is 1.
__attribute__((weak)) float TavikCore::Sin(float a) { return {}; }
__attribute__((weak)) float TavikCore::Cos(float a) { return {}; }
__attribute__((weak)) float TavikCore::Mod(float a, float b) { return {}; }
__attribute__((weak)) float TavikCore::Abs(float v) { return {}; }
__attribute__((weak)) int TavikCore::Abs(int v) { return {}; }
__attribute__((weak)) float TavikCore::WhichWayDoIGo(float from, float to) { return {}; }
__attribute__((weak)) float TavikCore::WhichWayDoIGo(float from, float to, float low, float high) { return {}; }
// Every distance is 0, which reads as touching, while the Collide functions below report no
// contact. Code that mixes the two gets opposite answers.
__attribute__((weak)) float TavikCore::Dist(float x1, float y1, float x2, float y2) { return {}; }
__attribute__((weak)) float TavikCore::Pyth(float a, float b) { return {}; }
__attribute__((weak)) int TavikCore::Collide_Point_Circle(float px, float py, float cx, float cy, float r) { return {}; }
__attribute__((weak)) int TavikCore::Collide_Circle_Circle(float x1, float y1, float r1, float x2, float y2, float r2) { return {}; }
__attribute__((weak)) int TavikCore::Collide_Line_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) { return {}; }
__attribute__((weak)) int TavikCore::Collide_Rect_Rect(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2) { return {}; }
__attribute__((weak)) int TavikCore::Collide_Rect_Rect_Complex(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2) { return {}; }
// 0 is not a valid day or month, so a date built from these numbers is not a calendar date.
__attribute__((weak)) int TavikCore::Date_Day() { return {}; }
__attribute__((weak)) int TavikCore::Date_Month() { return {}; }
__attribute__((weak)) int TavikCore::Date_Year() { return {}; }
__attribute__((weak)) int TavikCore::Time_Hour() { return {}; }
__attribute__((weak)) int TavikCore::Time_Minute() { return {}; }
__attribute__((weak)) int TavikCore::Time_Second() { return {}; }
__attribute__((weak)) std::string TavikCore::Date_str() { return {}; }
__attribute__((weak)) std::string TavikCore::Time_str() { return {}; }
__attribute__((weak)) std::string TavikCore::DateTime_str() { return {}; }
// The result is the same empty text on each call, so names built only from it do not differ from
// one another.
__attribute__((weak)) std::string TavikCore::DateTime_file() { return {}; }
__attribute__((weak)) std::string TavikCore::DateTime_fileb() { return {}; }
__attribute__((weak)) void TavikCore::SetTitle(std::string title) {}
// Does not give back what SetTitle received, since that text is dropped. GetNum and SetNum behave
// the same way.
__attribute__((weak)) std::string TavikCore::GetTitle() { return {}; }
__attribute__((weak)) void TavikCore::SetKeyword(std::string keyword) {}
__attribute__((weak)) void TavikCore::SetNum(int n) {}
__attribute__((weak)) int TavikCore::GetNum() { return {}; }
__attribute__((weak)) void TavikCore::Rescramble() {}
// Scrambling and then unscrambling loses the text: each step returns an empty string.
__attribute__((weak)) std::string TavikCore::ScrambleTxt(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::UnscrambleTxt(std::string text) { return {}; }
__attribute__((weak)) std::string TavikCore::GetURL(std::string host, std::string path, std::string data) { return {}; }
__attribute__((weak)) std::string TavikCore::MyName() { return {}; }
__attribute__((weak)) int TavikCore::OpenBrowser(std::string address) { return {}; }
// Returns 0 at once without entering the loop, so a program that links this definition never
// reaches GameLoop through it.
__attribute__((weak)) int MyGame::Launch(const char* path) { return {}; }
__attribute__((weak)) void MyGame::GameLoop() {}
__attribute__((weak)) void MyGame::KeepAlive() {}
// Calls nothing, so a strong LoopTarget has no effect until something that calls it is linked as
// well.
__attribute__((weak)) void MyGame::Update() {}
__attribute__((weak)) void MyGame::Render() {}
__attribute__((weak)) void MyGame::Loader() {}
__attribute__((weak)) void MyGame::EndBanner() {}
// screen_flow.cpp defines this strongly, along with DoMenu, LoadMenu, Menu_Start, Menu_Default and
// Menu_Background. When that file is linked, the six definitions here give way.
__attribute__((weak)) void MyGame::LoopTarget() {}
__attribute__((weak)) void MyGame::DoMenu() {}
__attribute__((weak)) void MyGame::LoadMenu() {}
__attribute__((weak)) void MyGame::Menu_Start() {}
__attribute__((weak)) void MyGame::Menu_Default(std::string choices, std::string descriptions) {}
__attribute__((weak)) void MyGame::Menu_Background() {}
// LoopTarget skips the title and the game while Overlay is set, so an overlay screen has to put it
// back to kOverlayNone itself. With this empty body Overlay stays on options and the title does
// not resume. Credits, RedefineKeys and EnterYourName are under the same rule.
__attribute__((weak)) void MyGame::Options() {}
__attribute__((weak)) void MyGame::OptionsList() {}
__attribute__((weak)) void MyGame::AddOptionLabel(std::string text) {}
__attribute__((weak)) int MyGame::AddLinearOption(int slot, int icon, std::string caption, int max) { return {}; }
__attribute__((weak)) int MyGame::AddToggleOption(int slot, int icon, std::string caption, std::string text0, std::string text1) { return {}; }
__attribute__((weak)) void MyGame::RedefineKeys() {}
__attribute__((weak)) void MyGame::EnterYourName() {}
__attribute__((weak)) std::string MyGame::ShowName() { return {}; }
// Runs in the same update in which Ingame sets Paused to 1. DoGame and Ingame are skipped while
// Paused is 1, so the way out of the pause has to come from here.
__attribute__((weak)) void MyGame::PauseMenu() {}
__attribute__((weak)) void MyGame::LoadingScreen() {}
// LoopTarget calls this last in every update, after the game and the overlays, whichever screen is
// up.
__attribute__((weak)) void MyGame::DoParticles() {}
__attribute__((weak)) void MyGame::MakePlatBG() {}
__attribute__((weak)) void MyGame::AddPlatBG() {}
__attribute__((weak)) void MyGame::AddCredits(std::string text) {}
__attribute__((weak)) void MyGame::AddDefaultCredits() {}
__attribute__((weak)) void MyGame::Credits() {}
// LoadMenu runs this before Save so that the finished score is in the table when it is stored. The
// strong version in scoreboards.cpp compares with a strict greater-than, so a tie goes below: 300
// entered into 500, 400, 300, 200, 100 gives 500, 400, 300, 300, 200.
__attribute__((weak)) void MyGame::HandleDefaultScoreboards() {}
__attribute__((weak)) void MyGame::DisplayScoreboard() {}
__attribute__((weak)) void MyGame::FlushGame() {}
// LoopTarget calls this on each update while ScreenMode is kModeStarting and does not leave that
// mode by itself. A strong version has to move ScreenMode on, or loading starts again at the next
// update.
__attribute__((weak)) void MyGame::LoadGame() {}
__attribute__((weak)) void MyGame::DoGame() {}
// Runs after DoGame and before EndTarget and ResetView, so it still draws inside the game's target
// and view.
__attribute__((weak)) void MyGame::Ingame() {}
__attribute__((weak)) void MyGame::EndGame(int code) {}
__attribute__((weak)) void MyGame::KeyDefaults() {}
// The menus depend on this setting the locks to non-zero. After Start is pressed on the title,
// Menu_Default runs in the same update, and only kLockMenuConfirm keeps that press from confirming
// a difficulty too. There, Start also means back, so kLockMenuBack must be set when a confirm is
// taken.
__attribute__((weak)) void MyGame::LockKeys() {}
__attribute__((weak)) void MyGame::Load() {}
// With this body the scores and settings stay in memory only and are gone when the program ends.
__attribute__((weak)) void MyGame::Save() {}
// A free function, so no class declaration checks its signature. A strong version with different
// parameters would be a separate overload and leave this one in use.
__attribute__((weak)) void Heartbeat() {}
