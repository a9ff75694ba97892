// The time of one frame of 200 sprites of 64 x 64 pixels in a 640 x 480
// window: one pass of the player's main loop (input events, the game's
// update, the engine's frame with the sprites as its scene layer, the
// message pump) on the OpenGL device and on the Direct3D device drawing
// decoded PNG pictures,
// against a bare SDL2 + OpenGL program drawing the same quads from the
// same pixels as a plain program would: one texture, one vertex buffer,
// one draw call.  Both sides swap without waiting for the display refresh,
// on the same driver.  The sides take turns in one process; prints each
// side's median time a frame and the ratio device / bare of the medians.
#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/png_file.h"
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
constexpr int kWarmFrames = 20;

std::string gFolder;
std::vector<std::string> gPictures;
// The swap intervals the driver reports after each side asked for 0, and
// the driver (renderer) each side draws with.
int gDeviceSwapInterval = -1;
int gBareSwapInterval = -1;
std::string gDeviceRenderer = "none";
std::string gBareRenderer = "none";

std::string currentRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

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
    gDeviceRenderer = currentRenderer();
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

// What a plain, well-written program would write by hand: its own SDL
// window and context with the device's pixel format, every picture in one
// texture, every quad in one vertex buffer, and a frame of glClear, one
// draw call and the swap.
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
    if (!mContext || glewInit() != GLEW_OK || !GLEW_VERSION_1_5) return;
    SDL_GL_SetSwapInterval(0);
    gBareSwapInterval = SDL_GL_GetSwapInterval();
    gBareRenderer = currentRenderer();
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWindowWidth, kWindowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    uploadPictures();
    uploadQuads();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    frame();
    mReady = glGetError() == GL_NO_ERROR;
  }
  ~TBareScene() {
    if (mContext) {
      glDeleteBuffers(1, &mBuffer);
      glDeleteTextures(1, &mTexture);
      SDL_GL_DeleteContext(mContext);
    }
    if (mWindow) SDL_DestroyWindow(mWindow);
  }
  bool ready() const { return mReady; }
  void frame() {
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, kSpriteCount * kVerticesPerQuad);
    SDL_GL_SwapWindow(mWindow);
  }

 private:
  // The pictures side by side, kColumns to a row.
  static constexpr int kColumns = 16;
  static constexpr int kRows = (kSpriteCount + kColumns - 1) / kColumns;
  static constexpr int kVerticesPerQuad = 6;  // two triangles

  void uploadPictures() {
    const int width = kColumns * kSide;
    std::vector<uint8_t> atlas(static_cast<size_t>(width) * kRows * kSide * 4);
    for (int i = 0; i < kSpriteCount; ++i) {
      const std::vector<uint8_t> picture = picturePixels(i);
      for (int y = 0; y < kSide; ++y) {
        const size_t row = static_cast<size_t>((i / kColumns) * kSide + y) * width + (i % kColumns) * kSide;
        std::copy_n(&picture[static_cast<size_t>(y) * kSide * 4], kSide * 4, &atlas[row * 4]);
      }
    }
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // The device's default filters: linear shrinking, nearest enlarging.
    // Drawn at their size, the pictures take whole texels of their own.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, kRows * kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
  }

  // x, y, u, v of every quad's two triangles.
  void uploadQuads() {
    std::vector<float> vertices;
    for (int i = 0; i < kSpriteCount; ++i) {
      const float x0 = static_cast<float>(spriteX(i));
      const float y0 = static_cast<float>(spriteY(i));
      const float x1 = x0 + kSide;
      const float y1 = y0 + kSide;
      const float u0 = static_cast<float>(i % kColumns) / kColumns;
      const float v0 = static_cast<float>(i / kColumns) / kRows;
      const float u1 = u0 + 1.0f / kColumns;
      const float v1 = v0 + 1.0f / kRows;
      for (const float value : {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,  //
                                x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1})
        vertices.push_back(value);
    }
    glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei kStride = 4 * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, kStride, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kStride, reinterpret_cast<const void*>(2 * sizeof(float)));
  }

  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  GLuint mTexture = 0;
  GLuint mBuffer = 0;
  bool mReady = false;
};

// One turn of a side: its scene made (its window the only one on the
// screen, as for every side), its first frames drawn unmeasured (the
// pictures load, the driver warms up), then `frames` frames timed.  The
// time per frame in milliseconds; negative when the scene could not be made.
template <class TScene>
double turn(int frames) {
  TScene scene;
  if (!scene.ready()) return -1;
  for (int i = 0; i < kWarmFrames; ++i) scene.frame();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) scene.frame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int environmentInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

struct Side {
  const char* name;
  double (*turn)(int frames);
  std::vector<double> times;  // ms per frame, one a turn
};

}  // namespace

int main() {
  // Mesa's software renderer draws on the calling thread unless told
  // otherwise: a frame drawn by a thread of its own on each core waits for
  // the last of them, and on a shared machine that measures the machine's
  // load more than the program.  Both sides draw alike either way.
  setenv("LP_NUM_THREADS", "0", 0);
  if (!platform::startVideo()) {
    std::fprintf(stderr, "bench_frame needs a display: %s\n", SDL_GetError());
    return 1;
  }
  writePictures();
  // The sides take turns, each its frames in a row, round after round: a
  // change in the machine's load falls on every side alike, and the
  // medians over the turns leave out the turns a burst of load fell on.
  const int turns = environmentInt("QUELP_BENCH_FRAME_TURNS", 21);
  const int frames = environmentInt("QUELP_BENCH_FRAME_FRAMES", 60);
  Side sides[] = {{"bare program", turn<TBareScene>, {}},
                  {"OpenGL device", turn<TDeviceScene<TGraphicsOpenGL>>, {}},
                  {"Direct3D device", turn<TDeviceScene<TGraphicsD3D>>, {}}};
  for (int round = 0; round < turns; ++round) {
    for (Side& side : sides) {
      const double time = side.turn(frames);
      if (time < 0) {
        std::fprintf(stderr, "bench_frame: no OpenGL window for the %s\n", side.name);
        removePictures();
        platform::stopVideo();
        return 1;
      }
      side.times.push_back(time);
    }
  }
  std::printf("%d sprites of %d x %d in a %d x %d window; %d turns of %d frames on each side, by turns; "
              "LP_NUM_THREADS=%s\n",
              kSpriteCount, kSide, kSide, kWindowWidth, kWindowHeight, turns, frames, std::getenv("LP_NUM_THREADS"));
  for (const Side& side : sides) {
    const auto [least, most] = std::minmax_element(side.times.begin(), side.times.end());
    std::printf("%s: %.3f ms a frame (median; turns %.3f-%.3f)\n", side.name, median(side.times), *least, *most);
  }
  std::printf("swap interval set to 0 on both sides, so the display refresh does not decide "
              "(the driver reports %d for the device, %d for the bare program)\n",
              gDeviceSwapInterval, gBareSwapInterval);
  std::printf("driver: %s for the device, %s for the bare program\n", gDeviceRenderer.c_str(), gBareRenderer.c_str());
  // Each turn's ratio to the bare program's turn of its round shows how
  // far one round's figure strays.
  const auto ratioOf = [&](const Side& side, const Side& reference, const char* what, const char* goal) {
    std::vector<double> rounds;
    for (size_t i = 0; i < side.times.size(); ++i) rounds.push_back(side.times[i] / reference.times[i]);
    const auto [least, most] = std::minmax_element(rounds.begin(), rounds.end());
    std::printf("ratio %s frame: %.3f (ratio of medians; rounds %.3f-%.3f)%s\n", what,
                median(side.times) / median(reference.times), *least, *most, goal);
  };
  ratioOf(sides[1], sides[0], "device/bare", " (goal: at most 1.5)");
  ratioOf(sides[2], sides[1], "Direct3D device/OpenGL device", " (goal: at most 1.2)");
  ratioOf(sides[2], sides[0], "Direct3D device/bare", "");
  removePictures();
  platform::stopVideo();
  return 0;
}
