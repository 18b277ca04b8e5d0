// probe.cpp — the web probe: a page that shows what the framework's calls do
// in a browser, one console line per check ("probe: NAME ok|FAIL DETAIL").
// Leans on: emscripten's GLFW (a canvas and its WebGL context, keys, clicks),
// its fixed-function emulation over WebGL 2 (LEGACY_GL_EMULATION), its OpenAL
// (WebAudio), IDBFS (IndexedDB), the preloaded data file and its main loop;
// and checks.cpp for the decoders.
//
// The drawing checks use the calls src/platform/gl/renderer.cpp makes: client
// arrays (float texture coordinates, float colours), modulate and replace,
// the alpha test, blending, the matrix stack, a GL_RGBA texture updated
// through GL_UNPACK_ROW_LENGTH, and a framebuffer object, each read back with
// glReadPixels. The sound waits for the first key or click, since browsers
// start audio only then. The save is a counter in IndexedDB: every load of
// the page finds the one before it.
// The framebuffer calls are OpenGL ES 2's (core in WebGL); emscripten
// links no ..EXT names.
#define GL_GLEXT_PROTOTYPES
#define GLFW_INCLUDE_GLEXT
#include <AL/al.h>
#include <AL/alc.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checks.h"
#include "shader_glsl.h"

namespace {
constexpr int kSide = 256;  // the canvas, square
constexpr int kLoopFrames = 60;
constexpr double kToneHz = 440;  // tests/fixtures/tone.ogg

// ------------------------------------------------------------------ drawing
struct Vertex {
  float u, v, x, y;
  float r, g, b, a;
};

struct Colour {
  float r, g, b, a;
};
constexpr Colour kWhite = {1, 1, 1, 1};

// A screen-sized projection with y down, as the renderer's, for a target
// of side w x h.
void Project(int w, int h) {
  glViewport(0, 0, w, h);
  const float m[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Two triangles from client arrays, as the renderer's batches draw.
void Quad(float x0, float y0, float x1, float y1, const Colour& c, float u0 = 0, float v0 = 0,
          float u1 = 1, float v1 = 1) {
  const Vertex q[6] = {
      {u0, v0, x0, y0, c.r, c.g, c.b, c.a}, {u1, v0, x1, y0, c.r, c.g, c.b, c.a},
      {u1, v1, x1, y1, c.r, c.g, c.b, c.a}, {u0, v0, x0, y0, c.r, c.g, c.b, c.a},
      {u1, v1, x1, y1, c.r, c.g, c.b, c.a}, {u0, v1, x0, y1, c.r, c.g, c.b, c.a},
  };
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &q[0].u);
  glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &q[0].x);
  glColorPointer(4, GL_FLOAT, sizeof(Vertex), &q[0].r);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

GLuint Texture(int w, int h, const unsigned char* rgba, GLint internal = GL_RGBA) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (float)GL_NEAREST);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (float)GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return t;
}

// The renderer's two switches (UseTexReplace, UseAlphaTest).
void Replace(bool on) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_REPLACE : GL_MODULATE);
}
void AlphaTest(bool on) {
  if (on) {
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
  }
}

struct Pixel {
  int r, g, b, a;
};

// The pixel at (x, y) counted from the top of a target h high.
Pixel At(int x, int y, int h = kSide) {
  unsigned char p[4] = {};
  glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

// Within tol of each of r, g, b (blending rounds either way).
bool Near(const Pixel& p, int r, int g, int b, int tol = 2) {
  auto close = [tol](int a, int b) { return a - b <= tol && b - a <= tol; };
  return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

// Names the pixel and the colour it should have, for a detail line.
struct Expect {
  const char* where;
  int x, y, r, g, b;
};

// Checks each expected pixel of the current target; describes them all.
bool Pixels(const Expect* e, int n, char* out, size_t room, int tol = 2, int h = kSide) {
  bool all = true;
  size_t used = 0;
  out[0] = 0;
  for (int i = 0; i < n; i++) {
    const Pixel p = At(e[i].x, e[i].y, h);
    const bool ok = Near(p, e[i].r, e[i].g, e[i].b, tol);
    all = all && ok;
    used += std::snprintf(out + used, used < room ? room - used : 0, "%s%s %d,%d,%d%s",
                          i ? ", " : "", e[i].where, p.r, p.g, p.b, ok ? "" : " (WRONG)");
    if (used >= room) used = room - 1;
  }
  return all;
}

const char* GlError() {
  static char text[32];
  const GLenum e = glGetError();
  if (e == GL_NO_ERROR) return nullptr;
  std::snprintf(text, sizeof text, "GL error 0x%04x", e);
  return text;
}

// Reports a drawing check from its pixels and GL's error flag.
void DrawCheck(const char* name, bool pixels, const char* detail) {
  const char* error = GlError();
  Report(name, pixels && !error, "%s%s%s", detail, error ? "; " : "", error ? error : "");
}

void Clear(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// 2x2 texels: opaque red, clear, opaque green, half-transparent white; each
// drawn 32x32 by a quad at (16,16)-(80,80).
const unsigned char kFour[16] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 255, 128};
GLuint FourTexels = 0;
GLuint Target = 0, TargetTexture = 0;

void DrawChecks() {
  char detail[400];
  const char* version = (const char*)glGetString(GL_VERSION);
  const char* renderer = (const char*)glGetString(GL_RENDERER);
  Report("gl-context", version && std::strstr(version, "WebGL 2"), "%s, %s",
         version ? version : "?", renderer ? renderer : "?");

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Project(kSide, kSide);

  Clear(0, 0, 1);
  {
    const Expect e[] = {{"corner", 0, 0, 0, 0, 255}, {"middle", 128, 128, 0, 0, 255}};
    DrawCheck("gl-clear", Pixels(e, 2, detail, sizeof detail, 0), detail);
  }

  // Untextured, blended: half red over blue.
  glDisable(GL_TEXTURE_2D);
  AlphaTest(false);
  Quad(16, 16, 80, 80, {1, 0, 0, 0.5f});
  {
    const Expect e[] = {{"inside", 48, 48, 128, 0, 127}, {"outside", 100, 48, 0, 0, 255}};
    DrawCheck("gl-blend", Pixels(e, 2, detail, sizeof detail), detail);
  }

  FourTexels = Texture(2, 2, kFour);
  const Expect texels[] = {{"red", 32, 32, 255, 0, 0},
                           {"clear", 64, 32, 0, 0, 255},
                           {"green", 32, 64, 0, 255, 0},
                           {"half-white", 64, 64, 255, 255, 255}};
  // Texels as they are, a texel of alpha above 0 replacing its pixel.
  Clear(0, 0, 1);
  glEnable(GL_TEXTURE_2D);
  Replace(true);
  AlphaTest(true);
  Quad(16, 16, 80, 80, kWhite);
  DrawCheck("gl-replace-alpha-test", Pixels(texels, 4, detail, sizeof detail, 0), detail);

  // Texels times the colour, blended.
  Clear(0, 0, 1);
  Replace(false);
  AlphaTest(false);
  Quad(16, 16, 80, 80, {1, 0.5f, 1, 1});
  {
    const Expect e[] = {{"red", 32, 32, 255, 0, 0},
                        {"clear", 64, 32, 0, 0, 255},
                        {"green", 32, 64, 0, 128, 0},
                        {"half-white", 64, 64, 128, 64, 255}};
    DrawCheck("gl-modulate-blend", Pixels(e, 4, detail, sizeof detail, 3), detail);
  }

  // The matrix stack a view uses: a double matrix multiplied in, a scale,
  // and the stack restored after.
  Clear(0, 0, 1);
  glDisable(GL_TEXTURE_2D);
  glPushMatrix();
  const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 50, 0, 1};
  glMultMatrixd(move);
  glScalef(2, 2, 1);
  Quad(0, 0, 10, 10, kWhite);
  glPopMatrix();
  Quad(0, 0, 4, 4, kWhite);
  {
    const Expect e[] = {{"moved", 110, 60, 255, 255, 255},
                        {"left of it", 98, 60, 0, 0, 255},
                        {"right of it", 122, 60, 0, 0, 255},
                        {"after the pop", 2, 2, 255, 255, 255}};
    DrawCheck("gl-matrices", Pixels(e, 4, detail, sizeof detail, 0), detail);
  }

  // Part of a texture updated from a wider picture (the renderer's dirty
  // rectangle): needs GL_UNPACK_ROW_LENGTH, which only WebGL 2 has.
  Clear(0, 0, 1);
  glEnable(GL_TEXTURE_2D);
  Replace(true);
  AlphaTest(true);
  {
    unsigned char black[4 * 4 * 4], source[4 * 4 * 4];
    for (int i = 0; i < 16; i++) {
      const unsigned char b[4] = {0, 0, 0, 255};
      const unsigned char s[4] = {(unsigned char)(i % 4 * 80), (unsigned char)(i / 4 * 80), 200,
                                  255};
      std::memcpy(black + i * 4, b, 4);
      std::memcpy(source + i * 4, s, 4);
    }
    const GLuint t = Texture(4, 4, black);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 2, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE,
                    source + (2 * 4 + 2) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    Quad(16, 16, 80, 80, kWhite);  // 16 pixels a texel
    const Expect e[] = {{"texel 2,2", 56, 56, 160, 160, 200},
                        {"texel 3,2", 72, 56, 240, 160, 200},
                        {"texel 2,3", 56, 72, 160, 240, 200},
                        {"texel 1,1 (kept)", 40, 40, 0, 0, 0}};
    DrawCheck("gl-row-length", Pixels(e, 4, detail, sizeof detail, 0), detail);
    glDeleteTextures(1, &t);
  }

  // A picture drawn into (src/platform/gl/targets.cpp): a framebuffer object
  // on a texture, read back, then drawn on the screen.
  {
    constexpr int kTarget = 64;
    TargetTexture = Texture(kTarget, kTarget, nullptr);
    glGenFramebuffers(1, &Target);
    glBindFramebuffer(GL_FRAMEBUFFER, Target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TargetTexture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    Project(kTarget, kTarget);
    Clear(0, 1, 0);
    glDisable(GL_TEXTURE_2D);
    Quad(0, 0, 32, 64, {1, 0, 0, 1});
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<unsigned char> back(kTarget * kTarget * 4);
    glReadPixels(0, 0, kTarget, kTarget, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    const bool read = back[(32 * kTarget + 8) * 4] == 255 &&
                      back[(32 * kTarget + 8) * 4 + 1] == 0 && back[(32 * kTarget + 48) * 4] == 0 &&
                      back[(32 * kTarget + 48) * 4 + 1] == 255;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Project(kSide, kSide);
    Clear(0, 0, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, TargetTexture);
    Quad(128, 128, 192, 192, kWhite);
    const Expect e[] = {{"its red half", 136, 160, 255, 0, 0},
                        {"its green half", 176, 160, 0, 255, 0}};
    const bool shown = Pixels(e, 2, detail, sizeof detail, 0);
    char all[480];
    std::snprintf(all, sizeof all, "status 0x%04x, read back %s; on the screen: %s", status,
                  read ? "right" : "WRONG", detail);
    DrawCheck("gl-framebuffer", status == GL_FRAMEBUFFER_COMPLETE && read && shown, all);
  }

  // A game's shader (src/platform/gl/shaders.cpp): a fragment shader in the framework's
  // text (shader_glsl.h) with a float uniform, and the framework's vertex shader, made a
  // program through the emulation's calls and fed by the same client arrays and matrices;
  // and a broken one, whose message must name the game's own line.
  {
    auto compile = [](GLenum stage, const char* head, const char* body, std::string& log) {
      const GLuint sh = glCreateShader(stage);
      const char* parts[2] = {head, body};
      glShaderSource(sh, 2, parts, nullptr);
      glCompileShader(sh);
      GLint ok = 0;
      glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
      char text[512] = {};
      glGetShaderInfoLog(sh, sizeof text, nullptr, text);
      log = text;
      return ok ? sh : 0u;
    };
    const std::string fragHead = std::string(kVersionLines) + kFragmentPrecision + kFragmentNames;
    const std::string vertHead = std::string(kVersionLines) + kVertexNames;
    std::string flog, vlog, blog;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fragHead.c_str(),
                             "uniform float amount;\n"
                             "void main() {\n"
                             "  vec4 c = texture2D(tavik_picture, tavik_uv) * tavik_tint;\n"
                             "  gl_FragColor = vec4(amount - c.rgb, c.a);\n"
                             "}\n",
                             flog);
    const GLuint v = compile(GL_VERTEX_SHADER, vertHead.c_str(), kDefaultVertex, vlog);
    const GLuint broken =
        compile(GL_FRAGMENT_SHADER, fragHead.c_str(),
                "void main() {\n  gl_FragColor = vec4(1.0);\n  nothing = 2.0;\n}\n", blog);
    GLint linked = 0;
    const GLuint program = glCreateProgram();
    if (f && v) {
      glAttachShader(program, f);
      glAttachShader(program, v);
      glLinkProgram(program);
      glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    Clear(0, 0, 1);
    if (linked) {
      glUseProgram(program);
      glUniform1i(glGetUniformLocation(program, "tavik_picture"), 0);
      glUniform1f(glGetUniformLocation(program, "amount"), 1.0f);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, FourTexels);
      Replace(false);
      AlphaTest(false);
      Quad(16, 16, 80, 80, {1, 0.5f, 1, 1});
      glUseProgram(0);
    }
    const Expect e[] = {{"red inverted", 32, 32, 0, 255, 255},
                        {"clear", 64, 32, 0, 0, 255},
                        {"green inverted", 32, 64, 255, 127, 255},
                        {"half-white inverted", 64, 64, 0, 64, 128}};
    const bool drawn = linked && Pixels(e, 4, detail, sizeof detail, 3);
    const bool line3 = !broken && blog.find(":3:") != std::string::npos;
    char all[900];
    std::snprintf(all, sizeof all, "%s%s; the broken one: %s",
                  linked ? "" : "not made: ", linked ? detail : (flog + " " + vlog).c_str(),
                  blog.c_str());
    DrawCheck("gl-shader", drawn && line3, all);
  }

  // Two things the desktop renderer does that the emulation does not take;
  // noted, so that a change in emscripten shows.
  Clear(0, 0, 1);
  glBindTexture(GL_TEXTURE_2D, FourTexels);
  {
    const double uv[12] = {0, 0, 0.5, 0, 0.5, 0.5, 0, 0, 0.5, 0.5, 0, 0.5};
    const float xy[12] = {16, 16, 48, 16, 48, 48, 16, 16, 48, 48, 16, 48};
    const float c[24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    glTexCoordPointer(2, GL_DOUBLE, 0, uv);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glColorPointer(4, GL_FLOAT, 0, c);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    const char* error = GlError();
    Note("gl-double-texcoords", "a quad with GL_DOUBLE texture coordinates %s%s%s",
         Near(At(32, 32), 255, 0, 0, 0) ? "draws" : "draws nothing", error ? ", " : "",
         error ? error : "");
  }
  {
    const GLuint t = Texture(2, 2, kFour, 4);
    const char* error = GlError();
    Note("gl-internal-format-4", "glTexImage2D with internal format 4 gives %s",
         error ? error : "no error");
    glDeleteTextures(1, &t);
  }
  GlError();
}

// Draws what the checks left, every frame, for a screenshot: the four
// texels, modulated and replaced, and the picture drawn into.
void DrawScene() {
  Project(kSide, kSide);
  Clear(0, 0, 0.4f);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, FourTexels);
  Replace(true);
  AlphaTest(true);
  Quad(16, 16, 80, 80, kWhite);
  Replace(false);
  AlphaTest(false);
  Quad(96, 16, 160, 80, {1, 0.5f, 1, 1});
  glBindTexture(GL_TEXTURE_2D, TargetTexture);
  Replace(true);
  Quad(128, 128, 192, 192, kWhite);
}

// ------------------------------------------------------------------ sound
ALuint Source = 0;
double ToneSeconds = 0, PlayedAt = 0;
bool Gesture = false, Playing = false, AudioDone = false;

void OnKey(GLFWwindow*, int, int, int action, int) {
  if (action == GLFW_PRESS) Gesture = true;
}
void OnButton(GLFWwindow*, int, int action, int) {
  if (action == GLFW_PRESS) Gesture = true;
}

// Opens OpenAL at once, as the framework does at start; the browser keeps
// its audio context suspended until the first key or click.
void OpenAudio(const std::vector<short>& pcm, int channels, int rate) {
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  if (context) alcMakeContextCurrent(context);
  ALuint buffer = 0;
  if (context && !pcm.empty()) {
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 (ALsizei)(pcm.size() * sizeof(short)), rate);
    alGenSources(1, &Source);
    alSourcei(Source, AL_BUFFER, (ALint)buffer);
    ToneSeconds = (double)pcm.size() / channels / rate;
  }
  const ALenum error = alGetError();
  Report("audio-open", context && Source && error == AL_NO_ERROR,
         "%s, buffer of %.3f s, AL error 0x%04x",
         device ? alcGetString(device, ALC_DEVICE_SPECIFIER) : "no device", ToneSeconds, error);
  const int suspended =
      EM_ASM_INT({ return AL.currentCtx && AL.currentCtx.audioCtx.state == "suspended" ? 1 : 0; });
  Note("audio-context", "%s before any key or click", suspended ? "suspended" : "running");
}

// Plays the tone after the first key or click; it has played when OpenAL,
// which follows the audio context's clock, says it stopped.
void StepAudio() {
  if (AudioDone || !Source || !Gesture) return;
  const double now = emscripten_get_now();
  if (!Playing) {
    alSourcePlay(Source);
    Playing = true;
    PlayedAt = now;
    Note("audio-start", "playing after the first key or click");
    return;
  }
  ALint state = 0;
  alGetSourcei(Source, AL_SOURCE_STATE, &state);
  const double took = (now - PlayedAt) / 1000;
  if (state == AL_STOPPED) {
    AudioDone = true;
    // Stopping before the tone could have played means it never did.
    Report("audio", took >= ToneSeconds * 0.9, "%.3f s tone played to its end in %.3f s",
           ToneSeconds, took);
  } else if (took > ToneSeconds * 20 + 5) {
    AudioDone = true;
    Report("audio", false,
           "still %s %.1f s after a %.3f s tone began: the audio clock stands still",
           state == AL_PLAYING ? "playing" : "not playing", took, ToneSeconds);
  }
}

// ------------------------------------------------------------------ the save
bool SaveDone = false;
constexpr char kSaveFile[] = "/save/probe.txt";

extern "C" EMSCRIPTEN_KEEPALIVE void ProbeSaved(int error) {
  Report("idbfs-save", error == 0, "synced to IndexedDB%s", error ? ": the sync failed" : "");
  SaveDone = true;
}

// IndexedDB's copy is in /save: read the count of earlier loads, write one
// more, and sync it back.
extern "C" EMSCRIPTEN_KEEPALIVE void ProbeLoaded(int error) {
  int loads = 0;
  if (std::FILE* f = std::fopen(kSaveFile, "r")) {
    if (std::fscanf(f, "%d", &loads) != 1) loads = -1;
    std::fclose(f);
  }
  Report("idbfs-load", error == 0 && loads >= 0, "%d earlier load(s) found", loads);
  bool wrote = false;
  if (std::FILE* f = std::fopen(kSaveFile, "w")) {
    wrote = std::fprintf(f, "%d\n", loads + 1) > 0;
    wrote = std::fclose(f) == 0 && wrote;
  }
  if (!wrote) {
    Report("idbfs-save", false, "cannot write %s", kSaveFile);
    SaveDone = true;
    return;
  }
  EM_ASM({
    FS.syncfs(
        false, function(err) { Module._ProbeSaved(err ? 1 : 0); });
  });
}

// ------------------------------------------------------------------ the loop
GLFWwindow* Window = nullptr;
int Frames = 0;
double FirstFrame = 0;
bool LoopDone = false, ReadyShown = false, AllShown = false;

// One frame, called by the browser between its own work.
void Frame() {
  const double now = emscripten_get_now();
  if (Frames++ == 0) FirstFrame = now;
  if (!LoopDone && Frames == kLoopFrames) {
    LoopDone = true;
    Report("main-loop", now > FirstFrame, "%d frames in %.0f ms, each one returned to the browser",
           Frames, now - FirstFrame);
  }
  DrawScene();
  glfwPollEvents();
  StepAudio();
  if (!ReadyShown && LoopDone && SaveDone) {
    ReadyShown = true;
    std::printf("probe: ready, %d checks done, %d failed; the sound waits for a key or click\n",
                ChecksRun(), ChecksFailed());
    std::fflush(stdout);
  }
  if (ReadyShown && !AllShown && AudioDone) {
    AllShown = true;
    std::printf("probe: all %d checks done, %d failed\n", ChecksRun(), ChecksFailed());
    std::fflush(stdout);
  }
}
}  // namespace

int main() {
  std::printf("probe: start\n");
  std::fflush(stdout);
  if (!glfwInit()) {
    Report("glfw", false, "glfwInit failed");
    return 1;
  }
  Window = glfwCreateWindow(kSide, kSide, "TavikFrame web probe", nullptr, nullptr);
  if (!Window) {
    Report("glfw", false, "no window: no WebGL context");
    return 1;
  }
  glfwMakeContextCurrent(Window);
  glfwSetKeyCallback(Window, OnKey);
  glfwSetMouseButtonCallback(Window, OnButton);
  DrawChecks();

  // The files the page preloaded (the .data file beside it).
  CheckPng("/data/particles.png");
  std::vector<short> pcm;
  int channels = 1, rate = 22050;
  CheckOgg("/data/tone.ogg", kToneHz, &pcm, &channels, &rate);
  OpenAudio(pcm, channels, rate);

  EM_ASM({
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    FS.syncfs(
        true, function(err) { Module._ProbeLoaded(err ? 1 : 0); });
  });
  // Never returns: the browser calls Frame at every display refresh.
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
