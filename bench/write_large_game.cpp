// write_large_game FILE: writes the generated game of the game-load
// benchmark (about 20 MB) to FILE, for timing whole processes on it.
#include <cstdio>

#include "bench/large_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: write_large_game FILE\n", stderr);
    return 2;
  }
  if (!writeLargeGame(argv[1], TLargeGameShape())) {
    std::fprintf(stderr, "writing %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
