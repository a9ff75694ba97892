// Render states, transforms, image uploads and sprites of the Direct3D device.
#include <algorithm>
#include <cstring>
#include <vector>

#include "player/files/log.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/texture_padding.h"
#include "player/graphics/texture_pages.h"

using namespace platform;

namespace {
// Uploads pictures into texture pages, draws them as screen-space quads and sets the device state
// that sprites and particles share. createSprite splits a picture over tiles, converts each tile
// to 32-bit texels with a gutter and hands them to writeTexels; drawSprite later clips each of
// those tiles against the source rectangle and draws what is left from user memory. Both drawing
// paths describe their state in a TD3DRenderState that applyRenderState sends to the device in
// full. The transform mode and the textures of stages 0 and 1 are remembered instead, so those
// members must agree with what the device really holds.
struct TSpriteVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
// The size is passed as the stride of DrawPrimitiveUP and must match the vertex format set in
// drawSprite: 16 bytes of position with rhw, 4 of colour, 8 of texture coordinates.
static_assert(sizeof(TSpriteVertex) == 28);

// Sets just the diagonal, so it needs a default-constructed D3DMATRIX to be all zeros; product
// needs the same, as it adds into its result.
D3DMATRIX identityMatrix() {
  D3DMATRIX m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Direct3D multiplies row vectors from the left, so the result applies a first and then b.
D3DMATRIX product(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

// Takes the elements row by row and needs sixteen of them; a shorter list would be read past its
// end.
D3DMATRIX rows(std::initializer_list<float> values) {
  D3DMATRIX m;
  auto value = values.begin();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = *value++;
  return m;
}

// The perspective of the particle camera: near n, far f, factor c.
D3DMATRIX perspective(float n, float f, float c) {
  // With n = 1, f = 1000 and c = 2, the final scaling by n / c leaves 0.5 for x and y, 1000/999
  // for z, 1 in the w column and -1000/999 as the z shift. Depth 1 then maps to 0 and depth 1000
  // to 1, while w takes the depth itself. A larger c makes the picture smaller, and c must not be
  // zero.
  D3DMATRIX m;
  m.m[0][0] = m.m[1][1] = 1.0f;
  m.m[2][2] = f * c / (n * (f - n));
  m.m[2][3] = c / n;
  m.m[3][2] = -f * c / (f - n);
  for (auto& row : m.m)
    for (float& v : row) v *= n / c;
  return m;
}
}  // namespace

// This and the three setters below log a refused call and carry on, so one rejected state does not
// stop a frame. The text is the call as it appears in the log.
void TGraphicsD3D::setRenderState(D3DRENDERSTATETYPE state, uint32_t value, const char* text) {
  if (HResult r = mDevice->SetRenderState(state, value); failed(r)) {
    logPrintf("%s failed\n", text);
    logDirectXError(r);
  }
}

void TGraphicsD3D::setSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value, const char* text) {
  if (HResult r = mDevice->SetSamplerState(sampler, type, value); failed(r)) {
    logPrintf("%s failed\n", text);
    logDirectXError(r);
  }
}

void TGraphicsD3D::setStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value, const char* text) {
  if (HResult r = mDevice->SetTextureStageState(stage, type, value); failed(r)) {
    logPrintf("%s failed\n", text);
    logDirectXError(r);
  }
}

void TGraphicsD3D::setTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix, const char* text) {
  if (HResult r = mDevice->SetTransform(type, &matrix); failed(r)) {
    logPrintf("%s failed\n", text);
    logDirectXError(r);
  }
}

// Falls back to a filter the device can do: linear for trilinear, point for an unknown setting. It
// runs whenever a filtered, textured state is applied, so such a setting writes its log line at
// each of those draws.
D3DTEXTUREFILTERTYPE TGraphicsD3D::filterType(int setting) {
  switch (setting) {
    case kFilterLinear: return D3DTEXF_LINEAR;
    case kFilterNearest: return D3DTEXF_POINT;
    case kFilterTrilinear:
      logPrintf("Mip-maps and tri-linear interpolation are currently not supported by Direct3D-interface.\n");
      return D3DTEXF_LINEAR;
  }
  logPrintf("Unexpected interpolation unsupported by Direct3D-interface.\n");
  return D3DTEXF_POINT;
}

// Sends the state without comparing it with the previous one, since sprites and particles
// alternate on the same device. A cull mode outside 0 to 2 or a blend type outside 0 to 3 leaves
// the device's current value in place.
void TGraphicsD3D::applyRenderState(const TD3DRenderState& s) {
  setRenderState(D3DRS_ALPHABLENDENABLE, s.alphaBlend ? 1 : 0,
                 "lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, AlphaBlending)");
  switch (s.cullMode) {
    case 0: setRenderState(D3DRS_CULLMODE, D3DCULL_NONE, "lpDevice->SetRenderState(D3DRS_CULLMODE,D3DCULL_NONE)"); break;
    case 1: setRenderState(D3DRS_CULLMODE, D3DCULL_CW, "lpDevice->SetRenderState(D3DRS_CULLMODE,D3DCULL_CW)"); break;
    case 2: setRenderState(D3DRS_CULLMODE, D3DCULL_CCW, "lpDevice->SetRenderState(D3DRS_CULLMODE,D3DCULL_CCW)"); break;
  }
  setRenderState(D3DRS_ZENABLE, s.zEnable ? 1 : 0, "lpDevice->SetRenderState(D3DRS_ZENABLE, EnableZBuffer)");
  if (s.textured) {
    const uint32_t mag = s.filtered ? filterType(mMagFilter) : D3DTEXF_POINT;
    const uint32_t min = s.filtered ? filterType(mMinFilter) : D3DTEXF_POINT;
    setSamplerState(0, D3DSAMP_MAGFILTER, mag,
                    "lpDevice->SetSamplerState(0,D3DSAMP_MAGFILTER,((Filter)?GetFilterType(MagFilter):D3DTEXF_POINT))");
    setSamplerState(0, D3DSAMP_MINFILTER, min,
                    "lpDevice->SetSamplerState(0,D3DSAMP_MINFILTER,((Filter)?GetFilterType(MinFilter):D3DTEXF_POINT))");
    setSamplerState(1, D3DSAMP_MAGFILTER, mag,
                    "lpDevice->SetSamplerState(1,D3DSAMP_MAGFILTER,((Filter)?GetFilterType(MagFilter):D3DTEXF_POINT))");
    setSamplerState(1, D3DSAMP_MINFILTER, min,
                    "lpDevice->SetSamplerState(1,D3DSAMP_MINFILTER,((Filter)?GetFilterType(MinFilter):D3DTEXF_POINT))");
    // Cross-fades two tiles of a texture: stage 0 fetches the first, stage 1 mixes in the second
    // and stage 2 applies the vertex colour. Stage 0 has to pass its texel on unchanged, as stage
    // 1 reads it as D3DTA_CURRENT.
    if (s.twoStage) {
      setStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1, "lpDevice->SetTextureStageState( 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1)");
      setStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE, "lpDevice->SetTextureStageState( 0, D3DTSS_COLORARG1, D3DTA_TEXTURE )");
      setStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, "lpDevice->SetTextureStageState( 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1)");
      setStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE, "lpDevice->SetTextureStageState( 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE )");
      // LERP yields arg0 * arg1 + (1 - arg0) * arg2, channel by channel, with the vertex's
      // specular colour as arg0. A specular channel of 0 keeps the texel of stage 0, 255 takes
      // that of stage 1, and 64 takes about a quarter of the second.
      setStageState(1, D3DTSS_COLOROP, D3DTOP_LERP, "lpDevice->SetTextureStageState( 1, D3DTSS_COLOROP, D3DTOP_LERP)");
      setStageState(1, D3DTSS_COLORARG0, D3DTA_SPECULAR, "lpDevice->SetTextureStageState( 1, D3DTSS_COLORARG0, D3DTA_SPECULAR )");
      setStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE, "lpDevice->SetTextureStageState( 1, D3DTSS_COLORARG1, D3DTA_TEXTURE )");
      setStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT, "lpDevice->SetTextureStageState( 1, D3DTSS_COLORARG2, D3DTA_CURRENT )");
      setStageState(1, D3DTSS_ALPHAOP, D3DTOP_LERP, "lpDevice->SetTextureStageState( 1, D3DTSS_ALPHAOP, D3DTOP_LERP)");
      setStageState(1, D3DTSS_ALPHAARG0, D3DTA_SPECULAR, "lpDevice->SetTextureStageState( 1, D3DTSS_ALPHAARG0, D3DTA_SPECULAR )");
      setStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE, "lpDevice->SetTextureStageState( 1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE )");
      setStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT, "lpDevice->SetTextureStageState( 1, D3DTSS_ALPHAARG2, D3DTA_CURRENT )");
      setStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE, "lpDevice->SetTextureStageState( 2, D3DTSS_COLOROP, D3DTOP_MODULATE)");
      setStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT, "lpDevice->SetTextureStageState( 2, D3DTSS_COLORARG1, D3DTA_CURRENT )");
      setStageState(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE, "lpDevice->SetTextureStageState( 2, D3DTSS_COLORARG2, D3DTA_DIFFUSE )");
      // Alpha comes from the mixed texels alone here; the vertex alpha has no part in it, unlike
      // in the single-stage setup below.
      setStageState(2, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, "lpDevice->SetTextureStageState( 2, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1)");
      setStageState(2, D3DTSS_ALPHAARG1, D3DTA_CURRENT, "lpDevice->SetTextureStageState( 2, D3DTSS_ALPHAARG1, D3DTA_CURRENT )");
      setSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(0,D3DSAMP_ADDRESSU,D3DTADDRESS_CLAMP)");
      setSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(0,D3DSAMP_ADDRESSV,D3DTADDRESS_CLAMP)");
      setSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(1,D3DSAMP_ADDRESSU,D3DTADDRESS_CLAMP)");
      setSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(1,D3DSAMP_ADDRESSV,D3DTADDRESS_CLAMP)");
      setSamplerState(2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(2,D3DSAMP_ADDRESSU,D3DTADDRESS_CLAMP)");
      setSamplerState(2, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(2,D3DSAMP_ADDRESSV,D3DTADDRESS_CLAMP)");
      // Ends the cascade after the third stage, whatever an earlier state left in this one.
      setStageState(3, D3DTSS_COLOROP, D3DTOP_DISABLE, "lpDevice->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_DISABLE)");
    } else {
      // Texel times vertex colour, for colour and alpha alike, which is how a sprite's tint and
      // transparency take effect. At stage 0 D3DTA_CURRENT means the diffuse colour. The first
      // argument is not set here: it is the texture by default, and the two-stage branch sets it
      // to the texture too.
      setStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE, "lpDevice->SetTextureStageState( 0, D3DTSS_COLOROP, D3DTOP_MODULATE)");
      setStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT, "lpDevice->SetTextureStageState( 0, D3DTSS_COLORARG2, D3DTA_CURRENT )");
      setStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE, "lpDevice->SetTextureStageState( 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)");
      setStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT, "lpDevice->SetTextureStageState( 0, D3DTSS_ALPHAARG2, D3DTA_CURRENT )");
      setSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(0,D3DSAMP_ADDRESSU,D3DTADDRESS_CLAMP)");
      setSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, "lpDevice->SetSamplerState(0,D3DSAMP_ADDRESSV,D3DTADDRESS_CLAMP)");
      // Switches off the second stage, which a two-stage state may have left running.
      setStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE, "lpDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE)");
    }
  } else {
    // With the first stage disabled the vertex colour reaches the blender unchanged.
    setStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE, "lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE)");
  }
  // These factors count only while alpha blending is enabled above. Type 0 replaces, 1 mixes by
  // source alpha, 2 adds, and 3 adds the source scaled by what the target lacks: source 0.5 on
  // target 0.6 gives 0.5 * 0.4 + 0.6 = 0.8, so the sum does not pass 1.
  switch (s.blendType) {
    case 0:
      setRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE, "lpDevice->SetRenderState(D3DRS_SRCBLEND,D3DBLEND_ONE)");
      setRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO, "lpDevice->SetRenderState(D3DRS_DESTBLEND,D3DBLEND_ZERO)");
      break;
    case 1:
      setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, "lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)");
      setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA,
                     "lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)");
      break;
    case 2:
      setRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE, "lpDevice->SetRenderState(D3DRS_SRCBLEND,D3DBLEND_ONE)");
      setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE, "lpDevice->SetRenderState(D3DRS_DESTBLEND,D3DBLEND_ONE)");
      break;
    case 3:
      setRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR,
                     "lpDevice->SetRenderState(D3DRS_SRCBLEND,D3DBLEND_INVDESTCOLOR)");
      setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE, "lpDevice->SetRenderState(D3DRS_DESTBLEND,D3DBLEND_ONE)");
      break;
  }
}

// Returns early when the mode is unchanged, even if the camera arguments differ. A caller that
// moves the camera within mode 2 must first set mTransformMode to another value, as drawParticles
// does.
void TGraphicsD3D::setTransformMode(int mode, float x, float y, float z, float zoom) {
  if (mode == mTransformMode || !mDevice) return;
  const D3DMATRIX ident = identityMatrix();
  setTransform(D3DTS_WORLD, ident, "lpDevice->SetTransform(D3DTS_WORLD,(D3DMATRIX*)&ident)");
  mTransformMode = mode;
  if (mode == 1) {
    setTransform(D3DTS_VIEW, ident, "lpDevice->SetTransform(D3DTS_VIEW,(D3DMATRIX*)&ident)");
    setTransform(D3DTS_PROJECTION, ident, "lpDevice->SetTransform(D3DTS_PROJECTION,(D3DMATRIX*)&ident)");
  } else if (mode == 2) {
    // Moves the world against the camera position, so that the camera sits at the origin.
    D3DMATRIX view = ident;
    view.m[3][0] = -x;
    view.m[3][1] = -y;
    view.m[3][2] = -z;
    setTransform(D3DTS_VIEW, view, "lpDevice->SetTransform(D3DTS_VIEW,(D3DMATRIX*)&viewTransform)");
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Maps to pixels, with y turned over, and the next matrix maps pixels back to clip space.
    // Together they leave y as it is, cancel the shifts and scale x by h / w: at 800 by 600, x is
    // multiplied by 0.75. This keeps a square square on a wide screen.
    const D3DMATRIX s = rows({h / 2, 0, 0, 0, 0, -h / 2, 0, 0, 0, 0, 1, 0, w / 2, h / 2, 0, 1});
    const D3DMATRIX o = rows({2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
    const D3DMATRIX p = product(product(s, o), perspective(1.0f, 1000.0f, zoom));
    setTransform(D3DTS_PROJECTION, p, "lpDevice->SetTransform(D3DTS_PROJECTION, (D3DMATRIX*)&P)");
  }
}

// Skips the device call when the stage already holds the texture; stages from 2 up are not
// remembered and are set each time. After a failure the remembered pointer stays as it was, so the
// next call tries again. An entry must be cleared when its texture is released, or a new texture
// at the same address would be taken for the old one.
void TGraphicsD3D::setTexture(Direct3DTexture* texture, uint32_t stage) {
  if (stage < 2 && mStageTextures[stage] == texture) return;
  if (HResult r = mDevice->SetTexture(stage, texture); failed(r)) {
    logPrintf("SetTexture() failed\n");
    logDirectXError(r);
    return;
  }
  if (stage < 2) mStageTextures[stage] = texture;
}

// Accepts pictures of 3 or 4 bytes per pixel. On success the handle is a heap-allocated
// TTiledSprite, to be given back through releaseSprite; on failure the handle is left untouched. A
// texture that cannot be locked is only logged by writeTexels, and the sprite still counts as
// created.
bool TGraphicsD3D::createSprite(TImageHandle& handle, TImageBuffer& source, bool dedicatedPages, bool alphaBlend) {
  if (!source.pixels || (source.bytesPerPixel != 3 && source.bytesPerPixel != 4)) return false;
  auto* sprite = new TTiledSprite();
  sprite->width = source.width;
  sprite->height = source.height;
  sprite->alphaBlend = alphaBlend ? 1 : 0;
  if (!allocateSpriteTiles(source.width, source.height, *sprite, dedicatedPages, kTileGutter)) {
    delete sprite;
    return false;
  }
  const bool keyed = source.hasKeyPoint();
  uint32_t key = 0;
  if (keyed) {
    // Keyed texels get alpha 0, which shows only when blending is on, so a key overrides the
    // caller's alphaBlend.
    sprite->alphaBlend = 1;
    const TColorWord word = getPixelColor(source, source.keyX, source.keyY, 1.0f);
    // Swaps red and blue: the colour word has red in its low byte, while the comparison below uses
    // 0xRRGGBB. A word of 0x0000FF becomes the key 0xFF0000.
    key = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
  }
  const int bpp = source.bytesPerPixel;
  // Rows that are already in blue, green, red, alpha order and have no key to cut out can be
  // copied whole.
  const bool plainCopy = bpp == 4 && !source.redFirst && !keyed;
  for (const TSpriteTile* tile : sprite->tiles) {
    TTexturePage& page = *gTexturePages[static_cast<size_t>(tile->pageIndex)];
    // The tile's area in its page: the picture's texels and, around them,
    // the gutter that linear filtering reads at its edges.
    TImageBuffer area;
    area.width = tile->pageRight - tile->pageLeft;
    area.height = tile->pageBottom - tile->pageTop;
    area.bytesPerPixel = 4;
    area.stride = area.width * 4;
    std::vector<uint8_t> texels(static_cast<size_t>(area.stride) * area.height);
    area.pixels = texels.data();
    // Position of the picture's first texel within the area, that is the gutter on that side: with
    // pageX 11 and pageLeft 10 the picture starts in column 1.
    const int left = static_cast<int>(tile->pageX) - tile->pageLeft;
    const int top = static_cast<int>(tile->pageY) - tile->pageTop;
    const int width = tile->imageRight - tile->imageLeft;
    for (int y = tile->imageTop; y < tile->imageBottom; ++y) {
      const uint8_t* from = getRowPointer(source, y) + tile->imageLeft * bpp;
      uint8_t* to = getRowPointer(area, top + y - tile->imageTop) + left * 4;
      if (plainCopy) {
        std::memcpy(to, from, static_cast<size_t>(width) * 4);
        continue;
      }
      for (int x = 0; x < width; ++x, from += bpp, to += 4) {
        const uint8_t r = source.redFirst ? from[0] : from[2];
        const uint8_t g = from[1];
        const uint8_t b = source.redFirst ? from[2] : from[0];
        const uint32_t colour = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        to[0] = b;
        to[1] = g;
        to[2] = r;
        // With a key, the picture's own alpha is ignored: texels are either cut out or fully
        // opaque. Without one, 4-byte pixels keep their alpha and 3-byte pixels become opaque.
        to[3] = keyed ? (colour == key ? 0 : 255) : (bpp == 4 ? from[3] : 255);
      }
    }
    // Has to follow the copy, since the gutter repeats the picture's edge texels, and to precede
    // the recolouring, so that see-through gutter texels are treated too.
    surroundWithPictureEdges(area, left, top, width, tile->imageBottom - tile->imageTop);
    std::vector<uint8_t> ownColours;
    // Copied before the next call changes the texels in place. Only dedicated pages keep a second
    // texture with the original colours, and only when something was really recoloured.
    if (dedicatedPages) ownColours = texels;
    const bool recoloured = bleedIntoSeeThroughPixels(area);
    const D3DRECT where{tile->pageLeft, tile->pageTop, tile->pageRight, tile->pageBottom};
    writeTexels(static_cast<Direct3DTexture*>(page.texture), where, area);
    if (dedicatedPages && recoloured) {
      area.pixels = ownColours.data();
      // Without a second texture the sprite still works from the recoloured page.
      if (Direct3DTexture* own = ownColourTexture(page)) writeTexels(own, where, area);
    }
  }
  handle = sprite;
  return true;
}

// Expects 32-bit texels and an area of the same size as the rectangle. The locked pointer stands
// at the rectangle's first texel, and rows are copied one at a time because the texture's pitch
// can be larger than a row of the area.
void TGraphicsD3D::writeTexels(Direct3DTexture* texture, const D3DRECT& where, const TImageBuffer& texels) {
  D3DLOCKED_RECT locked;
  if (HResult r = texture->LockRect(0, &locked, &where, 0); failed(r)) {
    logPrintf("  ERROR: Could not lock sprite-part\n");
    logDirectXError(r);
    return;
  }
  for (int y = 0; y < texels.height; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                getRowPointer(texels, y), static_cast<size_t>(texels.width) * 4);
  if (HResult r = texture->UnlockRect(0); failed(r)) {
    logPrintf("  ERROR: Could not unlock sprite-part\n");
    logDirectXError(r);
  }
}

// Both rectangles include their right and bottom edges, hence the + 1 in the sizes. Returns false
// outside a scene, without a usable device or for a null handle. A failed draw of one tile is
// logged and the others are still drawn.
bool TGraphicsD3D::drawSprite(TImageHandle handle, const TRect& s, const TRect& d, float alpha,
                              const TColorWord* tint) {
  if (!checkDevice() || !mInScene || !handle) return false;
  const auto* sprite = static_cast<const TTiledSprite*>(handle);
  // An opaque sprite needs blending as well once it is faded.
  spriteState.alphaBlend = sprite->alphaBlend != 0 || alpha < 1.0f;
  applyRenderState(spriteState);
  setTransformMode(1);
  const float sw = static_cast<float>(s.right - s.left + 1);
  const float sh = static_cast<float>(s.bottom - s.top + 1);
  const float dw = static_cast<float>(d.right - d.left + 1);
  const float dh = static_cast<float>(d.bottom - d.top + 1);
  const TColorWord t = tint ? *tint : kNoTint;
  // Truncates: an alpha of 0.5 gives 127. The tint's red and blue change places for the device, as
  // with the key in createSprite.
  const auto aa = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  const uint32_t colour = (aa << 24) | ((t & 0xFF) << 16) | (t & 0xFF00) | ((t >> 16) & 0xFF);
  for (const TSpriteTile* tile : sprite->tiles) {
    if (HResult r = mDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1); failed(r)) {
      logPrintf("  ERROR: SetFVF failed\n");
      logDirectXError(r);
      return false;
    }
    const int left = std::max(s.left, tile->imageLeft);
    const int top = std::max(s.top, tile->imageTop);
    const int right = std::min(s.right + 1, tile->imageRight);
    const int bottom = std::min(s.bottom + 1, tile->imageBottom);
    // Tiles outside the source rectangle are skipped. An empty source rectangle ends here too,
    // before its zero size could be used as a divisor.
    if (left >= right || top >= bottom) continue;
    const TTexturePage& page = *gTexturePages[static_cast<size_t>(tile->pageIndex)];
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad moves by half a pixel to
    // line texels up with pixels. Drawing source columns 0 to 99 onto 100 to 299, a tile ending at
    // column 64 covers 99.5 to 227.5; the next tile starts at 227.5 as well, so no gap opens
    // between them.
    const float xL = static_cast<float>(d.left) + static_cast<float>(left - s.left) / sw * dw - 0.5f;
    const float xR = static_cast<float>(d.left) + static_cast<float>(right - s.left) / sw * dw - 0.5f;
    const float yT = static_cast<float>(d.top) + static_cast<float>(top - s.top) / sh * dh - 0.5f;
    const float yB = static_cast<float>(d.top) + static_cast<float>(bottom - s.top) / sh * dh - 0.5f;
    // Texture coordinates start at the tile's place in the page, so a clipped tile begins at the
    // matching texel and not at the tile's edge.
    const float uL = (static_cast<float>(left - tile->imageLeft) + tile->pageX) / page.width;
    const float uR = (static_cast<float>(right - tile->imageLeft) + tile->pageX) / page.width;
    const float vT = (static_cast<float>(top - tile->imageTop) + tile->pageY) / page.height;
    const float vB = (static_cast<float>(bottom - tile->imageTop) + tile->pageY) / page.height;
    const TSpriteVertex quad[4] = {{xL, yT, 0, 1, colour, uL, vT},
                                   {xL, yB, 0, 1, colour, uL, vB},
                                   {xR, yT, 0, 1, colour, uR, vT},
                                   {xR, yB, 0, 1, colour, uR, vB}};
    setTexture(static_cast<Direct3DTexture*>(page.texture), 0);
    if (HResult r = mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TSpriteVertex)); failed(r)) {
      logPrintf("  ERROR: DrawPrimitive failed\n");
      logDirectXError(r);
    }
  }
  return true;
}
