/*
 * Builds a random directed graph of way points through the game builder and mirrors it in plain
 * vectors, where one index names the same point in nodes, at and next.
 */
#include "tests/scene/random_way_graph.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/way_points.h"

TRandomWayGraph makeRandomWayGraph(TGameBuilder& game, std::mt19937& random, TWayGraphLayout layout,
                                   int percentLinked) {
  TRandomWayGraph graph;
  graph.screen = game.create(table::kScreens, game.game(), kElemScreenLinks);
  TWayPointBuilder builder(game, graph.screen);
  const size_t n = 2 + random() % 11;
  for (size_t i = 0; i < n; ++i) {
    // Drawn one after the other: x first.
    const int x = layout == TWayGraphLayout::Lattice ? static_cast<int>(40 * (random() % 4))
                                                     : static_cast<int>(random() % 640);
    // A statement of its own, because the evaluation order of call arguments is unspecified and
    // one seed could then give different graphs.
    const int y = layout == TWayGraphLayout::Lattice ? static_cast<int>(40 * (random() % 4))
                                                     : static_cast<int>(random() % 480);
    graph.at.emplace_back(x, y);
    graph.nodes.push_back(builder.add(graph.at.back()));
  }
  graph.next.resize(n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      // The diagonal uses up no draw. With 30, draws 0 to 29 link and 30 to 99 skip; i to j and j
      // to i are drawn separately.
      if (i == j || random() % 100 >= static_cast<unsigned>(percentLinked)) continue;
      builder.connectOneWay(graph.nodes[i], graph.nodes[j]);
      graph.next[i].push_back(j);
    }
  }
  return graph;
}
