#pragma once
#include <cstdint>
#include <vector>

#include "player/graphics/particle_system.h"

// The client arrays a device draws one particle system from: a colour of
// four bytes R, G, B, A, a position of three floats and a texture
// coordinate pair per vertex.  Kept between frames, so that they grow only
// when a system outgrows them.
struct TParticleVertexArrays {
  std::vector<uint32_t> colours;
  std::vector<float> positions;
  std::vector<float> texCoords;
  int vertexCount = 0;
};

// The particle colour 0x00RRGGBB as the bytes R, G, B, 255 in memory.
uint32_t particleByteColour(uint32_t colour);

// The place of each particle in drawing order: farthest first when the
// system draws back to front (material mode 0), else array order.  Calls
// visit(first vertex value) per live particle.
template <typename Visit>
void forEachParticleInDrawingOrder(const TParticleSystem& system, Visit visit);

// Render kinds 0 and 1: four vertices per particle facing the camera,
// x +- size and y +- size / tile aspect at the particle's depth, starting
// at the top left; kind 1 shows the particle's tile, kind 0 the whole
// texture.  usedU and usedV are the share of the texture the picture
// covers.
void fillParticleQuads(const TParticleSystem& system, float usedU, float usedV, TParticleVertexArrays& arrays);
// Render kind 2: two vertices per particle, from where it was a step ago
// to where it is.
void fillParticleLines(const TParticleSystem& system, TParticleVertexArrays& arrays);

// The corners of one particle quad: positions (x, y, z) and texture
// coordinates (u, v) from the top left clockwise.
struct TParticleQuad {
  float positions[4][3];
  float texCoords[4][2];
};
TParticleQuad particleQuad(const TParticleSystem& system, const float* vertex, float column, float row, float usedU,
                           float usedV);

template <typename Visit>
void forEachParticleInDrawingOrder(const TParticleSystem& system, Visit visit) {
  const int n = system.getLiveCount();
  const float* vertices = system.getVertices();
  if (system.getMaterialMode() == 0) {
    const int* order = system.getSortedOrder();
    for (int i = n - 1; i >= 0; --i) visit(vertices + order[i]);
  } else {
    const int stride = system.getFloatsPerVertex();
    for (int i = 0; i < n; ++i) visit(vertices + static_cast<size_t>(i) * stride);
  }
}
