// The game player's entry: settles the start-up options.  Opening the game
// window and running the game build on this.
#include "player/files/file_path.h"
#include "player/game/adventure_table_definitions.h"
#include "player/shell/start_options.h"

int main(int argc, char** argv) {
  registerAdventureTableDefinitions();
  rememberStartDirectory();
  TStartOptions options;
  detectEmbeddedGame(options);
  settleOptions(joinArguments(argc, argv), options);
  settleTempFolder();
  deleteTempFiles();
  return 0;
}
