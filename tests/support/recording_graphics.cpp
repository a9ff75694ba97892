/*
 * Stands in for a real graphics device in tests: the drawing and lifecycle overrides append an
 * entry to one call log through record(), then return either a fixed answer or a result the test
 * has set. Uploaded and grabbed images are kept in a deque, and the address of an entry is the
 * handle given to the player. Later draws and releases are traced back to an image by comparing
 * addresses, and appear in the log under its number. Entries stay in the deque after release, so a
 * test can still examine them.
 */
#include "tests/support/recording_graphics.h"

#include <cstdio>
#include <cstring>

#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"

// Gives the edges in the order left, top, right, bottom. Four ints of at most 11 characters plus
// punctuation fit the 80 bytes.
std::string describeRect(const TRect& rect) {
  char text[80];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

namespace {
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

TRecordingGraphics::~TRecordingGraphics() {
  // Cached pictures are software images; free them while this device lives.
  freePictureCache();
  freeImageBytes(mSnapshot.pixels);
}

// The reference points into a vector, so it holds only until the next record() or clearCalls().
// Callers finish filling in the entry before they record anything else. With no arguments the text
// is the bare name, without a trailing space.
TRecordedCall& TRecordingGraphics::record(const std::string& name, const std::string& arguments) {
  TRecordedCall call;
  call.name = name;
  call.text = arguments.empty() ? name : name + " " + arguments;
  mCalls.push_back(call);
  return mCalls.back();
}

// Returns copies in call order, which stay usable after clearCalls() or further recording.
std::vector<TRecordedCall> TRecordingGraphics::callsNamed(const std::string& name) const {
  std::vector<TRecordedCall> found;
  for (const TRecordedCall& call : mCalls) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

int TRecordingGraphics::countOf(const std::string& name) const { return static_cast<int>(callsNamed(name).size()); }

std::vector<std::string> TRecordingGraphics::callTexts() const {
  std::vector<std::string> texts;
  for (const TRecordedCall& call : mCalls) texts.push_back(call.text);
  return texts;
}

// Compares addresses and does not look through the handle, so a null or foreign one simply finds
// nothing. Released images are still found.
const TRecordedImage* TRecordingGraphics::image(TImageHandle handle) const {
  for (const TRecordedImage& candidate : mImages) {
    if (&candidate == handle) return &candidate;
  }
  return nullptr;
}

// Ids start at 1: id 1 is mImages[0], and 0 or an id past the last image gives null.
const TRecordedImage* TRecordingGraphics::imageById(int id) const {
  if (id <= 0 || id > static_cast<int>(mImages.size())) return nullptr;
  return &mImages[static_cast<size_t>(id - 1)];
}

int TRecordingGraphics::liveImageCount() const {
  int live = 0;
  for (const TRecordedImage& candidate : mImages) live += candidate.releases == 0 ? 1 : 0;
  return live;
}

// An unknown handle gives 0, which shows up in the call texts as "#0".
int TRecordingGraphics::idOf(TImageHandle handle) const {
  const TRecordedImage* found = image(handle);
  return found ? found->id : 0;
}

// The id is the size after appending, so the first image gets 1. Entries are only added at the end
// and not erased, so ids are not reused. Appending to a deque leaves references to its elements
// valid, which the handles depend on; a vector would move them.
TRecordedImage& TRecordingGraphics::newImage() {
  mImages.emplace_back();
  mImages.back().id = static_cast<int>(mImages.size());
  return mImages.back();
}

void TRecordingGraphics::presentVideoFrame() { record("presentVideoFrame", ""); }

bool TRecordingGraphics::beginVideo(TVideoFrameTarget*&, const TVideoFrameFormat& format, bool scale) {
  record("beginVideo", std::to_string(format.width) + "x" + std::to_string(format.height) +
                           (scale ? " scaled" : ""));
  return true;
}

void TRecordingGraphics::endVideo() { record("endVideo", ""); }

// The size is taken over before the result is returned, even when the test has asked for a
// failure; resize() does the same.
bool TRecordingGraphics::initialize(int width, int height, bool fullscreen, platform::WindowHandle,
                                    platform::WindowHandle, const TRect* viewport) {
  setSize(width, height);
  record("initialize", std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " fullscreen" : "") +
                           (viewport ? " viewport " + describeRect(*viewport) : ""));
  return mInitializeResult;
}

bool TRecordingGraphics::setViewport(const TRect& viewport) {
  record("setViewport", describeRect(viewport));
  return true;
}

bool TRecordingGraphics::resize(int width, int height) {
  setSize(width, height);
  record("resize", std::to_string(width) + "x" + std::to_string(height));
  return mResizeResult;
}

bool TRecordingGraphics::cleanup() {
  record("cleanup", "");
  return true;
}

void TRecordingGraphics::clear() { record("clear", ""); }

bool TRecordingGraphics::beginScene() {
  record("beginScene", "");
  return mBeginSceneResult;
}

bool TRecordingGraphics::endScene() {
  record("endScene", "");
  return true;
}

void TRecordingGraphics::updateWindowRect() { record("updateWindowRect", ""); }

// The result refers to the single mBuffer member, so the next call overwrites it. An empty picture
// or one above kMaxImageBytes returns early, before any memory is allocated.
const TImageBuffer& TRecordingGraphics::createImageBuffer(const TMotiv& picture, bool withAlpha) {
  record("createImageBuffer", std::to_string(picture.getWidth()) + "x" + std::to_string(picture.getHeight()) +
                                  (withAlpha ? " alpha" : ""));
  mBuffer = TImageBuffer();
  mBuffer.width = picture.getWidth();
  mBuffer.height = picture.getHeight();
  mBuffer.bytesPerPixel = withAlpha ? 4 : 3;
  mBuffer.keyX = mBuffer.keyY = withAlpha ? -2 : -1;
  if (mBuffer.width <= 0 || mBuffer.height <= 0) return mBuffer;
  // The stride stays in 64 bits until the total is known to be within the limit; only then is it
  // narrowed to int.
  const int64_t stride = softwareStride(mBuffer.width, mBuffer.bytesPerPixel);
  if (stride * mBuffer.height > kMaxImageBytes) return mBuffer;
  mBuffer.stride = static_cast<int>(stride);
  mBuffer.pixels = allocateImageBytes(stride * mBuffer.height);
  return mBuffer;
}

// Copies the filled buffer into a new recorded image and hands out that image's address.
bool TRecordingGraphics::createSprite(TImageHandle& handle, TImageBuffer& source, bool dedicatedPages,
                                      bool alphaBlend) {
  TRecordedCall& call = record("createSprite", std::to_string(source.width) + "x" + std::to_string(source.height) +
                                                   (dedicatedPages ? " dedicated" : "") +
                                                   (alphaBlend ? " blend" : ""));
  // Checked after recording, so a failed upload is in the log too, but without the "-> #id"
  // ending; the handle is left as it was.
  if (!mCreateSpriteResult || !source.pixels) return false;
  TRecordedImage& uploaded = newImage();
  uploaded.layout = source;
  // The layout was copied whole, so its pointers must be cleared: they refer to the source's
  // memory, while this image has its own pixels.
  uploaded.layout.pixels = nullptr;
  uploaded.layout.hitMask = nullptr;
  uploaded.dedicatedPages = dedicatedPages;
  uploaded.alphaBlend = alphaBlend;
  uploaded.pixels.resize(static_cast<size_t>(source.stride) * static_cast<size_t>(source.height));
  // Going through getRowPointer puts the rows in top to bottom order even for a bottom-up source,
  // hence bottomUp is set to false afterwards.
  for (int row = 0; row < source.height; ++row) {
    std::memcpy(&uploaded.pixels[static_cast<size_t>(row) * source.stride], getRowPointer(source, row),
                static_cast<size_t>(source.stride));
  }
  uploaded.layout.bottomUp = false;
  // Still valid here, since newImage() adds to the images and not to the call log.
  call.image = uploaded.id;
  call.text += " -> #" + std::to_string(uploaded.id);
  handle = &uploaded;
  return true;
}

bool TRecordingGraphics::drawParticles(const TParticleContainer&) {
  record("drawParticles", "");
  return true;
}

bool TRecordingGraphics::drawParticleSystem(const TParticleSystem&, TImageHandle texture) {
  TRecordedCall& call = record("drawParticleSystem", "#" + std::to_string(idOf(texture)));
  call.image = idOf(texture);
  return true;
}

// Records the draw whatever the handle. The result is false for an unknown handle or an image
// already released, so drawing after a release can be noticed.
bool TRecordingGraphics::drawSprite(TImageHandle handle, const TRect& source, const TRect& destination, float alpha,
                                    const TColorWord* tint) {
  const int id = idOf(handle);
  char tintText[16];
  // Eight zero-padded hex digits; no tint is written as kNoTint, just like an explicit tint of
  // that value.
  std::snprintf(tintText, sizeof tintText, "%08x", tint ? *tint : kNoTint);
  TRecordedCall& call = record("drawSprite", "#" + std::to_string(id) + " " + describeRect(source) + " -> " +
                                                 describeRect(destination) + " alpha " + number(alpha) + " tint " +
                                                 tintText);
  call.image = id;
  call.source = source;
  call.destination = destination;
  call.alpha = alpha;
  call.tint = tint ? *tint : kNoTint;
  const TRecordedImage* drawn = image(handle);
  return drawn && drawn->releases == 0;
}

// Counts the release and keeps the image: a second release makes the count 2, and its pixels stay
// open to checks.
void TRecordingGraphics::releaseSprite(TImageHandle handle) {
  TRecordedCall& call = record("releaseSprite", "#" + std::to_string(idOf(handle)));
  call.image = idOf(handle);
  for (TRecordedImage& candidate : mImages) {
    if (&candidate == handle) ++candidate.releases;
  }
}

bool TRecordingGraphics::createTexture(int width, int height, TTexturePage*) {
  record("createTexture", std::to_string(width) + "x" + std::to_string(height));
  return false;
}

void TRecordingGraphics::releaseTexture(TTexturePage*) { record("releaseTexture", ""); }

// On failure the handle is set to null. On success the image carries the device's size only; no
// pixels are stored for it.
bool TRecordingGraphics::grabBackBuffer(TImageHandle& handle) {
  TRecordedCall& call = record("grabBackBuffer", "");
  if (!mGrabResult) {
    handle = nullptr;
    return false;
  }
  TRecordedImage& grabbed = newImage();
  grabbed.grabbed = true;
  grabbed.layout.width = getWidth();
  grabbed.layout.height = getHeight();
  call.image = grabbed.id;
  call.text += " -> #" + std::to_string(grabbed.id);
  handle = &grabbed;
  return true;
}

void TRecordingGraphics::darkenScreen(float alpha) { record("darkenScreen", number(alpha)); }

// Frees the previous snapshot first, so repeated calls hold one at a time. The stride is for 3
// bytes per pixel.
void TRecordingGraphics::makeSnapshot() {
  record("makeSnapshot", "");
  freeImageBytes(mSnapshot.pixels);
  mSnapshot = TImageBuffer();
  mSnapshot.width = getWidth();
  mSnapshot.height = getHeight();
  mSnapshot.stride = static_cast<int>(softwareStride(getWidth(), 3));
  mSnapshot.pixels = allocateImageBytes(static_cast<int64_t>(mSnapshot.stride) * mSnapshot.height);
}

void TRecordingGraphics::getSnapshot(TSprite& out) {
  record("getSnapshot", "");
  out.setImage(mSnapshot);
}

void TRecordingGraphics::freeSnapshot() {
  record("freeSnapshot", "");
  freeImageBytes(mSnapshot.pixels);
  // Cleared so that the next makeSnapshot() or the destructor does not free the same memory again.
  mSnapshot.pixels = nullptr;
}
