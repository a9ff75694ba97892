// The time of one frame of 200 sprites of 64 x 64 pixels in a 640 x 480
// window: one pass of the player's main loop (input events, the game's
// update, the engine's frame with the sprites as its scene layer, the
// message pump) on the OpenGL device and on the Direct3D device drawing
// decoded PNG pictures,
// against a bare SDL2 + OpenGL program drawing the same quads from the
// same textures in immediate mode.  Both sides swap without waiting for
// the display refresh.  Prints the ratio device / bare at the end.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/png_file.h"
#include "bench/ratio_reporter.h"
#include "player/files/file_path.h"
#include "player/game/game_controller.h"
#include "player/graphics/current_view.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/sprite.h"
#include "player/platform/display.h"
#include "player/platform/gl_context.h"
#include "player/platform/message_queue.h"
#include "player/platform/window.h"
#include "player/scene/view.h"
#include "player/shell/game_window.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr int kSpriteCount = 200;
constexpr int kSide = 64;

std::string gFolder;
std::vector<std::string> gPictures;
// The swap intervals the driver reports after each side asked for 0.
int gDeviceSwapInterval = -1;
int gBareSwapInterval = -1;

// Sprite i's top-left corner, spread over the whole window.
int spriteX(int i) { return (i * 37) % (kWindowWidth - kSide); }
int spriteY(int i) { return (i * 53) % (kWindowHeight - kSide); }

// Picture i: a disc of its own colours on a see-through square, so that
// both sides blend.
std::vector<uint8_t> picturePixels(int i) {
  std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
      const int dx = x - kSide / 2;
      const int dy = y - kSide / 2;
      p[0] = static_cast<uint8_t>(i * 41 + x * 3);
      p[1] = static_cast<uint8_t>(i * 17 + y * 3);
      p[2] = static_cast<uint8_t>(i * 7 + x + y);
      p[3] = dx * dx + dy * dy < (kSide / 2) * (kSide / 2) ? 255 : 0;
    }
  }
  return rgba;
}

void writePictures() {
  gFolder = "/tmp/quelp-bench-frame-" + std::to_string(getpid()) + "/";
  makeDirectories(gFolder);
  for (int i = 0; i < kSpriteCount; ++i) {
    gPictures.push_back(gFolder + "sprite" + std::to_string(i) + ".png");
    writePngFile(gPictures.back(), kSide, kSide, 4, picturePixels(i).data());
  }
}

void removePictures() {
  for (const std::string& path : gPictures) std::remove(path.c_str());
  rmdir(gFolder.c_str());
}

void drainEvents() {
  platform::Message message;
  while (platform::peekMessage(message, true)) platform::dispatchMessage(message);
}


using TSprites = std::vector<std::unique_ptr<TSprite>>;

// The game's scene: the sprites, drawn in the whole-window view.
class TSpriteLayer : public TView {
 public:
  explicit TSpriteLayer(TSprites& sprites) : mSprites(sprites) { setSize(kWindowWidth, kWindowHeight); }
  void draw() override {
    apply();
    for (auto& sprite : mSprites) sprite->draw(1.0f, kNoTint);
  }

 private:
  TSprites& mSprites;
};

// A device (OpenGL or Direct3D) on the game window, driven by the main loop.
template <class TDevice>
class TDeviceScene {
 public:
  TDeviceScene() : mLayer(mSprites) {
    resetWindowStateForTests();
    gWindowState.width = kWindowWidth;
    gWindowState.height = kWindowHeight;
    gWindowState.fullscreen = 0;
    mWindow = platform::createWindow({mainWndProc, false}, {"bench_frame", 0, 0, kWindowWidth, kWindowHeight,
                                                            platform::WindowStyle::Overlapped});
    if (!mWindow) return;
    gWindowState.window = mWindow;
    mWindow->show();
    gGraphicsDevice = &mDevice;
    if (!mDevice.initialize(kWindowWidth, kWindowHeight, false, mWindow, mWindow, nullptr)) return;
    mDevice.resize(kWindowWidth, kWindowHeight);
    // The device asks for 1 and holds frames to the display's refresh where
    // the driver does not; with 0 both sides run unbound by the refresh.
    platform::setSwapInterval(0);
    gDeviceSwapInterval = SDL_GL_GetSwapInterval();
    for (int i = 0; i < kSpriteCount; ++i) {
      TNamedSprite description(gPictures[static_cast<size_t>(i)]);
      description.getMotiv().setPosition(TPoint(spriteX(i), spriteY(i)), 100);
      mSprites.push_back(std::make_unique<TSprite>(description));
    }
    gGameController = new TGameController();
    gGameController->setWindowState(&gWindowState);
    gGameController->setSceneLayer(&mLayer);
    drainEvents();
    // The pictures load on their first draw.
    frame();
    for (const auto& sprite : mSprites)
      if (!sprite->hasImage()) return;
    mReady = true;
  }
  ~TDeviceScene() {
    delete gGameController;
    gGameController = nullptr;
    mSprites.clear();
    mDevice.cleanup();
    if (mWindow) platform::destroyWindow(mWindow);
    gGraphicsDevice = nullptr;
    resetWindowStateForTests();
  }
  bool ready() const { return mReady; }
  void frame() { runMainLoopPass(); }

 private:
  TDevice mDevice;
  platform::WindowHandle mWindow = nullptr;
  TSprites mSprites;
  TSpriteLayer mLayer;
  bool mReady = false;
};

// What a small program would write by hand: its own SDL window and
// context, one texture per sprite, glClear, immediate-mode quads, swap.
class TBareScene {
 public:
  TBareScene() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("bench_frame bare", 0, 0, kWindowWidth, kWindowHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!mWindow) return;
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) return;
    SDL_GL_SetSwapInterval(0);
    gBareSwapInterval = SDL_GL_GetSwapInterval();
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWindowWidth, kWindowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);  // as the device; smooth shading costs Mesa more
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    mTextures.resize(kSpriteCount);
    glGenTextures(kSpriteCount, mTextures.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < kSpriteCount; ++i) {
      glBindTexture(GL_TEXTURE_2D, mTextures[static_cast<size_t>(i)]);
      // The device's default filters: linear shrinking, nearest enlarging.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, picturePixels(i).data());
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    frame();
  }
  ~TBareScene() {
    if (mContext) {
      glDeleteTextures(kSpriteCount, mTextures.data());
      SDL_GL_DeleteContext(mContext);
    }
    if (mWindow) SDL_DestroyWindow(mWindow);
  }
  bool ready() const { return mContext != nullptr; }
  void frame() {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(255, 255, 255, 255);
    for (int i = 0; i < kSpriteCount; ++i) {
      const float x0 = static_cast<float>(spriteX(i));
      const float y0 = static_cast<float>(spriteY(i));
      const float x1 = x0 + kSide;
      const float y1 = y0 + kSide;
      glBindTexture(GL_TEXTURE_2D, mTextures[static_cast<size_t>(i)]);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0);
      glVertex2f(x0, y0);
      glTexCoord2f(1, 0);
      glVertex2f(x1, y0);
      glTexCoord2f(1, 1);
      glVertex2f(x1, y1);
      glTexCoord2f(0, 1);
      glVertex2f(x0, y1);
      glEnd();
    }
    SDL_GL_SwapWindow(mWindow);
  }

 private:
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  std::vector<GLuint> mTextures;
};

template <class TScene>
void runFrames(benchmark::State& state) {
  TScene scene;
  if (!scene.ready()) {
    state.SkipWithError("no OpenGL window");
    return;
  }
  for (auto _ : state) scene.frame();
}

void BM_BareFrame(benchmark::State& state) { runFrames<TBareScene>(state); }
void BM_DeviceFrame(benchmark::State& state) { runFrames<TDeviceScene<TGraphicsOpenGL>>(state); }
void BM_Direct3DFrame(benchmark::State& state) { runFrames<TDeviceScene<TGraphicsD3D>>(state); }

BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Direct3DFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!platform::startVideo()) {
    std::fprintf(stderr, "bench_frame needs a display: %s\n", SDL_GetError());
    return 1;
  }
  writePictures();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("%d sprites of %d x %d in a %d x %d window\n", kSpriteCount, kSide, kSide, kWindowWidth, kWindowHeight);
  std::printf("swap interval set to 0 on both sides, so the display refresh does not decide "
              "(the driver reports %d for the device, %d for the bare program)\n",
              gDeviceSwapInterval, gBareSwapInterval);
  const double ratio = reporter.ratio("BM_DeviceFrame", "BM_BareFrame");
  if (ratio > 0) std::printf("ratio device/bare frame: %.3f (goal: at most 1.5)\n", ratio);
  const double direct3D = reporter.ratio("BM_Direct3DFrame", "BM_DeviceFrame");
  if (direct3D > 0) std::printf("ratio Direct3D device/OpenGL device frame: %.3f (goal: at most 1.2)\n", direct3D);
  const double direct3DBare = reporter.ratio("BM_Direct3DFrame", "BM_BareFrame");
  if (direct3DBare > 0) std::printf("ratio Direct3D device/bare frame: %.3f\n", direct3DBare);
  removePictures();
  platform::stopVideo();
  return 0;
}
