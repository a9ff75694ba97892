/*
 * Turns picture files into sprites and objects of the game, and saves canvases while keeping a
 * list of what was written. keyedPictureObject builds on wholePicture for its sprite, and both
 * join folder and file name directly, so the folder must end with its separator.
 */
#include "tools/gamebuilder/keyed_picture.h"

#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"

TNamedSprite wholePicture(const std::string& folder, const TKeyedPicture& picture, const TPoint& position,
                          bool keyed) {
  TNamedSprite sprite(folder + picture.file);
  // The rectangle's edges are inclusive, so a picture 48 wide spans columns 0 to 47.
  sprite.setRect(TRect(0, 0, picture.width - 1, picture.height - 1));
  sprite.setPosition(position, -1);
  sprite.setTransparent(keyed ? TPoint(0, 0) : TPoint(-1, -1));
  std::string name = picture.file;
  // Without a slash rfind gives npos, and adding one wraps to 0, so the whole name is kept.
  // "pictures/lamp.png" becomes "lamp.png" here and "lamp" below, cut at the first dot.
  name = name.substr(name.rfind('/') + 1);
  sprite.setName(name.substr(0, name.find('.')));
  return sprite;
}

TDataHandle keyedPictureObject(TGameBuilder& game, const TDataHandle& holder, int field, const std::string& name,
                               const std::string& wording, const std::string& folder, const TKeyedPicture& picture,
                               const TPoint& position, const TDataHandle& language) {
  const TDataHandle object = game.create(table::kObjects, holder, field, name);
  // The sprite and the name text come with the new object; they are only named and filled here.
  const TDataHandle sprite = object.getLinkTarget(kElemObjectSprite);
  game.document().setName(sprite, name + "Sprite");
  sprite.setNamedSprite(kElemSpriteSprite, wholePicture(folder, picture, position));
  const TDataHandle text = object.getLinkTarget(kElemObjectName);
  game.document().setName(text, name + "Name");
  game.setText(text, language, wording);
  return object;
}

bool savePictureListed(const TPictureCanvas& canvas, const std::string& path, std::vector<std::string>& written) {
  if (!canvas.save(path)) {
    logLine("The picture " + path + " cannot be written.");
    return false;
  }
  // Listed only after a successful save, so the list holds no path whose save failed.
  written.push_back(path);
  return true;
}
