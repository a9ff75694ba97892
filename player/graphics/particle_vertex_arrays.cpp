/*
 * Turns a system's live particles into the colour, position and texture coordinate arrays a device
 * draws from. Both fill functions first make room for the live count and set vertexCount to 0,
 * then append vertex by vertex, so each call replaces the last contents. Quads follow the drawing
 * order, lines the array order.
 */
#include "player/graphics/particle_vertex_arrays.h"

#include <algorithm>

#include "player/graphics/particle_system.h"

using namespace particle_vertex;

// Example: 0x00112233 becomes 0xFF332211, which lies in memory as 11 22 33 FF.
uint32_t particleByteColour(uint32_t colour) {
  // Little-endian memory order R, G, B, A.
  return ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16) | 0xFF000000u;
}

TParticleQuad particleQuad(const TParticleSystem& system, const float* v, float column, float row, float usedU,
                           float usedV) {
  const float size = v[kSize];
  const float aspect = system.getTileAspect();
  // size is half the width. With size 0.2 and aspect 2 the quad is 0.4 wide and 0.2 high; an
  // aspect of 0 gives a square.
  const float high = aspect != 0.0f ? size / aspect : size;
  const float tilesX = static_cast<float>(system.getTilesX());
  const float tilesY = static_cast<float>(system.getTilesY());
  // Example: column 1 of 4 with usedU 0.5 spans 0.125 to 0.25.
  const float u0 = column / tilesX * usedU;
  const float u1 = (column + 1.0f) / tilesX * usedU;
  const float v0 = row / tilesY * usedV;
  const float v1 = (row + 1.0f) / tilesY * usedV;
  return TParticleQuad{{{v[kX] - size, v[kY] + high, v[kZ]},
                        {v[kX] + size, v[kY] + high, v[kZ]},
                        {v[kX] + size, v[kY] - high, v[kZ]},
                        {v[kX] - size, v[kY] - high, v[kZ]}},
                       {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
}

namespace {
void reserveVertices(TParticleVertexArrays& arrays, int count) {
  const auto n = static_cast<size_t>(count);
  // The size of colours stands for all three arrays, so they must be resized together. Entries
  // past vertexCount are leftovers.
  if (arrays.colours.size() < n) {
    arrays.colours.resize(n);
    arrays.positions.resize(n * 3);
    arrays.texCoords.resize(n * 2);
  }
  arrays.vertexCount = 0;
}
}  // namespace

void fillParticleQuads(const TParticleSystem& system, float usedU, float usedV, TParticleVertexArrays& arrays) {
  reserveVertices(arrays, system.getLiveCount() * 4);
  // Kind 0 has only five floats per particle, so reading its tile slots would run into the next
  // particle.
  const bool tiled = system.getRenderKind() == kParticleQuads;
  forEachParticleInDrawingOrder(system, [&](const float* v) {
    const TParticleQuad quad =
        particleQuad(system, v, tiled ? v[kTileColumn] : 0.0f, tiled ? v[kTileRow] : 0.0f, usedU, usedV);
    const uint32_t colour = particleByteColour(bitsOf(v[kColour]));
    const auto at = static_cast<size_t>(arrays.vertexCount);
    std::fill_n(arrays.colours.begin() + static_cast<std::ptrdiff_t>(at), 4, colour);
    std::copy_n(&quad.positions[0][0], 12, arrays.positions.begin() + static_cast<std::ptrdiff_t>(at * 3));
    std::copy_n(&quad.texCoords[0][0], 8, arrays.texCoords.begin() + static_cast<std::ptrdiff_t>(at * 2));
    arrays.vertexCount += 4;
  });
}

void fillParticleLines(const TParticleSystem& system, TParticleVertexArrays& arrays) {
  reserveVertices(arrays, system.getLiveCount() * 2);
  const int stride = system.getFloatsPerVertex();
  const float* vertices = system.getVertices();
  for (int i = 0; i < system.getLiveCount(); ++i) {
    // Needs render kind 2, whose slots 5 to 7 hold the previous position. A particle emitted in
    // the last step gives a line of no length.
    const float* v = vertices + static_cast<size_t>(i) * stride;
    const auto at = static_cast<size_t>(arrays.vertexCount);
    const uint32_t colour = particleByteColour(bitsOf(v[kColour]));
    arrays.colours[at] = arrays.colours[at + 1] = colour;
    // The present position is the first vertex of the pair, the previous one the second.
    std::copy_n(v + kX, 3, arrays.positions.begin() + static_cast<std::ptrdiff_t>(at * 3));
    std::copy_n(v + kPreviousX, 3, arrays.positions.begin() + static_cast<std::ptrdiff_t>(at * 3 + 3));
    arrays.vertexCount += 2;
  }
}
