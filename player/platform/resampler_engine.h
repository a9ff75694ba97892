#pragma once

struct SwrContext;

// The one rate converter of every sound path into the mixer: swresample
// with its soxr engine (a high-precision clock, so that a loop's length in
// frames holds over minutes), or, where FFmpeg was built without soxr,
// swresample's own filter set up to the same band: flat to 0.8 of the lower
// rate's Nyquist frequency and images 90 dB down from 0.85 of it on.
namespace platform {

// Sets the engine on a context whose formats and rates are set, and
// initialises it; false when neither engine takes them.  Called again, it
// starts the context afresh.
bool initBandLimitedResampler(SwrContext* context);

}  // namespace platform
