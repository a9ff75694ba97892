#pragma once
#include <vector>

#include "player/data/data_handle.h"

// The texts a person says when a command has no action: per command Button
// the Text records of its comments; entry 0, with an empty command, holds
// the default comments.
class TCommentTable {
 public:
  struct TEntry {
    TDataHandle command;
    std::vector<TDataHandle> texts;
  };

  TCommentTable() { clear(); }

  // Only the default entry, without texts.
  void clear();
  // The comments of a CommentSet record.
  void build(const TDataHandle& commentSet);
  // The comments for the command, else the default ones.
  const std::vector<TDataHandle>& textsFor(const TDataHandle& command) const;
  const std::vector<TEntry>& entries() const { return mEntries; }

 private:
  std::vector<TEntry> mEntries;
};
