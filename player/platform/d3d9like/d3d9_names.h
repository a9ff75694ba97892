#pragma once
#include <cstdint>
#include <string>

#include "player/platform/d3d9like/d3d9_types.h"

// Short names of flags and states for the call journal ("XYZ|DIFFUSE",
// "ALPHABLENDENABLE"); numbers where a value has no name.
namespace platform {

std::string fvfName(uint32_t fvf);
std::string usageName(uint32_t usage);
std::string lockName(uint32_t flags);
std::string createFlagsName(uint32_t flags);
const char* poolName(uint32_t pool);
const char* renderStateName(uint32_t state);
const char* stageStateName(uint32_t type);
const char* samplerStateName(uint32_t type);
const char* transformName(uint32_t type);
const char* primitiveName(uint32_t type);

}  // namespace platform
