#pragma once
#include <string>

// The launcher's artwork and licence text in the colours and words of the
// demo game.
constexpr const char* kLauncherArtwork = "start.jpg";
constexpr const char* kLauncherLicence = "licenza.rtf";
constexpr int kLauncherArtworkWidth = 300;
constexpr int kLauncherArtworkHeight = 450;

// Flat areas of the artwork, 0xRRGGBB, with a point inside each: the moon,
// the door and the floor beside the launcher's buttons.
struct TArtworkArea {
  int x;
  int y;
  unsigned colour;
};
constexpr TArtworkArea kArtworkMoon{220, 70, 0xF0E8C0};
constexpr TArtworkArea kArtworkDoor{150, 200, 0x8A5A2A};
constexpr TArtworkArea kArtworkFloor{20, 330, 0x2A2018};

// Writes the artwork (a 300 x 450 JPEG) and the licence text (RTF) into
// folder, which ends with "/".  Every run writes the same bytes.  False,
// with the reason logged, when a file cannot be written.
bool writeLauncherFiles(const std::string& folder);
