#pragma once

// The element names of the adventure schema, ids 50 to 532 without gaps.
// The order is binding: each name is registered as the next free id.
constexpr int kGameElementFirstId = 50;
constexpr int kGameElementNameCount = 483;
constexpr int kGameElementLastId = kGameElementFirstId + kGameElementNameCount - 1;

// Entry i names id kGameElementFirstId + i.
extern const char* const kGameElementNames[kGameElementNameCount];
