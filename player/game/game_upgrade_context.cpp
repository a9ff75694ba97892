/*
 * Creates named child objects and texts for the upgrade steps, and answers where an object hangs
 * and which table it belongs to.
 */
#include "player/data/game_element_ids.h"
#include "player/game/game_upgrade_steps.h"
#include "player/game/table_ids.h"

TDataHandle TUpgradeContext::createChild(int tableId, const TDataHandle& parent, int fieldId,
                                         const std::string& name) const {
  const TDataHandle child = mDocument.createObject(tableId, parent, fieldId);
  // An empty name leaves the child with whatever name its creation gave it.
  if (!name.empty()) child.setName(name);
  return child;
}

// Builds two levels: the Text under parent, and below it one TextLanguage entry that holds the
// words and the language link. Both carry the same name.
TDataHandle TUpgradeContext::createText(const TDataHandle& parent, int fieldId, const std::string& text,
                                        const std::string& name, const TDataHandle& language) const {
  const TDataHandle created = createChild(table::kTexts, parent, fieldId, name);
  const TDataHandle entry = createChild(table::kTextLanguages, created, kElemTextAll, name);
  entry.setString(kElemTextLanguageText, text);
  entry.setLink(kElemTextLanguageLanguage, language);
  return created;
}

bool isChildIn(const TDataHandle& object, const TDataHandle& holder, int fieldId) {
  return !object.isEmpty() && object.getParent() == holder && object.getParentField() == fieldId;
}

// The -1 for an empty handle lets callers compare with a table id without testing for emptiness
// first.
int tableOf(const TDataHandle& object) { return object.isEmpty() ? -1 : object.getKey().tableId; }
