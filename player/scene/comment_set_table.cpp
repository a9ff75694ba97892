/*
 * Describes a comment set as lists of links, in a definition built once on first use.
 */
#include "player/scene/comment_set_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildCommentSetTable() {
  TTableDefinition t = gameTable(kElemCommentSet, table::kCommentSets, 23);
  // At version 48 the plain list of texts gives way to entries, which add a command to each text.
  t.addField(gameLinkField(kElemCommentSetElements, kDataLinks, table::kTexts, kOpenVersion, 48));
  t.addField(gameLinkField(kElemCommentSetEntries, kDataLinks, table::kCommentSetEntries, 48));
  return t;
}

}  // namespace

const TTableDefinition& getCommentSetTableDefinition() {
  static const TTableDefinition definition = buildCommentSetTable();
  return definition;
}
