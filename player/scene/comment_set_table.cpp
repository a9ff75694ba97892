#include "player/scene/comment_set_table.h"

#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildCommentSetTable() {
  TTableDefinition t = gameTable(kCommentSet, table::kCommentSets, 23);
  t.addField(gameLinkField(kCommentSetElements, kDataLinks, table::kTexts, kOpenVersion, 48));
  t.addField(gameLinkField(kCommentSetEntries, kDataLinks, table::kCommentSetEntries, 48));
  return t;
}

}  // namespace

const TTableDefinition& getCommentSetTableDefinition() {
  static const TTableDefinition definition = buildCommentSetTable();
  return definition;
}
