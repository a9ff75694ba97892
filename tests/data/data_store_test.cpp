/*
 * Checks how a store creates, links, deletes and finds objects, using small documents built by the
 * test_store helpers. A fixture gives its tests a new document with its root object and registers
 * the test names. Objects are reached through handles that turn empty when the object goes, so a
 * deletion is checked by asking handles taken before it. The loading tests build by hand what a
 * reader would leave, objects with ids already set and links that hold only a pending key, and
 * then call afterLoad to resolve them. Log messages are part of the expected results, so a
 * LogCapture is set up before the calls that write them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "player/files/xml_names.h"
#include "tests/data/test_store.h"

using namespace test_store;

namespace {

// The document is a member, so it is built with the fixture and exists before SetUp registers the
// names. TearDown undoes the registration, so the next test starts without it.
class DataStore : public ::testing::Test {
 protected:
  void SetUp() override { registerTestNames(); }
  void TearDown() override { resetXMLNamesForTests(); }

  TestDocument document;
  // Initialised from document, so it must stay declared after it: members are built in the order
  // of their declaration.
  TDataHandle root = document.getRoot();
};

// Keeps the sequence of the list, so a test can compare both which orders came back and how they
// were sorted.
std::vector<int> orders(const TDataList& list) {
  std::vector<int> result;
  for (const TDataListEntry& entry : list.entries()) result.push_back(entry.handle.getOrder());
  return result;
}

}  // namespace

TEST(DataStoreNumbers, CountOnePerStore) {
  // Store numbers come from a count shared by the stores of the process. Tests run earlier may
  // have raised it, so it is reset before the two documents are made.
  resetStoreNumbersForTests();
  TestDocument first;
  TestDocument second;
  EXPECT_EQ(first.store().getStoreNumber(), 1);
  EXPECT_EQ(second.store().getStoreNumber(), 2);
  // The parts of a key are object id, order, table id and store number. The root has id 1 and
  // order 1 and belongs to no table, hence the -1.
  EXPECT_EQ(first.getRoot().getKey(), TDataKey(1, 1, -1, 1));
}

TEST_F(DataStore, NewObjectsGetIdsAndOrders) {
  const TDataHandle a = document.thing();
  const TDataHandle b = document.thing();
  // Ids and orders both start at 0 in a new table, so the second object gets 1 for each.
  EXPECT_EQ(a.getKey(), TDataKey(0, 0, kThings, document.store().getStoreNumber()));
  EXPECT_EQ(b.getKey().objectId, 1);
  EXPECT_EQ(b.getOrder(), 1);
  EXPECT_EQ(a.getName(), "Unbenannt");
  // The value was never set here: it is the default given in the field's definition, put in when
  // the object is made.
  EXPECT_EQ(a.getInt(kDefaulted), 5);
  EXPECT_TRUE(document.isModified());

  // Under a link-list field: one above the highest order of the list.
  const TDataHandle parent = document.thing();
  const TDataHandle first = document.thing(parent, kChildren);
  first.setOrder(3);
  const TDataHandle second = document.thing(parent, kChildren);
  second.setOrder(7);
  // The children have orders 3 and 7, so the next one gets 7 + 1 = 8. A count of the list would
  // have given 2.
  EXPECT_EQ(document.thing(parent, kChildren).getOrder(), 8);
  EXPECT_EQ(first.getParent(), parent);
  EXPECT_EQ(first.getParentField(), kChildren);
}

TEST_F(DataStore, KeyedIds) {
  TDataStore& store = document.store();
  document.thing();
  document.thing();  // ids 0 and 1, next id 2
  // The given key decides both id and order: 5 and 40 are taken as they stand, although the next
  // id was 2. The next id then moves to 5 + 1 = 6, so that unkeyed objects cannot meet the new
  // one.
  const TDataHandle five = store.createObject(kThings, TDataHandle(), -1, TDataKey(5, 40, kThings, -1), true, false);
  EXPECT_EQ(five.getKey().objectId, 5);
  EXPECT_EQ(five.getOrder(), 40);
  EXPECT_EQ(store.findTable(kThings)->getNextId(), 6);
  // Id 3 lies below the next id of 6 and is still free, so it is accepted. It leaves the next id
  // alone, which the unkeyed object further down shows by getting 6.
  const TDataHandle three = store.createObject(kThings, TDataHandle(), -1, TDataKey(3, 0, kThings, -1), true, false);
  TDataList list;
  store.getObjects(kThings, list, false);
  std::vector<int> ids;
  for (const TDataListEntry& entry : list.entries()) ids.push_back(entry.handle.getKey().objectId);
  // The objects come back by rising id and not by time of creation: 3 was made after 5 but stands
  // before it.
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(document.thing().getKey().objectId, 6);

  // An id that exists answers that object and links it into the field.
  const TDataHandle holder = document.thing();
  // The order 0 and the id 3 name the object made above, so no second one appears. Only the link
  // from the holder is new.
  const TDataHandle again = store.createObject(kThings, holder, kChildren, TDataKey(3, 0, kThings, -1), true, false);
  EXPECT_EQ(again, three);
  TDataList children;
  ASSERT_TRUE(holder.getLinkList(kChildren, children));
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children.at(0), three);
}

TEST_F(DataStore, MissingTablesAnswerEmpty) {
  LogCapture log;
  // An unknown table gives an empty handle and a log line instead of a failure, so callers have to
  // test the handle.
  EXPECT_TRUE(document.createObject(7, TDataHandle(), -1).isEmpty());
  EXPECT_TRUE(log.contains("TDataStore::getTable: table is not existing"));
  log.clear();
  // The count is -1 for a table that does not exist, which keeps it apart from 0 for an empty one.
  EXPECT_EQ(document.getObjectCount(7), -1);
  EXPECT_TRUE(log.contains("TDataStore::getTableConst: table is not existing"));
  log.clear();
  document.addTable(1, kThings, thingDefinition());
  EXPECT_TRUE(log.contains("TDataStore::addTable: table is already existing"));
  // The refused second definition leaves the number of tables as it was.
  EXPECT_EQ(document.store().tables().size(), 2u);
}

// The next id is a wish, raised where needed to one above the highest id in use. With id 9
// present, wishes of -1, 0 and 4 all give 10, while 20 is high enough and stays.
TEST_F(DataStore, TooSmallNextIdNeverHandsOutAnIdTwice) {
  TDataTable* table = document.store().findTable(kThings);
  document.store().createObject(kThings, TDataHandle(), -1, TDataKey(9, 0, kThings, -1), true, false);
  for (int nextId : {-1, 0, 4}) {
    table->setNextId(nextId);
    EXPECT_EQ(table->nextFreeId(), 10) << nextId;
  }
  table->setNextId(20);
  EXPECT_EQ(table->nextFreeId(), 20);
  table->setNextId(-1);
  EXPECT_EQ(document.thing().getKey().objectId, 10);
  TestDocument empty;
  empty.store().findTable(kThings)->setNextId(-5);
  // Without objects the lowest id is 0, so even a wish of -5 gives no negative id.
  EXPECT_EQ(empty.thing().getKey().objectId, 0);
}

TEST_F(DataStore, DeletingTakesOwnedChildrenAndEmptiesEveryHandle) {
  // The tree is root, parent, then a and b, with c owned by b through a single link. The object
  // called other stands outside and refers to a by a plain link, which must not save a from
  // deletion.
  const TDataHandle parent = document.thing(root, kRootThings);
  const TDataHandle a = document.thing(parent, kChildren);
  const TDataHandle b = document.thing(parent, kChildren);
  const TDataHandle c = document.thing(b, kChild);
  const TDataHandle other = document.thing();
  ASSERT_TRUE(other.setLink(kRefs, a));
  const TDataHandle copyOfB = b;
  // Ten copies of one handle make sure that a deletion reaches every handle of an object and not
  // just the first few.
  std::vector<TDataHandle> manyCopies(10, c);

  EXPECT_TRUE(parent.deleteObject());
  for (const TDataHandle* handle : {&parent, &a, &b, &c, &copyOfB}) EXPECT_TRUE(handle->isEmpty());
  for (const TDataHandle& handle : manyCopies) EXPECT_TRUE(handle.isEmpty());
  // Parent, a, b and c are gone, which leaves only the object outside the tree.
  EXPECT_EQ(document.getObjectCount(kThings), 1);
  EXPECT_EQ(root.getListSize(kRootThings), 0);
  // The referrer's list keeps a link whose handle is now empty.
  EXPECT_EQ(other.getListSize(kRefs), 1);
  TDataList refs;
  other.getLinkList(kRefs, refs);
  EXPECT_TRUE(refs.at(0).isEmpty());
  // Deleting through an empty handle is allowed and answers false.
  EXPECT_FALSE(TDataHandle().deleteObject());
}

TEST_F(DataStore, DeletingAChildUnlinksItFromItsParent) {
  const TDataHandle parent = document.thing();
  const TDataHandle a = document.thing(parent, kChildren);
  const TDataHandle b = document.thing(parent, kChildren);
  const TDataHandle single = document.thing(parent, kChild);
  // One child sits in a list and one in a single link, since the two kinds of field are cleared in
  // different ways: the list loses an entry, the single link becomes empty.
  a.deleteObject();
  single.deleteObject();
  TDataList children;
  parent.getLinkList(kChildren, children);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children.at(0), b);
  EXPECT_TRUE(parent.getLink(kChild).isEmpty());
}

TEST_F(DataStore, ASingleLinkLosesOnlyTheObjectItHolds) {
  // An owned child replaced by a new child in the same field, then the old
  // one deleted: the field keeps the new child, which stays its holder's.
  const TDataHandle holder = document.thing();
  const TDataHandle old = document.thing(holder, kChild);
  // Creating a child in a field that is taken moves the field to the new child but lets the old
  // one live. Replacing the target with setLink is different: there the old owned child is
  // deleted.
  const TDataHandle replacement = document.thing(holder, kChild);
  ASSERT_EQ(holder.getLink(kChild), replacement);
  EXPECT_TRUE(old.deleteObject());
  // The deletion of the old child must compare the target before it clears the field. Clearing it
  // just because the field is the recorded parent field would cut off the replacement.
  EXPECT_EQ(holder.getLink(kChild), replacement);
  EXPECT_EQ(replacement.getParent(), holder);
  // Deleting the holder now takes the replacement along.
  EXPECT_TRUE(holder.deleteObject());
  EXPECT_TRUE(replacement.isEmpty());
  EXPECT_EQ(document.getObjectCount(kThings), 0);

  // Re-parenting an object whose field was taken over leaves the field alone.
  const TDataHandle parent = document.thing();
  const TDataHandle moved = document.thing(parent, kChild);
  const TDataHandle successor = document.thing(parent, kChild);
  const TDataHandle newHolder = document.thing();
  // The moved object still records kChild of its old parent as its place, but that field now holds
  // the successor. Only a link that points to the moved object may be taken out.
  document.setParent(moved, newHolder, kRefs);
  EXPECT_EQ(parent.getLink(kChild), successor);
  EXPECT_EQ(newHolder.getListSize(kRefs), 1);

  // The object a single link holds is still removed, and so is an any link.
  successor.deleteObject();
  EXPECT_TRUE(parent.getLink(kChild).isEmpty());
  *parent.getEntry()->group().findQuiet(kPartner)->peek<t_link>() = t_link::makeAny();
  // An any link names no target object, so the removal cannot rely on comparing targets here and
  // has to clear the field all the same.
  ASSERT_TRUE(parent.getLink(kPartner).isAny());
  EXPECT_TRUE(parent.removeLink(kPartner));
  EXPECT_FALSE(parent.getLink(kPartner).isAny());
}

TEST_F(DataStore, SingleLinkReplacement) {
  const TDataHandle holder = document.thing();
  const TDataHandle first = document.thing();
  const TDataHandle second = document.thing();
  ASSERT_TRUE(holder.setLink(kPartner, first));
  EXPECT_EQ(holder.getLink(kPartner), first);
  // Each link has a counterpart in its target: the target's group records who links to it. The
  // checks below follow both sides, since a change to one alone would leave a stale record.
  ASSERT_EQ(first.getEntry()->group().isLinkedBy().size(), 1u);
  // The same target again: true, nothing changes.
  EXPECT_TRUE(holder.setLink(kPartner, first));
  EXPECT_EQ(first.getEntry()->group().isLinkedBy().size(), 1u);

  ASSERT_TRUE(holder.setLink(kPartner, second));
  EXPECT_EQ(holder.getLink(kPartner), second);
  EXPECT_TRUE(first.getEntry()->group().isLinkedBy().empty());
  EXPECT_EQ(second.getEntry()->group().isLinkedBy().size(), 1u);

  // Replacing an owned target deletes it.
  const TDataHandle owned = document.thing(holder, kChild);
  ASSERT_EQ(holder.getLink(kChild), owned);
  // The field owned its child, so putting another target there deletes that child. The new link
  // does not own: first was made elsewhere and is only referred to.
  ASSERT_TRUE(holder.setLink(kChild, first));
  EXPECT_TRUE(owned.isEmpty());
  EXPECT_EQ(holder.getLink(kChild), first);
  EXPECT_FALSE(holder.getEntry()->group().getData(kChild).peek<t_link>()->isOwning());

  // An empty target removes the link with its back-reference.
  EXPECT_TRUE(holder.setLink(kPartner, TDataHandle()));
  EXPECT_TRUE(holder.getLink(kPartner).isEmpty());
  EXPECT_TRUE(second.getEntry()->group().isLinkedBy().empty());
  // Removing what is already gone counts as success, and so does a null target on a field that
  // holds no link at all.
  EXPECT_TRUE(holder.setLink(kPartner, TDataHandle()));
  EXPECT_TRUE(holder.setLink(kInt, nullptr));
}

TEST_F(DataStore, LinkListHoldsATargetOnce) {
  const TDataHandle holder = document.thing();
  const TDataHandle target = document.thing();
  EXPECT_TRUE(holder.setLink(kRefs, target));
  // A list refuses a target it already has and answers false. A single link given its present
  // target answers true instead, so the result cannot be read the same way for both.
  EXPECT_FALSE(holder.setLink(kRefs, target));
  EXPECT_EQ(holder.getListSize(kRefs), 1);
  // Removing from an empty single link answers true, whereas removing a target that a list does
  // not hold answers false, as the last line shows.
  EXPECT_TRUE(holder.removeLink(kPartner));
  EXPECT_TRUE(document.removeLink(holder, kRefs, target));
  EXPECT_EQ(holder.getListSize(kRefs), 0);
  EXPECT_FALSE(document.removeLink(holder, kRefs, target));
}

TEST_F(DataStore, AMuchLinkedTargetRecordsEachReferrerAndFieldOnce) {
  // Enough referrers, in two fields each, that the records are looked up
  // through an index that grows several times.
  const TDataHandle target = document.thing();
  TDataGroup& group = target.getEntry()->group();
  std::vector<TDataHandle> referrers;
  for (int i = 0; i < 150; ++i) referrers.push_back(document.thing());
  for (const TDataHandle& referrer : referrers) {
    // The records are made directly on the target, so the referrers themselves hold no links. Both
    // fields of a referrer count apart, which gives 150 times 2, or 300 records.
    ASSERT_TRUE(group.setIsLinkedBy(referrer, kPartner));
    ASSERT_TRUE(group.setIsLinkedBy(referrer, kRefs));
  }
  for (const TDataHandle& referrer : referrers) {
    EXPECT_FALSE(group.setIsLinkedBy(referrer, kPartner));
    EXPECT_FALSE(group.setIsLinkedBy(referrer, kRefs));
  }
  ASSERT_EQ(group.isLinkedBy().size(), 300u);

  // Every third referrer's field goes; the others must still be found
  // however the removals moved the keys after them.
  for (size_t i = 0; i < referrers.size(); i += 3) EXPECT_TRUE(group.removeIsLinkedBy(referrers[i], kPartner));
  // The indices 0, 3, up to 147 are 50 referrers, so 300 falls to 250.
  EXPECT_EQ(group.isLinkedBy().size(), 250u);
  for (size_t i = 0; i < referrers.size(); ++i) {
    EXPECT_FALSE(group.setIsLinkedBy(referrers[i], kRefs)) << i;
    // The answer is true only where a record was really added, so it tells whether the lookup had
    // found the old one. Only the indices divisible by three lost theirs, and adding them again
    // brings the count back to 300.
    EXPECT_EQ(group.setIsLinkedBy(referrers[i], kPartner), i % 3 == 0) << i;
  }
  EXPECT_EQ(group.isLinkedBy().size(), 300u);

  // A deleted referrer leaves a record with an empty handle; the object
  // linking next is recorded all the same.
  EXPECT_TRUE(referrers[1].deleteObject());
  const TDataHandle late = document.thing();
  EXPECT_TRUE(group.setIsLinkedBy(late, kPartner));
  EXPECT_FALSE(group.setIsLinkedBy(late, kPartner));
  TDataList found;
  EXPECT_TRUE(group.getReferrers(found));
  // Of the 150 referrers 149 are left with two records each, and the late one adds one: 298 + 1 =
  // 299. The records with an empty handle are not reported.
  EXPECT_EQ(found.size(), 299u);
}

TEST(ReferrerIndex, AnswersAsASetWhateverTheOrderOfInsertsAndErasures) {
  // Keys from a fixed random sequence collide in the slots, so that erasing
  // must move the keys after a freed slot; std::set is the reference.  The
  // entries are never read, only compared.
  std::mt19937 random(7);
  // The made-up addresses are multiples of 16 from 16 to 65536, so none is null. With three fields
  // there are 12288 possible keys, few enough for 20000 steps to meet the same key again and
  // again.
  auto key = [&] {
    const auto entry = reinterpret_cast<const TDataEntry*>(static_cast<uintptr_t>(random() % 4096) * 16 + 16);
    return std::pair<const TDataEntry*, int>(entry, static_cast<int>(random() % 3));
  };
  TDataGroup::ReferrerIndex index;
  std::set<std::pair<const TDataEntry*, int>> reference;
  // An empty index must answer and take an erasure without having any slots filled.
  EXPECT_FALSE(index.contains(nullptr, 0));
  index.erase(nullptr, 0);
  for (int step = 0; step < 20000; ++step) {
    const auto [entry, field] = key();
    // About one step in three erases, so the index grows over time while keys keep leaving it.
    // Both containers get the same change, and erasing an absent key must do nothing in either.
    if (random() % 3 == 0) {
      index.erase(entry, field);
      reference.erase({entry, field});
    } else {
      index.insert(entry, field);
      reference.insert({entry, field});
    }
    if (step % 97 == 0) {
      for (int probe = 0; probe < 64; ++probe) {
        // The probes draw from the same generator as the steps, so changing their number also
        // changes every key that follows.
        const auto [e, f] = key();
        ASSERT_EQ(index.contains(e, f), reference.count({e, f}) == 1) << step;
      }
    }
  }
  // The random probes may miss some keys, so at the end each key of the reference is looked up.
  for (const auto& [entry, field] : reference) EXPECT_TRUE(index.contains(entry, field));
  // A key whose entry is gone (null) is a key like any other.
  index.insert(nullptr, 5);
  // The field number still takes part in the comparison when the entry is null: 5 was inserted, 4
  // was not.
  EXPECT_TRUE(index.contains(nullptr, 5));
  EXPECT_FALSE(index.contains(nullptr, 4));
}

TEST_F(DataStore, SetLinksReplacesTheTargetsButKeepsAnAnyLink) {
  const TDataHandle holder = document.thing();
  const TDataHandle a = document.thing();
  const TDataHandle b = document.thing();
  const TDataHandle c = document.thing();
  holder.setLink(kRefs, a);
  // The any link is pushed straight into the stored list, because it has no target to hand to
  // setLink. The list then holds a and the any link.
  holder.getEntry()->group().values()[static_cast<size_t>(holder.getEntry()->group().getDefinition().findField(
      kRefs))].peek<t_links>()->push_back(t_link::makeAny());
  TDataList wanted;
  wanted.add(b);
  wanted.add(c);
  EXPECT_TRUE(holder.setLinks(kRefs, wanted));
  TDataList now;
  holder.getLinks(kRefs, kSortByOrder, now);
  ASSERT_EQ(now.size(), 3u);
  // The any link survives and comes before the new targets, while a is dropped together with its
  // back-reference. Three entries remain: the any link, b and c.
  EXPECT_TRUE(now.at(0).isAny());
  EXPECT_EQ(now.at(1), b);
  EXPECT_EQ(now.at(2), c);
  EXPECT_TRUE(a.getEntry()->group().isLinkedBy().empty());
}

TEST_F(DataStore, ClearingATableWhoseObjectsOwnObjectsOfTheSameTable) {
  // Children with higher and lower ids than their parents, owned through
  // single links and lists, so the clear meets deletions on both sides.
  std::vector<TDataHandle> all;
  for (int i = 0; i < 60; ++i) all.push_back(document.thing());
  // Twenty parents get one child in the list and one in the single link. Deleting a parent removes
  // objects from the very table that is being cleared, so the clear must cope with entries that
  // vanish while it runs.
  for (int i = 0; i < 60; i += 3) {
    const TDataHandle& parent = all[static_cast<size_t>(i)];
    document.thing(parent, kChildren);
    document.thing(parent, kChild);
  }
  const TDataHandle early = document.thing();
  all.back().setLink(kPartner, early);
  document.store().findTable(kThings)->clear();
  for (const TDataHandle& handle : all) EXPECT_TRUE(handle.isEmpty());
  EXPECT_EQ(document.getObjectCount(kThings), 0);
  // Clearing also starts the ids again at 0.
  EXPECT_EQ(document.thing().getKey().objectId, 0);
}

// An object's values share one allocation with it: each must keep its own
// place, whatever its neighbours hold, and a table without fields must
// make and free objects just the same.
TEST_F(DataStore, EveryValueOfAnObjectKeepsItsOwnPlace) {
  TNamedSprite sprite("c.png");
  sprite.setName("walk");
  // The length forces the string to keep its text on the heap, so a value that is overwritten or
  // freed wrongly is more likely to show.
  const std::string longText = "a text longer than the short-string buffer";
  const std::vector<std::pair<int, TData>> values = {
      {kInt, TData(8)},
      {kFloat, TData(0.5f)},
      {kBool, TData(true)},
      {kString, TData(longText)},
      {kPoint, TData(TPoint(3, 4))},
      {kRect, TData(TRect(1, 2, 3, 4))},
      {kPath, TData(TFilePath("/g/pics/a.png"))},
      {kMotiv, TData(TMotiv("b.png"))},
      {kSprite, TData(sprite)},
      {kIntList, TData(std::vector<int>{4, 5})},
      {kPointList, TData(std::vector<TPoint>{{1, 1}})},
      {kRectList, TData(std::vector<TRect>{TRect(), TRect(5, 6, 7, 8)})},
      {kSpriteList, TData(std::vector<TNamedSprite>{sprite})},
      {kFloatList, TData(std::vector<float>{1.0f, 2.0f})},
      {kMotivList, TData(std::vector<TMotiv>{TMotiv("d.png")})},
  };
  // The filled object lies between two untouched ones. Their values are checked too, since a write
  // beyond the object's own block could show up there.
  const TDataHandle before = document.thing();
  const TDataHandle filled = document.thing();
  const TDataHandle after = document.thing();
  for (const auto& [fieldId, value] : values) {
    EXPECT_TRUE(filled.getEntry()->group().setData(fieldId, value)) << fieldId;
  }
  filled.setLink(kPartner, after);
  filled.setName(longText);
  for (const auto& [fieldId, value] : values) {
    EXPECT_TRUE(filled.getData(fieldId) == value) << fieldId;
    // The neighbours still hold the defaults of their fields, and each value in the table above
    // was chosen to differ from them.
    EXPECT_FALSE(before.getData(fieldId) == value) << fieldId;
    EXPECT_FALSE(after.getData(fieldId) == value) << fieldId;
  }
  EXPECT_EQ(filled.getLink(kPartner), after);
  EXPECT_EQ(filled.getName(), longText);
  EXPECT_TRUE(filled.deleteObject());
  // Freeing the object in the middle must leave its neighbour readable, here with the default of
  // -1.
  EXPECT_EQ(before.getInt(kInt), -1);

  constexpr int kBare = 7;
  ASSERT_TRUE(document.addTable(kSaveElement - 1, kBare, TTableDefinition(kSaveElement - 2, kBare, 1, -1)));
  const TDataHandle bare = document.createObject(kBare, TDataHandle(), -1);
  const TDataHandle second = document.createObject(kBare, TDataHandle(), -1);
  ASSERT_FALSE(bare.isEmpty());
  // A table without fields gives an object with no values, yet it can have a name below, so the
  // name is kept apart from the values.
  EXPECT_TRUE(bare.getEntry()->group().values().empty());
  bare.setName(longText);
  EXPECT_EQ(bare.getName(), longText);
  // One bare object is deleted alone and the other by clearing its table, so both ways of freeing
  // are run without any values.
  EXPECT_TRUE(second.deleteObject());
  document.store().findTable(kBare)->clear();
  EXPECT_TRUE(bare.isEmpty());
}

TEST_F(DataStore, DeletingInAnyOrderKeepsLookupsRight) {
  std::vector<TDataHandle> all;
  for (int i = 0; i < 200; ++i) all.push_back(document.thing());
  // The even ids go, which leaves 100 objects with gaps between them. A lookup that used the id as
  // a plain position would now find the wrong object.
  for (int i = 0; i < 200; i += 2) all[static_cast<size_t>(i)].deleteObject();
  TDataTable* table = document.store().findTable(kThings);
  EXPECT_EQ(table->getObjectCount(), 100);
  for (int i = 0; i < 200; ++i) {
    TDataHandle found;
    EXPECT_EQ(table->getObject(TDataKey(i, 0, kThings, -1), found, true), i % 2 == 1) << i;
  }
  // A keyed object may take an id whose object was deleted.
  const TDataHandle back = document.store().createObject(kThings, TDataHandle(), -1, TDataKey(4, 0, kThings, -1),
                                                         true, false);
  TDataHandle found;
  ASSERT_TRUE(table->getObject(TDataKey(4, 0, kThings, -1), found, true));
  EXPECT_EQ(found, back);
  // Filling the gap at id 4 does not pull the next id down: the highest id is 199, so the new
  // object gets 200.
  EXPECT_EQ(document.thing().getKey().objectId, 200);
}

TEST_F(DataStore, MissingObjectIsLoggedWithTheTableName) {
  LogCapture log;
  TDataHandle found;
  // The message needs the id from the key and the registered name of the table, so the names set
  // up by the fixture matter here.
  EXPECT_FALSE(document.store().findObject(TDataKey(12, -1, kThings, -1), found, false));
  EXPECT_TRUE(log.contains("Error: can't find object 12 in table Persons"));
}

TEST_F(DataStore, ResolvingLinksReadFromAFile) {
  // What the reader leaves behind: objects under the root with ids read,
  // links that carry only the key of their target.
  TDataTable* table = document.store().findTable(kThings);
  TDataHandle objects[3];
  for (int i = 0; i < 3; ++i) {
    objects[i] = table->appendObject(root, kThingsElement);
    // The ids become 0, 4 and 8, with gaps, so an id differs from the position of its object. They
    // are written after appendObject and before afterLoad, which looks targets up by them.
    objects[i].getEntry()->key().objectId = i * 4;
  }
  // The handle stays empty and carries the wanted key until afterLoad swaps it for the object.
  // Owning or not is already known at this point.
  auto pendingLink = [](int id, bool owning) {
    t_link link(TDataHandle(), -1, owning);
    link.targetHandle().setPendingKey(TDataKey(id, -1, kThings, -1));
    return link;
  };
  TDataGroup& first = objects[0].getEntry()->group();
  // The three links cover an owning list entry (id 4, the second object), a plain link (id 8, the
  // third) and an owning link to id 12, which no object has.
  first.findQuiet(kChildren)->peek<t_links>()->push_back(pendingLink(4, true));
  first.findQuiet(kPartner)->v_type<t_link>() = pendingLink(8, false);
  first.findQuiet(kChild)->v_type<t_link>() = pendingLink(12, true);

  LogCapture log;
  document.store().afterLoad();
  EXPECT_TRUE(log.contains("Error: can't find object 12 in table Persons"));
  EXPECT_TRUE(objects[0].getLink(kChild).isEmpty());
  EXPECT_EQ(objects[0].getLink(kPartner), objects[2]);
  // An owning link takes its target from the root and becomes its recorded parent. The plain link
  // to the third object leaves that one under the root but still adds a back-reference.
  EXPECT_EQ(objects[1].getParent(), objects[0]);
  EXPECT_EQ(objects[1].getParentField(), kChildren);
  EXPECT_EQ(objects[2].getParent(), root);
  TDataList referrers;
  EXPECT_TRUE(objects[2].getEntry()->group().getReferrers(referrers));
  EXPECT_EQ(referrers.at(0), objects[0]);
  // Objects no owning link claims stay under the root and delete cleanly.
  EXPECT_TRUE(objects[2].deleteObject());
  EXPECT_TRUE(objects[0].deleteObject());
  // The second object goes with the first, which shows that the resolved link really owns it.
  EXPECT_TRUE(objects[1].isEmpty());
}

TEST_F(DataStore, LinksReadFromAFileFindTheirTargetWhateverTheIds) {
  struct Case {
    const char* what;
    std::vector<int> ids;
    int target;
    int expected;  // the object found, -1 for none
  };
  // The last number is a position in the list of ids, not an id. With ids 8, 0, 4 and target 0 the
  // object at position 1 is expected.
  const Case kCases[] = {
      {"dense ids", {0, 1, 2}, 1, 1},
      {"a gap in the ids", {0, 4, 8}, 6, -1},
      {"below the first id", {3, 4}, 2, -1},
      {"ids too far apart for an index", {0, 5000}, 5000, 1},
      {"the first of two equal ids", {4, 4}, 4, 0},
      {"ids read out of order", {8, 0, 4}, 0, 1},
  };
  for (const Case& test : kCases) {
    // Each case gets its own document, so ids of one case cannot satisfy the link of another.
    TestDocument read;
    TDataTable* table = read.store().findTable(kThings);
    std::vector<TDataHandle> objects;
    for (int id : test.ids) {
      objects.push_back(table->appendObject(read.getRoot(), kThingsElement));
      objects.back().getEntry()->key().objectId = id;
    }
    t_link link(TDataHandle(), -1, false);
    link.targetHandle().setPendingKey(TDataKey(test.target, -1, kThings, -1));
    // The link sits in the first object. In the case of two equal ids its target is that same
    // object, so a plain link to itself must resolve as well.
    objects[0].getEntry()->group().findQuiet(kPartner)->v_type<t_link>() = link;

    LogCapture log;
    read.store().afterLoad();
    const TDataHandle& found = objects[0].getLink(kPartner);
    if (test.expected < 0) {
      EXPECT_TRUE(found.isEmpty()) << test.what;
      EXPECT_TRUE(log.contains("Error: can't find object " + std::to_string(test.target) + " in table Persons"))
          << test.what;
      continue;
    }
    EXPECT_EQ(found, objects[static_cast<size_t>(test.expected)]) << test.what;
    TDataList referrers;
    EXPECT_TRUE(found.getEntry()->group().getReferrers(referrers)) << test.what;
    // A resolved link must leave one back-reference and not two.
    EXPECT_EQ(referrers.size(), 1u) << test.what;
  }
}

TEST_F(DataStore, ALinkToASaveObjectThatGoesAfterLoadingFindsNothing) {
  const TDataHandle orphan = document.createSaveObject(kSaves, document.thing());
  const int orphanId = orphan.getKey().objectId;
  // The save object refers to its game object through this field. Deleting the game object makes
  // the save object an orphan that afterLoad removes.
  orphan.getLink(kSavedObjectField).deleteObject();
  // The root's links resolve after the save table has deleted the orphan.
  t_link link(TDataHandle(), -1, false);
  link.targetHandle().setPendingKey(TDataKey(orphanId, -1, kSaves, -1));
  root.getEntry()->group().findQuiet(kRootThings)->peek<t_links>()->push_back(link);

  LogCapture log;
  document.store().afterLoad();
  EXPECT_TRUE(orphan.isEmpty());
  EXPECT_TRUE(log.contains("Error: can't find object " + std::to_string(orphanId) + " in table N482"));
  TDataList targets;
  root.getLinks(kRootThings, kSortByOrder, targets);
  // The link that found nothing keeps its place in the list with an empty handle, so the size
  // alone does not tell how many targets exist.
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_TRUE(targets.at(0).isEmpty());
}

TEST_F(DataStore, OwnershipThatWouldNeverEndIsRefused) {
  TDataTable* table = document.store().findTable(kThings);
  TDataHandle objects[4];
  for (int i = 0; i < 4; ++i) {
    objects[i] = table->appendObject(root, kThingsElement);
    objects[i].getEntry()->key().objectId = i;
  }
  // Writes an owning link that still waits for its target. A null answer from peek for the list
  // type means that the field is a single link.
  auto own = [&](int holder, int field, int target) {
    t_link link(TDataHandle(), -1, true);
    link.targetHandle().setPendingKey(TDataKey(target, -1, kThings, -1));
    TData* value = objects[holder].getEntry()->group().findQuiet(field);
    if (t_links* links = value->peek<t_links>()) {
      links->push_back(link);
    } else {
      value->v_type<t_link>() = link;
    }
  };
  own(0, kChild, 0);     // itself
  own(1, kChildren, 2);  // 1 owns 2 ...
  own(2, kChildren, 1);  // ... and 2 would own 1: a cycle
  own(3, kChild, 2);     // 2 would be owned twice
  LogCapture log;
  document.store().afterLoad();
  EXPECT_TRUE(log.contains("would own itself"));
  EXPECT_TRUE(log.contains("would own its own ancestor"));
  EXPECT_TRUE(log.contains("is owned by another object"));
  // The first claim wins: 1 owns 2, and the later claims on 2 by object 3 and on 1 by object 2 are
  // refused. Object 1 therefore stays under the root.
  EXPECT_EQ(objects[2].getParent(), objects[1]);
  EXPECT_EQ(objects[1].getParent(), root);
  // Refused links stay as plain links with back-references.
  EXPECT_EQ(objects[0].getLink(kChild), objects[0]);
  EXPECT_EQ(objects[3].getLink(kChild), objects[2]);
  TDataList owned, referrers;
  bool vetoed = true;
  objects[1].checkDelete(owned, referrers, -20, vetoed);
  // Only object 2 counts as owned by 1. The refused link from 2 back to 1 is not followed, so the
  // search ends.
  EXPECT_EQ(owned.size(), 1u);
  EXPECT_TRUE(objects[1].deleteObject());
  EXPECT_TRUE(objects[2].isEmpty());
  EXPECT_TRUE(objects[0].deleteObject());
  // Deleting 1 takes 2 along, and 0 goes alone despite the link to itself. Object 3 is left
  // because its link to 2 does not own.
  EXPECT_EQ(document.getObjectCount(kThings), 1);
}

TEST_F(DataStore, SaveOnlyObjectsWithoutTheirGameObjectGoAfterLoading) {
  const TDataHandle thing = document.thing();
  const TDataHandle kept = document.createSaveObject(kSaves, thing);
  const TDataHandle orphan = document.createSaveObject(kSaves, document.thing());
  // Only the second save object loses its game object, so the check after loading must remove that
  // one and spare the other.
  orphan.getLink(kSavedObjectField).deleteObject();
  document.store().afterLoad();
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_TRUE(orphan.isEmpty());
}

TEST_F(DataStore, SetParentMakesAPlainLinkAndKeepsTheRecordedParent) {
  const TDataHandle oldParent = document.thing();
  const TDataHandle newHolder = document.thing();
  const TDataHandle child = document.thing(oldParent, kChildren);
  document.setParent(child, newHolder, kRefs);
  EXPECT_EQ(oldParent.getListSize(kChildren), 0);
  TDataList refs;
  newHolder.getLinkList(kRefs, refs);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs.at(0), child);
  // The link moves to the new holder, but the recorded parent stays the old one. A plain link
  // gives no ownership, so deleting the new holder leaves the child alive.
  EXPECT_EQ(child.getParent(), oldParent);
  newHolder.deleteObject();
  EXPECT_FALSE(child.isEmpty());
}

TEST_F(DataStore, ClearEmptiesTheTablesAndResetsTheRoot) {
  root.setInt(kInt, 4);
  document.thing(root, kRootThings);
  document.clear();
  // The root is reset in place: the handle taken before the clear still works and shows the
  // default of -1.
  EXPECT_EQ(root.getInt(kInt), -1);
  EXPECT_EQ(root.getListSize(kRootThings), 0);
  EXPECT_EQ(document.getObjectCount(kThings), 0);
  EXPECT_FALSE(document.isModified());
}

TEST_F(DataStore, GetObjectsByOrder) {
  for (int order : {5, 1, 3}) document.thing().setOrder(order);
  TDataList list;
  ASSERT_TRUE(document.getObjects(kThings, list, true));
  EXPECT_EQ(orders(list), (std::vector<int>{1, 3, 5}));
  ASSERT_TRUE(document.getObjects(kThings, list, false));
  // The same list is filled twice and holds three entries, not six, so getObjects replaces what
  // was there. Unsorted, the objects come in the sequence of their ids.
  EXPECT_EQ(orders(list), (std::vector<int>{5, 1, 3}));
}
