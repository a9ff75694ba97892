// The game player's entry.
#include "player/game/adventure_table_definitions.h"
#include "player/shell/player_main.h"
#include "player/shell/start_options.h"

// The table definitions are registered before playerMain runs; its result becomes the exit code.
int main(int argc, char** argv) {
  registerAdventureTableDefinitions();
  return playerMain(joinArguments(argc, argv));
}
