#pragma once
#include <cstdint>

// What `for (count times) value = value + step;` leaves in value, in
// single precision, bit for bit, without taking every step: where the
// steps stay among floats of one spacing each adds the same amount, so a
// run of them is taken at once.
float accumulateSteps(float value, float step, uint64_t count);
