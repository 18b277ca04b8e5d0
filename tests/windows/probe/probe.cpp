// The Windows probe: one program that uses, statically linked, every library
// the framework needs (GLFW, OpenGL through opengl32, OpenAL Soft,
// libvorbisfile with libogg and libvorbis, lodepng inflating with
// libdeflate) the way the framework does, and checks each result. It prints
// one line per check and exits 0 when all of them pass. It builds for Linux
// as well, where the same checks pass; under wine it shows that the
// cross-built libraries, wine's OpenGL and the virtual display work.
//
// The window's pixels are drawn with the fixed-function calls the renderer
// makes (client arrays, texture environment, blending, alpha test, matrices,
// polygon mode, framebuffer objects through the EXT names) and read back with
// glReadPixels; sound goes to whichever output OpenAL Soft is given (null,
// or the wave writer, whose recording the test then inspects).

#define GLFW_INCLUDE_GLEXT
#include <AL/al.h>
#include <AL/alc.h>
#include <GLFW/glfw3.h>
#include <libdeflate.h>
#include <lodepng.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int Passed = 0;
int Failed = 0;

// One line per check: "ok NAME: detail" or "FAIL NAME: detail".
bool Check(bool ok, const char* name, const char* format = "", ...) {
  char detail[256];
  va_list args;
  va_start(args, format);
  vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", name, detail[0] ? ": " : "", detail);
  std::fflush(stdout);
  (ok ? Passed : Failed)++;
  return ok;
}

// ---------------------------------------------------------------------------
// OpenGL

constexpr int kSide = 192;  // the window's client area: wider than a titled window's least

struct Rgba {
  int r, g, b, a;
};

// The pixel at (x, y), counted from the top left as the renderer counts.
Rgba Pixel(int x, int y) {
  unsigned char p[4] = {};
  glReadPixels(x, kSide - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

bool Near(Rgba p, int r, int g, int b, int tolerance = 2) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}

// A pixel's detail for a check line.
const char* Show(Rgba p) {
  static char text[4][32];
  static int next = 0;
  char* t = text[next++ % 4];
  std::snprintf(t, sizeof text[0], "(%d,%d,%d,%d)", p.r, p.g, p.b, p.a);
  return t;
}

// Pixel coordinates (top left 0,0) to clip space, as the renderer loads it.
const GLfloat kOrtho[16] = {2.0f / kSide, 0, 0, 0, 0, -2.0f / kSide, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};

// Two triangles over [x0,x1] x [y0,y1], from client arrays: positions,
// texture coordinates (the whole texture) and one colour at every corner.
void Quad(float x0, float y0, float x1, float y1, const unsigned char colour[4],
          bool textured = false) {
  const GLfloat xy[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
  const GLfloat uv[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  unsigned char rgba[24];
  for (int i = 0; i < 6; i++) std::memcpy(rgba + 4 * i, colour, 4);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, xy);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
  if (textured) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
  }
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

GLuint Texture(int w, int h, GLenum format, const void* pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (float)GL_NEAREST);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (float)GL_NEAREST);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (float)GL_CLAMP_TO_EDGE);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (float)GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  return id;
}

void Clear(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

const unsigned char kWhite[4] = {255, 255, 255, 255};
const unsigned char kRed[4] = {255, 0, 0, 255};
const unsigned char kGreen[4] = {0, 255, 0, 255};
const unsigned char kGrey[4] = {128, 128, 128, 255};

void DrawingChecks() {
  glViewport(0, 0, kSide, kSide);
  glLoadMatrixf(kOrtho);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);

  Clear(0.25f, 0.5f, 0.75f);
  Rgba p = Pixel(32, 32);
  Check(Near(p, 64, 128, 191), "gl.clear", "%s", Show(p));

  Quad(8, 8, 24, 24, kRed);
  Rgba in = Pixel(16, 16), out = Pixel(30, 30);
  Check(Near(in, 255, 0, 0) && Near(out, 64, 128, 191), "gl.client_arrays", "inside %s, outside %s",
        Show(in), Show(out));

  // Four texels: red, green / blue, white; the first row is the top one.
  const unsigned char four[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 255};
  GLuint texture = Texture(2, 2, GL_RGBA, four);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  Clear(0, 0, 0);
  Quad(0, 0, 32, 32, kGrey, true);
  Rgba q[4] = {Pixel(8, 8), Pixel(24, 8), Pixel(8, 24), Pixel(24, 24)};
  Check(Near(q[0], 255, 0, 0) && Near(q[1], 0, 255, 0) && Near(q[2], 0, 0, 255) &&
            Near(q[3], 255, 255, 255),
        "gl.texture_replace", "%s %s %s %s", Show(q[0]), Show(q[1]), Show(q[2]), Show(q[3]));

  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  Quad(0, 0, 32, 32, kGrey, true);
  Rgba red = Pixel(8, 8), white = Pixel(24, 24);
  Check(Near(red, 128, 0, 0) && Near(white, 128, 128, 128), "gl.texture_modulate", "%s %s",
        Show(red), Show(white));

  // The left column from a wider picture, as the renderer uploads part of a
  // sheet: GL_UNPACK_ROW_LENGTH is the source's width.
  const unsigned char wide[32] = {0, 0, 0, 255, 255, 255, 0,   255, 0, 0, 0, 255, 0, 0, 0, 255,
                                  0, 0, 0, 255, 255, 0,   255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE, wide + 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  Quad(0, 0, 32, 32, kWhite, true);
  Rgba top = Pixel(8, 8), bottom = Pixel(8, 24), kept = Pixel(24, 8);
  Check(Near(top, 255, 255, 0) && Near(bottom, 255, 0, 255) && Near(kept, 0, 255, 0),
        "gl.tex_sub_image", "%s %s %s", Show(top), Show(bottom), Show(kept));
  glDeleteTextures(1, &texture);
  glDisable(GL_TEXTURE_2D);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Clear(0, 0, 0);
  const unsigned char half[4] = {255, 255, 255, 128};
  Quad(0, 0, 32, 32, half);
  p = Pixel(16, 16);
  Check(Near(p, 128, 128, 128), "gl.blend", "%s", Show(p));
  glDisable(GL_BLEND);

  // A texel whose alpha is under the reference is not drawn at all.
  const unsigned char alpha[8] = {255, 255, 255, 255, 255, 255, 255, 64};
  texture = Texture(2, 1, GL_RGBA, alpha);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  Clear(0, 0, 1);
  Quad(0, 0, 32, 32, kWhite, true);
  Rgba kept_texel = Pixel(8, 16), dropped = Pixel(24, 16);
  Check(Near(kept_texel, 255, 255, 255) && Near(dropped, 0, 0, 255), "gl.alpha_test", "%s %s",
        Show(kept_texel), Show(dropped));
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &texture);

  // RGB rows of 9 bytes: an unpack alignment of 1.
  const unsigned char rgb[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  texture = Texture(3, 1, GL_RGB, rgb);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glEnable(GL_TEXTURE_2D);
  Clear(0, 0, 0);
  Quad(0, 0, 48, 16, kWhite, true);
  Rgba c0 = Pixel(8, 8), c1 = Pixel(24, 8), c2 = Pixel(40, 8);
  Check(Near(c0, 255, 0, 0) && Near(c1, 0, 255, 0) && Near(c2, 0, 0, 255), "gl.pixel_store",
        "%s %s %s", Show(c0), Show(c1), Show(c2));
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &texture);

  // The matrix stack: a unit quad moved and scaled, then the view put back.
  Clear(0, 0, 0);
  glPushMatrix();
  glTranslatef(40, 40, 0);
  glScalef(8, 8, 1);
  Quad(0, 0, 1, 1, kGreen);
  glPopMatrix();
  GLfloat back[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, back);
  glLoadIdentity();
  GLdouble ortho[16];
  for (int i = 0; i < 16; i++) ortho[i] = kOrtho[i];
  glMultMatrixd(ortho);
  GLfloat multiplied[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, multiplied);
  Rgba moved = Pixel(44, 44), left = Pixel(36, 44);
  Check(Near(moved, 0, 255, 0) && Near(left, 0, 0, 0) &&
            std::memcmp(back, kOrtho, sizeof back) == 0 &&
            std::memcmp(multiplied, kOrtho, sizeof back) == 0,
        "gl.matrices", "moved %s, beside %s", Show(moved), Show(left));

  // Wireframe: the outline is drawn, the inside (off the diagonal) is not.
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  Clear(0, 0, 0);
  Quad(16.5f, 16.5f, 47.5f, 47.5f, kWhite);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  Rgba edge = Pixel(16, 32), inside = Pixel(40, 24);
  Check(Near(edge, 255, 255, 255) && Near(inside, 0, 0, 0), "gl.polygon_mode", "edge %s, inside %s",
        Show(edge), Show(inside));
}

// Drawing into a texture through a framebuffer object, loaded by its EXT
// names as the framework loads them, then that texture drawn on the screen.
void FramebufferChecks() {
  const bool ext = glfwExtensionSupported("GL_EXT_framebuffer_object");
  auto gen = (PFNGLGENFRAMEBUFFERSEXTPROC)glfwGetProcAddress("glGenFramebuffersEXT");
  auto bind = (PFNGLBINDFRAMEBUFFEREXTPROC)glfwGetProcAddress("glBindFramebufferEXT");
  auto attach = (PFNGLFRAMEBUFFERTEXTURE2DEXTPROC)glfwGetProcAddress("glFramebufferTexture2DEXT");
  auto status =
      (PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC)glfwGetProcAddress("glCheckFramebufferStatusEXT");
  auto remove = (PFNGLDELETEFRAMEBUFFERSEXTPROC)glfwGetProcAddress("glDeleteFramebuffersEXT");
  const bool core = glfwGetProcAddress("glGenFramebuffers") != nullptr;
  if (!Check(ext && gen && bind && attach && status && remove, "gl.framebuffer_functions",
             "GL_EXT_framebuffer_object %s, GL 3.0's glGenFramebuffers %s",
             ext ? "supported" : "missing", core ? "too" : "missing"))
    return;

  GLuint texture = Texture(32, 32, GL_RGBA, nullptr);
  GLuint fbo = 0;
  gen(1, &fbo);
  bind(GL_FRAMEBUFFER_EXT, fbo);
  attach(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
  const GLenum complete = status(GL_FRAMEBUFFER_EXT);
  glViewport(0, 0, 32, 32);
  const GLfloat ortho32[16] = {2.0f / 32, 0, 0, 0, 0, 2.0f / 32, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
  glLoadMatrixf(ortho32);
  Clear(1, 0, 1);
  Quad(0, 0, 16, 32, kGreen);  // the left half
  unsigned char row[32 * 4];
  glReadPixels(0, 0, 32, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
  const Rgba l = {row[4 * 4], row[4 * 4 + 1], row[4 * 4 + 2], row[4 * 4 + 3]};
  const Rgba r = {row[28 * 4], row[28 * 4 + 1], row[28 * 4 + 2], row[28 * 4 + 3]};
  Check(complete == GL_FRAMEBUFFER_COMPLETE_EXT && Near(l, 0, 255, 0) && Near(r, 255, 0, 255),
        "gl.framebuffer_draw", "status 0x%x, left %s, right %s", complete, Show(l), Show(r));
  bind(GL_FRAMEBUFFER_EXT, 0);

  glViewport(0, 0, kSide, kSide);
  glLoadMatrixf(kOrtho);
  Clear(0, 0, 0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  Quad(0, 0, 64, 64, kWhite, true);
  glDisable(GL_TEXTURE_2D);
  Rgba sl = Pixel(8, 32), sr = Pixel(56, 32);
  Check(Near(sl, 0, 255, 0) && Near(sr, 255, 0, 255), "gl.framebuffer_texture", "%s %s", Show(sl),
        Show(sr));
  remove(1, &fbo);
  glDeleteTextures(1, &texture);
}

void WindowChecks() {
  glfwSetErrorCallback(
      [](int code, const char* text) { std::printf("GLFW error 0x%x: %s\n", code, text); });
  if (!Check(glfwInit() == GLFW_TRUE, "glfw.init")) return;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(kSide, kSide, "Probe", nullptr, nullptr);
  int w = 0, h = 0;
  if (window) {
    glfwMakeContextCurrent(window);
    glfwGetFramebufferSize(window, &w, &h);
  }
  if (!Check(window && w == kSide && h == kSide, "glfw.window", "%dx%d, OpenGL %s, %s", w, h,
             window ? (const char*)glGetString(GL_VERSION) : "-",
             window ? (const char*)glGetString(GL_RENDERER) : "-")) {
    glfwTerminate();
    return;
  }
  glfwSwapInterval(0);

  DrawingChecks();
  FramebufferChecks();
  const GLenum error = glGetError();
  Check(error == GL_NO_ERROR, "gl.no_error", "0x%x", error);

  // The frame goes to the screen; the events are pumped; the window keeps
  // its icon, its clipboard text and its device state.
  unsigned char icon_pixels[16 * 16 * 4];
  for (int i = 0; i < 16 * 16; i++) std::memcpy(icon_pixels + 4 * i, kRed, 4);
  GLFWimage icon = {16, 16, icon_pixels};
  glfwSetWindowIcon(window, 1, &icon);
  glfwSwapBuffers(window);
  glfwPollEvents();
  glfwSetClipboardString(window, "probe clipboard");
  const char* clip = glfwGetClipboardString(window);
  double cx = -1, cy = -1;
  glfwGetCursorPos(window, &cx, &cy);
  const bool keys = glfwGetKey(window, GLFW_KEY_SPACE) == GLFW_RELEASE &&
                    glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_RELEASE;
  const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
  Check(clip && std::strcmp(clip, "probe clipboard") == 0 && keys && mode &&
            glfwGetWindowAttrib(window, GLFW_VISIBLE) && !glfwWindowShouldClose(window),
        "glfw.events", "clipboard \"%s\", screen %dx%d", clip ? clip : "(none)",
        mode ? mode->width : 0, mode ? mode->height : 0);
  glfwDestroyWindow(window);
  glfwTerminate();
}

// ---------------------------------------------------------------------------
// Pictures: lodepng encodes; decoding inflates with libdeflate, as the
// framework's loader does.

unsigned InflateWithLibdeflate(unsigned char** out, size_t* outsize, const unsigned char* in,
                               size_t insize, const LodePNGDecompressSettings* settings) {
  const size_t expected = *static_cast<const size_t*>(settings->custom_context);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(expected ? expected : 1));
  size_t in_used = 0, written = 0;
  const libdeflate_result result =
      libdeflate_zlib_decompress_ex(d, in, insize, buffer, expected, &in_used, &written);
  libdeflate_free_decompressor(d);
  if (result != LIBDEFLATE_SUCCESS) {
    std::free(buffer);
    return 1;
  }
  *out = buffer;
  *outsize = written;
  return 0;
}

void PictureChecks() {
  constexpr unsigned kW = 5, kH = 3;
  std::vector<unsigned char> pixels(kW * kH * 4);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (unsigned char)(i * 37 + 11);
  unsigned char* png = nullptr;
  size_t png_size = 0;
  const unsigned encoded = lodepng_encode32(&png, &png_size, pixels.data(), kW, kH);
  Check(encoded == 0 && png_size > 8 && std::memcmp(png, "\x89PNG", 4) == 0, "png.encode",
        "%zu bytes", png_size);

  lodepng::State state;
  unsigned w = 0, h = 0;
  const unsigned inspected = lodepng_inspect(&w, &h, &state, png, png_size);
  // Filtered rows of RGBA8: one filter byte and four bytes a pixel.
  size_t filtered = (size_t)h * (1 + (size_t)w * 4);
  state.decoder.zlibsettings.custom_zlib = InflateWithLibdeflate;
  state.decoder.zlibsettings.custom_context = &filtered;
  unsigned char* decoded = nullptr;
  const unsigned error = lodepng_decode(&decoded, &w, &h, &state, png, png_size);
  Check(inspected == 0 && error == 0 && w == kW && h == kH && decoded &&
            std::memcmp(decoded, pixels.data(), pixels.size()) == 0,
        "png.decode_libdeflate", "%ux%u, %s", w, h,
        error ? lodepng_error_text(error) : "same pixels");
  std::free(decoded);
  std::free(png);

  const uint32_t crc = libdeflate_crc32(0, "123456789", 9);
  std::vector<unsigned char> data(100000);
  for (size_t i = 0; i < data.size(); i++) data[i] = (unsigned char)((i * i) >> 7);
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  std::vector<unsigned char> packed(libdeflate_deflate_compress_bound(c, data.size()));
  packed.resize(
      libdeflate_deflate_compress(c, data.data(), data.size(), packed.data(), packed.size()));
  libdeflate_free_compressor(c);
  std::vector<unsigned char> unpacked(data.size());
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  size_t got = 0;
  const libdeflate_result r = libdeflate_deflate_decompress(d, packed.data(), packed.size(),
                                                            unpacked.data(), unpacked.size(), &got);
  libdeflate_free_decompressor(d);
  Check(crc == 0xCBF43926u && r == LIBDEFLATE_SUCCESS && got == data.size() && unpacked == data,
        "deflate.round_trip", "crc32 %08x, %zu bytes packed into %zu", (unsigned)crc, data.size(),
        packed.size());
}

// ---------------------------------------------------------------------------
// Sound: OpenAL Soft plays a buffer and a queue; an Ogg Vorbis stream made
// here with libvorbisenc is read back with libogg, libvorbis and
// libvorbisfile.

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> Tone(int frames, double hz) {
  std::vector<int16_t> samples(frames);
  for (int i = 0; i < frames; i++)
    samples[i] = (int16_t)(12000 * std::sin(2 * kPi * hz * i / kRate));
  return samples;
}

// Waits (polling, up to a generous limit) until the source's state is not `state`.
ALint WaitWhile(ALuint source, ALint state) {
  ALint now = state;
  for (int i = 0; i < 1000 && now == state; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    alGetSourcei(source, AL_SOURCE_STATE, &now);
  }
  return now;
}

void SoundChecks() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!Check(device != nullptr, "al.open", "%s",
             device ? alcGetString(device, ALC_DEVICE_SPECIFIER) : "no device"))
    return;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!Check(context && alcMakeContextCurrent(context), "al.context")) {
    alcCloseDevice(device);
    return;
  }
  alListenerf(AL_GAIN, 1.0f);
  alListener3f(AL_POSITION, 0, 0, 0);
  const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
  alListenerfv(AL_ORIENTATION, orientation);

  // A quarter of a second of 440 Hz, played to its end.
  const std::vector<int16_t> tone = Tone(kRate / 4, 440);
  ALuint buffer = 0, source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), (ALsizei)(tone.size() * 2), kRate);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, (ALint)buffer);
  alSourcef(source, AL_GAIN, 1.0f);
  alSourcef(source, AL_PITCH, 1.0f);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcePlay(source);
  ALint playing = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &playing);
  const ALint ended = WaitWhile(source, AL_PLAYING);
  Check(playing == AL_PLAYING && ended == AL_STOPPED && alGetError() == AL_NO_ERROR, "al.play",
        "playing, then stopped at its end");
  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);

  // Streaming as the music does: a queue of buffers, the played ones taken
  // back off it, then stopped.
  ALuint queue[3];
  alGenBuffers(3, queue);
  const std::vector<int16_t> part = Tone(kRate / 20, 660);
  for (ALuint b : queue)
    alBufferData(b, AL_FORMAT_MONO16, part.data(), (ALsizei)(part.size() * 2), kRate);
  alGenSources(1, &source);
  alSourceQueueBuffers(source, 3, queue);
  alSourcePlay(source);
  ALint processed = 0;
  for (int i = 0; i < 1000 && processed < 1; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  }
  ALuint back = 0;
  if (processed > 0) alSourceUnqueueBuffers(source, 1, &back);
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  alSourceStop(source);
  Check(processed > 0 && back == queue[0] && queued == 2 && alGetError() == AL_NO_ERROR,
        "al.stream", "%d processed, the first taken back, %d left queued", processed, queued);
  alDeleteSources(1, &source);
  alDeleteBuffers(3, queue);

  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  Check(alcCloseDevice(device) == ALC_TRUE, "al.close");
}

constexpr int kOggRate = 44100;
constexpr int kOggFrames = kOggRate;  // one second of stereo 440 Hz

std::vector<unsigned char> EncodeOgg() {
  vorbis_info info;
  vorbis_info_init(&info);
  std::vector<unsigned char> out;
  if (vorbis_encode_init_vbr(&info, 2, kOggRate, 0.3f) != 0) return out;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  auto append = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&stream, &page)) append(page);

  int done = 0;
  bool eos = false;
  while (!eos) {
    const int n = done < kOggFrames ? std::min(1024, kOggFrames - done) : 0;
    if (n > 0) {
      float** channels = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; i++) {
        const float v = 0.5f * (float)std::sin(2 * kPi * 440 * (done + i) / kOggRate);
        channels[0][i] = v;
        channels[1][i] = v;
      }
      done += n;
    }
    vorbis_analysis_wrote(&dsp, n);  // 0 marks the end
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          append(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// The framework reads an Ogg file's headers with libogg and libvorbis first.
bool ReadHeaders(const std::vector<unsigned char>& ogg, int* channels, long* rate) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* space = ogg_sync_buffer(&sync, (long)ogg.size());
  std::memcpy(space, ogg.data(), ogg.size());
  ogg_sync_wrote(&sync, (long)ogg.size());
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  bool started = false, ok = true;
  int headers = 0;
  ogg_page page;
  while (ok && headers < 3 && ogg_sync_pageout(&sync, &page) == 1) {
    if (!started) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      started = true;
    }
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (ok && headers < 3 && ogg_stream_packetout(&stream, &packet) == 1) {
      if (headers == 0 && vorbis_synthesis_idheader(&packet) != 1) ok = false;
      if (ok && vorbis_synthesis_headerin(&info, &comment, &packet) != 0) ok = false;
      headers++;
    }
  }
  *channels = info.channels;
  *rate = info.rate;
  if (started) ogg_stream_clear(&stream);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  ogg_sync_clear(&sync);
  return ok && headers == 3;
}

struct Memory {
  const std::vector<unsigned char>* bytes;
  size_t at;
};

size_t MemoryRead(void* to, size_t size, size_t count, void* from) {
  Memory* m = static_cast<Memory*>(from);
  const size_t n = std::min(size * count, m->bytes->size() - m->at);
  std::memcpy(to, m->bytes->data() + m->at, n);
  m->at += n;
  return size ? n / size : 0;
}

long MemoryTell(void* from) { return (long)static_cast<Memory*>(from)->at; }

void OggChecks() {
  const std::vector<unsigned char> ogg = EncodeOgg();
  Check(ogg.size() > 1000 && std::memcmp(ogg.data(), "OggS", 4) == 0, "ogg.encode", "%zu bytes",
        ogg.size());

  int channels = 0;
  long rate = 0;
  const bool headers = ReadHeaders(ogg, &channels, &rate);
  Check(headers && channels == 2 && rate == kOggRate, "ogg.headers", "%d channels, %ld Hz",
        channels, rate);

  // As the music is read: no seeking, only read and tell.
  Memory memory = {&ogg, 0};
  const ov_callbacks callbacks = {MemoryRead, nullptr, nullptr, MemoryTell};
  OggVorbis_File file;
  if (!Check(ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) == 0, "ogg.open")) return;
  vorbis_info* info = ov_info(&file, -1);
  long frames = 0, crossings = 0;
  int16_t last = 0;
  char pcm[4096];
  int section = 0;
  long n;
  while ((n = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section)) > 0) {
    const int16_t* s = reinterpret_cast<const int16_t*>(pcm);
    for (long i = 0; i < n / 4; i++) {
      if ((last < 0) != (s[2 * i] < 0)) crossings++;
      last = s[2 * i];
    }
    frames += n / 4;
  }
  // 440 Hz for one second crosses zero 880 times.
  Check(info && info->channels == 2 && n == 0 && frames == kOggFrames &&
            std::abs(crossings - 880) <= 8,
        "ogg.decode", "%ld frames, %ld zero crossings", frames, crossings);
  ov_clear(&file);
}

// std::thread and its clock, which the posix thread model provides.
void ThreadChecks() {
  std::mutex lock;
  int counted = 0;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; i++) {
        std::lock_guard<std::mutex> hold(lock);
        counted++;
      }
    });
  for (auto& t : threads) t.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto waited = std::chrono::steady_clock::now() - start;
  Check(counted == 4000 && waited >= std::chrono::milliseconds(20), "cxx.threads",
        "%d counted by 4 threads", counted);
}

}  // namespace

int main() {
  WindowChecks();
  PictureChecks();
  SoundChecks();
  OggChecks();
  ThreadChecks();
  std::printf("probe: %d passed, %d failed\n", Passed, Failed);
  return Failed == 0 && Passed > 0 ? 0 : 1;
}
