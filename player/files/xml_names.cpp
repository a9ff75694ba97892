#include "player/files/xml_names.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "player/files/log.h"

std::vector<std::string> gXMLNames;
std::vector<TXMLNameRecord*> gXMLNameIndex;

namespace {

// The records the index points to; a deque keeps their addresses, and they
// are freed at exit (a leak checker sees no lost records).
std::deque<TXMLNameRecord> gNameRecords;
bool gBasicNamesAdded = false;
// Adding a name may break the order; lookups sort again when needed.
bool gIndexSorted = false;
// Name to id for the lookups, made with the sorted index; of equal names
// the first registered wins, as in the sorted index.
std::unordered_map<std::string, int> gIdByName;

const char* const kBasicNames[] = {
    "x",         "y",          "top",       "left",        "bottom",   "right",    "path",
    "position",  "cutting",    "transparent", "areaInFront", "name",   "id",       "order",
    "Link",      "Links",      "version",   "newId",       "tableId",  "field",    "parentLink",
    "rect",      "motiv",      "point",     "string",      "text",     "int",      "standing",
    "sprite",    "spritepart", "spriteparts", "pause",     "SaveGame", "float",    "SavedObject",
    "LinkAny",
};

bool nameLess(const TXMLNameRecord* a, const TXMLNameRecord* b) { return a->name < b->name; }

}  // namespace

void AddBasicXMLNames() {
  if (gBasicNamesAdded) return;
  gBasicNamesAdded = true;
  int id = 1;
  for (const char* name : kBasicNames) AddXMLName(name, id++);
  while (id <= kXMLLastBasic) AddXMLName("DSunused", id++);
}

bool AddXMLName(const std::string& name, int id) {
  AddBasicXMLNames();
  if (id != static_cast<int>(gXMLNames.size()) + 1) {
    const std::string message = "AddXMLName failed: " + name;
    logLine(message);
    // Logs the text a second time.  It is thrown whole: its what() keeps
    // the message for the handler that ends the program.
    throw TLoggedException(message.c_str());
  }
  gXMLNames.push_back(name);
  gNameRecords.push_back(TXMLNameRecord{id, name});
  gXMLNameIndex.push_back(&gNameRecords.back());
  gIndexSorted = false;
  return true;
}

std::string GetXMLName(int id) {
  if (id < 1 || id > static_cast<int>(gXMLNames.size())) return std::string();
  return gXMLNames[static_cast<size_t>(id - 1)];
}

int FindXMLName(const std::string& name) {
  if (!gIndexSorted) SortXMLNames();
  const auto found = gIdByName.find(name);
  return found == gIdByName.end() ? 0 : found->second;
}

void SortXMLNames() {
  std::stable_sort(gXMLNameIndex.begin(), gXMLNameIndex.end(), nameLess);
  gIdByName.clear();
  for (const TXMLNameRecord& record : gNameRecords) gIdByName.try_emplace(record.name, record.id);
  gIndexSorted = true;
}

void resetXMLNamesForTests() {
  gXMLNameIndex.clear();
  gNameRecords.clear();
  gXMLNames.clear();
  gIdByName.clear();
  gBasicNamesAdded = false;
  gIndexSorted = false;
}
