#pragma once

class TNamedSprite;

// The data upgrade completes an old sprite's cut rectangle and transparency
// from its picture file; reading pictures belongs to the graphics library
// above the game's data side, which hands the reader in here.  The reader
// answers false when the picture cannot be read; without one nothing is read.
using TPictureInfoReader = bool (*)(TNamedSprite& description);

void setPictureInfoReader(TPictureInfoReader reader);
bool readPictureInfo(TNamedSprite& description);
