// Single-precision accumulation taken a run of steps at a time.  The file
// is compiled without contracting multiply and add, as the loop it stands
// for is.
#include "player/scene/float_steps.h"

#include <cmath>
#include <limits>

namespace {

// The magnitudes [low, high) of the floats spaced as value is, and that
// spacing.
void spacingRange(float value, double& low, double& high, double& spacing) {
  const double magnitude = std::fabs(static_cast<double>(value));
  constexpr int kMinExponent = std::numeric_limits<float>::min_exponent - 1;
  const int exponent = magnitude < static_cast<double>(std::numeric_limits<float>::min())
                           ? kMinExponent
                           : std::ilogb(magnitude);
  low = exponent == kMinExponent ? 0.0 : std::ldexp(1.0, exponent);
  high = std::ldexp(1.0, exponent + 1);
  spacing = std::ldexp(1.0, exponent - (std::numeric_limits<float>::digits - 1));
}

}  // namespace

float accumulateSteps(float value, float step, uint64_t count) {
  double lastIncrease = std::numeric_limits<double>::quiet_NaN();
  while (count > 0) {
    const float next = value + step;
    --count;
    // A step that changes nothing changes nothing ever again.
    if (next == value || std::isnan(next)) return next;
    if (!std::isfinite(next)) {
      value = next;
      continue;
    }
    const double increase = static_cast<double>(next) - static_cast<double>(value);
    double low = 0.0;
    double high = 0.0;
    double spacing = 0.0;
    spacingRange(value, low, high, spacing);
    double nextLow = 0.0;
    double nextHigh = 0.0;
    double nextSpacing = 0.0;
    spacingRange(next, nextLow, nextHigh, nextSpacing);
    const bool sameSpacing = nextSpacing == spacing && std::signbit(next) == std::signbit(value);
    value = next;
    // Two equal steps among floats of one spacing: from here every step
    // that stays among them adds the same (after a tie rounded to even,
    // the values stay even).
    if (!sameSpacing || increase != lastIncrease) {
      lastIncrease = sameSpacing ? increase : std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    // Steps whose exact sums stay inside the range, a spacing and a step
    // clear of its ends, so that each rounds among the same floats.
    const double magnitude = std::fabs(static_cast<double>(value));
    const bool growing = (value > 0.0f) == (step > 0.0f);
    const double room = growing ? high - spacing - std::fabs(static_cast<double>(step)) - magnitude
                                : magnitude - std::fabs(static_cast<double>(step)) - spacing - low;
    if (room <= 0.0) continue;
    const double whole = std::floor(room / std::fabs(increase));
    if (whole < 1.0) continue;
    const uint64_t run = whole >= static_cast<double>(count) ? count : static_cast<uint64_t>(whole);
    value = static_cast<float>(static_cast<double>(value) + static_cast<double>(run) * increase);
    count -= run;
  }
  return value;
}
