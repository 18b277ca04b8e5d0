// A game's own shaders: drawn through (uniforms of every size, a second picture, a vertex
// shader), set and unset in the queue, the fixed-function pixels without one (and through one
// that does not compile, and in the wire frame), the files that cannot be used and the
// uniform names a shader lacks in the log, and --watch reloading shaders and TrueType fonts.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game_screens.h"
#include "platform_state.h"
#include "png_fixture.h"
#include "shell_state.h"

namespace {

constexpr int kLookMs = 250;  // how often --watch looks

// The sprite sheet and the shaders of the test, in a data folder of its own.
class Shaded : public DrawnFrames {
 protected:
  void SetUp() override {
    DrawnFrames::SetUp();
    char folder[] = "/tmp/tavik-shaders-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home_ = folder;
    data_ = home_ + "/Data/" + std::to_string(ThisGame.GameNum);
    std::filesystem::create_directories(data_);
    saved_ = ThisGame.DataHome;
    snprintf(ThisGame.DataHome, sizeof(ThisGame.DataHome), "%s", home_.c_str());
  }
  void TearDown() override {
    snprintf(ThisGame.DataHome, sizeof(ThisGame.DataHome), "%s", saved_.c_str());
    std::filesystem::remove_all(home_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(data_ + "/" + name, std::ios::binary) << text;
  }
  std::string Path(const std::string& name) const { return data_ + "/" + name; }
  // The path as --watch names it: whole, with '/' (on Windows, with its drive).
  std::string Shown(const std::string& name) const {
    return std::filesystem::absolute(Path(name)).lexically_normal().generic_string();
  }
  static std::vector<double> Records() {
    return std::vector<double>(ASys.Draw, ASys.Draw + (size_t)ASys.DrawTo * kRecordWords);
  }
  // The scene every comparison draws: shapes, a gradient and sprites.
  static void Scene() {
    MyGame& g = ThisGame;
    g.ResetDraw();
    g.SetCol(200, 40, 40);
    g.Rect(150, 150, 200, 120);
    g.SetGradient(40, 200, 90, 1, 20, 60, 220, 1);
    g.Oval(450, 150, 180, 120);
    g.ResetDraw();
    g.SetSize(2);
    g.DrawImg(kImgIcons, 650, 150, 3);
    g.SetSize(1);
    g.SetRot(30);
    g.DrawImg(kImgIcons, 150, 400, 5);
    g.SetRot(0);
    g.SetCol(255, 255, 255);
    g.Text(300, 400, "Shaded text");
  }

  std::string home_, data_, saved_;
};

const char* kInvert =
    "void main() {\n"
    "  vec4 c = texture2D(tavik_picture, tavik_uv) * tavik_tint;\n"
    "  gl_FragColor = vec4(1.0 - c.rgb, c.a);\n"
    "}\n";
// Every size of float uniform: a mix toward a colour, stripes across the screen and a
// colour added.
const char* kUniforms =
    "uniform float amount;\n"
    "uniform vec2 stripes;\n"
    "uniform vec3 toward;\n"
    "uniform vec4 added;\n"
    "void main() {\n"
    "  vec4 c = texture2D(tavik_picture, tavik_uv) * tavik_tint;\n"
    "  c.rgb = mix(c.rgb, toward, amount);\n"
    "  if (mod(gl_FragCoord.x, stripes.x) < stripes.y) c.rgb *= 0.5;\n"
    "  gl_FragColor = vec4(c.rgb + added.rgb * added.a, c.a);\n"
    "}\n";
// A second picture, sampled by where on the screen the pixel is.
const char* kMasked =
    "uniform sampler2D mask;\n"
    "void main() {\n"
    "  vec4 c = texture2D(tavik_picture, tavik_uv) * tavik_tint;\n"
    "  gl_FragColor = c * texture2D(mask, gl_FragCoord.xy / 64.0);\n"
    "}\n";
// A vertex shader of its own: everything sheared sideways by its height.
const char* kShearVertex =
    "uniform float shear;\n"
    "void main() {\n"
    "  tavik_uv = tavik_texcoord;\n"
    "  tavik_tint = tavik_colour;\n"
    "  vec4 p = tavik_matrix * vec4(tavik_position, 0.0, 1.0);\n"
    "  gl_Position = vec4(p.x + (p.y + 0.7) * shear, p.yzw);\n"
    "}\n";
const char* kPlain =
    "void main() {\n"
    "  gl_FragColor = texture2D(tavik_picture, tavik_uv) * tavik_tint;\n"
    "}\n";
const char* kBroken =
    "void main() {\n"
    "  gl_FragColor = vec4(1.0);\n"
    "  nothing = 2.0;\n"
    "}\n";

constexpr int kMask = 70;

// A 64-pixel checker board of opaque white and clear, 16 pixels a square.
void MakeMask() {
  MyGame& g = ThisGame;
  g.CreateBuffer(kMask, 64);
  g.BufferFill(kMask, 255, 255, 255, 255);
  g.SetCol(0, 0, 0, 0);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      if (((x / 16) + (y / 16)) % 2) g.BufferPlot(kMask, (float)x, (float)y);
  g.ResetDraw();
}

bool Same(const unsigned char* p, int r, int g, int b) {
  return p[0] == r && p[1] == g && p[2] == b;
}

}  // namespace

TEST_F(Shaded, DrawsThroughTheGamesShadersWithTheirUniformsAndASecondPicture) {
  MyGame& g = ThisGame;
  Write("invert.frag", kInvert);
  Write("uniforms.frag", kUniforms);
  Write("masked.frag", kMasked);
  Write("shear.vert", kShearVertex);
  Write("plain.frag", kPlain);
  std::string log = Logged([&] {
    EXPECT_EQ(g.LoadShader(0, "invert.frag"), 1);
    EXPECT_EQ(g.LoadShader(1, "uniforms.frag"), 1);
    EXPECT_EQ(g.LoadShader(2, "masked.frag"), 1);
    EXPECT_EQ(g.LoadShader(3, "plain.frag", "shear.vert"), 1);
  });
  EXPECT_HAS(log, "Load Shader: invert.frag ");
  EXPECT_HAS(log, "Load Shader: plain.frag + shear.vert ");
  EXPECT_EQ(log.find("Shader not"), std::string::npos) << log;
  MakeMask();

  // A row for each shader; the shapes are the same in every row.
  auto row = [&](float y) {
    g.SetCol(200, 40, 40);
    g.Rect(110, y, 160, 100);
    g.SetGradient(40, 200, 90, 1, 20, 60, 220, 1);
    g.Oval(300, y, 150, 100);
    g.ResetDraw();
    g.SetSize(1.5f);
    g.DrawImg(kImgIcons, 460, y, 3);
    g.SetSize(1);
    g.SetRot(30);
    g.DrawImg(kImgIcons, 570, y, 5);
    g.SetRot(0);
    g.Text(640, y, "Shaded", 0);
  };
  log = Logged([&] {
    g.SetShader(0);
    row(60);
    g.SetShader(1);
    g.ShaderFloat("amount", 0.5f);
    g.ShaderVec2("stripes", 8, 3);
    g.ShaderVec3("toward", 1, 1, 0);
    g.ShaderVec4("added", 0, 0, 1, 0.25f);
    row(180);
    g.SetShader(2);
    g.ShaderImage("mask", kMask);
    row(300);
    g.SetShader(3);
    g.ShaderFloat("shear", 0.2f);
    row(420);
    g.NoShader();
    row(540);
  });
  const std::vector<unsigned char> frame = Frame();
  EXPECT_EQ(log.find("Shader"), std::string::npos) << log;
  EXPECT_TRUE(MatchesGolden("shader", frame));

  // Inverted: the red rectangle's colour from one.
  EXPECT_TRUE(Same(At(frame, 110, 60), 255 - 200, 255 - 40, 255 - 40));
  // Half way to yellow (255, 255, 0), halved in the stripes, a quarter of blue added.
  const unsigned char* p = At(frame, 110 + 4, 180);  // x 114: pixel centre 114.5, mod 8 = 2.5
  const unsigned char* q = At(frame, 110 + 6, 180);  // 116.5 mod 8 = 4.5: not striped
  EXPECT_NEAR(q[0], (200 + 255) / 2, 1);
  EXPECT_NEAR(q[1], (40 + 255) / 2, 1);
  EXPECT_NEAR(q[2], (40 + 0) / 2 + 64, 1);
  EXPECT_NEAR(p[0], (200 + 255) / 4, 1);
  // The mask's clear squares leave the clear colour: (12, 18, 48), the fixture's.
  int clear = 0, red = 0;
  for (int x = 40; x < 180; x++) {
    const unsigned char* m = At(frame, x, 300);
    clear += Same(m, 12, 18, 48);
    red += Same(m, 200, 40, 40);
  }
  EXPECT_GT(clear, 40);
  EXPECT_GT(red, 40);
  // NoShader: the last row is drawn without a shader.
  EXPECT_TRUE(Same(At(frame, 110, 540), 200, 40, 40));

  // A new window (full screen and back) brings a new context: the programs are made again
  // and keep the values their uniforms were given, which this frame does not give again.
  g.FlipFullscreen();
  g.Render();
  g.FlipFullscreen();
  g.Render();
  // Another shader's picture on the second unit first: slot 2 binds its own again.
  Write("other.frag",
        "uniform sampler2D other;\n"
        "void main() { gl_FragColor = texture2D(other, tavik_uv) * tavik_tint; }\n");
  ASSERT_EQ(g.LoadShader(4, "other.frag"), 1);
  g.SetShader(4);
  g.ShaderImage("other", kImgMenu);
  for (int slot : {0, 1, 2, 3}) {
    g.SetShader(slot);
    row(60 + 120 * slot);
  }
  g.NoShader();
  row(540);
  EXPECT_TRUE(MatchesGolden("shader", Frame())) << "after a new context";
}

// A render through shaders changes nothing of the play but what a render without its
// picture changes too (a replay without a window draws none), and a picture drawn into
// takes the shader as the screen does.
TEST_F(Shaded, ARenderThroughAShaderChangesThePlayAsOneWithoutAPicture) {
  MyGame& g = ThisGame;
  Write("invert.frag", kInvert);
  Write("uniforms.frag", kUniforms);
  ASSERT_EQ(g.LoadShader(0, "invert.frag"), 1);
  ASSERT_EQ(g.LoadShader(1, "uniforms.frag"), 1);
  ASSERT_EQ(g.CreateTarget(40, 64), 1);
  g.SetShader(0);
  g.BeginTarget(40, 1);
  g.SetCol(200, 40, 40);
  g.Rect(32, 32, 64, 64);
  g.EndTarget();
  Scene();
  g.SetShader(1);
  g.ShaderFloat("amount", 0.25f);
  g.ShaderVec2("stripes", 6, 2);
  g.ShaderVec3("toward", 0, 1, 1);
  g.ShaderVec4("added", 1, 0, 0, 0.5f);
  g.DrawImg(40, 700, 500);
  g.BufferGame();
  const std::vector<uint8_t> state = StateSnapshot(g);
  RenderWithoutPicture(ASys, g.Overscan);
  const uint32_t without = StateChecksum(g);
  std::string why;
  ASSERT_TRUE(RestoreSnapshot(g, state, why)) << why;
  ASys.RenderSys(g.Overscan);
  EXPECT_EQ(StateChecksum(g), without);
  EXPECT_EQ(QueuePolygons(ASys), ASys.PolyCount);
  ASSERT_EQ(g.ReadTarget(40), 1);
  const unsigned char* p = &Image[40][((size_t)32 * iSize[40] + 32) * 4];
  EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{55, 215, 215, 255}));
}

// A frame drawn without a shader, through one that does not compile, through one set and
// unset before anything was drawn, and in the frame after one that set a shader: the same
// pixels. The wire frame draws through none.
TEST_F(Shaded, WithoutAShaderTheDescribedPixelsStay) {
  MyGame& g = ThisGame;
  Write("invert.frag", kInvert);
  Write("broken.frag", kBroken);
  ASSERT_EQ(g.LoadShader(0, "invert.frag"), 1);
  ASSERT_EQ(g.LoadShader(1, "broken.frag"), 1);
  Scene();
  const std::vector<unsigned char> plain = Frame();

  g.SetShader(1);
  Scene();
  EXPECT_TRUE(Frame() == plain) << "through a shader that did not compile";
  g.SetShader(0);
  g.NoShader();
  Scene();
  EXPECT_TRUE(Frame() == plain) << "set and unset";
  g.SetShader(0);
  Scene();
  const std::vector<unsigned char> inverted = Frame();
  EXPECT_FALSE(inverted == plain);
  Scene();  // the hand-off ended the shader
  EXPECT_TRUE(Frame() == plain) << "the frame after";

  Wireframe = 1;
  Scene();
  const std::vector<unsigned char> wire = Frame();
  g.SetShader(0);
  Scene();
  EXPECT_TRUE(Frame() == wire) << "wire frame";
  Wireframe = 0;
}

// Only changes are recorded; a uniform with no shader set has none to go to.
TEST_F(Shaded, TheQueueHoldsTheChangesAndTheValues) {
  MyGame& g = ThisGame;
  ASys.DrawTo = 0;
  g.ShaderFloat("amount", 1);
  g.NoShader();
  EXPECT_EQ(ASys.DrawTo, 0);
  g.SetShader(4);
  g.SetShader(4);
  g.SetShader(kShaderSlots);  // no such slot: nothing
  g.ShaderVec3("toward", 1, 2, 3);
  g.ShaderImage("mask", kMask);
  g.NoShader();
  const std::vector<double> r = Records();
  ASSERT_EQ(r.size(), (size_t)4 * kRecordWords);
  EXPECT_EQ(r[kWordType], (double)(int)DrawType::Shader);
  EXPECT_EQ(r[kWordShaderSlot], 4);
  const double* u = r.data() + kRecordWords;
  EXPECT_EQ(u[kWordType], (double)(int)DrawType::Uniform);
  EXPECT_EQ(u[kWordShaderSlot], 4);
  EXPECT_EQ(ShaderNames.at((size_t)u[kWordUniformName]), "toward");
  EXPECT_EQ(u[kWordUniformCount], 3);
  EXPECT_EQ(u[kWordUniformValues + 2], 3);
  const double* m = u + kRecordWords;
  EXPECT_EQ(m[kWordUniformCount], 0);
  EXPECT_EQ(m[kWordUniformValues], kMask);
  EXPECT_EQ(r[3 * kRecordWords + kWordShaderSlot], -1);
  // The hand-off ends a shader left set, before the statistics line.
  g.SetShader(4);
  const int before = ASys.DrawTo;
  g.BufferGame();
  EXPECT_EQ(ASys.CurShader, -1);
  EXPECT_EQ(DrawToRT, before + 1);
  EXPECT_EQ(DrawR[(size_t)before * kRecordWords + kWordShaderSlot], -1);
}

// The log names the file and the reason; LoadShader's answer is whether the files were
// read, never what the driver made of them.
TEST_F(Shaded, FilesThatCannotBeUsedAreLoggedAndTheGameDrawsOn) {
  MyGame& g = ThisGame;
  Write("plain.frag", kPlain);
  Write("broken.frag", kBroken);
  Write("empty.frag", "");
  Write("broken.vert", "void main() {\n  gl_Position = nowhere;\n}\n");
  Write("extra.frag",
        "varying vec3 extra;\n"
        "void main() {\n  gl_FragColor = vec4(extra, 1.0);\n}\n");
  Write("extra.vert",
        "varying vec4 other;\n"
        "void main() {\n  gl_Position = tavik_matrix * vec4(tavik_position, 0.0, 1.0);\n}\n");
  struct Case {
    const char* fragment;
    const char* vertex;
    int loaded;
    std::string said;
  };
  const Case cases[] = {
      {"missing.frag", "", 0, "Shader not loaded: " + Path("missing.frag") + ": No such file"},
      {"plain.frag", "missing.vert", 0,
       "Shader not loaded: " + Path("missing.vert") + ": No such file"},
      {"empty.frag", "", 0, "Shader not loaded: " + Path("empty.frag") + ": the file is empty"},
      {"broken.frag", "", 1,
       "Shader not compiled: " + Path("broken.frag") + ": line 3: error: `nothing' undeclared"},
      {"plain.frag", "broken.vert", 1,
       "Shader not compiled: " + Path("broken.vert") + ": line 2: error: `nowhere' undeclared"},
      {"extra.frag", "extra.vert", 1,
       "Shader not linked: " + Path("extra.frag") + " + " + Path("extra.vert") + ": "},
  };
  Scene();
  const std::vector<unsigned char> plain = Frame();
  for (const Case& c : cases) {
    const std::string log = Logged([&] {
      EXPECT_EQ(g.LoadShader(5, c.fragment, c.vertex), c.loaded) << c.fragment;
      g.SetShader(5);
      Scene();
      EXPECT_TRUE(Frame() == plain) << c.fragment << " " << c.vertex;
    });
    EXPECT_HAS(log, c.said);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;  // the load, the reason
    g.LoadShader(5, "missing.frag");  // the slot as it was: empty, for the next case
    Shaders[5] = ShaderSource{};
  }
  EXPECT_HAS(Logged([&] { EXPECT_EQ(g.LoadShader(kShaderSlots, "plain.frag"), 0); }),
             "Shader number out of bounds");

  // A uniform the shader lacks, said once however often it is given.
  ASSERT_EQ(g.LoadShader(6, "plain.frag"), 1);
  const std::string log = Logged([&] {
    for (int k = 0; k < 2; k++) {
      g.SetShader(6);
      g.ShaderFloat("nothere", 1);
      Scene();
      EXPECT_TRUE(Frame() == plain);
    }
  });
  EXPECT_HAS(log, "Shader uniform not found: " + Path("plain.frag") + ": 'nothere'");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// --watch: a changed shader is made again and drawn with; one that does not compile keeps
// the program it had, and says why.
TEST_F(Shaded, WatchReloadsAChangedShaderAndABrokenChangeKeepsTheOld) {
  MyGame& g = ThisGame;
  FakeClock clock;
  WatchData(1);
  Write("look.frag", kInvert);
  ASSERT_EQ(g.LoadShader(0, "look.frag"), 1);
  auto twoLooks = [&] {
    testing::internal::CaptureStderr();
    for (int k = 0; k < 2; k++) {
      clock.Advance(kLookMs);
      WatchStep();
    }
    return testing::internal::GetCapturedStderr();
  };
  auto drawn = [&] {
    g.SetShader(0);
    g.SetCol(200, 40, 40);
    g.Rect(400, 300, 100, 100);
    const std::vector<unsigned char> f = Frame();
    const unsigned char* p = At(f, 400, 300);
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(drawn(), (std::vector<int>{55, 215, 215}));
  Write("look.frag", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
  EXPECT_HAS(twoLooks(), "TavikFrame: reloaded '" + Shown("look.frag") + "' into shader 0");
  EXPECT_EQ(drawn(), (std::vector<int>{0, 255, 0}));
  Write("look.frag", kBroken);
  const std::string err = twoLooks();
  EXPECT_HAS(err, "TavikFrame: '" + Shown("look.frag") + "' changed but does not load (");
  EXPECT_HAS(err, "line 3: error: `nothing' undeclared");
  EXPECT_HAS(err, "shader 0 keeps what it had");
  EXPECT_EQ(drawn(), (std::vector<int>{0, 255, 0}));
  testing::internal::CaptureStderr();
  WatchData(0);
  testing::internal::GetCapturedStderr();
}

// --watch: a TrueType font is rasterised again as LoadTTF asked for it, at its size and with
// its extra characters; a broken file keeps the glyphs the slot had.
TEST_F(Shaded, WatchReloadsAChangedTrueTypeFont) {
  MyGame& g = ThisGame;
  FakeClock clock;
  WatchData(1);
  const std::string font = Path("Face.ttf");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
  ASSERT_EQ(g.LoadTTF(80, "Face", 24, "\xE2\x82\xAC"), 1);
  const int regular = TtfFonts.at(80).glyphs.at('W').advance;
  g.SetFont(kImgFont);
  auto twoLooks = [&] {
    testing::internal::CaptureStderr();
    for (int k = 0; k < 2; k++) {
      clock.Advance(kLookMs);
      WatchStep();
    }
    return testing::internal::GetCapturedStderr();
  };
  // Removed first: mingw's copy_file refuses to overwrite, whatever it is told.
  std::filesystem::remove(font);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", font);
  EXPECT_EQ(twoLooks(), "TavikFrame: reloaded '" + Shown("Face.ttf") + "' into font 80\n");
  const TtfFont& bold = TtfFonts.at(80);
  EXPECT_GT(bold.glyphs.at('W').advance, regular);
  EXPECT_EQ(bold.glyphs.count(0x20AC), 1u);  // the euro sign asked for
  EXPECT_EQ(bold.generation, ASys.iGeneration[80]);
  EXPECT_EQ(ASys.FontImage, kImgFont);  // the current font stays
  const int boldW = bold.glyphs.at('W').advance;

  Write("Face.ttf", "not a font");
  const std::string err = twoLooks();
  EXPECT_HAS(err, "TavikFrame: '" + Shown("Face.ttf") + "' changed but does not load (FreeType: ");
  EXPECT_HAS(err, "font 80 keeps its glyphs");
  EXPECT_EQ(TtfFonts.at(80).glyphs.at('W').advance, boldW);
  EXPECT_EQ(TtfFonts.at(80).generation, ASys.iGeneration[80]);
  testing::internal::CaptureStderr();
  WatchData(0);
  testing::internal::GetCapturedStderr();
}
