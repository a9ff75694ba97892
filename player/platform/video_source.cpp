#include "player/platform/video_source.h"

namespace platform {

std::unique_ptr<VideoSource> VideoSource::open(const std::string&, std::string& error) {
  error = "video decoding is not built";
  return nullptr;
}

}  // namespace platform
