// The object database in the XML dialect: values, links, objects and
// tables.  Each routine serves both directions.
#include <algorithm>
#include <climits>

#include "player/data/data_entry.h"
#include "player/data/data_group.h"
#include "player/data/data_table.h"
#include "player/data/data_value.h"
#include "player/data/link.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"

// A file being read is judged by its own version and one being written by the program's, so that
// both directions agree on which fields and tables it holds.
int streamVersion(const TXMLFile& stream) {
  return stream.isWriting() ? stream.getProgramVersion() : stream.getFileVersion();
}

bool TData::isStored(const TXMLFile& stream) const { return isStored(stream.isSavegame(), streamVersion(stream)); }

bool TTableDefinition::isStored(const TXMLFile& stream) const {
  return isStored(stream.isSavegame(), streamVersion(stream));
}

void TData::serializeAttribute(TXMLFile& stream) {
  const int kind = getKind();
  // Kinds 0 to 4 become attributes and kinds 6 to 19 child elements, tested by number. kDataNone
  // and kDataMissing fall outside both ranges and are not stored.
  if (kind < kDataBool || kind > kDataFloat || !mHasValue || !isStored(stream)) return;
  const int id = getFieldId();
  if (kind == kDataPath) {
    stream.serializePathAttribute(*peek<TFilePath>(), id);
    return;
  }
  if (stream.isWriting()) {
    switch (kind) {
      case kDataBool: stream.addAttribute(id, TXMLValue(mValue.b)); break;
      case kDataInt: stream.addAttribute(id, TXMLValue(mValue.i)); break;
      case kDataFloat: stream.addAttribute(id, TXMLValue(mValue.f)); break;
      default: stream.addAttribute(id, TXMLValue(*peek<std::string>())); break;
    }
    return;
  }
  // An absent attribute reads as false, 0, "" or 0.0, not as the default.
  switch (kind) {
    case kDataBool: mValue.b = stream.getBoolAttribute(id, false); break;
    case kDataInt: mValue.i = stream.getIntAttribute(id, 0); break;
    case kDataString: *peek<std::string>() = stream.getStringAttribute(id); break;
    default: {
      // The attribute may have been recognised as an int, so 3 is taken as 3.0f. A value of
      // another type leaves the field as it was.
      const TXMLValue* value = stream.findAttribute(id);
      if (!value) {
        mValue.f = 0.0f;
      } else if (value->type == kXMLTypeInt) {
        mValue.f = static_cast<float>(value->intValue);
      } else if (value->type == kXMLTypeFloat) {
        mValue.f = value->floatValue;
      }
      break;
    }
  }
}

bool TData::serializeElement(TXMLFile& stream, TDataGroup& holder) {
  const int kind = getKind();
  // Having nothing to store is not an error, so the group goes on with its next value.
  if (kind < kDataRectList || kind > kDataLinks || !mHasValue || !isStored(stream)) return true;
  const int id = getFieldId();
  if (!stream.beginElement(id)) return false;
  // A savegame is read into objects that may already hold a link. It is removed through the
  // document first, because t_link::serialize simply overwrites the value.
  if (kind == kDataLink && !stream.isWriting() && stream.isSavegame()) holder.getSelf().setLink(id, TDataHandle());
  bool ok = true;
  // Set for the kinds that deal with the end of their element before the common endElement below,
  // which must then be left out.
  bool closedBySerializer = false;
  switch (kind) {
    case kDataRectList: ok = stream.serializeRectList(*peek<std::vector<TRect>>(), id); break;
    case kDataMotivList: ok = stream.serializeMotivList(*peek<std::vector<TMotiv>>(), id); break;
    case kDataSpriteList: ok = stream.serializeNamedSpriteList(*peek<std::vector<TNamedSprite>>(), id); break;
    case kDataPointList: ok = stream.serializePointList(*peek<std::vector<TPoint>>(), id); break;
    case kDataStringList: ok = stream.serializeStringList(*peek<std::vector<std::string>>(), id); break;
    case kDataIntList: ok = stream.serializeIntList(*peek<std::vector<int>>(), id); break;
    case kDataPathList: ok = stream.serializePathList(*peek<std::vector<TFilePath>>(), id); break;
    case kDataFloatList: ok = stream.serializeFloatList(*peek<std::vector<float>>(), id); break;
    case kDataPoint:
      ok = stream.serializePoint(*peek<TPoint>(), id);
      closedBySerializer = true;
      // On reading, the tag is still to be consumed after serializePoint; the same goes for the
      // rectangle below.
      if (ok && !stream.isWriting()) stream.consumeTag();
      break;
    case kDataRect:
      ok = stream.serializeRect(*peek<TRect>(), id);
      closedBySerializer = true;
      if (ok && !stream.isWriting()) stream.consumeTag();
      break;
    case kDataMotiv: ok = stream.serializeMotiv(*peek<TMotiv>(), id); break;
    case kDataSprite: ok = stream.serializeNamedSprite(*peek<TNamedSprite>(), id); break;
    case kDataLink:
      ok = peek<t_link>()->serialize(stream, id);
      closedBySerializer = true;
      break;
    default:
      // A save-only list is the running game's own, such as the items a
      // person carries in the order they were taken: it is written as it
      // stands, so that a load gives it back so.
      ok = peek<t_links>()->serialize(stream, id, getDefinition().getMode() == kPersistSave);
      closedBySerializer = true;
      break;
  }
  if (!ok) return false;
  return closedBySerializer || stream.endElement(id, true);
}

bool t_link::serialize(TXMLFile& stream, int elementId) {
  if (stream.isWriting()) {
    // Attributes are gathered first and go out with the start tag, so each addAttribute has to
    // come before writeStartTag.
    stream.addAttribute(kXMLparentLink, TXMLValue(mOwning));
    if (isAny()) stream.addAttribute(kXMLLinkAny, TXMLValue(true));
    // The link has no object now but still knows the key of one. The key is written with version
    // -2 as a mark, so that object 17 of table 4 comes back as a stored key and not as a target to
    // resolve.
    if (mTarget.isEmpty() && mStoredKey.objectId != -1) {
      stream.addAttribute(kXMLversion, TXMLValue(-2));
      stream.addAttribute(kXMLtableId, TXMLValue(mStoredKey.tableId));
      stream.addAttribute(kXMLid, TXMLValue(mStoredKey.objectId));
    } else {
      // The wildcard is written with id and table -1; the kXMLLinkAny attribute alone carries its
      // meaning.
      const TDataKey key = isAny() ? TDataKey() : mTarget.getKey();
      stream.addAttribute(kXMLid, TXMLValue(key.objectId));
      stream.addAttribute(kXMLtableId, TXMLValue(key.tableId));
    }
    stream.writeStartTag(elementId, false);
    return true;
  }
  if (!stream.expectTag(elementId, false, false)) return false;
  *this = t_link();
  mOwning = stream.getBoolAttribute(kXMLparentLink, false);
  const int tableId = stream.getIntAttribute(kXMLtableId, -1);
  const int objectId = stream.getIntAttribute(kXMLid, -1);
  if (stream.getIntAttribute(kXMLversion, 0) == -2) {
    // The arguments are object, order, table and store, so it is the order and the store that stay
    // -1.
    mStoredKey = TDataKey(objectId, -1, tableId, -1);
  } else {
    // The target stays empty for now and holds just the key to resolve, since the object it names
    // may come later in the file.
    mTarget.setPendingKey(TDataKey(objectId, -1, tableId, -1));
  }
  if (stream.getBoolAttribute(kXMLLinkAny, false)) mAny = 1;
  stream.consumeTag();
  return true;
}

bool t_links::serialize(TXMLFile& stream, int elementId, bool inListOrder) {
  if (stream.isWriting()) {
    // A sorted copy, stable so that equal orders keep the list's order.
    std::vector<t_link> sorted = mLinks;
    if (!inListOrder) std::stable_sort(sorted.begin(), sorted.end(), compareLinksByTargetOrder);
    stream.writeStartTag(elementId, true);
    for (t_link& link : sorted) {
      // A link without a live target is left out of a list, whereas a single link field still
      // writes its stored key.
      if (link.hasLiveTarget()) link.serialize(stream, kXMLLink);
    }
    stream.writeEndTag(elementId);
    return true;
  }
  if (!stream.expectTag(elementId, false, false)) return false;
  while (stream.hasMoreIn(elementId)) {
    mLinks.emplace_back();
    if (!mLinks.back().serialize(stream, kXMLLink)) return false;
  }
  return stream.endElement(elementId, true);
}

// The table number is not repeated for each object, as the table's own element carries it. An
// absent id reads as -1, which readAppendedObject refuses.
void TDataEntry::serializeKey(TXMLFile& stream) {
  if (stream.isWriting()) {
    stream.addAttribute(kXMLid, TXMLValue(mKey.objectId));
    stream.addAttribute(kXMLorder, TXMLValue(mKey.order));
    return;
  }
  mKey.objectId = stream.getIntAttribute(kXMLid, -1);
  mKey.order = stream.getIntAttribute(kXMLorder, -1);
}

bool TDataEntry::serialize(TXMLFile& stream) {
  const int elementId = mGroup.getDefinition().getElementId();
  // On writing, the start tag has to wait: mGroup.serialize writes it once the attributes of the
  // key and the values have been added.
  if (!stream.isWriting() && !stream.beginElement(elementId)) return false;
  serializeKey(stream);
  if (!mGroup.serialize(stream)) return false;
  return stream.endElement(elementId, true);
}

bool TDataGroup::serialize(TXMLFile& stream) {
  if (stream.isWriting()) {
    if (getXMLWriteObjectNames()) stream.addAttribute(kXMLname, TXMLValue(mName));
  } else {
    mName = stream.getStringAttribute(kXMLname);
  }
  // There are two passes over mValues because attributes belong to the start tag and child
  // elements follow it. Elements are read in the same order of values in which they are written,
  // so reordering the values changes the file's layout.
  for (TData& value : mValues) value.serializeAttribute(stream);
  if (stream.isWriting()) stream.writeStartTag(mDefinition->getElementId(), true);
  for (TData& value : mValues) {
    if (!value.serializeElement(stream, *this)) return false;
  }
  return true;
}

namespace {

void logTableProblem(int tableId, int tableElementId) {
  logLine("Problem reading from table " + std::to_string(tableId) + " " + GetXMLName(tableElementId));
}

// Passes over an element that is not read, children and all.
void skipElement(TXMLFile& stream, int elementId) {
  int id = -1;
  bool closing = false;
  if (!stream.getTag(id, closing)) return;
  stream.consumeTag();
  if (closing) return;
  // Everything up to and including the closing tag with the same id is consumed. An element
  // skipped this way must not contain one of its own id, or the skipping would stop at the inner
  // end.
  while (stream.getTag(id, closing)) {
    stream.consumeTag();
    if (id == elementId && closing) return;
  }
}

}  // namespace

bool TDataTable::serialize(TXMLFile& stream, const TDataHandle& root) {
  // A table that is not stored leaves no element in the file, so reading must not look for one.
  if (!mDefinition->isStored(stream)) return true;
  if (stream.isWriting()) {
    stream.addAttribute(kXMLnewId, TXMLValue(nextFreeId()));
    stream.addAttribute(kXMLtableId, TXMLValue(mTableId));
    stream.writeStartTag(mTableElementId, true);
    for (const Slot& slot : mSlots) {
      // Slots without an entry leave no trace in the file, so the ids in it can have gaps.
      if (slot.entry) slot.entry->serialize(stream);
    }
    stream.writeEndTag(mTableElementId);
    return true;
  }
  if (!stream.expectTag(mTableElementId, false, false)) {
    logTableProblem(mTableId, mTableElementId);
    return false;
  }
  // A file that names another table would renumber this one.
  const int tableId = stream.getIntAttribute(kXMLtableId, mTableId);
  if (tableId != mTableId) {
    logTableProblem(mTableId, mTableElementId);
    return false;
  }
  mNextId = stream.getIntAttribute(kXMLnewId, -1);
  while (stream.hasMoreIn(mTableElementId)) {
    bool ok = true;
    // A savegame is laid over the objects that are already there, matched by id, while any other
    // file adds each of its objects.
    if (stream.isSavegame()) {
      ok = readSavegameObject(stream, root);
    } else {
      ok = readAppendedObject(stream, root);
      // Keeps the next id above the object just added even if the file's value is absent or too
      // low: with -1 read and a last id of 8 it becomes 9. The limit in readAppendedObject keeps
      // the + 1 from overflowing.
      if (ok) mNextId = std::max(mNextId, slotId(mSlots.back()) + 1);
    }
    if (!ok) {
      logTableProblem(mTableId, mTableElementId);
      return false;
    }
  }
  return stream.endElement(mTableElementId, true);
}

bool TDataTable::readSavegameObject(TXMLFile& stream, const TDataHandle& root) {
  const int elementId = mDefinition->getElementId();
  if (!stream.expectTag(elementId, false, false)) return false;
  const int id = stream.getIntAttribute(kXMLid, -1);
  // The object is refilled in its existing entry, so handles to it stay attached.
  if (TDataEntry* found = findEntry(id)) return found->serialize(stream);
  // Only a save-only table takes in objects it does not know yet. Elsewhere an unknown object is
  // passed over whole and reading goes on with the next one.
  if (mDefinition->getMode() == kPersistSave) return readAppendedObject(stream, root);
  skipElement(stream, elementId);
  return true;
}

bool TDataTable::readAppendedObject(TXMLFile& stream, const TDataHandle& root) {
  // Objects are found by binary search on the id: the file must hold them
  // with non-negative ids in strictly ascending order.
  const int lastId = mSlots.empty() ? -1 : slotId(mSlots.back());
  TDataHandle object = appendObject(root, mTableElementId);
  const bool read = object.getEntry()->serialize(stream);
  const int id = object.getKey().objectId;
  // The highest int would leave no id for the next object.
  if (read && id >= 0 && id > lastId && id < INT_MAX) {
    // The slot was made before the file's id was known; it has to carry the same id as the entry's
    // key, because the search goes by the slots.
    mSlots.back().id = id;
    return true;
  }
  // Dropped before anything refers to it; its links are not resolved yet.
  Slot dropped = std::move(mSlots.back());
  // The table ends with lastId again, as before the call.
  mSlots.pop_back();
  return false;
}
