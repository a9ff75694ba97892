/*
 * Draws tiled sprites, particle systems and video frames through OpenGL's fixed-function pipeline,
 * and reads shown frames back as sprites or snapshots. initialize must come first: it makes the
 * context and sets the blend, texture and matrix state that sprite drawing relies on, so particle
 * drawing, which changes that state, puts it back before it returns. A picture goes from
 * createImageBuffer through createSprite into one texture per tile, whose names live in a record
 * hung on the texture page. Drawing runs between beginScene, which clears, and endScene, which
 * keeps a copy of the picture and swaps. Textures are deleted while the context still exists, so
 * cleanup deletes the context last.
 */
#include "player/graphics/graphics_opengl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "player/files/log.h"
#include "player/graphics/particle_container.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_padding.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/gl.h"
#include "player/platform/gl_context.h"
#include "player/platform/letterbox.h"
#include "player/platform/message_box.h"
#include "player/platform/window.h"

// The low-level video frame: a square bottom-up BGR(A) block as large as a
// texture side, with the texture it is uploaded into.
struct TGraphicsOpenGL::TVideoRecord {
  // The block the movie draws into. Its pixels belong to this record, and its width and height are
  // the texture's side, not the frame's.
  TVideoFrameTarget target;
  int frameWidth = 0;
  int frameHeight = 0;
  // Where the frame goes, in pixels of the game's view; presentVideoFrame divides these by the
  // half sizes before drawing.
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  // Texture coordinates of the frame's right and bottom edges. The left edge is at 0 and the top
  // edge at 1, because the rows run bottom-up.
  float u = 0.0f;
  float v = 0.0f;
  // The side of the square texture in texels, a power of two unless the device's largest texture
  // is smaller.
  int size = 0;
  GLenum format = GL_BGR;
  GLuint texture = 0;

  // Frees only the pixels. The texture needs a live context to be deleted, so endVideo does that
  // before it drops the record.
  ~TVideoRecord() { freeImageBytes(target.pixels); }
};

// Gives the smallest power of two that is at least the given side, and no less than 4: 100 gives
// 128, 128 stays 128, and 0 gives 4. The 64-bit type lets callers multiply the result and compare
// it with a limit before narrowing it.
int64_t textureSide(int64_t side) {
  int64_t result = 4;
  while (result < side) result *= 2;
  return result;
}

// Compares just the first three characters, so whatever follows them in the renderer's name is
// accepted; a null name counts as no match.
bool countsAsOpenGl11Only(const char* renderer) { return renderer && std::strncmp(renderer, "SiS", 3) == 0; }

namespace {
// The textures of one page.  Filtering reads see-through texels too, so the
// texture drawn with blending by alpha has them coloured like their visible
// neighbours.  Blends that add a texel's colour whatever its alpha (the
// additive and inverse-destination particles) need the texels' own colours:
// a particle texture (an image with pages of its own) whose see-through
// texels were recoloured keeps those in a second texture.
struct TPageTextures {
  GLuint name = 0;  // first, so that the page's texture reads as its name
  // Stays 0 when there is no second texture, and particleTextureName then falls back to the first.
  GLuint ownColours = 0;
};

// The page's texture pointer holds the record made by createTexture; it is null again after
// releaseTexture.
TPageTextures* texturesOf(const TTexturePage& page) { return static_cast<TPageTextures*>(page.texture); }
// Dereferences the record, so the page must still have one.
GLuint* textureNameOf(const TTexturePage& page) { return &texturesOf(page)->name; }

// The texture a particle of this material mode is drawn with.
GLuint particleTextureName(const TSpriteTile& tile, int materialMode) {
  // Only the sprite's own page is looked up here; the choice between its two textures depends on
  // the blend. Modes 1 and 2 are the ones applyParticleMaterial blends without reading the source
  // alpha, so a recoloured see-through texel would show up in them.
  const TPageTextures& textures = *texturesOf(*gTexturePages[static_cast<size_t>(tile.pageIndex)]);
  const bool addsTexelColour = materialMode == 1 || materialMode == 2;
  return addsTexelColour && textures.ownColours != 0 ? textures.ownColours : textures.name;
}

// A setting other than kFilterLinear falls to nearest-pixel filtering.
GLint filterFor(int setting) { return setting == kFilterLinear ? GL_LINEAR : GL_NEAREST; }

void errorBox(const char* text, platform::MessageBoxIcon icon) { platform::showMessageBox("Error", text, icon); }
}  // namespace

TGraphicsOpenGL::TGraphicsOpenGL() {
  mSnapshot.keyX = mSnapshot.keyY = -1;
  setSoftwarePixelLayout(true, false);
}

// Without a context no GL call is made. After cleanup the second freeSnapshot finds the pointer
// already null.
TGraphicsOpenGL::~TGraphicsOpenGL() {
  if (mContext) cleanup();
  freeSnapshot();
}

// The order matters: the context has to be current before the first GL call, and the entry points
// have to be loaded before the version flags are adjusted. A failure after the context is made
// returns false but keeps the context, which the destructor then cleans up. A window that fails
// the check only brings up a message; the attempt to make a context still follows.
bool TGraphicsOpenGL::initialize(int width, int height, bool fullscreen, platform::WindowHandle,
                                 platform::WindowHandle deviceWindow, const TRect*) {
  setSize(width, height);
  mViewWidth = static_cast<float>(width);
  mViewHeight = static_cast<float>(height);
  // Drawing code divides pixel positions by these halves, so the view spans 0 to 2 on both axes
  // before mScreenMatrix is applied.
  mHalfWidth = static_cast<float>(width) * 0.5f;
  mHalfHeight = static_cast<float>(height) * 0.5f;
  mWindow = deviceWindow;
  if (!platform::isWindow(deviceWindow)) errorBox("GetDC Failed", platform::MessageBoxIcon::None);
  // The window was made with the pixel format this device needs (24-bit
  // RGB, 16-bit depth, double-buffered); the context is made current.
  mContext = platform::createGlContext(deviceWindow);
  if (!mContext) {
    errorBox("wglCreateContext Failed", platform::MessageBoxIcon::None);
    return false;
  }
  // Column by column, this maps x to x - 1 and y to 1 - y, turning the 0 to 2 range into OpenGL's
  // -1 to 1 with y pointing down. In a view 800 wide, pixel 600 is 600 / 400 = 1.5 and lands at
  // 0.5; y = 0 lands at 1, the top edge.
  const float screen[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
  std::memcpy(mScreenMatrix, screen, sizeof screen);
  setScreenTransform();
  applyPresentViewport();
  // In full screen a cleared frame is shown at once. The clear colour set further down equals
  // OpenGL's initial one, so this frame is black too.
  if (fullscreen) {
    beginScene();
    endScene();
  }
  // Limits the side of the square video texture in beginVideo.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
  glDisable(GL_LIGHTING);
  // Sprites expect this blend function and enabled texturing. resetParticleBlend restores the same
  // values, so a change here has to be made there as well.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glShadeModel(GL_FLAT);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_TEXTURE_2D);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  std::string error;
  if (!platform::loadGlEntryPoints(error)) {
    logPrintf("OpenGL initialization error: %s\n", error.c_str());
    return false;
  }
  // With these flags cleared, hasParticleMultitexture can succeed only through the named ARB
  // extensions, not through the reported version.
  if (countsAsOpenGl11Only(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
    __GLEW_VERSION_1_2 = __GLEW_VERSION_1_2_1 = __GLEW_VERSION_1_3 = GL_FALSE;
    __GLEW_VERSION_1_4 = __GLEW_VERSION_1_5 = GL_FALSE;
  }
  // Failing here is not fatal: makeSnapshot falls back to readBackBuffer when no kept frame can be
  // read.
  if (!mPresentedFrame.create(width, height))
    logLine("OpenGL: no frame buffer object for the shown frame; snapshots read the back buffer");
  platform::setSwapInterval(1);
  return true;
}

// Refuses every rectangle; the viewport used is the window's present rectangle, set by
// applyPresentViewport.
bool TGraphicsOpenGL::setViewport(const TRect&) { return false; }

// Loads both matrices outright, so it can follow any earlier transform. It leaves the modelview
// matrix selected, which the push and pop in drawParticleSystem depend on.
void TGraphicsOpenGL::setScreenTransform() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(mScreenMatrix);
  mTransformMode = 1;
}

// The rectangle is asked for again on each call, so a window that changed size is followed at the
// next scene.
void TGraphicsOpenGL::applyPresentViewport() {
  if (!mWindow) return;
  const platform::Viewport v = mWindow->presentViewport();
  glViewport(v.x, v.y, v.width, v.height);
}

bool TGraphicsOpenGL::resize(int, int height) {
  // No aspect ratio without a height (a minimised window): the state stays
  // as it is until a real size comes.
  if (height <= 0) return false;
  // The view size stays: the window's present rectangle scales the game's
  // picture into the window with its aspect kept.
  setScreenTransform();
  applyPresentViewport();
  return true;
}

// Pages and the video delete their textures only while mContext is set, so both go before the
// context does. Clearing mContext afterwards keeps the destructor from running this again.
bool TGraphicsOpenGL::cleanup() {
  releaseAllTexturePages();
  freeSnapshot();
  endVideo();
  if (mContext) mPresentedFrame.release();
  platform::deleteGlContext(mContext);
  mContext = nullptr;
  return true;
}

bool TGraphicsOpenGL::beginScene() {
  // Viewport first: the clear covers the whole window, bars included.
  applyPresentViewport();
  // glClear is not limited by the viewport, so the bars outside the present rectangle are
  // blackened as well.
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

bool TGraphicsOpenGL::endScene() {
  // After the swap the back buffer holds nothing defined; snapshots read
  // this copy.
  if (mWindow) mPresentedFrame.keep(mWindow->presentViewport());
  platform::swapBuffers(mWindow);
  // The swap interval of 1 ties frames to the display's refresh; where the
  // driver does not wait for it, the frame waits here.  A low-level video's
  // timer sets its own pace: a frame held here would hold up the next one
  // of a video faster than the display.
  if (!mVideo) mPacer.presented(mWindow);
  return true;
}

// Returns the shared mBuffer, which the next call overwrites. The pixels stay null when a side is
// zero or negative or the size passes kMaxImageBytes, so callers have to check them; createSprite
// refuses such a buffer.
const TImageBuffer& TGraphicsOpenGL::createImageBuffer(const TMotiv& picture, bool withAlpha) {
  mBuffer = TImageBuffer();
  mBuffer.width = picture.getWidth();
  mBuffer.height = picture.getHeight();
  // A colour key needs an alpha byte to mark see-through pixels, even when the caller asked for no
  // alpha.
  mBuffer.bytesPerPixel = (withAlpha || picture.hasColorKey()) ? 4 : 3;
  mBuffer.redFirst = true;
  mBuffer.bottomUp = false;
  if (mBuffer.width <= 0 || mBuffer.height <= 0) return mBuffer;
  // Room is reserved for sides rounded up to powers of two, while width and height stay the
  // picture's. A 100 by 60 picture with alpha gets a stride of 128 * 4 = 512 and 512 * 64 = 32768
  // bytes. The 64-bit product is checked before the stride is narrowed to int.
  const int64_t stride = textureSide(mBuffer.width) * mBuffer.bytesPerPixel;
  const int64_t size = stride * textureSide(mBuffer.height);
  if (size > kMaxImageBytes) return mBuffer;
  mBuffer.stride = static_cast<int>(stride);
  mBuffer.pixels = allocateImageBytes(size);
  return mBuffer;
}

// Cuts the picture into tiles, copies each into a power-of-two block, pads and recolours the
// block, and uploads it. The source pixels are only read and remain the caller's, as
// grabBackBuffer shows by freeing them afterwards. The handle is written only on success and is
// given back through releaseSprite.
bool TGraphicsOpenGL::createSprite(TImageHandle& handle, TImageBuffer& source, bool dedicatedPages, bool alphaBlend) {
  if (!source.pixels || (source.bytesPerPixel != 3 && source.bytesPerPixel != 4)) return false;
  auto* sprite = new TTiledSprite();
  sprite->width = source.width;
  sprite->height = source.height;
  sprite->alphaBlend = alphaBlend ? 1 : 0;
  // One texture per tile, so that no tile bleeds into another.
  if (!allocateSpriteTiles(source.width, source.height, *sprite, true)) {
    delete sprite;
    return false;
  }
  const int bpp = source.bytesPerPixel;
  // The internal format follows the number of bytes per pixel, while the upload format also
  // follows the byte order. Blue-first pictures therefore need no swapping in memory.
  const GLenum internal = bpp == 4 ? GL_RGBA : GL_RGB;
  const GLenum format = bpp == 4 ? (source.redFirst ? GL_RGBA : GL_BGRA) : (source.redFirst ? GL_RGB : GL_BGR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (TSpriteTile* tile : sprite->tiles) {
    const int tileWidth = tile->imageRight - tile->imageLeft;
    const int tileHeight = tile->imageBottom - tile->imageTop;
    // Tile edges are half-open, so a tile from 0 to 200 is 200 wide and gets a texture 256 wide.
    const int texWidth = static_cast<int>(textureSide(tileWidth));
    const int texHeight = static_cast<int>(textureSide(tileHeight));
    const size_t texStride = static_cast<size_t>(texWidth) * bpp;
    // The block starts as zeros; the part outside the tile is left for repeatPictureEdges to fill.
    std::vector<uint8_t> bytes(texStride * texHeight);
    TImageBuffer block;
    block.width = texWidth;
    block.height = texHeight;
    block.bytesPerPixel = source.bytesPerPixel;
    block.stride = static_cast<int>(texStride);
    block.pixels = bytes.data();
    for (int y = 0; y < tileHeight; ++y) {
      const uint8_t* row = getRowPointer(source, tile->imageTop + y) + tile->imageLeft * bpp;
      std::memcpy(getRowPointer(block, y), row, static_cast<size_t>(tileWidth) * bpp);
    }
    // Filtering at the tile's right and bottom edges and around its
    // see-through pixels reads only the picture's own colours.
    repeatPictureEdges(block, tileWidth, tileHeight, texWidth, texHeight);
    // The copy is taken after the edges are repeated but before the see-through pixels are
    // recoloured, so it differs from the main texture only by the recolouring. If nothing was
    // recoloured it is dropped and ownColours stays 0.
    std::vector<uint8_t> ownColours;
    if (dedicatedPages && bpp == 4) ownColours = bytes;
    const bool recoloured = bleedIntoSeeThroughPixels(block);
    TPageTextures& textures = *texturesOf(*gTexturePages[static_cast<size_t>(tile->pageIndex)]);
    // Stores the new name straight into the page's record, where releaseTexture later finds it.
    // The filters are taken from the settings in force at this moment.
    const auto upload = [&](GLuint& name, const std::vector<uint8_t>& texels) {
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterFor(getMinificationFilter()));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterFor(getMagnificationFilter()));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE,
                   texels.data());
    };
    upload(textures.name, bytes);
    if (dedicatedPages && recoloured) upload(textures.ownColours, ownColours);
  }
  handle = sprite;
  return true;
}

// Unit 0 must blend its own texture with that of unit 1. Reading another unit's texture is what
// the crossbar extension, or OpenGL 1.4, adds to plain texture combining.
bool hasParticleMultitexture() {
  return GLEW_ARB_multitexture && (GLEW_VERSION_1_3 || GLEW_ARB_texture_env_combine) &&
         (GLEW_VERSION_1_4 || GLEW_ARB_texture_env_crossbar);
}

// Draws the systems in order and stops at the first that fails, leaving the later ones undrawn.
bool TGraphicsOpenGL::drawParticles(const TParticleContainer& container) {
  // Each container is seen from its own camera, as the scene's scroll
  // position places it.
  mParticleCamera = {container.getOffsetX(), container.getOffsetY(), container.getCameraZ(), container.getZoom()};
  const auto& systems = container.getSystems();
  for (size_t i = 0; i < systems.size(); ++i) {
    const TSprite* texture = container.getTexture(i);
    // The handle is later cast to this device's sprite type, so an image made by another device
    // must not get through. Its system is drawn without a texture instead.
    const TImageHandle handle =
        texture && texture->hasImage() && texture->getImageBuffer().device == this ? texture->getImageBuffer().pixels
                                                                                  : nullptr;
    if (!drawParticleSystem(*systems[i], handle)) return false;
  }
  return true;
}

void TGraphicsOpenGL::setParticleTransform() {
  // The projection in row-vector form, P x (S x O) as in the Direct3D
  // device, then depth from 0..w moved to OpenGL's -w..w; a row-major array
  // of a row-vector matrix is what glLoadMatrixf takes for the same
  // transform.
  const float a = mViewWidth / 2.0f;
  // S x O reduces to a scale of x by b / a, which undoes the view's aspect ratio. For 800 by 600,
  // a is 400 and b is 300, so x is scaled by 0.75; the shift of a / 2 = 200 in S becomes 200 * 2 /
  // 400 - 1 = 0 in O. The shift of y cancels in the same way.
  const float b = mViewHeight / 2.0f;
  TMatrix4 s;
  const float sRows[16] = {b / 2, 0, 0, 0, 0, -b / 2, 0, 0, 0, 0, 1, 0, a / 2, b / 2, 0, 1};
  std::copy(std::begin(sRows), std::end(sRows), s.m);
  TMatrix4 o;
  const float oRows[16] = {2 / a, 0, 0, 0, 0, -2 / b, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  std::copy(std::begin(oRows), std::end(oRows), o.m);
  TMatrix4 p;
  p.setPerspective(1.0f, 1000.0f, mParticleCamera.zoom);
  TMatrix4 depth;
  // For a row vector this gives z' = 2z - w, so a depth of 0 becomes -w and a depth of w stays w.
  depth.m[10] = 2.0f;
  depth.m[14] = -1.0f;
  TMatrix4 so, sop, projection;
  s.multiply(so, o);
  so.multiply(sop, p);
  sop.multiply(projection, depth);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection.m);
  TMatrix4 view;
  // Moving the world by the negated camera position puts the camera at the origin.
  view.m[12] = -mParticleCamera.x;
  view.m[13] = -mParticleCamera.y;
  view.m[14] = -mParticleCamera.z;
  glMatrixMode(GL_MODELVIEW);
  // Overwrites the current modelview matrix, which is why drawParticleSystem pushes it first.
  glLoadMatrixf(view.m);
  mTransformMode = 2;
}

// Sets the texture units and blending for one system. It returns false only for blended quads on a
// device without the needed multitexturing, and then before any state is changed. Only the first
// tile's texture is used.
bool TGraphicsOpenGL::applyParticleMaterial(const TParticleSystem& system, const TTiledSprite* texture) {
  const int kind = system.getRenderKind();
  const bool textured = texture && !texture->tiles.empty() && kind != kParticleLines;
  if (kind == kParticleBlendedQuads && textured) {
    if (!hasParticleMultitexture()) return false;
    const GLuint name = particleTextureName(*texture->tiles[0], system.getMaterialMode());
    // Unit 0: the first tile blended toward the next one (unit 1's) by the
    // constant colour; unit 1: that times the vertex colour.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    for (const auto [combine, source0, source1, source2] :
         {std::array<GLenum, 4>{GL_COMBINE_RGB_ARB, GL_SOURCE0_RGB_ARB, GL_SOURCE1_RGB_ARB, GL_SOURCE2_RGB_ARB},
          std::array<GLenum, 4>{GL_COMBINE_ALPHA_ARB, GL_SOURCE0_ALPHA_ARB, GL_SOURCE1_ALPHA_ARB,
                                GL_SOURCE2_ALPHA_ARB}}) {
      // Interpolation computes source0 * source2 + source1 * (1 - source2). With a constant of
      // 0.25 that is a quarter of unit 1's tile and three quarters of unit 0's.
      glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE_ARB);
      glTexEnvi(GL_TEXTURE_ENV, source0, GL_TEXTURE1_ARB);
      glTexEnvi(GL_TEXTURE_ENV, source1, GL_TEXTURE0_ARB);
      glTexEnvi(GL_TEXTURE_ENV, source2, GL_CONSTANT_ARB);
    }
    // The colour channels take their weight from the constant's alpha; drawBlendedParticleQuads
    // sets all four components alike.
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    // The previous stage here is unit 0's blended result, and the primary colour is the particle's
    // own, so tint and fade apply after the two tiles are mixed.
    for (GLenum source : {GL_SOURCE0_RGB_ARB, GL_SOURCE0_ALPHA_ARB}) glTexEnvi(GL_TEXTURE_ENV, source, GL_PREVIOUS_ARB);
    for (GLenum source : {GL_SOURCE1_RGB_ARB, GL_SOURCE1_ALPHA_ARB})
      glTexEnvi(GL_TEXTURE_ENV, source, GL_PRIMARY_COLOR_ARB);
    // Leaves unit 0 active: the blend constant set for each particle and the texture binds of
    // sprites go to the active unit.
    glActiveTextureARB(GL_TEXTURE0_ARB);
  } else if (textured) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, particleTextureName(*texture->tiles[0], system.getMaterialMode()));
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  switch (system.getMaterialMode()) {
    case 1:
      glBlendFunc(GL_ONE, GL_ONE);
      break;
    case 2:
      // Adds the source scaled by what is left up to white: 0.5 drawn onto 0.5 gives 0.5 * 0.5 +
      // 0.5 = 0.75, so a channel approaches 1 without passing it.
      glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
      break;
    default:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  return true;
}

// Restores what drawSprite expects. A unit 1 left enabled would go on mixing its texture into
// later sprites, so it is switched off and its mode reset. The check guards glActiveTextureARB,
// which exists only with the extension.
void TGraphicsOpenGL::resetParticleBlend() {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (GLEW_ARB_multitexture) {
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Draws each particle in its own glBegin and glEnd pair, because the blend weight is texture
// environment state and that cannot change between the two.
void TGraphicsOpenGL::drawBlendedParticleQuads(const TParticleSystem& system, float usedU, float usedV) {
  using namespace particle_vertex;
  forEachParticleInDrawingOrder(system, [&](const float* v) {
    // The low byte of the slot's bits is the weight of the next tile: 0 shows only the first tile,
    // 255 only the next, and 51 gives 0.2.
    const float blend = static_cast<float>(bitsOf(v[kTileBlend]) & 0xFF) / 255.0f;
    const GLfloat constant[4] = {blend, blend, blend, blend};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    const TParticleQuad first = particleQuad(system, v, v[kBlendTileColumn], v[kBlendTileRow], usedU, usedV);
    // Only the texture coordinates of this second quad are used; both tiles are drawn on the first
    // quad's corners.
    const TParticleQuad next = particleQuad(system, v, v[kNextTileColumn], v[kNextTileRow], usedU, usedV);
    const uint32_t colour = particleByteColour(bitsOf(v[kColour]));
    glColor4ubv(reinterpret_cast<const GLubyte*>(&colour));
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
      glMultiTexCoord2fARB(GL_TEXTURE0_ARB, first.texCoords[k][0], first.texCoords[k][1]);
      glMultiTexCoord2fARB(GL_TEXTURE1_ARB, next.texCoords[k][0], next.texCoords[k][1]);
      glVertex3fv(first.positions[k]);
    }
    glEnd();
  });
}

// A system with no live particles counts as drawn. Once the matrix is pushed, every path reaches
// the restoring calls at the end, including the one where the material could not be set.
bool TGraphicsOpenGL::drawParticleSystem(const TParticleSystem& system, TImageHandle handle) {
  if (system.getLiveCount() <= 0) return true;
  const auto* texture = static_cast<const TTiledSprite*>(handle);
  const int kind = system.getRenderKind();
  glPushMatrix();
  setParticleTransform();
  const bool drawn = applyParticleMaterial(system, texture);
  // Stay at 1 when there is no texture to measure.
  float usedU = 1.0f;
  float usedV = 1.0f;
  if (texture && !texture->tiles.empty() && kind != kParticleLines) {
    // Width over height of one tile: a 256 by 128 picture cut into 4 by 4 tiles has tiles of 64 by
    // 32, an aspect of 2. It is set before the quads are built.
    system.setTileAspect((static_cast<float>(texture->width) / static_cast<float>(system.getTilesX())) /
                         (static_cast<float>(texture->height) / static_cast<float>(system.getTilesY())));
    // The picture fills only the top-left corner of a power-of-two texture
    // when its sides are no powers of two.
    const TSpriteTile& tile = *texture->tiles[0];
    const TTexturePage& page = *gTexturePages[static_cast<size_t>(tile.pageIndex)];
    // For a tile and page 100 wide the texture is 128 wide, so the picture ends at 100 / 128 =
    // 0.78125. Texture coordinates up to 1 would reach into the padding.
    usedU = static_cast<float>(tile.imageRight - tile.imageLeft) /
            static_cast<float>(textureSide(static_cast<int64_t>(page.width)));
    usedV = static_cast<float>(tile.imageBottom - tile.imageTop) /
            static_cast<float>(textureSide(static_cast<int64_t>(page.height)));
  }
  if (drawn) {
    // Matches the case in which applyParticleMaterial set up two texture units; blended quads
    // without a texture take the plain path below.
    if (kind == kParticleBlendedQuads && texture && !texture->tiles.empty()) {
      drawBlendedParticleQuads(system, usedU, usedV);
    } else {
      if (kind == kParticleLines)
        fillParticleLines(system, mParticleArrays);
      else
        fillParticleQuads(system, usedU, usedV, mParticleArrays);
      glEnableClientState(GL_COLOR_ARRAY);
      glEnableClientState(GL_VERTEX_ARRAY);
      // The pointers refer to the shared mParticleArrays, so it must not be refilled or resized
      // before glDrawArrays has read it.
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, mParticleArrays.colours.data());
      glVertexPointer(3, GL_FLOAT, 0, mParticleArrays.positions.data());
      if (kind != kParticleLines) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, mParticleArrays.texCoords.data());
      }
      glDrawArrays(kind == kParticleLines ? GL_LINES : GL_QUADS, 0, mParticleArrays.vertexCount);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
    }
  }
  // The projection is not on the pushed stack, so it has to be reset here. This also selects the
  // modelview matrix again, so that the pop below takes back what was pushed.
  setScreenTransform();
  resetParticleBlend();
  glPopMatrix();
  return drawn;
}

// Maps the inclusive source rectangle onto the inclusive destination, tile by tile. It returns
// false for a missing sprite, an empty source or a view without size, which would otherwise mean a
// division by zero. A source that touches no tile draws nothing and still returns true.
bool TGraphicsOpenGL::drawSprite(TImageHandle handle, const TRect& s, const TRect& d, float alpha,
                                 const TColorWord* tint) {
  const auto* sprite = static_cast<const TTiledSprite*>(handle);
  const float sw = static_cast<float>(s.right - s.left + 1);
  const float sh = static_cast<float>(s.bottom - s.top + 1);
  if (!sprite || sw <= 0 || sh <= 0 || mHalfWidth <= 0 || mHalfHeight <= 0) return false;
  const float dw = static_cast<float>(d.right - d.left + 1);
  const float dh = static_cast<float>(d.bottom - d.top + 1);
  const TColorWord colour = tint ? *tint : kNoTint;
  const float a = std::clamp(alpha, 0.0f, 1.0f) * 255.0f;
  // The tint's lowest byte is red, then green, then blue. Its top byte is ignored, because opacity
  // comes from alpha alone: 0.5 gives 127.5, cut to 127.
  glColor4ub(static_cast<GLubyte>(colour), static_cast<GLubyte>(colour >> 8), static_cast<GLubyte>(colour >> 16),
             static_cast<GLubyte>(a));
  for (const TSpriteTile* tile : sprite->tiles) {
    // Clips the source to the tile in half-open coordinates, hence the + 1 on the inclusive right
    // and bottom edges.
    const int left = std::max(s.left, tile->imageLeft);
    const int top = std::max(s.top, tile->imageTop);
    const int right = std::min(s.right + 1, tile->imageRight);
    const int bottom = std::min(s.bottom + 1, tile->imageBottom);
    if (left >= right || top >= bottom) continue;
    const TTexturePage& page = *gTexturePages[static_cast<size_t>(tile->pageIndex)];
    const float tw = static_cast<float>(textureSide(static_cast<int64_t>(page.width)));
    const float th = static_cast<float>(textureSide(static_cast<int64_t>(page.height)));
    // With a source 100 wide drawn 200 wide from d.left = 100, a tile starting at source column 50
    // begins at pixel 100 + 50 * 200 / 100 = 200. Neighbouring tiles work out their common edge
    // from the same source column, so they meet without a gap.
    const float x0 = (static_cast<float>(d.left) + static_cast<float>(left - s.left) * dw / sw) / mHalfWidth;
    const float x1 = (static_cast<float>(d.left) + static_cast<float>(right - s.left) * dw / sw) / mHalfWidth;
    const float y0 = (static_cast<float>(d.top) + static_cast<float>(top - s.top) * dh / sh) / mHalfHeight;
    const float y1 = (static_cast<float>(d.top) + static_cast<float>(bottom - s.top) * dh / sh) / mHalfHeight;
    // Measured from the tile's own corner, moved by its place on the page, and divided by the
    // texture's padded side. That side must agree with the one createSprite uploaded.
    const float uL = (static_cast<float>(left - tile->imageLeft) + tile->pageX) / tw;
    const float uR = (static_cast<float>(right - tile->imageLeft) + tile->pageX) / tw;
    const float vT = (static_cast<float>(top - tile->imageTop) + tile->pageY) / th;
    const float vB = (static_cast<float>(bottom - tile->imageTop) + tile->pageY) / th;
    glBindTexture(GL_TEXTURE_2D, *textureNameOf(page));
    glBegin(GL_QUADS);
    glTexCoord2f(uL, vT);
    glVertex3f(x0, y0, 0.0f);
    glTexCoord2f(uR, vT);
    glVertex3f(x1, y0, 0.0f);
    glTexCoord2f(uR, vB);
    glVertex3f(x1, y1, 0.0f);
    glTexCoord2f(uL, vB);
    glVertex3f(x0, y1, 0.0f);
    glEnd();
  }
  return true;
}

void TGraphicsOpenGL::releaseSprite(TImageHandle handle) { releaseTiledSprite(static_cast<TTiledSprite*>(handle)); }

// Makes only an empty record. The GL textures follow in createSprite, once the texels are at hand,
// so the size is not needed here.
bool TGraphicsOpenGL::createTexture(int, int, TTexturePage* page) {
  page->texture = new TPageTextures();
  return true;
}

// Without a context the names are skipped but the record is still freed. Nulling the pointer makes
// a second release do nothing.
void TGraphicsOpenGL::releaseTexture(TTexturePage* page) {
  TPageTextures* textures = texturesOf(*page);
  if (!textures) return;
  for (GLuint* name : {&textures->name, &textures->ownColours})
    if (mContext && *name != 0) glDeleteTextures(1, name);
  delete textures;
  page->texture = nullptr;
}

// Returns the game's picture at its own size, bottom row first, in memory the caller must free
// with freeImageBytes, or null on failure. The format must have as many bytes per pixel as the
// second argument says, because the buffers are sized by it.
void* TGraphicsOpenGL::readBackBuffer(unsigned format, int bytesPerPixel) {
  const int width = getWidth();
  const int height = getHeight();
  if (!mWindow || width <= 0 || height <= 0) return nullptr;
  const platform::Viewport v = mWindow->presentViewport();
  if (v.width <= 0 || v.height <= 0) return nullptr;
  auto* frame = static_cast<uint8_t*>(allocateImageBytes(int64_t{width} * height * bytesPerPixel));
  if (!frame) return nullptr;
  // The buffers have no padding between rows, so the read must not add any.
  packPixelsTightly();
  glReadBuffer(GL_BACK);
  if (v.width == width && v.height == height) {
    glReadPixels(v.x, v.y, width, height, format, GL_UNSIGNED_BYTE, frame);
    return frame;
  }
  // The picture is scaled into the window: each game pixel is read from
  // the middle of the window pixels that show it.
  std::vector<uint8_t> shown(static_cast<size_t>(v.width) * v.height * bytesPerPixel);
  glReadPixels(v.x, v.y, v.width, v.height, format, GL_UNSIGNED_BYTE, shown.data());
  for (int y = 0; y < height; ++y) {
    // Takes the centre of pixel y, (y + 0.5) / height, in whole numbers. With 100 rows shown on
    // 300, row 0 reads (1 * 300) / 200 = 1, the middle of rows 0 to 2, and row 99 reads 199 * 300
    // / 200 = 298, still inside.
    const int64_t sy = (int64_t{y} * 2 + 1) * v.height / (int64_t{height} * 2);
    for (int x = 0; x < width; ++x) {
      const int64_t sx = (int64_t{x} * 2 + 1) * v.width / (int64_t{width} * 2);
      std::memcpy(frame + (int64_t{y} * width + x) * bytesPerPixel,
                  shown.data() + (sy * v.width + sx) * bytesPerPixel, static_cast<size_t>(bytesPerPixel));
    }
  }
  return frame;
}

// Turns the frame right way up and makes a sprite of it. The handle is null if the read fails, and
// the frame is freed whether or not the sprite is made.
bool TGraphicsOpenGL::grabBackBuffer(TImageHandle& handle) {
  handle = nullptr;
  auto* frame = static_cast<uint8_t*>(readBackBuffer(GL_RGB, 3));
  if (!frame) return false;
  const int width = getWidth();
  const int height = getHeight();
  const size_t stride = static_cast<size_t>(width) * 3;
  // OpenGL reads the bottom row first.
  std::vector<uint8_t> scratch(stride);
  // Swaps rows from both ends towards the middle; with an odd height the middle row stays where it
  // is.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::memcpy(scratch.data(), frame + top * stride, stride);
    std::memcpy(frame + top * stride, frame + bottom * stride, stride);
    std::memcpy(frame + bottom * stride, scratch.data(), stride);
  }
  TImageBuffer grabbed;
  grabbed.width = width;
  grabbed.height = height;
  grabbed.bytesPerPixel = 3;
  grabbed.stride = static_cast<int>(stride);
  grabbed.redFirst = true;
  grabbed.bottomUp = false;
  grabbed.pixels = frame;
  const bool made = createSprite(handle, grabbed, true, false);
  freeImageBytes(frame);
  return made;
}

// Reads the new frame before the old snapshot is freed, but frees the old one even if the read
// failed. After a failure there is no snapshot rather than an outdated one.
void TGraphicsOpenGL::makeSnapshot() {
  // The frame on the screen is the last one shown; before the first there
  // is only the one being drawn.
  const int width = getWidth();
  const int height = getHeight();
  void* frame = allocateImageBytes(int64_t{width} * height * 4);
  if (frame && !mPresentedFrame.read(width, height, GL_RGBA, frame)) {
    freeImageBytes(frame);
    frame = readBackBuffer(GL_RGBA, 4);
  }
  freeSnapshot();
  if (!frame) return;
  static_cast<TGraphicsSoftware*>(gSoftwareDevice)->setPixelLayout(true, false);
  mSnapshot = gSoftwareDevice->createViewportImage(width, height);
  if (mSnapshot.pixels) {
    // The frame was read with rows of exactly width * 4 bytes, so the image takes that stride and
    // one copy is enough. The rows stay bottom first, which getSnapshot marks.
    mSnapshot.stride = width * 4;
    std::memcpy(mSnapshot.pixels, frame, static_cast<size_t>(mSnapshot.stride) * height);
  }
  freeImageBytes(frame);
}

void TGraphicsOpenGL::getSnapshot(TSprite& out) {
  mSnapshot.bottomUp = true;
  out.setImage(mSnapshot);
}

void TGraphicsOpenGL::freeSnapshot() {
  freeImageBytes(mSnapshot.pixels);
  mSnapshot.pixels = nullptr;
}

// Ends any earlier video, then sets up a square block for the movie to draw into and a texture of
// the same size. The target is written only on success, and it points into the record, so it is
// valid only until endVideo or the next beginVideo.
bool TGraphicsOpenGL::beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) {
  endVideo();
  const int bytesPerPixel = format.bitsPerPixel / 8;
  if ((bytesPerPixel != 3 && bytesPerPixel != 4) || format.width <= 0 || format.height <= 0) return false;
  auto video = std::make_unique<TVideoRecord>();
  // One side serves both directions: a 640 by 480 frame gets a 1024 by 1024 texture.
  int64_t size = textureSide(std::max(format.width, format.height));
  if (mMaxTextureSize > 0) size = std::min<int64_t>(size, mMaxTextureSize);
  video->size = static_cast<int>(size);
  video->frameWidth = format.width;
  video->frameHeight = format.height;
  if (scale) {
    // Fitted keeping its aspect ratio, with black bars beside it.
    const platform::Viewport place = platform::letterbox(static_cast<int>(mViewWidth), static_cast<int>(mViewHeight),
                                                         format.width, format.height);
    video->left = static_cast<float>(place.x);
    video->top = static_cast<float>(place.y);
    video->right = static_cast<float>(place.x + place.width);
    video->bottom = static_cast<float>(place.y + place.height);
  } else {
    // In a view 800 wide, a 640 wide frame starts at 400 - 320 = 80 and ends at 720. A frame wider
    // than the view starts at a negative position and shows its middle.
    video->left = static_cast<float>(static_cast<int>(mViewWidth) / 2 - format.width / 2);
    video->top = static_cast<float>(static_cast<int>(mViewHeight) / 2 - format.height / 2);
    video->right = video->left + static_cast<float>(format.width);
    video->bottom = video->top + static_cast<float>(format.height);
  }
  // For 640 by 480 in 1024, u is 0.625 and v is 1 - 0.46875 = 0.53125: the frame lies in the
  // square's top left corner.
  video->u = static_cast<float>(format.width) / static_cast<float>(size);
  video->v = 1.0f - static_cast<float>(format.height) / static_cast<float>(size);
  video->format = bytesPerPixel == 4 ? GL_BGRA : GL_BGR;
  // Square and bottom-up, as the texture coordinates above expect.
  video->target.stride = static_cast<int>(size) * bytesPerPixel;
  video->target.width = video->target.height = static_cast<int>(size);
  video->target.bottomUp = true;
  video->target.pixels = static_cast<uint8_t*>(allocateImageBytes(int64_t{video->target.stride} * size));
  // Returning here drops the record before a texture exists, and endVideo has already cleared
  // mVideo, so no video is left running.
  if (!video->target.pixels) return false;
  glGenTextures(1, &video->texture);
  glBindTexture(GL_TEXTURE_2D, video->texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The frame's top and left edges must not filter in the other side's.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Gives the texture its full storage once; presentVideoFrame then only replaces the texels.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, video->size, video->size, 0, video->format, GL_UNSIGNED_BYTE,
               video->target.pixels);
  mVideo = std::move(video);
  target = &mVideo->target;
  return true;
}

// Pads the frame's edges, uploads the whole square and shows it as a scene of its own, so it must
// not be called between another beginScene and endScene. Without a video it does nothing.
void TGraphicsOpenGL::presentVideoFrame() {
  if (!mVideo) return;
  const TVideoRecord& video = *mVideo;
  // Scaled frames filter one texel beyond their right and bottom edges.
  TImageBuffer block;
  block.width = block.height = video.size;
  block.bytesPerPixel = static_cast<int8_t>(video.format == GL_BGRA ? 4 : 3);
  block.stride = video.target.stride;
  block.bottomUp = video.target.bottomUp;
  block.pixels = video.target.pixels;
  const int width = std::min(video.frameWidth, video.size);
  const int height = std::min(video.frameHeight, video.size);
  // Repeats just one column and one row: a 640 wide frame is filled to 641. If the frame already
  // fills the texture there is no room for more, and clamping covers that edge.
  repeatPictureEdges(block, width, height, std::min(width + 1, video.size), std::min(height + 1, video.size));
  glBindTexture(GL_TEXTURE_2D, video.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, video.size, video.size, video.format, GL_UNSIGNED_BYTE,
                  video.target.pixels);
  beginScene();
  // The texture is multiplied by the current colour, which an earlier sprite may have left tinted
  // or faded.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  // The block is bottom-up, so the frame's top row is the last in memory and lies at a coordinate
  // of 1.
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(video.left / mHalfWidth, video.top / mHalfHeight, 0.0f);
  glTexCoord2f(video.u, 1.0f);
  glVertex3f(video.right / mHalfWidth, video.top / mHalfHeight, 0.0f);
  glTexCoord2f(video.u, video.v);
  glVertex3f(video.right / mHalfWidth, video.bottom / mHalfHeight, 0.0f);
  glTexCoord2f(0.0f, video.v);
  glVertex3f(video.left / mHalfWidth, video.bottom / mHalfHeight, 0.0f);
  glEnd();
  endScene();
}

// Deletes the texture only while a context exists, then frees the record and its pixels, so a
// target handed out by beginVideo is no longer valid. Calling it without a video does nothing.
void TGraphicsOpenGL::endVideo() {
  if (!mVideo) return;
  if (mContext && mVideo->texture != 0) glDeleteTextures(1, &mVideo->texture);
  mVideo.reset();
}
