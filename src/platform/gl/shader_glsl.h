// shader_glsl.h — the GLSL the framework puts around a game's shader: the version and
// precision lines of the platform and the names every shader shares (docs/API.md, A game's
// own shaders). Read by shaders.cpp and by the web probe, which compiles the same text in a
// browser. Private to the framework.
#pragma once

// Each a single source string before the game's, whose last line makes the game's first
// line line 1 in the compiler's messages: Mesa's GLSL 1.10 counts on from the number given
// plus one, the browsers' (ANGLE's) GLSL ES from the number itself. GLSL 1.10 knows no
// precision qualifiers, so they are defined away there. The web's OpenGL emulation writes
// declarations of its own in front of a shader, so no version line may come first there:
// GLSL ES 1.00 is what a shader without one is.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kVersionLines = "";
inline constexpr const char* kFragmentPrecision = "precision mediump float;\n";
#define TAVIK_GLSL_FIRST_LINE "#line 1\n"
#else
inline constexpr const char* kVersionLines =
    "#version 110\n#define lowp\n#define mediump\n#define highp\n";
inline constexpr const char* kFragmentPrecision = "";
#define TAVIK_GLSL_FIRST_LINE "#line 0\n"
#endif
inline constexpr const char* kFragmentNames =
    "uniform sampler2D tavik_picture;\n"
    "varying vec2 tavik_uv;\n"
    "varying vec4 tavik_tint;\n" TAVIK_GLSL_FIRST_LINE;
inline constexpr const char* kVertexNames =
    "varying vec2 tavik_uv;\n"
    "varying vec4 tavik_tint;\n"
    "#define tavik_position (gl_Vertex.xy)\n"
    "#define tavik_texcoord (gl_MultiTexCoord0.xy)\n"
    "#define tavik_colour gl_Color\n"
    "#define tavik_matrix gl_ModelViewProjectionMatrix\n" TAVIK_GLSL_FIRST_LINE;
// The vertex shader of a slot loaded with a fragment shader alone.
inline constexpr const char* kDefaultVertex =
    "void main() {\n"
    "  tavik_uv = tavik_texcoord;\n"
    "  tavik_tint = tavik_colour;\n"
    "  gl_Position = tavik_matrix * vec4(tavik_position, 0.0, 1.0);\n"
    "}\n";
