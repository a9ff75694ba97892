// The values of the data model in the XML dialect.  Each routine serves both
// directions, so that one call site describes the format once.
#include <climits>

#include "player/files/xml_file.h"

namespace {

// The default is used only when the tag lacks the attribute; one that is present gives its
// intValue whatever type its value has.
int intAttribute(const TXMLFile& file, int id, int defaultValue) {
  return file.getIntAttribute(id, defaultValue);
}

// Each list is an element holding one empty item element per value.
template <typename T, typename Write, typename Read>
bool serializeList(TXMLFile& file, std::vector<T>& list, int id, int itemId, Write writeItem, Read readItem) {
  // The writer leaves the list element open, and the reader stops once hasMoreIn finds no further
  // item, so in both directions the caller ends the element.
  if (file.isWriting()) {
    file.writeStartTag(id, true);
    for (const T& item : list) {
      // Attributes come before the start tag they belong to: writeItem adds them, then
      // writeStartTag puts them out with the item's tag.
      writeItem(item);
      file.writeStartTag(itemId, false);
    }
    return true;
  }
  // Old content is dropped before the first item is read, so after a failure the list holds just
  // the items read up to then.
  list.clear();
  while (file.hasMoreIn(id)) {
    if (!file.expectTag(itemId, false, false)) return false;
    // readItem takes its value from the attributes of the tag expectTag accepted, so it has to run
    // before the loop moves to another tag.
    list.push_back(readItem());
    file.consumeTag();
  }
  return true;
}

// Each item is an element with children of its own, ended here.
template <typename T, typename Serialize>
bool serializeElementList(TXMLFile& file, std::vector<T>& list, int id, int itemId, Serialize serializeItem) {
  // For items that serializeItem leaves open after their last child. The loop ends each one, while
  // the list element itself is again left to the caller.
  if (file.isWriting()) {
    file.writeStartTag(id, true);
    for (T& item : list) {
      serializeItem(item, itemId);
      file.writeEndTag(itemId);
    }
    return true;
  }
  list.clear();
  while (file.hasMoreIn(id)) {
    // A new item for each pass, so nothing carries over from the one before. It joins the list
    // only after its end tag was accepted.
    T item;
    if (!serializeItem(item, itemId) || !file.endElement(itemId, true)) return false;
    list.push_back(item);
  }
  return true;
}

}  // namespace

void TXMLFile::addPointAttributes(const TPoint& point) {
  addAttribute(kXMLx, point.x);
  addAttribute(kXMLy, point.y);
}

void TXMLFile::getPointAttributes(TPoint& point) const {
  // Both coordinates are overwritten: a missing attribute gives 0, not the value the point had.
  point.x = intAttribute(*this, kXMLx, 0);
  point.y = intAttribute(*this, kXMLy, 0);
}

void TXMLFile::addRectAttributes(const TRect& rect) {
  addAttribute(kXMLtop, rect.top);
  addAttribute(kXMLleft, rect.left);
  addAttribute(kXMLbottom, rect.bottom);
  addAttribute(kXMLright, rect.right);
}

void TXMLFile::getRectAttributes(TRect& rect) const {
  rect.top = intAttribute(*this, kXMLtop, 0);
  rect.left = intAttribute(*this, kXMLleft, 0);
  rect.bottom = intAttribute(*this, kXMLbottom, 0);
  rect.right = intAttribute(*this, kXMLright, 0);
}

// Paths are stored relative to the stream's path, so that a game folder can
// be moved.
void TXMLFile::addPathAttributeAs(const TFilePath& path, int attributeId) {
  // Works on a copy, as normalizing and making relative change the path in place.
  TFilePath relative = path;
  relative.normalize();
  relative.makeRelativeTo(getPath().getFullText());
  addAttribute(attributeId, relative.getText());
}

void TXMLFile::getPathAttributeAs(TFilePath& path, int attributeId) const {
  // Every path of a file is read relative to the file's own: that is made
  // once, and again only when the file's path or the start folder changes.
  if (!mPathBaseMade || mPathBaseChanges != getPathChanges() || mPathBaseStart != gStartDirectory) {
    // The made flag is tested apart from the other two, since their initial values, 0 and an empty
    // string, could equal the current ones before any base was made.
    mPathBase.set(getPath().getFullText());
    mPathBaseMade = true;
    mPathBaseChanges = getPathChanges();
    mPathBaseStart = gStartDirectory;
  }
  // The caller's path starts as a copy of the base, so setRelative leaves the cached one as it
  // was. A missing attribute passes "" to setRelative.
  path = mPathBase;
  path.setRelative(getStringAttribute(attributeId));
}

void TXMLFile::addPathAttribute(const TFilePath& path) { addPathAttributeAs(path, kXMLpath); }

void TXMLFile::getPathAttribute(TFilePath& path) const { getPathAttributeAs(path, kXMLpath); }

// Handles an attribute, not an element: call it before writeStartTag when writing, and while the
// tag's attributes are still current when reading.
void TXMLFile::serializePathAttribute(TFilePath& path, int attributeId) {
  if (isWriting()) {
    addPathAttributeAs(path, attributeId);
  } else {
    getPathAttributeAs(path, attributeId);
  }
}

// Writing puts out a complete empty element that needs no end tag. Reading leaves the tag pending,
// so the caller calls consumeTag before going on, as serializeMotiv does.
bool TXMLFile::serializePoint(TPoint& point, int id) {
  if (isWriting()) {
    addPointAttributes(point);
    writeStartTag(id, false);
    return true;
  }
  if (!expectTag(id, false, false)) return false;
  getPointAttributes(point);
  return true;
}

bool TXMLFile::serializeRect(TRect& rect, int id) {
  if (isWriting()) {
    addRectAttributes(rect);
    writeStartTag(id, false);
    return true;
  }
  if (!expectTag(id, false, false)) return false;
  getRectAttributes(rect);
  return true;
}

bool TXMLFile::serializeRectList(std::vector<TRect>& list, int id) {
  return serializeList(
      *this, list, id, kXMLrect, [this](const TRect& rect) { addRectAttributes(rect); },
      [this] {
        TRect rect;
        getRectAttributes(rect);
        return rect;
      });
}

bool TXMLFile::serializePointList(std::vector<TPoint>& list, int id) {
  return serializeList(
      *this, list, id, kXMLpoint, [this](const TPoint& point) { addPointAttributes(point); },
      [this] {
        TPoint point;
        getPointAttributes(point);
        return point;
      });
}

// kXMLint names both the item element and its attribute: the list 3, 8 becomes two int elements
// whose int attributes are 3 and 8. An item without the attribute reads as -1.
bool TXMLFile::serializeIntList(std::vector<int>& list, int id) {
  return serializeList(
      *this, list, id, kXMLint, [this](int value) { addAttribute(kXMLint, value); },
      [this] { return intAttribute(*this, kXMLint, -1); });
}

bool TXMLFile::serializeFloatList(std::vector<float>& list, int id) {
  return serializeList(
      *this, list, id, kXMLfloat, [this](float value) { addAttribute(kXMLfloat, value); },
      [this] {
        // Another tool may have written a whole number.
        const TXMLValue value = getAttribute(kXMLfloat, TXMLValue(-1.0f));
        // An attribute parsed as the int 2 is taken from intValue and gives 2.0f; a missing one
        // gives the default, -1.0f.
        return value.type == kXMLTypeInt ? static_cast<float>(value.intValue) : value.floatValue;
      });
}

bool TXMLFile::serializeStringList(std::vector<std::string>& list, int id) {
  return serializeList(
      *this, list, id, kXMLstring, [this](const std::string& text) { addAttribute(kXMLtext, text); },
      [this] { return getStringAttribute(kXMLtext); });
}

bool TXMLFile::serializePathList(std::vector<TFilePath>& list, int id) {
  return serializeList(
      *this, list, id, kXMLpath, [this](const TFilePath& path) { addPathAttribute(path); },
      [this] {
        TFilePath path;
        getPathAttribute(path);
        return path;
      });
}

// The motiv element stays open in both directions, and the caller ends it. Its children have a
// fixed order, position, cutting, transparent, and the reader fails on another one.
bool TXMLFile::serializeMotiv(TMotiv& motiv, int id) {
  if (isWriting()) {
    addAttribute(kXMLpause, motiv.getPause());
    addPathAttribute(motiv.getPath());
    writeStartTag(id, true);
    // Local copies, because the serialize routines take non-const references that they fill when
    // reading.
    TPoint position = motiv.getPosition();
    TRect cutting = motiv.getRect();
    TPoint transparent = motiv.getTransparent();
    serializePoint(position, kXMLposition);
    serializeRect(cutting, kXMLcutting);
    serializePoint(transparent, kXMLtransparent);
    if (isVersionInRange(INT_MIN, 23)) {
      TRect unset(-1, -1, -1, -1);
      serializeRect(unset, kXMLareaInFront);
    }
    return true;
  }

  if (!expectTag(id, false, false)) return false;
  // The motiv's own attributes are read before the first child, whose tag replaces them. Setters
  // run as the reading goes, so a failure further down leaves the motiv partly changed.
  motiv.setPause(intAttribute(*this, kXMLpause, -1));
  motiv.setStanding(getBoolAttribute(kXMLstanding, false));
  TFilePath path;
  getPathAttribute(path);
  motiv.setPath(path);
  consumeTag();

  TPoint position;
  if (!serializePoint(position, kXMLposition)) return false;
  motiv.setPosition(position, -1);
  consumeTag();
  TRect cutting;
  if (!serializeRect(cutting, kXMLcutting)) return false;
  // A cutting of all zeros, which is also what an element without attributes reads as, becomes -1
  // on all four sides. A rect with any side other than 0 is kept.
  if (cutting == TRect(0, 0, 0, 0)) cutting = TRect(-1, -1, -1, -1);
  motiv.setRect(cutting);
  consumeTag();
  TPoint transparent;
  if (!serializePoint(transparent, kXMLtransparent)) return false;
  // Kept as written: the file's point decides the transparency mode.
  motiv.setTransparency(0, transparent);
  consumeTag();
  if (isVersionInRange(INT_MIN, 24)) {
    // In this range the element has to be there. Its rect is dropped, but reading it takes the
    // stream past the tag to the end of the motiv.
    TRect ignored;
    if (!serializeRect(ignored, kXMLareaInFront)) return false;
    consumeTag();
  }
  return true;
}

// A sprite's parts are read and dropped; the player never writes any.
bool TXMLFile::readSpriteParts() {
  // The start tag is checked but not consumed, so it is still pending when hasMoreIn is first
  // called. Unlike serializeMotiv, this routine ends its element itself.
  if (!expectTag(kXMLspriteparts, false, false)) return false;
  while (hasMoreIn(kXMLspriteparts)) {
    if (!expectTag(kXMLspritepart, false, false)) return false;
    consumeTag();
  }
  return endElement(kXMLspriteparts, true);
}

bool TXMLFile::serializeNamedSprite(TNamedSprite& sprite, int id) {
  if (isWriting()) {
    addAttribute(kXMLname, sprite.getName());
    writeStartTag(id, true);
    serializeMotiv(sprite.getMotiv(), kXMLmotiv);
    writeEndTag(kXMLmotiv);
    // Written even though it is empty, because readSpriteParts fails when the element is absent.
    writeStartTag(kXMLspriteparts, true);
    writeEndTag(kXMLspriteparts);
    return true;
  }

  if (!expectTag(id, false, false)) return false;
  sprite.setName(getStringAttribute(kXMLname));
  consumeTag();
  // Read into a local, so the sprite keeps its old motiv unless both the motiv and the parts were
  // read. The name has already been replaced by then.
  TMotiv motiv;
  if (!serializeMotiv(motiv, kXMLmotiv) || !endElement(kXMLmotiv, true)) return false;
  if (!readSpriteParts()) return false;
  sprite.setMotiv(motiv);
  return true;
}

bool TXMLFile::serializeMotivList(std::vector<TMotiv>& list, int id) {
  return serializeElementList(*this, list, id, kXMLmotiv,
                              [this](TMotiv& motiv, int itemId) { return serializeMotiv(motiv, itemId); });
}

// serializeNamedSprite ends its inner motiv and spriteparts but not the sprite, which is what
// serializeElementList expects of an item.
bool TXMLFile::serializeNamedSpriteList(std::vector<TNamedSprite>& list, int id) {
  return serializeElementList(*this, list, id, kXMLsprite,
                              [this](TNamedSprite& sprite, int itemId) { return serializeNamedSprite(sprite, itemId); });
}
