#pragma once

class TDataHandle;

// For the data upgrade: the Animation's sprites mirrored (or not), and when
// mirrored placed and centred as seen from the other side.
void centerAnimationSprites(const TDataHandle& animation, bool mirror);
