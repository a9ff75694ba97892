/*
 * Creates, names and links objects in one game document and writes it out as game data. The load
 * data is a second, short-lived document filled with the few fields copied from the game, so it
 * shows the game as it stands at the time of the call. Both go through writeNamed, which sets the
 * write mode first.
 */
#include "tools/gamebuilder/game_builder.h"

#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/game_element_ids.h"
#include "player/files/xml_file.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/table_ids.h"

namespace {

// Game data is written readable: element names and object names.
bool writeNamed(TDataStore& store, const std::string& path, const std::string& key) {
  // The mode is set outside the store and other code switches it to bare ids, so it is set anew
  // before each save.
  setXMLWriteMode(true, true);
  return store.saveGameData(path, key);
}

}  // namespace

// As a base class this is constructed before the builder's members, so the definitions are
// registered by the time mDocument is made. A member declared after mDocument would come too late.
TAdventureDefinitionsRegistered::TAdventureDefinitionsRegistered() { registerAdventureTableDefinitions(); }

TGameBuilder::TGameBuilder() = default;

TDataHandle TGameBuilder::create(int tableId, const TDataHandle& holder, int field, const std::string& name) {
  TDataHandle object = mDocument.createObject(tableId, holder, field);
  if (!name.empty()) mDocument.setName(object, name);
  return object;
}

bool TGameBuilder::link(const TDataHandle& holder, int field, const TDataHandle& target) {
  return mDocument.setLink(holder, field, target);
}

// The entry takes its name from the language, so the language should be named before this is
// called. Each call creates an entry; it does not look for an earlier one in the same language.
TDataHandle TGameBuilder::setText(const TDataHandle& text, const TDataHandle& language, const std::string& wording) {
  TDataHandle entry = create(table::kTextLanguages, text, kElemTextAll, language.getName());
  entry.setString(kElemTextLanguageText, wording);
  link(entry, kElemTextLanguageLanguage, language);
  return entry;
}

bool TGameBuilder::writeGameData(const std::string& path, const std::string& key) {
  return writeNamed(mDocument.store(), path, key);
}

bool TGameBuilder::writeLoadData(const std::string& path, const std::string& key) {
  // This document relies on the definitions that the builder's own base has already registered.
  TQuillardenAdventure loadData;
  const TDataHandle& root = loadData.getRoot();
  root.setString(kElemGameId, game().getString(kElemGameId));
  root.setPoint(kElemWindowResolution, game().getPoint(kElemWindowResolution));
  // What the setup dialog offers before the game is read: its languages,
  // by name, and its description.
  root.setString(kElemAbout, game().getString(kElemAbout));
  TDataList languages;
  game().getLinkList(kElemGameLanguages, languages);
  TDataList made;
  // A new document may already hold languages of its own. These are renamed first and further ones
  // created only when they run out: with three languages in the game and one made, the first is
  // renamed and two are created.
  root.getLinkList(kElemGameLanguages, made);
  for (size_t i = 0; i < languages.entries().size(); ++i) {
    const TDataHandle language = i < made.entries().size()
                                     ? made.entries()[i].handle
                                     : loadData.createObject(table::kLanguages, root, kElemGameLanguages);
    loadData.setName(language, languages.entries()[i].handle.getName());
  }
  // What the player's loading screen reads from the Loading object.
  const TDataHandle from = game().getLinkTarget(kElemGameLoading);
  // Both documents have their own Loading object, so its fields are copied one by one; a link to
  // the game's object would point into another document.
  const TDataHandle to = root.getLinkTarget(kElemGameLoading);
  to.setPath(kElemLoadingMusic, from.getPath(kElemLoadingMusic));
  to.setNamedSprite(kElemLoadingSprite, from.getNamedSprite(kElemLoadingSprite));
  to.setBool(kElemLoadingStatusCover, from.getBool(kElemLoadingStatusCover));
  to.getLinkTarget(kElemLoadingStatusSpriteLink)
      .setNamedSprite(kElemSpriteSprite,
                      from.getLinkTarget(kElemLoadingStatusSpriteLink).getNamedSprite(kElemSpriteSprite));
  return writeNamed(loadData.store(), path, key);
}
