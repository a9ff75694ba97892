/*
 * Tests reading and writing typed fields through handles, on a document and an object made anew
 * for each test. A read that finds nothing answers a fixed default, and a write answers whether
 * the value changed. Handles are registered with their object, so deleting it empties them;
 * several tests copy, move and erase handles to exercise that registration. Missing fields and
 * values of the wrong kind also leave a message, which the tests read from a log capture.
 */
#include <gtest/gtest.h>

#include "player/files/xml_names.h"
#include "tests/data/test_store.h"

using namespace test_store;

namespace {

class DataHandle : public ::testing::Test {
 protected:
  void SetUp() override { AddBasicXMLNames(); }
  void TearDown() override { resetXMLNamesForTests(); }

  // Must stay declared before the object: members are initialised in this order, and the next one
  // is created from the document.
  TestDocument document;
  TDataHandle thing = document.thing();
};

// Every getter's answer when there is nothing to read.
void expectDefaults(const TDataHandle& handle, int fieldId) {
  // Each getter is asked for the same field, whatever its kind, so the caller must pass an empty
  // handle or a field the object lacks. Numbers and coordinates default to -1, not 0.
  EXPECT_FALSE(handle.getBool(fieldId));
  EXPECT_EQ(handle.getInt(fieldId), -1);
  EXPECT_EQ(handle.getFloat(fieldId), -1.0f);
  EXPECT_EQ(handle.getString(fieldId), "");
  EXPECT_TRUE(handle.getPath(fieldId).isEmpty());
  EXPECT_EQ(handle.getPoint(fieldId), TPoint(-1, -1));
  EXPECT_EQ(handle.getRect(fieldId), TRect(-1, -1, -1, -1));
  EXPECT_EQ(handle.getMotiv(fieldId), TMotiv());
  EXPECT_EQ(handle.getNamedSprite(fieldId), TNamedSprite());
  EXPECT_TRUE(handle.getLink(fieldId).isEmpty());
  EXPECT_TRUE(handle.getLinkTarget(fieldId).isEmpty());
  EXPECT_EQ(handle.getListSize(fieldId), 0);
}

}  // namespace

TEST_F(DataHandle, EmptyHandleAnswersDefaults) {
  const TDataHandle empty;
  expectDefaults(empty, kInt);
  // Even without an object the value has the kind of the field asked for, with that kind's default
  // inside.
  EXPECT_EQ(empty.getData(kInt).getKind(), kDataInt);
  EXPECT_EQ(empty.getData(kInt).c_type<int>(), -1);
  EXPECT_EQ(empty.getKey(), TDataKey());
  EXPECT_EQ(empty.getOrder(), -1);
  EXPECT_EQ(empty.getParentField(), -1);
  EXPECT_TRUE(empty.getParent().isEmpty());
  EXPECT_EQ(empty.getName(), "");
  // An empty handle answers 0 here; a live object without the field answers -1 in the next test.
  EXPECT_EQ(empty.getLinksMaxOrder(kRefs), 0);
  std::vector<int> untouched{1, 2};
  // The caller's vector is left alone and the answer is 0, not the two elements it still holds.
  EXPECT_EQ(empty.getIntList(kIntList, untouched), 0);
  EXPECT_EQ(untouched.size(), 2u);
  TDataList list;
  list.add(thing);
  // On an empty handle the list keeps its old content. A live object without the field clears the
  // list instead, as the next test shows.
  EXPECT_FALSE(empty.getLinks(kRefs, kSortByName, list));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_FALSE(empty.setInt(kInt, 3));
  EXPECT_FALSE(empty.setLink(kPartner, thing));
  EXPECT_FALSE(empty.deleteObject());
  EXPECT_TRUE(empty.createSaveObject(kSaves).isEmpty());
}

TEST_F(DataHandle, MissingFieldAnswersDefaultsAndLogs) {
  LogCapture log;
  expectDefaults(thing, kMissing);
  // The message ends with the field's name after the id. Field 399 has no registered name, so
  // nothing follows the blank, while field 12 below is reported with its name.
  EXPECT_TRUE(log.contains("TDataGroup::find_const - field not found 399 "));
  log.clear();
  EXPECT_EQ(thing.getInt(kXMLname), -1);
  EXPECT_TRUE(log.contains("TDataGroup::find_const - field not found 12 name"));
  EXPECT_EQ(thing.getData(kMissing).getKind(), kDataMissing);
  EXPECT_EQ(thing.getLinksMaxOrder(kMissing), -1);
  // This field exists but holds no links, and is answered like a missing one.
  EXPECT_EQ(thing.getLinksMaxOrder(kInt), -1);
  std::vector<int> untouched{1, 2, 3};
  // The answer is the size of the vector passed in, 3, although nothing was read into it. An empty
  // handle answers 0 in the same situation.
  EXPECT_EQ(thing.getIntList(kMissing, untouched), 3);
  // Cleared so that the message found next can only come from the setter, which reports through
  // find and not find_const.
  log.clear();
  EXPECT_FALSE(thing.setInt(kMissing, 1));
  EXPECT_TRUE(log.contains("TDataGroup::find - field not found 399 "));
  TDataList list;
  list.add(thing);
  EXPECT_FALSE(thing.getLinks(kMissing, kSortByName, list));
  EXPECT_TRUE(list.empty());
}

TEST_F(DataHandle, SettersAnswerWhetherTheValueChanged) {
  document.clearModified();
  // A new object already holds -1 in this field, so storing -1 again is no change and leaves the
  // document unmarked.
  EXPECT_FALSE(thing.setInt(kInt, -1));
  EXPECT_FALSE(document.isModified());
  EXPECT_TRUE(thing.setInt(kInt, 8));
  EXPECT_EQ(thing.getInt(kInt), 8);
  EXPECT_TRUE(document.isModified());
  EXPECT_TRUE(thing.getEntry()->group().isModified());

  EXPECT_TRUE(thing.setString(kString, "Tür"));
  EXPECT_EQ(thing.getString(kString), "Tür");
  EXPECT_TRUE(thing.setPoint(kPoint, TPoint(3, 4)));
  EXPECT_EQ(thing.getPoint(kPoint), TPoint(3, 4));
  EXPECT_TRUE(thing.setRect(kRect, TRect(1, 2, 3, 4)));
  EXPECT_EQ(thing.getRect(kRect), TRect(1, 2, 3, 4));
  EXPECT_TRUE(thing.setFloat(kFloat, 0.5f));
  EXPECT_EQ(thing.getFloat(kFloat), 0.5f);
  EXPECT_TRUE(thing.setBool(kBool, true));
  EXPECT_TRUE(thing.getBool(kBool));
  EXPECT_TRUE(thing.setPath(kPath, TFilePath("/g/pics/a.png")));
  EXPECT_EQ(thing.getPath(kPath).getFileName(), "a.png");
  EXPECT_TRUE(thing.setMotiv(kMotiv, TMotiv("b.png")));
  EXPECT_EQ(thing.getMotiv(kMotiv), TMotiv("b.png"));
  TNamedSprite sprite("c.png");
  sprite.setName("walk");
  EXPECT_TRUE(thing.setNamedSprite(kSprite, sprite));
  EXPECT_EQ(thing.getNamedSprite(kSprite).getName(), "walk");
  EXPECT_TRUE(thing.setIntList(kIntList, {4, 5}));
  std::vector<int> ints;
  EXPECT_EQ(thing.getIntList(kIntList, ints), 2);
  EXPECT_EQ(ints, (std::vector<int>{4, 5}));
  EXPECT_TRUE(thing.setPointList(kPointList, {{1, 1}}));
  EXPECT_TRUE(thing.setRectList(kRectList, {TRect(), TRect()}));
  EXPECT_TRUE(thing.setFloatList(kFloatList, {1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(thing.setNamedSpriteList(kSpriteList, {sprite}));
  EXPECT_TRUE(thing.setMotivList(kMotivList, {TMotiv("d.png")}));
  EXPECT_EQ(thing.getListSize(kPointList), 1);
  EXPECT_EQ(thing.getListSize(kRectList), 2);
  EXPECT_EQ(thing.getListSize(kFloatList), 3);
  EXPECT_EQ(thing.getListSize(kSpriteList), 1);
  EXPECT_EQ(thing.getListSize(kMotivList), 0);  // not a kind the size is told for
  std::vector<TMotiv> motivs;
  // The list was stored and can be read, even though getListSize answers 0 for it.
  EXPECT_EQ(thing.getMotivList(kMotivList, motivs), 1);
}

TEST_F(DataHandle, APictureEqualButMovedOrPausedOtherwiseIsStoredWithoutCountingAsAChange) {
  // Pictures compare equal whatever their position, scale, standing and
  // pause: setting one is no change, but what is stored is the one set.
  TNamedSprite placed("walk.png");
  // The first values must count as changes, otherwise the false answers further down would prove
  // nothing. The modified mark is cleared after them.
  ASSERT_TRUE(thing.setNamedSprite(kSprite, placed));
  ASSERT_TRUE(thing.setNamedSpriteList(kSpriteList, {placed, placed}));
  ASSERT_TRUE(thing.setMotiv(kMotiv, TMotiv("walk.png")));
  document.clearModified();

  TNamedSprite moved = placed;
  moved.setPosition(TPoint(15, 0), 50);
  moved.setPause(400);
  moved.setStanding(true);
  TMotiv movedMotiv("walk.png");
  movedMotiv.setPosition(TPoint(7, 8), -1);
  // False means equal, not ignored: the picture is replaced all the same, and reading it back
  // gives position (15, 0), scale 50 and pause 400.
  EXPECT_FALSE(thing.setNamedSprite(kSprite, moved));
  // The first element is the same as before and the second has moved, so the check below can tell
  // that each element is stored in its own place.
  EXPECT_FALSE(thing.setNamedSpriteList(kSpriteList, {placed, moved}));
  EXPECT_FALSE(thing.setMotiv(kMotiv, movedMotiv));

  const TNamedSprite& stored = thing.getNamedSprite(kSprite);
  EXPECT_EQ(stored.getPosition(), TPoint(15, 0));
  EXPECT_EQ(stored.getScale(), 50);
  EXPECT_EQ(stored.getPause(), 400);
  EXPECT_TRUE(stored.isStanding());
  std::vector<TNamedSprite> list;
  ASSERT_EQ(thing.getNamedSpriteList(kSpriteList, list), 2);
  EXPECT_EQ(list[0].getPosition(), placed.getPosition());
  EXPECT_EQ(list[1].getPosition(), TPoint(15, 0));
  EXPECT_EQ(list[1].getPause(), 400);
  EXPECT_EQ(thing.getMotiv(kMotiv).getPosition(), TPoint(7, 8));
  EXPECT_FALSE(document.isModified());
}

TEST_F(DataHandle, GettersAnswerReferencesToTheStoredValue) {
  thing.setString(kString, "stored");
  const std::string& first = thing.getString(kString);
  const std::string& second = thing.getString(kString);
  // Compares addresses, not text: two separate strings with the same content would fail here.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&thing.getMotiv(kMotiv), &thing.getMotiv(kMotiv));
}

TEST_F(DataHandle, ValueOfAnotherKindIsRefused) {
  LogCapture log;
  document.clearModified();
  // A float does not fit an int field. The setter leaves the old -1 in place, marks neither the
  // document nor the object's group, and logs the field's id, 300.
  EXPECT_FALSE(thing.setFloat(kInt, 2.0f));
  EXPECT_EQ(thing.getInt(kInt), -1);
  EXPECT_FALSE(document.isModified());
  EXPECT_FALSE(thing.getEntry()->group().isModified());
  EXPECT_TRUE(log.contains("TDataGroup::setData - value of another kind for field 300 "));
}

TEST_F(DataHandle, FloatGetterReadsIntFields) {
  thing.setInt(kInt, 7);
  EXPECT_EQ(thing.getFloat(kInt), 7.0f);
  thing.setBool(kBool, true);
  // The conversion covers int fields but not bool ones: true reads as the default -1, not as 1.
  EXPECT_EQ(thing.getFloat(kBool), -1.0f);
}

TEST_F(DataHandle, RegistrationFollowsCopiesMovesAndSelfAssignment) {
  TDataHandle copy = thing;
  TDataHandle& alias = copy;
  // Assigning a handle to itself must not drop its registration, or deleting the object would
  // later miss it.
  copy = alias;
  EXPECT_EQ(copy, thing);
  TDataHandle moved = std::move(copy);
  // The moved-from handle is read on purpose: a move leaves it empty.
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(moved, thing);
  TDataHandle assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(moved.isEmpty());
  std::vector<TDataHandle> grown;
  for (int i = 0; i < 100; ++i) grown.push_back(thing);
  // Shifts the last 40 handles down over earlier ones and destroys 50, so both move assignment and
  // removal touch the registration.
  grown.erase(grown.begin() + 10, grown.begin() + 60);
  TDataHandle other = document.thing();
  // Goes to another object and back, so the handle has to leave each object's registration before
  // joining the next.
  assigned = other;
  assigned = thing;
  thing.deleteObject();
  EXPECT_TRUE(assigned.isEmpty());
  for (const TDataHandle& handle : grown) EXPECT_TRUE(handle.isEmpty());
  EXPECT_FALSE(other.isEmpty());
  // The document stays known: the store reports the dead object.
  LogCapture log;
  EXPECT_FALSE(assigned.setName("x"));
  EXPECT_TRUE(log.contains("TDataStore::testObject: the object is invalid"));
}

TEST_F(DataHandle, MovedHandlesStayWithTheirOwnObjects) {
  // A vector moves its handles as it grows and as elements are erased, onto
  // handles of the same object and of another one.
  const TDataHandle other = document.thing();
  std::vector<TDataHandle> handles;
  // Every third handle, from index 0, points at the other object: 22 of the 64. Neighbours
  // therefore often differ when they are moved onto each other.
  for (int i = 0; i < 64; ++i) handles.push_back(i % 3 == 0 ? other : thing);
  handles.erase(handles.begin(), handles.begin() + 5);
  handles.erase(handles.begin() + 20, handles.begin() + 31);
  TDataHandle last = std::move(handles.back());
  handles.pop_back();
  // Crosses objects: the last handle, from index 63, points at other, while the front one,
  // originally index 5, points at thing.
  handles.front() = std::move(last);
  handles[1] = std::move(handles[2]);
  EXPECT_TRUE(handles[2].isEmpty());
  // Recorded before the deletion, because afterwards the handles of thing are empty. The
  // moved-from handle at index 2 counts as not on other and is expected to be empty as well.
  std::vector<bool> onOther;
  for (const TDataHandle& handle : handles) onOther.push_back(handle == other);
  thing.deleteObject();
  for (size_t i = 0; i < handles.size(); ++i) {
    if (onOther[i]) {
      EXPECT_EQ(handles[i], other) << i;
    } else {
      EXPECT_TRUE(handles[i].isEmpty()) << i;
    }
  }
  other.deleteObject();
  for (const TDataHandle& handle : handles) EXPECT_TRUE(handle.isEmpty());
}

TEST_F(DataHandle, EmptyAndAnyHandlesCompareEqualWithoutDocument) {
  // Equality does not tell these two apart; isAny does.
  EXPECT_EQ(TDataHandle::emptyHandle(), TDataHandle::anyHandle());
  EXPECT_TRUE(TDataHandle::anyHandle().isAny());
  EXPECT_FALSE(TDataHandle::emptyHandle().isAny());
  EXPECT_FALSE(TDataHandle() == thing);
}

TEST_F(DataHandle, LinksSortedByName) {
  for (const char* name : {"b", "A", "c"}) {
    const TDataHandle target = document.thing();
    target.setName(name);
    // On a list field setLink adds an entry, so three calls leave three links.
    thing.setLink(kRefs, target);
  }
  TDataList list;
  EXPECT_TRUE(thing.getLinks(kRefs, kSortByName, list));
  std::vector<std::string> names;
  for (list.rewind(); !list.atEnd(); list.next()) names.push_back(list.current().getName());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(thing.getLinksMaxOrder(kRefs), 3);
  EXPECT_EQ(thing.getListSize(kRefs), 3);
  // The field exists but has no links: the answer is false, and the three handles from the earlier
  // call are cleared from the list.
  EXPECT_FALSE(thing.getLinks(kChildren, kSortByName, list));
  EXPECT_TRUE(list.empty());
}

TEST_F(DataHandle, NameChanges) {
  // A new object already bears this name, so setting it is no change.
  EXPECT_FALSE(thing.setName("Unbenannt"));
  EXPECT_TRUE(thing.setName("Door"));
  EXPECT_EQ(thing.getName(), "Door");
  TDataList list;
  list.add(thing);
  thing.setName("Gate");
  // The entry keeps the name the object had when it was added; renaming the object does not reach
  // it.
  EXPECT_EQ(list.entries()[0].name, "Door");
}
