#pragma once
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"

// The arguments of one action part, read when the part runs: the link L,
// the second link AL, the numbers I and AI and the path P.
struct TPartArguments {
  explicit TPartArguments(const TDataHandle& part)
      : link(part.getLink(kElemActionPartLink)),
        altLink(part.getLink(kElemActionPartAltLink)),
        number(part.getInt(kElemActionPartInt)),
        altNumber(part.getInt(kElemActionPartAltInt)),
        path(part.getPath(kElemActionPartPath)) {}

  // The second operand of the value commands: AL's value, or AI without AL.
  int operand() const { return altLink.isEmpty() ? altNumber : altLink.getInt(kElemValueInt); }

  const TDataHandle& link;
  const TDataHandle& altLink;
  int number;
  int altNumber;
  const TFilePath& path;
};
