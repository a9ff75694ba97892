/*
 * Tries the soxr engine first and, if an option or the initialisation is refused, sets up
 * swresample's own filter on the same context and initialises that.
 */
#include "player/platform/resampler_engine.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {

bool initBandLimitedResampler(SwrContext* context) {
  if (av_opt_set_int(context, "resampler", SWR_ENGINE_SOXR, 0) >= 0 && av_opt_set_int(context, "cheby", 1, 0) >= 0 &&
      swr_init(context) >= 0)
    return true;
  // The failed attempt may have left soxr selected, so the engine is set back explicitly.
  av_opt_set_int(context, "resampler", SWR_ENGINE_SWR, 0);
  av_opt_set_int(context, "filter_size", 64, 0);
  av_opt_set_double(context, "cutoff", 0.9, 0);
  av_opt_set_double(context, "kaiser_beta", 12, 0);
  av_opt_set_int(context, "linear_interp", 1, 0);
  av_opt_set_int(context, "exact_rational", 1, 0);
  return swr_init(context) >= 0;
}

}  // namespace platform
