// shaders.cpp — a game's own shaders: loading them from the game's data, setting one for the
// draws that follow, and their uniforms' values.
//
// Owns: LoadShader, SetShader, NoShader and the Shader* uniform calls, which funnel into one
// Uniform record. Nothing here touches OpenGL: the calls write Shader and Uniform records
// into the queue, which the renderer's walk (platform/gl/shaders.cpp) carries out. Leans on:
// ASys (Shader_Load, Shader_Name), the data path rules (data_path.h) and the data watch.
#include "TavikCore.h"
#include "data_path.h"
#include "platform_state.h"

namespace {

// The Uniform record of every Shader* call: `count` floats (1..4), or 0 for a picture slot
// in x. Without a shader set there is nothing to give it to.
void QueueUniform(const std::string& name, int count, float x, float y, float z, float w) {
  if (ASys.CurShader < 0) return;
  const int i = ASys.NextRecord();
  if (i < 0) return;
  const int number = ASys.Shader_Name(name.c_str());
  if (number < 0) return;
  double* r = ASys.Draw + i;
  r[kWordType] = (double)(int)DrawType::Uniform;
  r[kWordShaderSlot] = ASys.CurShader;
  r[kWordUniformName] = number;
  r[kWordUniformCount] = count;
  const float v[kUniformValueWords] = {x, y, z, w};
  for (int k = 0; k < kUniformValueWords; k++) r[kWordUniformValues + k] = v[k];
  ASys.DrawTo++;
}

std::string ShaderPath(const TavikCore& g, const std::string& name) {
  return DataPath(DataRoot(g), g.GameNum, kPictureFolder, DataSlashes(name));
}

}  // namespace

int TavikCore::LoadShader(int slot, std::string fragment) { return LoadShader(slot, fragment, ""); }

// Read while replaying too, as pictures are: the answer is whether the files were there,
// never what a driver made of them, so a replay without a window gets the recording's.
int TavikCore::LoadShader(int slot, std::string fragment, std::string vertex) {
  fragment = DataSlashes(fragment);
  vertex = DataSlashes(vertex);
  const std::string fpath = ShaderPath(*this, fragment);
  const std::string vpath = vertex.empty() ? "" : ShaderPath(*this, vertex);
  Debuglog(("Load Shader: " + fragment + (vertex.empty() ? "" : " + " + vertex) + " ").c_str());
  const int read = ASys.Shader_Load(slot, fpath.c_str(), vpath.c_str());
  if (WatchOn && slot >= 0 && slot < kShaderSlots) {
    WatchDropped(kWatchShader, slot);
    WatchLoaded(kWatchShader, slot, fpath, 0);
    if (!vpath.empty()) WatchLoaded(kWatchShader, slot, vpath, 1);
  }
  return read;
}

// Records only real changes; the hand-off ends the shader with the update, as it ends a
// picture drawn into and the views.
void TavikCore::SetShader(int slot) {
  if (slot < -1 || slot >= kShaderSlots || slot == ASys.CurShader) return;
  const int i = ASys.NextRecord();
  if (i < 0) return;
  double* r = ASys.Draw + i;
  r[kWordType] = (double)(int)DrawType::Shader;
  r[kWordShaderSlot] = slot;
  ASys.DrawTo++;
  ASys.CurShader = slot;
}

void TavikCore::NoShader() { SetShader(-1); }

void TavikCore::ShaderFloat(std::string name, float x) { QueueUniform(name, 1, x, 0, 0, 0); }
void TavikCore::ShaderVec2(std::string name, float x, float y) {
  QueueUniform(name, 2, x, y, 0, 0);
}
void TavikCore::ShaderVec3(std::string name, float x, float y, float z) {
  QueueUniform(name, 3, x, y, z, 0);
}
void TavikCore::ShaderVec4(std::string name, float x, float y, float z, float w) {
  QueueUniform(name, 4, x, y, z, w);
}
void TavikCore::ShaderImage(std::string name, int slot) {
  QueueUniform(name, 0, (float)slot, 0, 0, 0);
}
