// Reads arbitrary bytes as an XML document, with and without key, walking
// every element with the element protocol and the value readers.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/files/xml_file.h"

namespace {

// Depth starts at 0 and walkElement recurses while it is below this, so at most 65 calls nest.
// Tags met at depth 64 are consumed one by one instead, which keeps deeply nested input from using
// up the stack.
constexpr int kMaxDepth = 64;

void walkElement(TXMLFile& in, int id, int depth) {
  if (!in.beginElement(id)) return;
  for (const TXMLAttribute& attribute : in.getAttributes()) {
    (void)attribute.value.stringValue.size();
    TFilePath path;
    // Asked once per attribute, though the call does not say which one, so an element without
    // attributes skips it.
    in.getPathAttribute(path);
  }
  while (in.hasMoreIn(id)) {
    int child = 0;
    bool closing = false;
    if (!in.getTag(child, closing)) break;
    if (depth >= kMaxDepth) {
      in.consumeTag();
      continue;
    }
    // Values are tried where their elements stand.
    switch (child) {
      // The motiv and sprite readers get the tag unopened, while the rect and float lists need
      // beginElement first. The element is ended here only when its reader succeeded; otherwise
      // the loop goes on from where the reader stopped.
      case kXMLmotiv: {
        TMotiv motiv;
        if (in.serializeMotiv(motiv, child)) in.endElement(child, true);
        break;
      }
      case kXMLsprite: {
        TNamedSprite sprite;
        if (in.serializeNamedSprite(sprite, child)) in.endElement(child, true);
        break;
      }
      case kXMLrect: {
        std::vector<TRect> rects;
        if (in.beginElement(child) && in.serializeRectList(rects, child)) in.endElement(child, true);
        break;
      }
      case kXMLfloat: {
        std::vector<float> floats;
        if (in.beginElement(child) && in.serializeFloatList(floats, child)) in.endElement(child, true);
        break;
      }
      default:
        walkElement(in, child, depth + 1);
        break;
    }
  }
  in.endElement(id, true);
}

void walkDocument(const std::string& name, const char* password, int rootId, int version) {
  TXMLFile in;
  in.setVersions(version, version);
  if (!in.openRead(name, password, rootId)) return;
  int id = 0;
  bool closing = false;
  while (in.getTag(id, closing)) walkElement(in, id, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = writeFuzzInput("quelp-fuzz", "doc.xml", data, size);
  if (name.empty()) return 0;

  resetKeySettings();
  // The byte also stays in the document, so text starting with '<' (60) is read as version 28.
  const int version = size > 0 ? data[0] % 32 : 0;
  walkDocument(name, gKeySettings.gameDataPassword.c_str(), kXMLFirstGameName, version);
  walkDocument(name, "", kXMLSaveGame, version);
  walkDocument(name, nullptr, -1, version);
  setXMLWriteMode(true, true);
  std::remove(name.c_str());
  return 0;
}
