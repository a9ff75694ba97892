// Particle systems on the Direct3D device: written into the dynamic
// buffers behind what earlier systems of the frame wrote, and drawn as point
// sprites, indexed quads or lines.
#include <algorithm>

#include "player/files/fatal_error.h"
#include "player/files/log.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/particle_container.h"
#include "player/graphics/particle_system.h"
#include "player/graphics/texture_pages.h"

using namespace platform;
namespace pv = particle_vertex;

namespace {
// Writes particles as vertices into the device's dynamic buffers and draws them as points,
// textured quads, lines or quads that fade between two tiles. drawParticles sets the camera and
// passes each system on with its texture; the system is reduced to a TD3DParticleBatch, which
// drawParticleBatch checks and cuts into parts that drawParticleRange locks, fills and draws. Each
// kind has its own vertex buffer and write position, and both quad kinds share one index buffer. A
// part is appended while it fits, otherwise the buffer is discarded and filled from the start.
struct TPointVertex {
  float x, y, z, size;
  uint32_t colour;
};
struct TQuadVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
// Two sets of texture coordinates, one per tile, with the specular colour carrying the mixing
// factor between them.
struct TBlendedVertex {
  float x, y, z;
  uint32_t colour, specular;
  float u0, v0, u1, v1;
};
struct TLineVertex {
  float x, y, z;
  uint32_t colour;
};
// The sizes are repeated as strides in drawParticleRange, and the member order must follow the
// vertex formats there.
static_assert(sizeof(TPointVertex) == 20 && sizeof(TQuadVertex) == 24 && sizeof(TBlendedVertex) == 36 &&
              sizeof(TLineVertex) == 16);

// One limit for all four vertex buffers, counted in vertices whatever their size.
constexpr int kLockLimit = TGraphicsD3D::kParticleVertices;

// The vertex colour of a particle: its 0x00RRGGBB, drawn opaque as the
// OpenGL device draws it.
uint32_t colourOf(const float* vertex) { return pv::bitsOf(vertex[pv::kColour]) | 0xFF000000u; }

// Texture coordinates of the corners of tile (column, row), in the order the
// quads' vertices take them.
struct TTileCorners {
  float u[4];
  float v[4];
};
// The corners run bottom left, bottom right, top left, top right. For column 1, row 0 of a 4 by 2
// sheet (f = 0.25, g = 0.5), u is 0.25, 0.5, 0.25, 0.5 and v is 0.5, 0.5, 0, 0.
TTileCorners tileCorners(float column, float row, float f, float g) {
  return {{column * f, (column + 1) * f, column * f, (column + 1) * f},
          {(row + 1) * g, (row + 1) * g, row * g, row * g}};
}
}  // namespace

// The batch borrows the system's pointers and must not outlive them. Tile counts are raised to at
// least 1, as they are used as divisors.
TD3DParticleBatch particleBatchOf(const TParticleSystem& system) {
  TD3DParticleBatch batch;
  batch.liveCount = system.getLiveCount();
  batch.vertices = system.getVertices();
  batch.floatsPerVertex = system.getFloatsPerVertex();
  batch.renderKind = system.getRenderKind();
  batch.materialMode = system.getMaterialMode();
  batch.tilesX = std::max(1, system.getTilesX());
  batch.tilesY = std::max(1, system.getTilesY());
  const bool quads = batch.renderKind == kParticleQuads || batch.renderKind == kParticleBlendedQuads;
  // Depth order matters only for material mode 0; the sums made by the other two blends come out
  // the same in either order.
  if (quads && batch.materialMode == 0 && batch.liveCount > 0) batch.sortedOffsets = system.getSortedOrder();
  return batch;
}

bool TGraphicsD3D::drawParticles(const TParticleContainer& container) {
  // Forces setTransformMode to send the matrices even if mode 2 is already set, since the camera
  // may have moved or another container may be drawn.
  mTransformMode = 0;
  setTransformMode(2, container.getOffsetX(), container.getOffsetY(), container.getCameraZ(), container.getZoom());
  const auto& systems = container.getSystems();
  for (size_t i = 0; i < systems.size(); ++i) {
    // A system without a texture, or whose picture cannot be loaded, is still drawn, just
    // untextured.
    TImageHandle texture = nullptr;
    if (i < container.getTextures().size()) {
      if (TSprite* sprite = container.getTexture(i); sprite && sprite->ensureLoaded())
        texture = sprite->getImageBuffer().pixels;
    }
    if (!drawParticleSystem(*systems[i], texture)) return false;
  }
  return true;
}

bool TGraphicsD3D::drawParticleSystem(const TParticleSystem& system, TImageHandle texture) {
  const TD3DParticleBatch batch = particleBatchOf(system);
  // Passed by reference and written back, so the system keeps the aspect found from its texture.
  float aspect = system.getTileAspect();
  const bool drawn = drawParticleBatch(batch, texture, aspect);
  system.setTileAspect(aspect);
  return drawn;
}

bool TGraphicsD3D::drawParticleBatch(const TD3DParticleBatch& batch, TImageHandle texture, float& tileAspect) {
  // Nothing to draw counts as success, even without a device.
  if (batch.liveCount <= 0) return true;
  const int kind = batch.renderKind;
  // The kind is used as an index into the tables of drawParticleRange, so it must be in range from
  // here on.
  if (kind < kParticlePoints || kind > kParticleBlendedQuads) return false;
  // A device whose reset failed has no buffers to write.
  const TBuffer which = kind == kParticlePoints  ? kPointBuffer
                        : kind == kParticleQuads ? kQuadBuffer
                        : kind == kParticleLines ? kLineBuffer
                                                 : kBlendedBuffer;
  // The odd kinds are the two quad kinds, which also need the index buffer.
  if (!mDevice || mDeviceLost || !mBuffers[which] || (kind % 2 == 1 && !mIndexBuffer)) return false;
  const auto* image = static_cast<const TTiledSprite*>(texture);
  // The first tile is read without a further check when drawing.
  if (image && image->tiles.empty()) image = nullptr;
  // Width over height of one tile: a 256 by 128 picture with 4 by 1 tiles gives 64 / 128 = 0.5.
  // Without a texture the caller's value stays in use.
  if (image && kind != kParticleLines && image->height > 0)
    tileAspect = (static_cast<float>(image->width) / static_cast<float>(batch.tilesX)) /
                 (static_cast<float>(image->height) / static_cast<float>(batch.tilesY));
  // Larger systems are drawn in parts that each fit the buffers.
  const int perDraw = kind == kParticlePoints ? kParticleVertices
                      : kind == kParticleLines ? kParticleVertices / 2
                                               : kQuadIndices / 6;
  // Quads go at most 24576 / 6 = 4096 to a part, so 10000 of them are drawn as 4096, 4096 and
  // 1808.
  for (int first = 0; first < batch.liveCount; first += perDraw) {
    if (!drawParticleRange(batch, image, tileAspect, first, std::min(perDraw, batch.liveCount - first))) return false;
  }
  return true;
}

bool TGraphicsD3D::drawParticleRange(const TD3DParticleBatch& batch, const TTiledSprite* image, float tileAspect,
                                     int first, int n) {
  const int kind = batch.renderKind;
  static constexpr uint32_t kStrides[] = {20, 24, 16, 36};
  static constexpr uint32_t kFormats[] = {
      D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1,
      D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2};
  static constexpr int kVerticesPer[] = {1, 4, 2, 4};
  const uint32_t stride = kStrides[kind];
  const int vertexCount = n * kVerticesPer[kind];
  const bool indexed = kind == kParticleQuads || kind == kParticleBlendedQuads;
  int& position = kind == kParticlePoints  ? mPointPosition
                  : kind == kParticleQuads ? mQuadPosition
                  : kind == kParticleLines ? mLinePosition
                                           : mBlendedPosition;
  Direct3DVertexBuffer* buffer = mBuffers[kind == kParticlePoints  ? kPointBuffer
                                          : kind == kParticleQuads ? kQuadBuffer
                                          : kind == kParticleLines ? kLineBuffer
                                                                   : kBlendedBuffer];

  // Behind what was written before while it fits, else from the start.
  int start = 0;
  uint32_t flags = D3DLOCK_DISCARD;
  // The start is rounded up to a multiple of 4, and the 8 spare vertices more than cover that. At
  // position 10 with 100 vertices, writing starts at 12 and the next position is 112. NOOVERWRITE
  // promises the driver that vertices of earlier draws stay untouched; DISCARD gives fresh memory
  // while those may still be in use.
  if (position + vertexCount + 8 < kLockLimit) {
    start = (position + 3) / 4 * 4;
    flags = D3DLOCK_NOOVERWRITE;
  }
  void* vertexData = nullptr;
  if (failed(buffer->Lock(static_cast<uint32_t>(start) * stride, static_cast<uint32_t>(vertexCount) * stride,
                          &vertexData, flags)))
    fatalError("Could not lock dynamic vertex-buffer.");
  int startIndex = 0;
  uint16_t* indexData = nullptr;
  if (indexed) {
    uint32_t indexFlags = D3DLOCK_DISCARD;
    // A full part of 4096 quads needs all 24576 indices, fails this test and so starts at 0 with a
    // discard.
    if (mIndexPosition + 6 * n < kQuadIndices) {
      startIndex = mIndexPosition;
      indexFlags = D3DLOCK_NOOVERWRITE;
    }
    void* data = nullptr;
    if (failed(mIndexBuffer->Lock(static_cast<uint32_t>(startIndex) * 2, static_cast<uint32_t>(6 * n) * 2, &data,
                                  indexFlags)))
      fatalError("Could not lock dynamic index-buffer.");
    indexData = static_cast<uint16_t*>(data);
  }

  const float f = 1.0f / static_cast<float>(batch.tilesX);
  const float g = 1.0f / static_cast<float>(batch.tilesY);
  // Quads far to near when blended by alpha.
  const auto particle = [&](int k) {
    const int i = first + k;
    // The offsets ascend in depth, so reading from the end gives the farthest first. The index
    // counts over the whole batch, not the part, which keeps the order going from one part to the
    // next.
    if (batch.sortedOffsets) return batch.vertices + batch.sortedOffsets[batch.liveCount - 1 - i];
    return batch.vertices + static_cast<size_t>(i) * batch.floatsPerVertex;
  };
  for (int k = 0; k < n; ++k) {
    const float* p = particle(k);
    const uint32_t colour = colourOf(p);
    const float size = p[pv::kSize];
    // Half the quad's height; size is half its width. With an aspect of 0.5 the quad is twice as
    // tall as wide.
    const float a = size / tileAspect;
    switch (kind) {
      case kParticlePoints:
        static_cast<TPointVertex*>(vertexData)[k] = {p[pv::kX], p[pv::kY], p[pv::kZ], size, colour};
        break;
      case kParticleQuads: {
        const TTileCorners t = tileCorners(p[pv::kTileColumn], p[pv::kTileRow], f, g);
        TQuadVertex* q = static_cast<TQuadVertex*>(vertexData) + 4 * k;
        for (int c = 0; c < 4; ++c)
          q[c] = {p[pv::kX] + (c % 2 ? size : -size), p[pv::kY] + (c < 2 ? -a : a), p[pv::kZ], colour, t.u[c], t.v[c]};
        break;
      }
      case kParticleLines: {
        // Each line runs from the particle's present position to its previous one.
        TLineVertex* l = static_cast<TLineVertex*>(vertexData) + 2 * k;
        l[0] = {p[pv::kX], p[pv::kY], p[pv::kZ], colour};
        l[1] = {p[pv::kPreviousX], p[pv::kPreviousY], p[pv::kPreviousZ], colour};
        break;
      }
      default: {
        const TTileCorners t0 = tileCorners(p[pv::kBlendTileColumn], p[pv::kBlendTileRow], f, g);
        const TTileCorners t1 = tileCorners(p[pv::kNextTileColumn], p[pv::kNextTileRow], f, g);
        // The float's bits are taken as they are, as a packed colour; the second texture stage
        // uses it as the factor between the two tiles.
        const uint32_t blend = pv::bitsOf(p[pv::kTileBlend]);
        TBlendedVertex* q = static_cast<TBlendedVertex*>(vertexData) + 4 * k;
        for (int c = 0; c < 4; ++c)
          q[c] = {p[pv::kX] + (c % 2 ? size : -size), p[pv::kY] + (c < 2 ? -a : a), p[pv::kZ], colour, blend,
                  t0.u[c], t0.v[c], t1.u[c], t1.v[c]};
        break;
      }
    }
    if (indexed) {
      static constexpr uint16_t kPattern[6] = {0, 1, 3, 0, 3, 2};
      // Indices count from the part's first vertex, and the draw call adds the start. The highest
      // is 4 * 4095 + 3 = 16383, which fits 16 bits.
      for (int j = 0; j < 6; ++j) indexData[6 * k + j] = static_cast<uint16_t>(kPattern[j] + 4 * k);
    }
  }
  // The next system writes behind this one's vertices.
  position = start + vertexCount;
  buffer->Unlock();
  if (indexed) {
    mIndexPosition = startIndex + 6 * n;
    mIndexBuffer->Unlock();
  }

  const D3DMATRIX ident = [] {
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
  }();
  setTransform(D3DTS_WORLD, ident, "lpDevice->SetTransform(D3DTS_WORLD,(D3DMATRIX*)&ident)");
  D3DMATERIAL9 material;
  material.Diffuse = material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  if (HResult r = mDevice->SetMaterial(&material); failed(r)) {
    logPrintf("%s failed\n", "lpDevice->SetMaterial(&material)");
    logDirectXError(r);
    return false;
  }
  setRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD, "lpDevice->SetRenderState(D3DRS_SHADEMODE,D3DSHADE_GOURAUD)");
  // Keeps the specular colour from being added to the result; the texture stages can still read it
  // as the mixing factor.
  setRenderState(D3DRS_SPECULARENABLE, 0, "lpDevice->SetRenderState(D3DRS_SPECULARENABLE,false)");

  particleState.textured = image && kind != kParticleLines;
  particleState.twoStage = particleState.textured && kind == kParticleBlendedQuads;
  if (particleState.textured) {
    // Texture coordinates span the whole page of the first tile, so the picture has to fill that
    // page by itself.
    Direct3DTexture* page = particleTexture(*image->tiles[0], batch.materialMode);
    setTexture(page, 0);
    // Both stages read the same page and differ only in their coordinates.
    if (particleState.twoStage) setTexture(page, 1);
  }
  // Modes 1 and 2 fix the blend; otherwise the picture's alphaBlend chooses between mixing by
  // alpha and plain replacement, which is also used without a picture.
  particleState.blendType = batch.materialMode == 1   ? 2
                            : batch.materialMode == 2 ? 3
                            : (image && image->alphaBlend) ? 1
                                                           : 0;
  applyRenderState(particleState);

  HResult drawn = D3D_OK;
  const auto pointSprites = [&](bool on) {
    setRenderState(D3DRS_POINTSPRITEENABLE, on ? 1 : 0, "lpDevice->SetRenderState(D3DRS_POINTSPRITEENABLE,...)");
    setRenderState(D3DRS_POINTSCALEENABLE, on ? 1 : 0, "lpDevice->SetRenderState(D3DRS_POINTSCALEENABLE,...)");
  };
  pointSprites(kind == kParticlePoints);
  mDevice->SetStreamSource(0, buffer, 0, stride);
  mDevice->SetFVF(kFormats[kind]);
  if (indexed) {
    mDevice->SetIndices(mIndexBuffer);
    drawn = mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, start, 0, static_cast<uint32_t>(vertexCount),
                                          static_cast<uint32_t>(startIndex), static_cast<uint32_t>(2 * n));
  } else {
    drawn = mDevice->DrawPrimitive(kind == kParticlePoints ? D3DPT_POINTLIST : D3DPT_LINELIST,
                                   static_cast<uint32_t>(start), static_cast<uint32_t>(n));
  }
  // Point sprites are switched off again so that the state does not reach later draws, and the
  // stream is unbound so that the device keeps no hold on the buffer.
  pointSprites(false);
  mDevice->SetStreamSource(0, nullptr, 0, 0);
  return !failed(drawn);
}
