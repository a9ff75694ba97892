#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/files/picture_reference.h"
#include "tools/gamebuilder/picture_canvas.h"

class TGameBuilder;

// The colour around a keyed picture, made see-through by the picture's key
// point (0, 0).
constexpr TRgb kPictureKey = 0xFF00FF;

// A picture of the game's folder, width x height, whole.
struct TKeyedPicture {
  const char* file;
  int width;
  int height;
};

// The whole picture at position, keyed at its top-left pixel when keyed,
// else opaque; named as its file without folder and extension.
TNamedSprite wholePicture(const std::string& folder, const TKeyedPicture& picture, const TPoint& position,
                          bool keyed = true);

// A new Object owned by holder through field, named name, showing the keyed
// picture at position, its name "name" + "Name" worded in language.
TDataHandle keyedPictureObject(TGameBuilder& game, const TDataHandle& holder, int field, const std::string& name,
                               const std::string& wording, const std::string& folder, const TKeyedPicture& picture,
                               const TPoint& position, const TDataHandle& language);

// Saves the canvas at path and appends the path to written; false, with
// the reason logged, when it cannot be written.
bool savePictureListed(const TPictureCanvas& canvas, const std::string& path, std::vector<std::string>& written);
