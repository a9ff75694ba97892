/*
 * Groups a comment set's texts by command and looks them up again, falling back to entry 0, which
 * clear() puts in place before anything else.
 */
#include "player/scene/comment_table.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"

void TCommentTable::clear() {
  mEntries.clear();
  mEntries.push_back(TEntry());
}

void TCommentTable::build(const TDataHandle& commentSet) {
  clear();
  TDataList elements;
  commentSet.getLinks(kElemCommentSetEntries, kSortByName, elements);
  for (const TDataListEntry& element : elements.entries()) {
    const TDataHandle command = element.handle.getLinkTarget(kElemCommentSetEntryCommand);
    const TDataHandle text = element.handle.getLinkTarget(kElemCommentSetEntryText);
    bool joined = false;
    for (TEntry& entry : mEntries) {
      // Entries A/t1, none/t2, A/t3 become entry 0 with t2 and entry 1 for A with t1 and t3.
      if (entry.command == command) {
        entry.texts.push_back(text);
        joined = true;
        break;
      }
    }
    if (!joined) mEntries.push_back(TEntry{command, {text}});
  }
}

const std::vector<TDataHandle>& TCommentTable::textsFor(const TDataHandle& command) const {
  for (const TEntry& entry : mEntries) {
    if (entry.command == command) return entry.texts;
  }
  // front() needs entry 0 to exist, so mEntries must never be left empty.
  return mEntries.front().texts;
}
