#include "player/data/quillarden_adventure.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "player/data/adventure_tables.h"
#include "player/data/data_store.h"
#include "player/data/game_element_ids.h"
#include "player/data/game_element_names.h"
#include "player/data/upgrade_hook.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"
#include "player/files/xml_names.h"

namespace {

struct TableSlot {
  int tableId;
  int tableElementId;
};

// The order of the tables in the store and in every written file.
constexpr TableSlot kTableOrder[kAdventureTableCount] = {
    {21, kElemLoadings},   {0, kElemPersons},      {1, kElemBags},          {2, kElemButtons},
    {3, kElemFonts},       {4, kElemScreens},      {5, kElemPoints},        {6, kElemObjects},
    {7, kElemActions},     {8, kElemActionParts},  {9, kElemAnimations},    {10, kElemConditions},
    {11, kElemDialogs},    {12, kElemDialogParts}, {13, kElemSprites},      {14, kElemTexts},
    {15, kElemCursors},    {16, kElemCommentSets}, {17, kElemOutfits},      {18, kElemLanguages},
    {19, kElemTextLanguages}, {20, kElemValues},   {22, kElemParticles},    {23, kElemParticleContainers},
    {24, kElemTextsSave},  {25, kElemActionsSave}, {26, kElemAnimationsSave}, {27, kElemCommentSetEntries},
    {28, kElemAnimationFrames},
};

// Stands in for a Game definition that was not handed in, so that the
// document exists and can say why it does not load.
const TTableDefinition& rootDefinitionOrStandIn() {
  if (const TTableDefinition* root = getGameRootDefinition()) return *root;
  static const TTableDefinition standIn(kElemGame, -1, 1, -1);
  return standIn;
}

// The save-game part of a running game, written to a temporary file before
// a save game is read over it, so that a read that fails halfway can be
// undone by reading the part back: the objects the game runs on stay.
class TSavegamePartKeeper {
 public:
  TSavegamePartKeeper(TDataDocument& document, const TFilePath& projectPath)
      : mDocument(document), mProjectPath(projectPath), mFile("qmp_savedata_running.xml", kPathTempNamed) {
    // Object names too: a save game's read replaces them.
    const bool useNames = gXMLUseNames;
    const bool objectNames = gXMLWriteObjectNames;
    setXMLWriteMode(useNames, true);
    mKept = mDocument.saveSavegameFile(mFile.getFullText(), mProjectPath, "");
    setXMLWriteMode(useNames, objectNames);
    if (!mKept) logLine("TQuillardenAdventure: the running game could not be kept in " + mFile.getFullText());
  }
  ~TSavegamePartKeeper() { deleteTempFile(mFile); }
  TSavegamePartKeeper(const TSavegamePartKeeper&) = delete;
  TSavegamePartKeeper& operator=(const TSavegamePartKeeper&) = delete;

  bool putBack() {
    int version = -1;
    return mKept && mDocument.loadSavegameFile(mFile.getFullText(), mProjectPath, version, "", false);
  }

 private:
  TDataDocument& mDocument;
  TFilePath mProjectPath;
  TFilePath mFile;
  bool mKept = false;
};

}  // namespace

void TQuillardenAdventure::registerXMLNames() {
  AddBasicXMLNames();
  // Registered when the first name of the schema is not: once per process.
  if (GetXMLName(kGameElementFirstId) == kGameElementNames[0]) return;
  for (int i = 0; i < kGameElementNameCount; ++i) AddXMLName(kGameElementNames[i], kGameElementFirstId + i);
  SortXMLNames();
}

void TQuillardenAdventure::createXMLNames() {
  try {
    registerXMLNames();
  } catch (const std::exception& problem) {
    std::printf("TQuillardenAdventure: Problem with Creating the XML Names %s", problem.what());
    std::fflush(stdout);
    std::exit(-1);
  }
}

TQuillardenAdventure::TQuillardenAdventure() : TDataDocument(rootDefinitionOrStandIn(), kDataVersion) {
  createXMLNames();
  if (!getGameRootDefinition()) {
    logLine("TQuillardenAdventure: the definition of the Game is missing");
    mComplete = false;
  }
  for (const TableSlot& slot : kTableOrder) {
    const TTableDefinition* definition = getAdventureTableDefinition(slot.tableId);
    if (!definition) {
      logLine("TQuillardenAdventure: the definition of table " + std::to_string(slot.tableId) + " is missing");
      mComplete = false;
      continue;
    }
    if (!addTable(slot.tableElementId, slot.tableId, *definition)) mComplete = false;
  }
  reset();
}

void TQuillardenAdventure::reset() {
  clear();
  TDataHandle root = getRoot();
  store().rootEntry().group().getDefinition().runOnCreate(&root);
  clearModified();
}

bool TQuillardenAdventure::load(const std::string& pathText, const std::string& key) {
  if (!mComplete) {
    logLine("TQuillardenAdventure: " + pathText + " not read, the table definitions are incomplete");
    return false;
  }
  int version = -1;
  if (!loadFile(pathText, version, key, false)) return false;
  if (!upgrade(version)) return false;
  clearModified();
  return true;
}

bool TQuillardenAdventure::loadSavegame(const std::string& pathText, const TFilePath& projectPath, int* versionOut,
                                        const std::string& key, bool rootOnly) {
  if (!mComplete) {
    logLine("TQuillardenAdventure: " + pathText + " not read, the table definitions are incomplete");
    return false;
  }
  // A read of the root alone serves a document of its own (a caption):
  // there is no running game to keep.
  std::unique_ptr<TSavegamePartKeeper> running;
  if (!rootOnly) running = std::make_unique<TSavegamePartKeeper>(*this, projectPath);
  int version = -1;
  if (!loadSavegameFile(pathText, projectPath, version, key, rootOnly)) {
    // A save that could not be opened, or is no save game, changed nothing.
    if (getLoadOutcome() == TLoadOutcome::FailedAfterClearing && running) {
      const bool restored = running->putBack();
      logLine("TQuillardenAdventure: save game " + pathText + " refused, " +
              (restored ? "the game goes on as it was" : "the running game could not be put back"));
    }
    return false;
  }
  if (versionOut) *versionOut = version;
  return upgradeSavegame(version);
}

bool TQuillardenAdventure::upgrade(int version) {
  if (TDataUpgrade steps = getGameDataUpgrade()) return steps(*this, version);
  if (version < kDataVersion) {
    logLine("TQuillardenAdventure: game data of version " + std::to_string(version) + " was not upgraded");
  }
  return true;
}

bool TQuillardenAdventure::upgradeSavegame(int version) {
  if (TDataUpgrade steps = getSavegameUpgrade()) return steps(*this, version);
  if (version < kDataVersion) {
    logLine("TQuillardenAdventure: save game of version " + std::to_string(version) + " was not upgraded");
  }
  return true;
}
