#pragma once
#include <vector>

// Which entry of a table of facing angles (in the outfit's object order)
// serves an angle.  animIndex picks among neighbouring entries of equal
// angle; a negative one counts as 0.

// The walk, talk or standing direction for the angle; -1 for an empty
// table.  With ascending angles, one entry per angle, it is the nearest
// angle around the circle; otherwise the steps are followed as they stand.
int chooseDirectionIndex(const std::vector<int>& angles, int angle, int animIndex);

// The standing animation for the angle: the first entry of that angle,
// else the first of angle -1 (any direction), moved forward within its run
// of equal angles; -1 when neither exists.
int chooseStandingIndex(const std::vector<int>& angles, int angle, int animIndex);
