/*
 * Builds the record layout of actions, sets up new ones according to where they are created, and
 * reads the fields that decide when an action applies. The creation hook looks at the new action's
 * parent and parent field, so both must be in place before it runs.
 */
#include "player/game/action_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

const char* const gDefaultActionNames[3] = {"Action", "Action", "Action"};

namespace {

// ActionExecutionType of an action that an object owns.
constexpr int kObjectActionExecutionType = 6;

TTableDefinition buildActionTable() {
  TTableDefinition t = gameTable(kElemAction, table::kActions);
  t.addField(gameField(kElemActionExecutionType, kDataInt));
  t.addField(gameField(kElemActionFixture, kDataLink));
  t.addField(gameLinkField(kElemActionCommand, kDataLink, table::kButtons));
  t.addField(gameLinkField(kElemActionActionParts, kDataLinks, table::kActionParts));
  t.setOnCreate(onCreateAction);
  return t;
}

}  // namespace

const TTableDefinition& getActionTableDefinition() {
  static const TTableDefinition definition = buildActionTable();
  return definition;
}

// The person test comes first, so the parent field is compared only for actions that do not belong
// to a person. An action matching none of the three cases gets no name here.
int onCreateAction(TDataHandle* action) {
  const TDataHandle parent = action->getParent();
  // Without a parent the action counts as one of the game root, which avoids reading the key of an
  // empty handle.
  const int parentTable = parent.isEmpty() ? table::kGameRoot : parent.getKey().tableId;
  const int parentField = action->getParentField();
  if (!parent.isEmpty() && parentTable == table::kPersons) {
    action->setName(gDefaultActionNames[0]);
  } else if (parentField == kElemGameRightClickAction) {
    action->setName(gDefaultActionNames[1]);
  } else if (parentField == kElemGameStartAction) {
    action->setName(gDefaultActionNames[2]);
  }
  // Separate from the naming above: an action created under an object gets execution type 6
  // whatever its parent field is.
  if (!parent.isEmpty() && parentTable == table::kObjects) {
    action->setInt(kElemActionExecutionType, kObjectActionExecutionType);
  }
  return 0;
}

int getActionExecutionType(const TDataHandle& action) { return action.getInt(kElemActionExecutionType); }

TDataHandle getActionFixture(const TDataHandle& action) { return action.getLinkTarget(kElemActionFixture); }

TDataHandle getActionCommand(const TDataHandle& action) { return action.getLinkTarget(kElemActionCommand); }
