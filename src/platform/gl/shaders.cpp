// shaders.cpp — a game's own shaders: GLSL from the game's data made OpenGL 2.0 programs, and
// the Shader and Uniform records of the renderer's walk.
//
// Owns: Shaders, ShaderNames, ShaderLinesSaid, ShaderPrograms, ShaderGL, ShaderLoads, WalkShader,
// Shader_Load, Shader_Name, RenderShader, RenderUniform, EndShader, ReloadShader. Leans on:
// ReadWholeFile (the game's data), the resident textures (BindPicture) and the log.
//
// The game writes the body of each shader in the GLSL that OpenGL 2.0 (GLSL 1.10) and WebGL
// (GLSL ES 1.00) share; the framework puts the version and precision lines in front for the
// platform, and declares the names every shader shares: in the fragment shader the picture
// being drawn (tavik_picture), its texture coordinate (tavik_uv) and the draw's colour
// (tavik_tint); in a vertex shader the vertex's position in the walk's units
// (tavik_position), texture coordinate (tavik_texcoord) and colour (tavik_colour), and the
// matrix that takes it to the screen (tavik_matrix). On the desktop these are the
// fixed-function arrays and matrices the walk feeds anyway, so a draw through a shader sends
// its vertices as every other draw does; the web build's OpenGL emulation maps the same names.
// The calls come from glfwGetProcAddress, since an OpenGL 1.1 library need not export them.
#include <GLFW/glfw3.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform_state.h"
#include "shader_glsl.h"

ShaderSource Shaders[kShaderSlots];
std::vector<std::string> ShaderNames;
LineCounts ShaderLinesSaid;
ShaderProgram ShaderPrograms[kShaderSlots];
ShaderCalls ShaderGL;
unsigned ShaderLoads = 0;
int WalkShader = -1;

namespace {

// ------------------------------------------------------------------ the calls
using GLcharT = char;
constexpr GLenum kFragmentShader = 0x8B30, kVertexShader = 0x8B31;
constexpr GLenum kCompileStatus = 0x8B81, kLinkStatus = 0x8B82, kInfoLogLength = 0x8B84;
constexpr GLenum kTexture0 = 0x84C0;

enum Call : int {
  kCreateShader,
  kShaderSource,
  kCompileShader,
  kGetShaderiv,
  kGetShaderInfoLog,
  kDeleteShader,
  kCreateProgram,
  kAttachShader,
  kLinkProgram,
  kGetProgramiv,
  kGetProgramInfoLog,
  kDeleteProgram,
  kUseProgram,
  kGetUniformLocation,
  kUniform1f,
  kUniform2f,
  kUniform3f,
  kUniform4f,
  kUniform1i,
  kActiveTexture,
  kCalls
};
constexpr const char* kCallNames[kCalls] = {
    "glCreateShader",     "glShaderSource",       "glCompileShader",     "glGetShaderiv",
    "glGetShaderInfoLog", "glDeleteShader",       "glCreateProgram",     "glAttachShader",
    "glLinkProgram",      "glGetProgramiv",       "glGetProgramInfoLog", "glDeleteProgram",
    "glUseProgram",       "glGetUniformLocation", "glUniform1f",         "glUniform2f",
    "glUniform3f",        "glUniform4f",          "glUniform1i",         "glActiveTexture"};
static_assert(kCalls <= (int)(sizeof(ShaderCalls::fn) / sizeof(void*)), "room for every call");

template <class F>
F Gl(Call c) {
  return reinterpret_cast<F>(ShaderGL.fn[c]);
}
GLuint CreateShader(GLenum type) { return Gl<GLuint (*)(GLenum)>(kCreateShader)(type); }
void ShaderSourceGl(GLuint s, GLsizei n, const GLcharT* const* text, const GLint* lengths) {
  Gl<void (*)(GLuint, GLsizei, const GLcharT* const*, const GLint*)>(kShaderSource)(s, n, text,
                                                                                    lengths);
}
void CompileShader(GLuint s) { Gl<void (*)(GLuint)>(kCompileShader)(s); }
void GetShaderiv(GLuint s, GLenum what, GLint* out) {
  Gl<void (*)(GLuint, GLenum, GLint*)>(kGetShaderiv)(s, what, out);
}
void GetShaderInfoLog(GLuint s, GLsizei size, GLsizei* len, GLcharT* out) {
  Gl<void (*)(GLuint, GLsizei, GLsizei*, GLcharT*)>(kGetShaderInfoLog)(s, size, len, out);
}
void DeleteShader(GLuint s) { Gl<void (*)(GLuint)>(kDeleteShader)(s); }
GLuint CreateProgram() { return Gl<GLuint (*)()>(kCreateProgram)(); }
void AttachShader(GLuint p, GLuint s) { Gl<void (*)(GLuint, GLuint)>(kAttachShader)(p, s); }
void LinkProgram(GLuint p) { Gl<void (*)(GLuint)>(kLinkProgram)(p); }
void GetProgramiv(GLuint p, GLenum what, GLint* out) {
  Gl<void (*)(GLuint, GLenum, GLint*)>(kGetProgramiv)(p, what, out);
}
void GetProgramInfoLog(GLuint p, GLsizei size, GLsizei* len, GLcharT* out) {
  Gl<void (*)(GLuint, GLsizei, GLsizei*, GLcharT*)>(kGetProgramInfoLog)(p, size, len, out);
}
void DeleteProgram(GLuint p) { Gl<void (*)(GLuint)>(kDeleteProgram)(p); }
void UseProgram(GLuint p) { Gl<void (*)(GLuint)>(kUseProgram)(p); }
GLint UniformLocation(GLuint p, const char* name) {
  return Gl<GLint (*)(GLuint, const GLcharT*)>(kGetUniformLocation)(p, name);
}
void ActiveTexture(GLenum unit) { Gl<void (*)(GLenum)>(kActiveTexture)(unit); }

// 1 when every call is there; asked of the driver once, with a context current.
bool LoadCalls() {
  if (ShaderGL.tried) return ShaderGL.fn[kCalls - 1] != nullptr;
  if (glfwGetCurrentContext() == nullptr) return false;
  ShaderGL.tried = 1;
  for (int c = 0; c < kCalls; c++) {
    ShaderGL.fn[c] = (void*)glfwGetProcAddress(kCallNames[c]);
    if (!ShaderGL.fn[c]) {
      ShaderGL.fn[kCalls - 1] = nullptr;
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------------ the compiler's words
// The compiler's or linker's log made one line: "0:3(12): error: ..." (Mesa) and
// "ERROR: 0:3: ..." (ANGLE, in browsers) read "line 3: error: ...".
std::string Reason(const std::string& log) {
  std::string out;
  std::set<std::string> said;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0'))
      line.pop_back();
    // Mesa ends a link error's line with a '.' on the next.
    while (!line.empty() && (line[0] == '.' || line[0] == ' ')) line.erase(0, 1);
    if (line.empty()) continue;
    std::string kind;
    for (const char* k : {"ERROR: ", "WARNING: "})
      if (line.compare(0, std::strlen(k), k) == 0) {
        kind = k[0] == 'E' ? "error: " : "warning: ";
        line = line.substr(std::strlen(k));
      }
    size_t p = 0;
    while (p < line.size() && isdigit((unsigned char)line[p])) p++;
    if (p > 0 && p < line.size() && line[p] == ':') {
      size_t q = p + 1, digits = q;
      while (q < line.size() && isdigit((unsigned char)line[q])) q++;
      if (q > digits) {
        const std::string number = line.substr(digits, q - digits);
        if (q < line.size() && line[q] == '(') q = line.find(')', q) + 1;
        if (q > 0 && q < line.size() && line[q] == ':') q++;
        while (q < line.size() && line[q] == ' ') q++;
        line = "line " + number + ": " + kind + line.substr(q);
        kind.clear();
      }
    }
    // Drivers repeat a link error for each stage; once is enough.
    if (!said.insert(kind + line).second) continue;
    out += (out.empty() ? "" : "; ") + kind + line;
  }
  return out.empty() ? "the driver gave no reason" : out;
}

// A problem said once in the log, however often it comes (once for each load of the slot,
// with `load` its generation).
void SayOnce(const std::string& line, unsigned load = 0) {
  if (ShaderLinesSaid[line + "\n" + std::to_string(load)]++ == 0) ASys.Debuglog(line.c_str());
}

// A compiled shader of one stage, or 0 with the compiler's reason.
GLuint Compile(GLenum stage, const std::string& body, std::string& why) {
  const std::string head =
      std::string(kVersionLines) + (stage == kFragmentShader
                                        ? std::string(kFragmentPrecision) + kFragmentNames
                                        : std::string(kVertexNames));
  const GLcharT* parts[2] = {head.c_str(), body.c_str()};
  const GLint lengths[2] = {(GLint)head.size(), (GLint)body.size()};
  const GLuint s = CreateShader(stage);
  if (s == 0) {
    why = "the driver made no shader";
    return 0;
  }
  ShaderSourceGl(s, 2, parts, lengths);
  CompileShader(s);
  GLint ok = 0, size = 0;
  GetShaderiv(s, kCompileStatus, &ok);
  if (ok) return s;
  GetShaderiv(s, kInfoLogLength, &size);
  std::string log((size_t)(size > 0 ? size : 1), '\0');
  GetShaderInfoLog(s, (GLsizei)log.size(), nullptr, &log[0]);
  why = Reason(log);
  DeleteShader(s);
  return 0;
}

// A linked program of the slot's text, or 0 with the log line saying why.
GLuint Build(const ShaderSource& src, const std::string& fragment, const std::string& vertex,
             std::string& line) {
  std::string why;
  const GLuint f = Compile(kFragmentShader, fragment, why);
  if (!f) {
    line = "Shader not compiled: " + src.fragmentPath + ": " + why;
    return 0;
  }
  const GLuint v = Compile(kVertexShader, src.vertexPath.empty() ? kDefaultVertex : vertex, why);
  if (!v) {
    DeleteShader(f);
    line = "Shader not compiled: " +
           (src.vertexPath.empty() ? "the framework's vertex shader" : src.vertexPath) + ": " + why;
    return 0;
  }
  const GLuint p = CreateProgram();
  AttachShader(p, f);
  AttachShader(p, v);
  LinkProgram(p);
  DeleteShader(f);  // kept by the program until it goes
  DeleteShader(v);
  GLint ok = 0, size = 0;
  GetProgramiv(p, kLinkStatus, &ok);
  if (ok) return p;
  GetProgramiv(p, kInfoLogLength, &size);
  std::string log((size_t)(size > 0 ? size : 1), '\0');
  GetProgramInfoLog(p, (GLsizei)log.size(), nullptr, &log[0]);
  DeleteProgram(p);
  line = "Shader not linked: " + src.fragmentPath +
         (src.vertexPath.empty() ? "" : " + " + src.vertexPath) + ": " + Reason(log);
  return 0;
}

bool PictureReady(int n) {
  const bool inTable = (n >= 0 && n < kPictureSlots) || n == kGrabSlot;
  if (!inTable || ASys.iFrames[n] < 0 || iSize[n] <= 0 || iFramesW[n] <= 0) return false;
  return Image[n].size() >= (size_t)iSize[n] * (size_t)iSize[n] * 4;
}

// Gives one uniform of the program in use its value.
void Apply(int slot, GLuint program, int name, const ShaderValue& value) {
  ShaderSource& s = Shaders[slot];
  if (name < 0 || name >= (int)ShaderNames.size()) return;
  const std::string& text = ShaderNames[name];
  const GLint where = UniformLocation(program, text.c_str());
  if (where < 0) {
    SayOnce("Shader uniform not found: " + s.fragmentPath + ": '" + text +
            "' (not declared, or not used by the shader)");
    return;
  }
  const float* v = value.v;
  switch (value.count) {
    case 1: Gl<void (*)(GLint, float)>(kUniform1f)(where, v[0]); return;
    case 2: Gl<void (*)(GLint, float, float)>(kUniform2f)(where, v[0], v[1]); return;
    case 3: Gl<void (*)(GLint, float, float, float)>(kUniform3f)(where, v[0], v[1], v[2]); return;
    case 4:
      Gl<void (*)(GLint, float, float, float, float)>(kUniform4f)(where, v[0], v[1], v[2], v[3]);
      return;
    default: break;
  }
  const auto it = std::find(s.pictures.begin(), s.pictures.end(), name);
  const int unit = 1 + (int)(it - s.pictures.begin());
  if (unit > kShaderPictureUnits) {
    SayOnce("Shader uniform not given: " + s.fragmentPath + ": '" + text + "': a shader samples " +
            std::to_string(kShaderPictureUnits) + " pictures beside its own");
    return;
  }
  ActiveTexture(kTexture0 + unit);
  const int n = (int)v[0];
  if (PictureReady(n))
    ASys.BindPicture(n);
  else
    glBindTexture(GL_TEXTURE_2D, 0);
  ActiveTexture(kTexture0);
  Gl<void (*)(GLint, GLint)>(kUniform1i)(where, unit);
}

// The slot's program in this context, made (and given the values kept) when it is not there
// yet; 0 when it does not compile or link, or the driver has no programs. The program made is
// left in use.
GLuint ProgramOf(int slot) {
  ShaderSource& s = Shaders[slot];
  ShaderProgram& p = ShaderPrograms[slot];
  if (!s.loaded) return 0;
  if (p.context == ContextGeneration && p.generation == s.generation) {
    if (!p.program) return 0;
    UseProgram(p.program);
    // The program keeps its numbers and units, but the units' pictures are whoever bound last.
    for (int name : s.pictures) {
      const auto it = s.values.find(name);
      if (it != s.values.end()) Apply(slot, p.program, name, it->second);
    }
    return p.program;
  }
  if (!LoadCalls()) {
    SayOnce("Shaders not available: the graphics driver has no OpenGL 2.0 programs");
    return 0;
  }
  if (p.program && p.context == ContextGeneration) DeleteProgram(p.program);
  p = ShaderProgram{};
  p.context = ContextGeneration;
  p.generation = s.generation;
  std::string line;
  p.program = Build(s, s.fragment, s.vertex, line);
  if (!p.program) {
    SayOnce(line, s.generation);
    return 0;
  }
  UseProgram(p.program);
  const GLint own = UniformLocation(p.program, "tavik_picture");
  if (own >= 0) Gl<void (*)(GLint, GLint)>(kUniform1i)(own, 0);
  for (const auto& v : s.values) Apply(slot, p.program, v.first, v.second);
  return p.program;
}

// The text of a shader file, or false with the reason.
bool ReadText(const std::string& path, std::string& text, std::string& why) {
  std::vector<unsigned char> bytes;
  errno = 0;
  if (!ReadWholeFile(path.c_str(), bytes)) {
    why = errno != 0 ? std::strerror(errno) : "it is not a regular file";
    return false;
  }
  if (bytes.empty()) {
    why = "the file is empty";
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// Where the walk and the window stand while a program is made outside the walk: none in use.
void MadeOutsideTheWalk(int slot) {
  if (!window || glfwGetCurrentContext() == nullptr) return;
  ProgramOf(slot);
  if (ShaderGL.fn[kUseProgram]) UseProgram(0);
}

}  // namespace

// ------------------------------------------------------------------ loading
int TavikSys::Shader_Load(int slot, const char* fragment, const char* vertex) {
  if (slot < 0 || slot >= kShaderSlots) {
    Debuglog("Shader number out of bounds");
    return 0;
  }
  ShaderSource next;
  next.fragmentPath = fragment ? fragment : "";
  next.vertexPath = vertex ? vertex : "";
  std::string why;
  if (!ReadText(next.fragmentPath, next.fragment, why) ||
      (!next.vertexPath.empty() && !ReadText(next.vertexPath, next.vertex, why))) {
    const std::string& failed = next.fragment.empty() ? next.fragmentPath : next.vertexPath;
    Debuglog(("Shader not loaded: " + failed + ": " + why).c_str());
    return 0;
  }
  ShaderSource& s = Shaders[slot];
  next.generation = ++ShaderLoads;
  next.loaded = 1;
  s = std::move(next);
  MadeOutsideTheWalk(slot);
  return 1;
}

bool ReloadShader(int slot, std::string& why) {
  if (slot < 0 || slot >= kShaderSlots || !Shaders[slot].loaded) {
    why = "the slot holds no shader";
    return false;
  }
  ShaderSource& s = Shaders[slot];
  std::string fragment, vertex;
  if (!ReadText(s.fragmentPath, fragment, why) ||
      (!s.vertexPath.empty() && !ReadText(s.vertexPath, vertex, why)))
    return false;
  // With a window, the new text must make a program, or the old one stays.
  if (window && glfwGetCurrentContext() != nullptr && LoadCalls()) {
    std::string line;
    const GLuint p = Build(s, fragment, vertex, line);
    if (!p) {
      why = line;
      return false;
    }
    DeleteProgram(p);
  }
  s.fragment = std::move(fragment);
  s.vertex = std::move(vertex);
  s.generation = ++ShaderLoads;
  MadeOutsideTheWalk(slot);
  return true;
}

int TavikSys::Shader_Name(const char* name) {
  const std::string text = name ? name : "";
  for (size_t k = 0; k < ShaderNames.size(); k++)
    if (ShaderNames[k] == text) return (int)k;
  if ((int)ShaderNames.size() >= kShaderNames) {
    Debuglog("Shader uniform names: too many");
    return -1;
  }
  ShaderNames.push_back(text);
  return (int)ShaderNames.size() - 1;
}

// ------------------------------------------------------------------ the walk
// The wire frame shows the triangles as the drawing without a shader does, so it draws through no
// shader.
void TavikSys::RenderShader(int i) {
  const double word = DrawR[i + kWordShaderSlot];
  const int slot = word >= 0 && word < kShaderSlots && Wireframe != 1 ? (int)word : -1;
  if (slot == WalkShader) return;
  const GLuint program = slot >= 0 ? ProgramOf(slot) : 0;
  if (!program && WalkShader >= 0) UseProgram(0);
  WalkShader = program ? slot : -1;
}

void TavikSys::RenderUniform(int i) {
  const double* w = DrawR + i;
  const double word = w[kWordShaderSlot];
  if (!(word >= 0 && word < kShaderSlots)) return;
  const int slot = (int)word, name = (int)w[kWordUniformName];
  const int count = (int)w[kWordUniformCount];
  if (name < 0 || name >= (int)ShaderNames.size() || count < 0 || count > kUniformValueWords)
    return;
  ShaderSource& s = Shaders[slot];
  ShaderValue v;
  v.count = count;
  for (int k = 0; k < kUniformValueWords; k++) v.v[k] = (float)w[kWordUniformValues + k];
  if (count == 0 && std::find(s.pictures.begin(), s.pictures.end(), name) == s.pictures.end())
    s.pictures.push_back(name);
  s.values[name] = v;
  if (slot == WalkShader) Apply(slot, ShaderPrograms[slot].program, name, v);
}

void EndShader() {
  if (WalkShader < 0) return;
  UseProgram(0);
  WalkShader = -1;
}
