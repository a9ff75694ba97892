#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The one table of element ids and their names.  Every element, attribute
// and field of the game data is addressed in code by its id; XML files carry
// the name or the bare decimal id.  Ids are dense from 1, so id i is entry
// i - 1 of gXMLNames.  Ids 1..49 are registered here on first use; the game
// names from 50 on are added in order by the adventure document.
struct TXMLNameRecord {
  int id;
  std::string name;
};

extern std::vector<std::string> gXMLNames;
// One record per name, made when the name is added and kept until the
// program ends; sorted by name for the lookups once SortXMLNames has run.
extern std::vector<TXMLNameRecord*> gXMLNameIndex;

// The basic names, ids 1..36; 37..49 all carry "DSunused".
enum TXMLBasicName : int {
  kXMLx = 1,
  kXMLy,
  kXMLtop,
  kXMLleft,
  kXMLbottom,
  kXMLright,
  kXMLpath,
  kXMLposition,
  kXMLcutting,
  kXMLtransparent,
  kXMLareaInFront,
  kXMLname,
  kXMLid,
  kXMLorder,
  kXMLLink,
  kXMLLinks,
  kXMLversion,
  kXMLnewId,
  kXMLtableId,
  kXMLfield,
  kXMLparentLink,
  kXMLrect,
  kXMLmotiv,
  kXMLpoint,
  kXMLstring,
  kXMLtext,
  kXMLint,
  kXMLstanding,
  kXMLsprite,
  kXMLspritepart,
  kXMLspriteparts,
  kXMLpause,
  kXMLSaveGame,
  kXMLfloat,
  kXMLSavedObject,
  kXMLLinkAny,
  kXMLFirstUnused = 37,
  kXMLLastBasic = 49,
  kXMLFirstGameName = 50,
};

// Registers the basic names once; later calls do nothing.
void AddBasicXMLNames();
// Appends name as id, which must be the number of names + 1; otherwise logs
// "AddXMLName failed: <name>" and throws.
bool AddXMLName(const std::string& name, int id);
// "" for an id that is not registered.
std::string GetXMLName(int id);
// The id of name (case-sensitive), 0 when it is not registered.  An index
// that is not sorted yet is sorted first.
int FindXMLName(std::string_view name);
void SortXMLNames();

// Back to the empty table (basic names not yet registered).
void resetXMLNamesForTests();

// Changes whenever the table does, so that what was looked up in it can be
// known to be out of date.
extern unsigned gXMLNamesGeneration;

// Lookups of names that come in a repeating order, as the attributes of
// the tags of one element do: the id found after what came before (a key
// the caller makes of it, below twice the number of names + 1) is
// remembered, so that when the same name follows again the lookup is one
// compare.  The answers are FindXMLName's.
class TXMLNameSequence {
 public:
  int find(int previous, std::string_view name) {
    // A hit, the common case, without a call.
    if (const Candidates* next = candidatesAfter(previous)) {
      for (const TCandidate& candidate : *next) {
        if (candidate.size == name.size() && candidate.id != 0 && sameBytes(candidate.name, name.data(), name.size())) {
          return candidate.id;
        }
      }
    }
    return findAndRemember(previous, name);
  }
  // A name remembered after previous that text begins with: its id, and
  // its length in length; 0 when there is none.  Only names of letters,
  // digits and "_" that begin with no digit are answered, so that a caller
  // knows where such a name ends.
  int findAtStart(int previous, std::string_view text, size_t& length) const {
    const Candidates* next = candidatesAfter(previous);
    if (!next) return 0;
    for (const TCandidate& candidate : *next) {
      if (candidate.plain && candidate.size <= text.size() && sameBytes(candidate.name, text.data(), candidate.size)) {
        length = candidate.size;
        return candidate.id;
      }
    }
    return 0;
  }

 private:
  // Names are short: compared a word at a time, without a call.
  static bool sameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8) {
        if (word<uint64_t>(a + i) != word<uint64_t>(b + i)) return false;
      }
      return word<uint64_t>(a + n - 8) == word<uint64_t>(b + n - 8);
    }
    if (n >= 4) return word<uint32_t>(a) == word<uint32_t>(b) && word<uint32_t>(a + n - 4) == word<uint32_t>(b + n - 4);
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  template <typename T>
  static T word(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
  }
  int findAndRemember(int previous, std::string_view name);

  // A name found after a key, with its text beside it so that a hit is a
  // length compare and a compare of the bytes.
  struct TCandidate {
    int id = 0;
    size_t size = 0;
    const char* name = nullptr;
    bool plain = false;  // findAtStart may answer it
  };
  using Candidates = std::array<TCandidate, 2>;
  // The names remembered after previous, or null when there are none or
  // the table has changed since.
  const Candidates* candidatesAfter(int previous) const {
    if (mGeneration != gXMLNamesGeneration || previous < 0 || static_cast<size_t>(previous) >= mNext.size()) {
      return nullptr;
    }
    return &mNext[static_cast<size_t>(previous)];
  }
  std::vector<Candidates> mNext;
  unsigned mGeneration = 0;
};
