/*
 * The replacing step derives the partial name from the target again, so a writer must have used
 * partialFileOf on the same target.
 */
#include "player/files/partial_file.h"

#include "player/platform/native_files.h"

TFilePath partialFileOf(const TFilePath& target) { return TFilePath(target.getFullText() + ".part", kPathPlain); }

bool replaceWithPartialFile(const TFilePath& target, bool written) {
  const std::string partial = partialFileOf(target).getFullText();
  if (written && platform::renameFile(partial, target.getFullText())) return true;
  platform::removeFile(partial);
  return false;
}
