#pragma once
#include <cstddef>
#include <random>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameBuilder;

// Way points on a screen of their own with random one-way relations.
struct TRandomWayGraph {
  TDataHandle screen;
  std::vector<TDataHandle> nodes;
  std::vector<TPoint> at;
  // Relations, i to each of next[i], in the order they were made.
  std::vector<std::vector<size_t>> next;
};

// Where the points lie: scattered over 640 x 480, or on a 4 x 4 lattice of
// 40 pixels, where many legs and neighbour distances tie and points may
// coincide.
enum class TWayGraphLayout { Scattered, Lattice };

// 2 to 12 points, each relation made with the chance percentLinked in 100.
// The same random state gives the same graph.
TRandomWayGraph makeRandomWayGraph(TGameBuilder& game, std::mt19937& random,
                                   TWayGraphLayout layout = TWayGraphLayout::Scattered, int percentLinked = 30);
