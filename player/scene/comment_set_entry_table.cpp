/*
 * Describes the record that pairs one comment text with one command, the latter a link into the
 * Buttons table. TCommentTable groups texts by these two links; the definition is built on first
 * use and shared.
 */
#include "player/scene/comment_set_entry_table.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildCommentSetEntryTable() {
  TTableDefinition t = gameTable(kElemCommentSetEntry, table::kCommentSetEntries, 48);
  t.addField(gameLinkField(kElemCommentSetEntryText, kDataLink, table::kTexts));
  t.addField(gameLinkField(kElemCommentSetEntryCommand, kDataLink, table::kButtons));
  return t;
}

}  // namespace

const TTableDefinition& getCommentSetEntryTableDefinition() {
  static const TTableDefinition definition = buildCommentSetEntryTable();
  return definition;
}
