#include "player/scene/comment_set_entry_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildCommentSetEntryTable() {
  TTableDefinition t = gameTable(kCommentSetEntry, table::kCommentSetEntries, 48);
  t.addField(gameLinkField(kCommentSetEntryText, kDataLink, table::kTexts));
  t.addField(gameLinkField(kCommentSetEntryCommand, kDataLink, table::kButtons));
  return t;
}

}  // namespace

const TTableDefinition& getCommentSetEntryTableDefinition() {
  static const TTableDefinition definition = buildCommentSetEntryTable();
  return definition;
}
