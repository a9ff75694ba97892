// The Direct3D-like device drawn with OpenGL 3.3 (compatibility profile):
// the back buffer and the shown frame are frame buffer objects, the texture
// stages become a small fragment program made for each stage set-up in use,
// and Direct3D 9's pixel centres (at integer coordinates) are kept by
// moving every vertex half a pixel.
#include <GL/glew.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "player/platform/d3d9like/d3d9_backend.h"
#include "player/platform/window_gdi.h"
#include "player/platform/gl_context.h"
#include "player/platform/window.h"

namespace platform {

namespace {

// Owns one OpenGL texture name, where 0 stands for none. The destructor calls OpenGL, so the
// context must still be current when a texture is dropped.
struct GlTexture : BackendTexture {
  GLuint name = 0;
  ~GlTexture() override {
    if (name) glDeleteTextures(1, &name);
  }
};

// Attribute slots of the vertex program.
enum : GLuint { kPosition = 0, kDiffuse = 1, kSpecular = 2, kTex0 = 3, kTex1 = 4, kPointSize = 5 };

// For pretransformed vertices, position.w holds the reciprocal of w. The shader works out
// normalised device coordinates, then multiplies by w so that the later perspective division gives
// them back while colours and coordinates are still interpolated with perspective. In a viewport
// 640 wide, x = 0 becomes 0.5 * 2 / 640 - 1 = -0.9984, the centre of the leftmost pixel. The other
// path adds clip.w / viewport.x, which is the same half pixel after the division.
const char* kVertexSource = R"(#version 130
in vec4 position;
in vec4 diffuse;
in vec4 specular;
in vec2 tex0;
in vec2 tex1;
in float pointSize;
uniform int pretransformed;
uniform mat4 transform;
uniform vec2 viewport;
uniform int pointScale;
uniform float maxPointSize;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex0;
out vec2 vTex1;
void main() {
  vec4 clip;
  if (pretransformed != 0) {
    float w = position.w != 0.0 ? 1.0 / position.w : 1.0;
    vec2 ndc = vec2((position.x + 0.5) * 2.0 / viewport.x - 1.0, 1.0 - (position.y + 0.5) * 2.0 / viewport.y);
    clip = vec4(ndc * w, (position.z * 2.0 - 1.0) * w, w);
  } else {
    clip = transform * vec4(position.xyz, 1.0);
    // Direct3D's depth range is 0 .. w and its pixel centres lie half a
    // pixel up and left of OpenGL's.
    clip.z = clip.z * 2.0 - clip.w;
    clip.x += clip.w / viewport.x;
    clip.y -= clip.w / viewport.y;
  }
  gl_Position = clip;
  float size = pointScale != 0 ? pointSize * viewport.y : pointSize;
  gl_PointSize = clamp(size, 1.0, maxPointSize);
  vDiffuse = diffuse;
  vSpecular = specular;
  vTex0 = tex0;
  vTex1 = tex1;
}
)";

// A failed compile is reported on stderr, and the shader name is returned either way. The log is
// cut to the buffer's 1024 bytes.
GLuint compile(GLenum type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "d3d9like: shader not compiled: %s\n", log);
  }
  return shader;
}

// The low four bits choose the source and the bits above them are ignored. Whatever isn't diffuse,
// texture or specular reads the running colour. The suffix makes the result a scalar for alpha and
// a three-part vector for colour, so both halves of a stage can share operation().
std::string argument(uint32_t arg, const char* current, const char* texel, bool alpha) {
  std::string value;
  switch (arg & 0xF) {
    case D3DTA_DIFFUSE: value = "vDiffuse"; break;
    case D3DTA_TEXTURE: value = texel; break;
    case D3DTA_SPECULAR: value = "vSpecular"; break;
    default: value = current; break;
  }
  return value + (alpha ? ".a" : ".rgb");
}

// Builds a GLSL expression that works for vectors and scalars alike. In the LERP case a0 is the
// weight of a1: with a0 = 0.25, a1 = 1 and a2 = 0 the result is 0.25. An operation not listed
// passes a1 through.
std::string operation(uint32_t op, const std::string& a0, const std::string& a1, const std::string& a2) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_ADD: return "min(" + a1 + " + " + a2 + ", 1.0)";
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
  }
  return a1;
}

// The fragment program for the texture stages as set: each stage combines
// its arguments into the current colour, up to the first disabled stage.
std::string fragmentSource(const DrawState& s, bool pointSprite) {
  std::string body;
  for (uint32_t stage = 0; stage < kStageCount; ++stage) {
    const uint32_t* ts = s.stageStates[stage];
    // With stage 0 disabled the body stays empty and the output is the plain diffuse colour.
    // keyOf() and bindTextures() stop at the same stage, and the three must agree.
    if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    const std::string n = std::to_string(stage);
    // Stage 1 reads the second coordinate set and the other stages share the first. For a point
    // sprite, each stage takes the position within the point instead.
    const std::string coord = pointSprite ? "gl_PointCoord" : (stage == 1 ? "vTex1" : "vTex0");
    body += "  vec4 t" + n + " = texture(sampler" + n + ", " + coord + ");\n";
    const std::string texel = "t" + n;
    // The captured stage states supply the argument code. A stage that modulates texture by
    // diffuse in both halves yields "current = vec4(t0.rgb * vDiffuse.rgb, t0.a * vDiffuse.a);"
    // when it is stage 0.
    const auto arg = [&](uint32_t type, bool alpha) { return argument(ts[type], "current", texel.c_str(), alpha); };
    const std::string colour = operation(ts[D3DTSS_COLOROP], arg(D3DTSS_COLORARG0, false),
                                         arg(D3DTSS_COLORARG1, false), arg(D3DTSS_COLORARG2, false));
    // A disabled alpha operation keeps the alpha of the stage before, while the colour half still
    // runs.
    const std::string alpha =
        ts[D3DTSS_ALPHAOP] == D3DTOP_DISABLE
            ? std::string("current.a")
            : operation(ts[D3DTSS_ALPHAOP], arg(D3DTSS_ALPHAARG0, true), arg(D3DTSS_ALPHAARG1, true),
                        arg(D3DTSS_ALPHAARG2, true));
    body += "  current = vec4(" + colour + ", " + alpha + ");\n";
  }
  return "#version 130\nin vec4 vDiffuse;\nin vec4 vSpecular;\nin vec2 vTex0;\nin vec2 vTex1;\n"
         "uniform sampler2D sampler0;\nuniform sampler2D sampler1;\nuniform sampler2D sampler2;\n"
         "uniform sampler2D sampler3;\nvoid main() {\n  vec4 current = vDiffuse;\n" +
         body + "  gl_FragColor = current;\n}\n";
}

// A linked program and its uniform locations. OpenGL silently ignores writes to location -1, so a
// uniform the linker dropped needs no test before it is set.
struct Program {
  GLuint name = 0;
  GLint pretransformed = -1;
  GLint transform = -1;
  GLint viewport = -1;
  GLint pointScale = -1;
  GLint maxPointSize = -1;
};

// Maps Direct3D blend factors to OpenGL's; a value not in the list counts as GL_ONE.
GLenum blendFactor(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

GLenum primitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
  }
  return GL_POINTS;
}

// With row vectors, multiply(a, b) applies a first and then b, which is why draw() goes from world
// to view to projection.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

// A colour target of the back buffer's size.
struct Target {
  // The two names are made and released together, and 0 means there is none. Target has no
  // destructor, so its user must call release() while the context is current. This also lets
  // present() swap two targets by exchanging plain numbers.
  GLuint framebuffer = 0;
  GLuint texture = 0;
  void make(int width, int height) {
    // Releasing first lets make() be called again for a new size without leaking the old objects.
    release();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    // The new frame buffer stays bound for both drawing and reading, so callers must bind what
    // they need afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Storage allocated without data has undefined contents; the clear makes it opaque black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
  }
};

class OpenGlBackend : public Direct3DBackend {
 public:
  ~OpenGlBackend() override {
    // Without a context no OpenGL object was ever made, so there is nothing to free.
    if (!context_) return;
    // The handler set in open() captures this object, so it has to go before the members it uses.
    if (gdiScreenSet_) setWindowGdiScreen(window_, {});
    // The deletions below act on the current context, which may be another one by now.
    makeGlContextCurrent(window_, context_);
    back_.release();
    front_.release();
    stretchSource_.release();
    gdiPicture_.release();
    for (auto& [key, program] : programs_) glDeleteProgram(program.name);
    glDeleteSamplers(kStageCount, samplers_);
    glDeleteTextures(1, &white_);
    glDeleteShader(vertexShader_);
    deleteGlContext(context_);
  }

  // May be called again: the context, programs and samplers are kept, while the back and front
  // targets are made anew at the given size. A false result from the checks or from makeContext()
  // leaves the targets as they were.
  bool open(WindowHandle window, int width, int height, bool fullscreen) override {
    if (!isWindow(window) || width <= 0 || height <= 0) return false;
    // Never exclusive: the window covers its display and the picture is
    // scaled into it.
    if (fullscreen && !window->isFullscreen() && !window->enterFullscreen(width, height)) return false;
    if (!context_ && !makeContext(window)) return false;
    window_ = window;
    width_ = width;
    height_ = height;
    back_.make(width, height);
    front_.make(width, height);
    // make() left the front target bound. Clearing the flag makes the next clear or draw bind the
    // new back buffer and set the viewport to the new size.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backBufferBound_ = false;
    // What is drawn into the window with GDI is shown over the picture.
    setWindowGdiScreen(window, [this](const uint32_t* pixels, int w, int h) { showGdiPicture(pixels, w, h); });
    // Tells the destructor that there is a handler to remove.
    gdiScreenSet_ = true;
    return true;
  }

  bool isOpen() const override { return context_ != nullptr; }

  // The contents are undefined until updateTexture() fills them. Filters and wrapping aren't set
  // here because they come from the sampler objects.
  std::unique_ptr<BackendTexture> createTexture(int width, int height) override {
    auto texture = std::make_unique<GlTexture>();
    glGenTextures(1, &texture->name);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // There is a single level, and saying so keeps the texture complete whatever minifying filter
    // is in force.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
  }

  // The area gives both the place in the texture and the place in bits, which points at the
  // texture's first pixel and not at the area's. With a pitch of 256, left 8 and top 2, reading
  // starts 2 * 256 + 8 * 4 = 544 bytes in.
  void updateTexture(BackendTexture& texture, const D3DRECT& area, const uint8_t* bits, int pitch) override {
    glBindTexture(GL_TEXTURE_2D, static_cast<GlTexture&>(texture).name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is counted in pixels, so the pitch must be a multiple of 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.right - area.left, area.bottom - area.top, GL_BGRA,
                    GL_UNSIGNED_BYTE, bits + static_cast<size_t>(area.top) * pitch + area.left * 4);
    // The row length is context state and would otherwise apply to later uploads as well.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }

  void clear(uint32_t colour) override {
    useBackBuffer();
    // The colour is packed as A8R8G8B8: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
    glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void draw(const DrawState& s, D3DPRIMITIVETYPE type, uint32_t primitives, const uint8_t* vertices,
            uint32_t vertexCount, uint32_t stride, const uint16_t* indices) override {
    useBackBuffer();
    const uint32_t* rs = s.renderStates;
    // Sprite coordinates apply to point lists alone, since gl_PointCoord has no meaning for lines
    // and triangles.
    const bool pointSprite = type == D3DPT_POINTLIST && rs[D3DRS_POINTSPRITEENABLE];
    const Program& program = programFor(s, pointSprite);
    // glUniform calls write to the program in use, so it is selected before the values below are
    // set.
    glUseProgram(program.name);
    glUniform1i(program.pretransformed, (s.fvf & D3DFVF_XYZRHW) ? 1 : 0);
    // Pretransformed vertices skip the matrix in the shader, so the multiplications are saved and
    // the uniform keeps its old value.
    if (!(s.fvf & D3DFVF_XYZRHW)) {
      const D3DMATRIX m = multiply(multiply(s.world, s.view), s.projection);
      // Row vectors times a row-major matrix read as OpenGL's column-major one.
      glUniformMatrix4fv(program.transform, 1, GL_FALSE, &m.m[0][0]);
    }
    glUniform2f(program.viewport, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(program.pointScale, rs[D3DRS_POINTSCALEENABLE] ? 1 : 0);
    glUniform1f(program.maxPointSize, s.maxPointSize);
    applyBlendAndCull(rs);
    bindTextures(s);
    setVertexLayout(s.fvf, stride, vertices, vertexCount);
    const GLenum mode = primitiveMode(type);
    // Turns primitives into vertices or indices: four triangles need 12 in a list but 6 in a
    // strip, and four lines need 8 in a list but 5 in a strip.
    const uint32_t count = type == D3DPT_POINTLIST      ? primitives
                           : type == D3DPT_LINELIST     ? primitives * 2
                           : type == D3DPT_LINESTRIP    ? primitives + 1
                           : type == D3DPT_TRIANGLELIST ? primitives * 3
                                                        : primitives + 2;
    if (indices) {
      // With no element buffer bound, OpenGL reads this pointer as an address in client memory.
      // makeContext() unbinds the buffers for this reason.
      glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
    } else {
      glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    }
  }

  void present() override {
    // The rectangle of the window that receives the picture, which may differ in size from the
    // back buffer.
    const Viewport v = window_->presentViewport();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Bars around a scaled picture; an unscaled one covers the window.
    if (v.x != 0 || v.y != 0) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.framebuffer);
    // An unscaled copy needs no filtering; a scaled one is smoothed.
    const bool sameSize = v.width == width_ && v.height == height_;
    // Both sides are stored bottom-up, so this copy isn't turned over, unlike those from uploaded
    // pixels.
    glBlitFramebuffer(0, 0, width_, height_, v.x, v.y, v.x + v.width, v.y + v.height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window is bound now and the targets are about to change places, so the next draw must
    // bind the new back_.
    backBufferBound_ = false;
    swapBuffers(window_);
    // The shown frame stays as the front buffer; the other target becomes
    // the back buffer (every frame begins with a clear).
    std::swap(back_, front_);
  }

  void presentKeepingBackBuffer() override {
    // The swap in present() leaves an older picture in back_, so a caller that goes on drawing
    // over its frame needs the copy below. present() has already cleared backBufferBound_, which
    // therefore still holds after these binds.
    present();
    // The frame just shown is now in front_; copy it back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, front_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back_.framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void stretchToBackBuffer(const D3DRECT& area, const uint8_t* bits, int width, int height, int pitch) override {
    if (width <= 0 || height <= 0) return;
    // Leaves stretchSource_ bound for reading, so the draw side is all that is left to bind.
    upload(stretchSource_, stretchSize_, bits, width, height, pitch);
    // The rows went in top row first; the back buffer keeps OpenGL's
    // bottom-up order, so the copy turns them over.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back_.framebuffer);
    // The reversed source rows do the turning, and the area is measured from the bottom. In a back
    // buffer 480 high, an area from top 0 to bottom 100 covers OpenGL rows 380 to 480, and source
    // row 0 lands at the upper edge.
    glBlitFramebuffer(0, height, width, 0, area.left, height_ - area.bottom, area.right, height_ - area.top,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backBufferBound_ = false;
  }

  void readBackBuffer(uint8_t* pixels) override { read(back_, pixels); }
  void readFrontBuffer(uint8_t* pixels) override { read(front_, pixels); }

 private:
  // Makes the context and the objects that last as long as it does. On failure context_ is null
  // again, so isOpen() reports false and the destructor has nothing to do.
  bool makeContext(WindowHandle window) {
    context_ = createGlContext(window);
    if (!context_) return false;
    std::string error;
    if (!loadGlEntryPoints(error) || !GLEW_VERSION_3_3) {
      std::fprintf(stderr, "d3d9like: OpenGL 3.3 is needed: %s\n", error.c_str());
      deleteGlContext(context_);
      context_ = nullptr;
      return false;
    }
    // Vertical sync whatever interval the parameters ask for: the window
    // is never exclusive, and a desktop shows a window's frames at its
    // refresh.  Where the driver does not wait, the graphics device's
    // present step does (PresentPacer).
    setSwapInterval(1);
    window_ = window;
    // One vertex shader serves all the programs; programFor() pairs it with a fragment shader per
    // stage set-up.
    vertexShader_ = compile(GL_VERTEX_SHADER, kVertexSource);
    // The compatibility profile allows client memory pointers with vertex array 0 and no buffer
    // bound. Binding a buffer here later would make OpenGL take the pointers in draw() and
    // setVertexLayout() as offsets into it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glGenSamplers(kStageCount, samplers_);
    // A bound sampler overrides the texture's own parameters, so filtering and wrapping belong to
    // the stage, as in Direct3D. The bindings stay for the life of the context.
    for (uint32_t stage = 0; stage < kStageCount; ++stage) glBindSampler(stage, samplers_[stage]);
    // Stands in for a missing texture: sampling gives 1 in each channel, so modulating by it
    // leaves the other argument unchanged.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // The targets have no depth attachment.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Lets the vertex shader's gl_PointSize set the size of points. In the compatibility profile,
    // GL_POINT_SPRITE is also needed for gl_PointCoord to vary across a point.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_POINT_SPRITE);
    return true;
  }

  // The stage states a fragment program is made from.
  using ProgramKey = std::array<uint32_t, kStageCount * 8 + 1>;
  // The key must hold each state that fragmentSource() reads, or two different set-ups would share
  // one program. A state newly used there has to be added to this list, and the array size with
  // it.
  static ProgramKey keyOf(const DrawState& s, bool pointSprite) {
    static constexpr uint32_t kTypes[8] = {D3DTSS_COLOROP,   D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                           D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    ProgramKey key{};
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
      // Stages after the first disabled one stay zero, so leftover states there don't lead to a
      // second copy of the same program.
      if (s.stageStates[stage][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
      for (int t = 0; t < 8; ++t) key[stage * 8 + t] = s.stageStates[stage][kTypes[t]];
    }
    key[kStageCount * 8] = pointSprite ? 1 : 0;
    return key;
  }

  // Looks the program up by key and builds it on first use. The reference stays valid as more
  // programs are added, because a std::map doesn't move its elements.
  const Program& programFor(const DrawState& s, bool pointSprite) {
    const ProgramKey key = keyOf(s, pointSprite);
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second;
    const std::string source = fragmentSource(s, pointSprite);
    Program p;
    p.name = glCreateProgram();
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, source);
    glAttachShader(p.name, vertexShader_);
    glAttachShader(p.name, fragment);
    // Attribute locations take effect at the next link, so they are bound before it. They match
    // the slots that setVertexLayout() fills, for any program.
    glBindAttribLocation(p.name, kPosition, "position");
    glBindAttribLocation(p.name, kDiffuse, "diffuse");
    glBindAttribLocation(p.name, kSpecular, "specular");
    glBindAttribLocation(p.name, kTex0, "tex0");
    glBindAttribLocation(p.name, kTex1, "tex1");
    glBindAttribLocation(p.name, kPointSize, "pointSize");
    glLinkProgram(p.name);
    // The attached shader is merely marked for deletion and goes away with the program.
    glDeleteShader(fragment);
    p.pretransformed = glGetUniformLocation(p.name, "pretransformed");
    p.transform = glGetUniformLocation(p.name, "transform");
    p.viewport = glGetUniformLocation(p.name, "viewport");
    p.pointScale = glGetUniformLocation(p.name, "pointScale");
    p.maxPointSize = glGetUniformLocation(p.name, "maxPointSize");
    glUseProgram(p.name);
    // Ties samplerN to texture unit N, once per program. Samplers the stages don't use have
    // location -1, and setting them does nothing.
    for (int unit = 0; unit < static_cast<int>(kStageCount); ++unit) {
      const std::string name = "sampler" + std::to_string(unit);
      glUniform1i(glGetUniformLocation(p.name, name.c_str()), unit);
    }
    return programs_.emplace(key, p).first->second;
  }

  void applyBlendAndCull(const uint32_t* rs) {
    if (rs[D3DRS_ALPHABLENDENABLE]) {
      glEnable(GL_BLEND);
      // The same pair of factors applies to colour and alpha.
      glBlendFunc(blendFactor(rs[D3DRS_SRCBLEND]), blendFactor(rs[D3DRS_DESTBLEND]));
    } else {
      glDisable(GL_BLEND);
    }
    // Direct3D's screen has y down, so its clockwise is OpenGL's
    // counter-clockwise.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
  }

  void bindTextures(const DrawState& s) {
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
      if (s.stageStates[stage][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
      glActiveTexture(GL_TEXTURE0 + stage);
      const auto* texture = static_cast<const GlTexture*>(s.textures[stage]);
      // Each stage in use gets a binding on every draw, so texture binds made elsewhere in between
      // don't reach the picture.
      glBindTexture(GL_TEXTURE_2D, texture ? texture->name : white_);
      const uint32_t* ss = s.samplerStates[stage];
      // Filters other than linear fall back to nearest, and address modes other than clamp to
      // repeat.
      const GLint values[4] = {ss[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST,
                               ss[D3DSAMP_MINFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST,
                               ss[D3DSAMP_ADDRESSU] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                               ss[D3DSAMP_ADDRESSV] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT};
      static constexpr GLenum kNames[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                                           GL_TEXTURE_WRAP_T};
      // Only changes: a sampler change makes the driver check its state again.
      for (int i = 0; i < 4; ++i) {
        // The remembered values start at zero, which is none of the constants used here, so the
        // first draw with a stage sets all four.
        if (samplerValues_[stage][i] == values[i]) continue;
        glSamplerParameteri(samplers_[stage], kNames[i], values[i]);
        samplerValues_[stage][i] = values[i];
      }
    }
    // createTexture(), updateTexture() and upload() bind without choosing a unit and so work on
    // unit 0.
    glActiveTexture(GL_TEXTURE0);
  }

  // The attributes of the format, in Direct3D's order within a vertex.
  // Client arrays: the driver copies what a draw reads as it draws, so a
  // draw never waits for the ones before it as a rewritten buffer would.
  void setVertexLayout(uint32_t fvf, uint32_t stride, const uint8_t* vertices, uint32_t) {
    const auto s = static_cast<GLsizei>(stride);
    const uint8_t* next = vertices;
    // Returns the current position and then moves past the attribute, so the order of the calls
    // below is the vertex layout. A pretransformed vertex with diffuse and one texture set has its
    // position at 0, colour at 16 and coordinates at 20, 28 bytes in all.
    const auto at = [&](size_t bytes) {
      const void* pointer = next;
      next += bytes;
      return pointer;
    };
    // Gives an attribute missing from the format one constant value for the whole draw; otherwise
    // the slot would still read the previous draw's array.
    const auto off = [](GLuint slot, float x, float y, float z, float w) {
      glDisableVertexAttribArray(slot);
      glVertexAttrib4f(slot, x, y, z, w);
    };
    glEnableVertexAttribArray(kPosition);
    if (fvf & D3DFVF_XYZRHW)
      glVertexAttribPointer(kPosition, 4, GL_FLOAT, GL_FALSE, s, at(16));
    else
      glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, s, at(12));
    if (fvf & D3DFVF_PSIZE) {
      glEnableVertexAttribArray(kPointSize);
      glVertexAttribPointer(kPointSize, 1, GL_FLOAT, GL_FALSE, s, at(4));
    } else {
      off(kPointSize, 1, 0, 0, 1);
    }
    if (fvf & D3DFVF_DIFFUSE) {
      glEnableVertexAttribArray(kDiffuse);
      // A packed colour lies in memory as blue, green, red, alpha. GL_BGRA puts the channels in
      // order and GL_TRUE scales 0 to 255 down to 0 to 1.
      glVertexAttribPointer(kDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, at(4));
    } else {
      // White, so that modulating by a missing diffuse colour changes nothing.
      off(kDiffuse, 1, 1, 1, 1);
    }
    if (fvf & D3DFVF_SPECULAR) {
      glEnableVertexAttribArray(kSpecular);
      glVertexAttribPointer(kSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, at(4));
    } else {
      off(kSpecular, 0, 0, 0, 0);
    }
    // A format with two sets also has the first, so either flag enables it.
    if (fvf & (D3DFVF_TEX1 | D3DFVF_TEX2)) {
      glEnableVertexAttribArray(kTex0);
      glVertexAttribPointer(kTex0, 2, GL_FLOAT, GL_FALSE, s, at(8));
    } else {
      off(kTex0, 0, 0, 0, 1);
    }
    if (fvf & D3DFVF_TEX2) {
      glEnableVertexAttribArray(kTex1);
      glVertexAttribPointer(kTex1, 2, GL_FLOAT, GL_FALSE, s, at(8));
    } else {
      off(kTex1, 0, 0, 0, 1);
    }
  }

  // Binding the frame buffer again, even the same one, makes the driver
  // finish what it has queued: it is bound once until something else is.
  void useBackBuffer() {
    // Code that binds another frame buffer or replaces back_ must clear this flag, or later draws
    // would go to the wrong place.
    if (backBufferBound_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, back_.framebuffer);
    // The viewport is set here alone; the blits to the window ignore it.
    glViewport(0, 0, width_, height_);
    backBufferBound_ = true;
  }

  // Width x height A8R8G8B8 rows of `pitch` bytes into the target, made
  // anew when its size changes; it is left bound for reading.
  void upload(Target& target, std::pair<int, int>& size, const void* bits, int width, int height, int pitch) {
    // A repeated size reuses the storage and replaces its pixels.
    if (!target.framebuffer || size != std::pair<int, int>(width, height)) {
      target.make(width, height);
      size = {width, height};
    }
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    // The top row goes into texture row 0, which OpenGL takes as the bottom, so callers turn the
    // picture over when they copy it on.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bits);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  }

  // The window's GDI picture (client size, top row first) on the screen,
  // scaled as the back buffer is.
  void showGdiPicture(const uint32_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return;
    upload(gdiPicture_, gdiSize_, pixels, width, height, width * 4);
    const Viewport v = window_->presentViewport();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Reversed source rows put the picture upright in the window.
    glBlitFramebuffer(0, height, width, 0, v.x, v.y, v.x + v.width, v.y + v.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backBufferBound_ = false;
    // Shows the picture without exchanging back_ and front_, so the program's own frames are
    // untouched.
    swapBuffers(window_);
  }

  // The target's pixels top row first, as A8R8G8B8 with an opaque X byte.
  void read(const Target& target, uint8_t* pixels) {
    const size_t row = static_cast<size_t>(width_) * 4;
    // glReadPixels delivers the bottom row first. The loop below reverses that: at a height of
    // 480, output row 0 comes from row 479.
    std::vector<uint8_t> upsideDown(row * height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, upsideDown.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backBufferBound_ = false;
    for (int y = 0; y < height_; ++y)
      std::memcpy(pixels + y * row, upsideDown.data() + (height_ - 1 - y) * row, row);
    // Alpha is the fourth byte of each pixel, hence the start at 3.
    for (size_t i = 3; i < row * height_; i += 4) pixels[i] = 0xFF;
  }

  GlContext* context_ = nullptr;
  WindowHandle window_ = nullptr;
  Target gdiPicture_;  // what GDI drew into the window
  // The size gdiPicture_ was made for, which upload() compares with the next picture's.
  std::pair<int, int> gdiSize_;
  bool gdiScreenSet_ = false;
  Target stretchSource_;  // the last StretchRect's pixels
  std::pair<int, int> stretchSize_;
  int width_ = 0;
  int height_ = 0;
  // These two change places at each present(), so neither name stands for a fixed OpenGL object.
  Target back_;
  Target front_;
  // True while back_ is bound for drawing with its viewport set.
  bool backBufferBound_ = false;
  GLuint vertexShader_ = 0;
  GLuint samplers_[kStageCount] = {};
  GLuint white_ = 0;
  std::map<ProgramKey, Program> programs_;
  // The sampler parameters last set, per sampler: mag, min, wrap s, wrap t.
  GLint samplerValues_[kStageCount][4] = {};
};

}  // namespace

std::unique_ptr<Direct3DBackend> makeOpenGlBackend() { return std::make_unique<OpenGlBackend>(); }

}  // namespace platform
