/*
 * Collects the layouts of all adventure tables and hands them to the object database, followed by
 * the game root's layout and the data upgrades. The layouts come from getter functions, each of
 * which builds its table on first use, so registration is what brings them into being. The
 * position of a getter in the array is the id its table gets.
 */
#include "player/game/adventure_table_definitions.h"

#include "player/data/adventure_tables.h"
#include "player/game/action_part_table.h"
#include "player/game/action_save_table.h"
#include "player/game/action_table.h"
#include "player/game/animation_frame_table.h"
#include "player/game/animation_save_table.h"
#include "player/game/animation_table.h"
#include "player/game/condition_table.h"
#include "player/game/cursor_table.h"
#include "player/game/dialog_part_table.h"
#include "player/game/dialog_table.h"
#include "player/game/font_table.h"
#include "player/game/game_table.h"
#include "player/game/game_upgrade.h"
#include "player/game/language_table.h"
#include "player/game/loading_table.h"
#include "player/game/sprite_table.h"
#include "player/game/text_language_table.h"
#include "player/game/text_table.h"
#include "player/game/texts_save_table.h"
#include "player/game/value_table.h"
#include "player/scene/bag_table.h"
#include "player/scene/button_table.h"
#include "player/scene/comment_set_entry_table.h"
#include "player/scene/comment_set_table.h"
#include "player/scene/object_table.h"
#include "player/scene/outfit_table.h"
#include "player/scene/particle_container_table.h"
#include "player/scene/particle_table.h"
#include "player/scene/person_table.h"
#include "player/scene/point_table.h"
#include "player/scene/screen_table.h"

// The order of the array is part of the data format: the person getter at index 0 defines table 0,
// the action getter at index 7 table 7, and the animation frame getter at index 28 table 28. A new
// table needs its getter at the matching place and a higher kAdventureTableCount; a missing getter
// would leave a null pointer that the loop calls.
void registerAdventureTableData() {
  using TDefinitionFunction = const TTableDefinition& (*)();
  // Indexed by table id.
  static constexpr TDefinitionFunction kTables[kAdventureTableCount] = {
      getPersonTableDefinition,       getBagTableDefinition,           getButtonTableDefinition,
      getFontTableDefinition,         getScreenTableDefinition,        getPointTableDefinition,
      getObjectTableDefinition,       getActionTableDefinition,        getActionPartTableDefinition,
      getAnimationTableDefinition,    getConditionTableDefinition,     getDialogTableDefinition,
      getDialogPartTableDefinition,   getSpriteTableDefinition,        getTextTableDefinition,
      getCursorTableDefinition,       getCommentSetTableDefinition,    getOutfitTableDefinition,
      getLanguageTableDefinition,     getTextLanguageTableDefinition,  getValueTableDefinition,
      getLoadingTableDefinition,      getParticleTableDefinition,      getParticleContainerTableDefinition,
      getTextsSaveTableDefinition,    getActionSaveTableDefinition,    getAnimationSaveTableDefinition,
      getCommentSetEntryTableDefinition, getAnimationFrameTableDefinition,
  };
  for (int tableId = 0; tableId < kAdventureTableCount; ++tableId) {
    // The getters return references to static objects, so these addresses stay valid and a
    // repeated registration passes the same ones.
    setAdventureTableDefinition(tableId, &kTables[tableId]());
  }
  // The game root has no table id and therefore no place in the array.
  setGameRootDefinition(&getGameTableDefinition());
  registerDataUpgrades();
}
