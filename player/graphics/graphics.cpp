/*
 * Keeps the two device pointers the player shares and the defaults for devices without particles,
 * textures or darkening of their own. The first device constructed also makes the software device
 * and owns it, so destroying that device takes the software device along. Switching devices only
 * moves gGraphicsDevice; useSoftwareDevice returns the former device so that setCurrentDevice can
 * put it back.
 */
#include "player/graphics/graphics.h"

#include <strings.h>

#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"

TGraphics* gGraphicsDevice = nullptr;
TGraphics* gSoftwareDevice = nullptr;

namespace {
// Stands in gSoftwareDevice while the first device makes the software
// device, so that the software device's own constructor makes no other.
TGraphics* const kSoftwareDeviceBeingMade = reinterpret_cast<TGraphics*>(uintptr_t{1});
}  // namespace

bool TCaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

TGraphics::TGraphics() {
  if (gSoftwareDevice == nullptr) {
    gSoftwareDevice = kSoftwareDeviceBeingMade;
    gSoftwareDevice = new TGraphicsSoftware();
    // The nested constructor finds the marker instead of null, so ownership stays with the outer
    // device alone.
    mOwnsSoftwareDevice = true;
  }
}

TGraphics::~TGraphics() {
  freePictureCache();
  if (mOwnsSoftwareDevice) {
    // Compared before the delete, while gSoftwareDevice still holds the address.
    if (gGraphicsDevice == gSoftwareDevice) gGraphicsDevice = nullptr;
    delete gSoftwareDevice;
    gSoftwareDevice = nullptr;
  }
  if (gGraphicsDevice == this) gGraphicsDevice = nullptr;
}

bool TGraphics::drawParticles(const TParticleContainer&) { return false; }

bool TGraphics::drawParticleSystem(const TParticleSystem&, TImageHandle) { return false; }

bool TGraphics::createTexture(int, int, TTexturePage*) { return false; }

void TGraphics::releaseTexture(TTexturePage*) {}

void TGraphics::darkenScreen(float) {}

TGraphics* TGraphics::useSoftwareDevice() {
  TGraphics* previous = gGraphicsDevice;
  // A software device that is already current stays, even if it is not gSoftwareDevice.
  if (!previous || !previous->isSoftware()) gGraphicsDevice = gSoftwareDevice;
  return previous;
}

void TGraphics::setCurrentDevice(TGraphics* device) { gGraphicsDevice = device; }

void TGraphics::setSoftwarePixelLayout(bool redFirst, bool bottomUp) {
  if (mOwnsSoftwareDevice) static_cast<TGraphicsSoftware*>(gSoftwareDevice)->setPixelLayout(redFirst, bottomUp);
}

void TGraphics::setTextureFilters(int minification, int magnification) {
  mMinificationFilter = minification;
  mMagnificationFilter = magnification;
}

void resetGraphicsDevicesForTests() {
  gGraphicsDevice = nullptr;
  gSoftwareDevice = nullptr;
}
