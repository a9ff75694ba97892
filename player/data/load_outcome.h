#pragma once

// What the last load of a store did: a load that fails before it empties
// anything leaves the store as it was; one that fails later leaves it half
// read.
enum class TLoadOutcome { Read, FailedUntouched, FailedAfterClearing };
