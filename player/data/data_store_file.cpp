// Game-data and save-game files of the store: opening, the document
// layout around the tables, and the readers' failure handling.
#include "player/data/data_store.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"
#include "player/files/xml_names.h"

namespace {

constexpr int kGameDataRoot = kXMLFirstGameName;  // "QuillardenAdventure"
constexpr int kSavegameRoot = kXMLSaveGame;

// Tables 0, 5, 10, 15 and 20 announce themselves to the progress callback.
bool isProgressStep(size_t tableIndex) { return tableIndex % 5 == 0 && tableIndex / 5 < 5; }

const char* passwordOf(const std::string& key) { return key.empty() ? nullptr : key.c_str(); }

// The stream reports nothing at the end of the file (it closes itself on
// the errors it reports): a read that failed because the file ended would
// fail without a reason.
bool endedEarly(const TXMLFile& stream) { return stream.eof() && stream.isOpen(); }

void logEndInside(int rootId, const std::string& where) {
  logLine("XML Error: the file ends inside its element " + GetXMLName(rootId) + ", in " + where);
}

// Relative paths in a save game resolve as if the file lay in the folder
// "savegame" of the project folder.
TFilePath savegameReferencePath(const TFilePath& projectPath) {
  return TFilePath(projectPath.getDirectory() + "savegame/somesavegame.qdt");
}

}  // namespace

bool TDataStore::load(const std::string& pathText, const TFilePath& projectPath, int& versionRead,
                      const std::string& key, bool savegame, bool rootOnly) {
  mLoadOutcome = TLoadOutcome::FailedUntouched;
  TXMLFile stream;
  if (savegame) {
    if (!stream.openRead(pathText, passwordOf(key), kSavegameRoot)) {
      logLine("TDataStore::load: can't open save game " + pathText);
      return false;
    }
    stream.setPath(savegameReferencePath(projectPath));
    return readSavegameXML(stream, versionRead, rootOnly);
  }
  if (!pathText.empty()) mPath = TFilePath(pathText);
  if (!stream.openRead(pathText, passwordOf(key), kGameDataRoot)) {
    logLine("TDataStore::load: can't open game data " + pathText);
    return false;
  }
  return readXML(stream, versionRead, rootOnly);
}

void TDataStore::clearContent() {
  mRoot.group().clear();
  for (auto& table : mTables) table->clear();
}

bool TDataStore::readRootObject(TXMLFile& stream, int rootId) {
  if (mRoot.serialize(stream)) return true;
  if (endedEarly(stream)) logEndInside(rootId, "its " + GetXMLName(mRoot.group().getDefinition().getElementId()));
  return false;
}

bool TDataStore::readHeader(TXMLFile& stream, int rootId, int& version) {
  if (!stream.beginElement(rootId)) {
    if (endedEarly(stream)) logLine("XML Error: the file ends before its element " + GetXMLName(rootId));
    return false;
  }
  version = stream.getAttribute(kXMLversion, TXMLValue(-1)).intValue;
  mReadVersion = version;
  stream.setVersions(version, mWriteVersion);
  return true;
}

bool TDataStore::readTables(TXMLFile& stream, int rootId, bool withProgress) {
  for (size_t i = 0; i < mTables.size(); ++i) {
    if (withProgress && mProgressCallback && isProgressStep(i)) mProgressCallback();
    if (!mTables[i]->serialize(stream, getRoot())) {
      if (endedEarly(stream)) {
        logEndInside(rootId, "table " + std::to_string(mTables[i]->getTableId()) + " " +
                                 GetXMLName(mTables[i]->getTableElementId()));
      }
      return false;
    }
  }
  // A missing end tag is reported by the stream; what was read stands.
  stream.endElement(rootId, true);
  return true;
}

bool TDataStore::readXML(TXMLFile& stream, int& version, bool rootOnly) {
  clearContent();
  mLoadOutcome = TLoadOutcome::FailedAfterClearing;
  bool ok = readHeader(stream, kGameDataRoot, version) && readRootObject(stream, kGameDataRoot);
  if (ok && !rootOnly) ok = readTables(stream, kGameDataRoot, true);
  mProgressCallback = nullptr;
  stream.close();
  if (!ok) {
    // Objects read so far still carry unresolved links: a failed read
    // leaves an empty store rather than half a game.
    clearContent();
    return false;
  }
  if (!rootOnly) afterLoad();
  mLoadOutcome = TLoadOutcome::Read;
  return true;
}

bool TDataStore::readSavegameXML(TXMLFile& stream, int& version, bool rootOnly) {
  stream.setSavegame(true);
  // The root is checked before any save data goes, so that a file of the
  // wrong kind changes nothing.
  if (!readHeader(stream, kSavegameRoot, version)) {
    mLoadOutcome = TLoadOutcome::FailedUntouched;
    stream.close();
    return false;
  }
  clearSavegameData();
  mLoadOutcome = TLoadOutcome::FailedAfterClearing;
  bool ok = readRootObject(stream, kSavegameRoot);
  if (ok && !rootOnly) ok = readTables(stream, kSavegameRoot, false);
  stream.close();
  // Links are resolved even after a failure, so that the store stays
  // consistent until its owner reloads the game.
  if (!rootOnly) afterLoad();
  if (ok) mLoadOutcome = TLoadOutcome::Read;
  return ok;
}

void TDataStore::writeDocument(TXMLFile& stream, int rootId) {
  stream.writeText(kXMLDeclaration);
  stream.setVersions(mWriteVersion, mWriteVersion);
  stream.addAttribute(kXMLversion, TXMLValue(mWriteVersion));
  stream.writeStartTag(rootId, true);
  mRoot.serialize(stream);
  for (auto& table : mTables) table->serialize(stream, getRoot());
  stream.writeEndTag(rootId);
}

bool TDataStore::writeXML(TXMLFile& stream) {
  stream.setSavegame(false);
  writeDocument(stream, kGameDataRoot);
  const bool written = !stream.hasWriteError();
  return stream.close() == 0 && written;
}

bool TDataStore::writeSavegameXML(TXMLFile& stream) {
  stream.setSavegame(true);
  writeDocument(stream, kSavegameRoot);
  const bool written = !stream.hasWriteError();
  return stream.close() == 0 && written;
}

bool TDataStore::save(const std::string& pathText, const TFilePath& projectPath, const std::string& key) {
  TXMLFile stream;
  if (!stream.openWrite(pathText, passwordOf(key))) {
    logLine("TDataStore::save: can't write " + pathText);
    return false;
  }
  stream.setPath(savegameReferencePath(projectPath));
  if (writeSavegameXML(stream)) return true;
  logLine("TDataStore::save: writing failed " + pathText);
  return false;
}

bool TDataStore::saveGameData(const std::string& pathText, const std::string& key) {
  TXMLFile stream;
  if (!stream.openWrite(pathText, passwordOf(key))) {
    logLine("TDataStore::saveGameData: can't write " + pathText);
    return false;
  }
  if (writeXML(stream)) return true;
  logLine("TDataStore::saveGameData: writing failed " + pathText);
  return false;
}
