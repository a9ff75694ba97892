#include "player/media/movie.h"

#include "player/files/file_stream.h"
#include "player/files/log.h"
#include "player/platform/manual_reset_event.h"
#include "player/platform/periodic_timer.h"
#include "player/platform/sound_sync.h"
#include "player/platform/video_source.h"

int gMoviePlaying = 0;

namespace {
constexpr platform::WParam kKeyEscape = 0x1B;
constexpr platform::WParam kKeySpace = 0x20;
}  // namespace

TMovie::TMovie() = default;
TMovie::~TMovie() = default;

bool TMovie::PlayCutScene(const std::string& fileName, int mode, bool fullscreen) {
  logPrintf("PlayCutScene()\n");
  // The players open files by name: an archive entry is copied out first.
  const std::string path = TFile::ExportFile(TFilePath(fileName)).getFullText();
  if (PlayVMR9Renderless(path, mode, fullscreen)) return true;
  if (PlayLowLevel(path, mode, fullscreen)) return true;
  logPrintf("TMovie::PlayCutScene() All rendering methods failed\n");
  return false;
}

platform::MessageResult TMovie::MovieWndProc(platform::WindowHandle, uint32_t message, platform::WParam wParam,
                                             platform::LParam) {
  // Closing the window ends the video at once, its sound too.
  if (message == platform::kMessageClose || message == platform::kMessageDestroy) {
    mClosing = true;
    if (!mCancelled.exchange(true)) logPrintf("TMovie::MovieWndProc() Playback interrupted by closing the window\n");
    return 1;
  }
  // Escape or Space ends the video when released; so does a click.
  const bool key = message == platform::kMessageKeyUp && (wParam == kKeyEscape || wParam == kKeySpace);
  if (!key && message != platform::kMessageLeftButtonUp) return 0;
  if (!mCancelled.exchange(true)) logPrintf("TMovie::MovieWndProc() Playback interrupted by key-event\n");
  return 1;
}

platform::FrameRect TMovie::fitVideoGdi(int videoWidth, int videoHeight, bool scale, int clientWidth,
                                        int clientHeight) {
  platform::FrameRect rect{clientWidth / 2 - videoWidth / 2, clientHeight / 2 - videoHeight / 2, videoWidth,
                           videoHeight};
  if (!scale || videoWidth <= 0 || videoHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return rect;
  // The aspect ratios compare as fractions: whole quotients would put a
  // 4:3 video into a 16:9 window at its full width, below its bottom.
  if (static_cast<double>(videoWidth) / videoHeight < static_cast<double>(clientWidth) / clientHeight) {
    rect.width = static_cast<int>(int64_t{videoWidth} * clientHeight / videoHeight);
    rect.height = clientHeight;
    rect.x = (clientWidth - rect.width) / 2;
    rect.y = 0;
  } else {
    rect.width = clientWidth;
    rect.height = static_cast<int>(int64_t{videoHeight} * clientWidth / videoWidth);
    rect.x = 0;
    rect.y = (clientHeight - rect.height) / 2;
  }
  return rect;
}

int TMovie::videoTimerPeriod(uint32_t rate, uint32_t scale) {
  if (scale == 0) return 0;
  const uint32_t framesPerSecond = rate / scale;
  if (framesPerSecond < 1 || framesPerSecond > 1000) return 0;
  return static_cast<int>(1000 / framesPerSecond);
}

void TMovie::framePresented(int, const platform::FrameSurface&) {}
