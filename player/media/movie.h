#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "player/files/geometry.h"
#include "player/platform/messages.h"
#include "player/platform/video_frame_copy.h"
#include "player/platform/wave_output.h"

namespace platform {
class AudioMixer;
class ManualResetEvent;
class PeriodicTimer;
class SoundSync;
class VideoSource;
}  // namespace platform

// Cut-scene videos, played synchronously in the game window: PlayCutScene
// returns when the video has ended or the player has cancelled it.
class TMovie {
 public:
  TMovie();
  virtual ~TMovie();
  TMovie(const TMovie&) = delete;
  TMovie& operator=(const TMovie&) = delete;

  void setWindow(platform::WindowHandle window) { mWindow = window; }
  platform::WindowHandle getWindow() const { return mWindow; }
  // Where the low-level way plays a video's sound; none plays it silent.
  void setMixer(platform::AudioMixer* mixer) { mMixer = mixer; }
  // Whether the player cancelled the last video.
  bool isCancelled() const { return mCancelled; }

  virtual bool PlayCutScene(const std::string& fileName, int mode, bool fullscreen);
  // The two ways of playing, tried in this order.
  bool PlayVMR9Renderless(const std::string& path, int mode, bool scale);
  bool PlayLowLevel(const std::string& path, int mode, bool scale);
  // Input while a video plays (keys and the left button may cancel it).
  virtual platform::MessageResult MovieWndProc(platform::WindowHandle window, uint32_t message,
                                               platform::WParam wParam, platform::LParam lParam);

  // Where a video of the given size goes in target: centred at its size,
  // or fitted keeping its aspect ratio; scale is the factor applied.
  static void fitVideoRect(bool scaleVideo, const TRect& target, int videoWidth, int videoHeight, TRect& out,
                           float& scale);
  // Where the low-level way draws a video into a client area of the given
  // size: centred at its size, or fitted keeping its aspect ratio.
  static platform::FrameRect fitVideoGdi(int videoWidth, int videoHeight, bool scale, int clientWidth,
                                         int clientHeight);
  // The low-level way's timer period in milliseconds for rate / scale
  // frames per second (whole frames per second), or 0 for a rate below 1
  // or above 1000 frames per second.
  static int videoTimerPeriod(uint32_t rate, uint32_t scale);

 protected:
  // Called on the program's thread after each frame the low-level way has
  // presented, with the frame slot locked: sample is the frame drawn last
  // (-1 before the first) into surface (the device's frame memory, or the
  // window's picture when the device has none).
  virtual void framePresented(int sample, const platform::FrameSurface& surface);

 private:
  // The timer's tick: draws the current frame and decodes the next.
  void nextVideoFrame();
  // A sound buffer has been played.
  void onWaveOutDone(int buffer);
  // Reads the next half second of sound into buffer; its bytes, 0 at the end.
  uint32_t fillWaveBuffer(int buffer);
  bool audioAtEnd() const;
  void openAudio();
  void closeAudio();
  void pumpAndPresent();
  // Presents the frame drawn last; with onlyNew, only one not yet presented.
  void presentDrawnFrame(bool onlyNew);

  platform::WindowHandle mWindow = nullptr;
  platform::AudioMixer* mMixer = nullptr;
  // What frames are drawn into, and where.
  platform::FrameSurface mVideoSurface;
  std::vector<uint8_t> mWindowPicture;
  platform::FrameRect mDestRect;
  // The frame slot: the timer thread draws into the surface every period,
  // the program's thread presents the frame drawn last; the lock keeps a
  // draw and a present apart.
  std::mutex mFrameLock;
  int mDrawnSample = -1;
  int mPresentedSample = -1;
  std::unique_ptr<platform::PeriodicTimer> mTimer;
  std::unique_ptr<platform::ManualResetEvent> mDoneEvent;
  // Set by the timer after each drawn frame, so that each is presented.
  std::unique_ptr<platform::ManualResetEvent> mFrameReady;
  std::atomic<bool> mDone{false};
  std::atomic<bool> mCancelled{false};
  // The window was closed while the video played: its sound is not waited for.
  std::atomic<bool> mClosing{false};
  std::unique_ptr<platform::VideoSource> mVideoStream;
  std::atomic<int32_t> mVideoSample{0};
  const uint8_t* mCurrentFrame = nullptr;  // the timer thread's, after the start

  // Sound: four buffers of one second each, half a second read into each.
  bool mHasAudio = false;
  std::atomic<int64_t> mAudioPosition{0};
  std::atomic<bool> mAudioEnded{false};
  platform::WaveFormat mAudioFormat;
  std::array<std::vector<int16_t>, 4> mWaveBuffers;
  std::array<uint32_t, 4> mWaveBytes{};
  uint32_t mBufferSize = 0;
  std::atomic<int> mNextBuffer{0};
  std::atomic<int> mLastBuffer{-1};
  std::unique_ptr<platform::WaveOutput> mWaveOut;
  std::atomic<int> mPendingBuffers{0};
  // Set when the last pending buffer has come back.
  std::unique_ptr<platform::ManualResetEvent> mAudioDrained;
  // The picture's hold on the sound, on the timer's thread (while the sound plays).
  std::unique_ptr<platform::SoundSync> mSoundSync;
  std::chrono::steady_clock::time_point mLastTick{};
  std::atomic<bool> mResumeAudio{false};
};

// Non-zero while a video plays; the window procedure then hands input to it.
extern int gMoviePlaying;
