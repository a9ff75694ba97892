#include "player/files/xml_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>

#include "player/files/log.h"

std::vector<std::string> gXMLNames;
unsigned gXMLNamesGeneration = 1;
std::vector<TXMLNameRecord*> gXMLNameIndex;

namespace {

// The records the index points to; a deque keeps their addresses, and they
// are freed at exit (a leak checker sees no lost records).
std::deque<TXMLNameRecord> gNameRecords;
bool gBasicNamesAdded = false;
// Adding a name may break the order; lookups sort again when needed.
bool gIndexSorted = false;
// Name to id for the lookups, made with the sorted index: an open hash
// table of ids (0 for a free slot), looked up without making a string.  Of
// equal names the first registered wins, as in the sorted index.
std::vector<int> gIdByName;

uint64_t hashName(std::string_view name) {
  // Names are short, and tags and attributes are looked up for every one
  // read: the length and up to the first and last eight bytes, mixed.
  uint64_t head = 0;
  uint64_t tail = 0;
  const size_t n = name.size();
  if (n >= 8) {
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + n - 8, 8);
  } else {
    // Gathered in a register: a copy of n bytes to memory, read back as
    // eight, would wait for the copy's stores.
    for (size_t i = 0; i < n; ++i) head |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
  uint64_t hash = (n * kMix) ^ head;
  hash = (hash * kMix) ^ tail;
  hash *= kMix;
  return hash ^ (hash >> 32);
}

// The slot of name, or the free slot where it would go.
size_t slotOf(std::string_view name) {
  const size_t mask = gIdByName.size() - 1;
  size_t slot = hashName(name) & mask;
  while (gIdByName[slot] != 0 && gXMLNames[static_cast<size_t>(gIdByName[slot] - 1)] != name) slot = (slot + 1) & mask;
  return slot;
}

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
  ++gXMLNamesGeneration;
  gNameRecords.push_back(TXMLNameRecord{id, name});
  gXMLNameIndex.push_back(&gNameRecords.back());
  gIndexSorted = false;
  return true;
}

std::string GetXMLName(int id) {
  if (id < 1 || id > static_cast<int>(gXMLNames.size())) return std::string();
  return gXMLNames[static_cast<size_t>(id - 1)];
}

int FindXMLName(std::string_view name) {
  if (!gIndexSorted) SortXMLNames();
  return gIdByName[slotOf(name)];
}

void SortXMLNames() {
  std::stable_sort(gXMLNameIndex.begin(), gXMLNameIndex.end(), nameLess);
  // At most a quarter full, so that a miss ends soon.
  size_t slots = 16;
  while (slots < 4 * gNameRecords.size()) slots *= 2;
  gIdByName.assign(slots, 0);
  for (const TXMLNameRecord& record : gNameRecords) {
    const size_t slot = slotOf(record.name);
    if (gIdByName[slot] == 0) gIdByName[slot] = record.id;
  }
  gIndexSorted = true;
}

void resetXMLNamesForTests() {
  gXMLNameIndex.clear();
  gNameRecords.clear();
  gXMLNames.clear();
  ++gXMLNamesGeneration;
  gIdByName.clear();
  gBasicNamesAdded = false;
  gIndexSorted = false;
}

namespace {

// Letters, digits and "_", not first a digit.
bool isPlainName(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

}  // namespace

int TXMLNameSequence::findAndRemember(int previous, std::string_view name) {
  if (mGeneration != gXMLNamesGeneration) {
    // The candidates point into the table's names, which stay where they
    // are until the table changes.
    mNext.assign(2 * (gXMLNames.size() + 1), {});
    mGeneration = gXMLNamesGeneration;
  }
  if (previous < 0 || static_cast<size_t>(previous) >= mNext.size()) return FindXMLName(name);
  // Two ids for each: the same name may be followed by different ones in
  // different elements ("id" by "order" in objects, by "tableId" in links).
  Candidates& next = mNext[static_cast<size_t>(previous)];
  const int id = FindXMLName(name);
  if (id != 0) {
    const std::string& text = gXMLNames[static_cast<size_t>(id - 1)];
    next = {TCandidate{id, text.size(), text.data(), isPlainName(text)}, next[0]};
  }
  return id;
}
