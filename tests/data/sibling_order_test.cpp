/*
 * Checks in memory, without files, how a document reorders siblings, keeps save objects and judges
 * whether an object can be deleted. The SiblingOrder tests give children of one parent chosen
 * order values, move one and compare the values in creation sequence, so a swap shows as two
 * numbers changing places. The save-object test creates, finds and clears rows and watches the
 * back-references. DeleteCheck builds a chain of owned objects and reads what checkDelete reports
 * about owned objects, referrers and vetoes.
 */
#include <gtest/gtest.h>

#include "tests/data/test_store.h"

using namespace test_store;

namespace {

class SiblingOrder : public ::testing::Test {
 protected:
  // Children of one parent with the given orders, in id order.
  std::vector<TDataHandle> children(std::initializer_list<int> orderValues) {
    std::vector<TDataHandle> result;
    for (int order : orderValues) {
      result.push_back(document.thing(parent, kChildren));
      result.back().setOrder(order);
    }
    return result;
  }
  static std::vector<int> orders(const std::vector<TDataHandle>& handles) {
    std::vector<int> result;
    for (const TDataHandle& handle : handles) result.push_back(handle.getOrder());
    return result;
  }

  // True makes kSide the split field. document has to be declared before parent, whose initialiser
  // uses it.
  TestDocument document{true};
  TDataHandle parent = document.thing(document.getRoot(), kRootThings);
};

}  // namespace

TEST_F(SiblingOrder, MovesSwapWithTheNeighbour) {
  std::vector<TDataHandle> kids = children({0, 1, 2});
  const TDataHandle stranger = document.thing();  // another parent: not a sibling
  stranger.setOrder(1);
  // Order 2 trades places with order 1. Afterwards kids[0] at 0 has nobody above it, and its move
  // down swaps with kids[2], which now holds 1.
  EXPECT_TRUE(kids[2].moveUp());
  EXPECT_EQ(orders(kids), (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(kids[0].moveUp());
  EXPECT_TRUE(kids[0].moveDown());
  EXPECT_EQ(orders(kids), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(stranger.getOrder(), 1);
}

TEST_F(SiblingOrder, NeverMovesIntoTheCeiling) {
  std::vector<TDataHandle> kids = children({5, 32000, 31999});
  // The nearest order above 5 is 31999, although 32000 comes first in id order. After that swap
  // the next neighbour sits at 32000, so the second move is refused and changes nothing.
  EXPECT_TRUE(kids[0].moveDown());
  EXPECT_EQ(orders(kids), (std::vector<int>{31999, 32000, 5}));
  EXPECT_FALSE(kids[0].moveDown());
  EXPECT_EQ(orders(kids), (std::vector<int>{31999, 32000, 5}));
}

TEST_F(SiblingOrder, SharedOrderMovesTheLastInIdOrder) {
  std::vector<TDataHandle> kids = children({4, 4, 2});
  // kids[0] and kids[1] share order 4. The call on kids[0] succeeds, but kids[1], the later id, is
  // the one that swaps with order 2.
  EXPECT_TRUE(kids[0].moveUp());
  EXPECT_EQ(orders(kids), (std::vector<int>{4, 2, 4}));
}

TEST_F(SiblingOrder, SplitFieldDividesSiblings) {
  std::vector<TDataHandle> kids = children({0, 1, 2});
  // kids[1] is now on the other side, so kids[2] passes over its order 1 and swaps with kids[0].
  // kids[1] has no sibling on its own side and cannot move.
  kids[1].setBool(kSide, true);
  EXPECT_TRUE(kids[2].moveUp());
  EXPECT_EQ(orders(kids), (std::vector<int>{2, 1, 0}));
  EXPECT_FALSE(kids[1].moveUp());
}

TEST_F(SiblingOrder, MoveDownNeedsAParentAndMoveUpAValidObject) {
  LogCapture log;
  const TDataHandle orphan = document.thing();
  orphan.setOrder(3);
  EXPECT_FALSE(orphan.moveDown());
  EXPECT_TRUE(log.contains("TDataStore::testObject: the parent of the object is invalid"));
  // Creating and ordering the orphan may have marked the document already. The flag is cleared so
  // that the last check speaks for moveUp alone, which sets it even when it refuses.
  document.clearModified();
  EXPECT_FALSE(document.moveUp(TDataHandle()));
  EXPECT_TRUE(log.contains("TDataStore::testObject: the object is invalid"));
  EXPECT_TRUE(document.isModified());
}

TEST(SaveObjects, CreateFindAndClear) {
  TestDocument document;
  const TDataHandle thing = document.thing();
  const TDataHandle other = document.thing();
  EXPECT_TRUE(thing.findSaveObject(kSaves).isEmpty());
  const TDataHandle saved = thing.createSaveObject(kSaves);
  ASSERT_FALSE(saved.isEmpty());
  // A save object has no owner. It reaches its thing through a plain link, which is the single
  // back-reference counted below.
  EXPECT_TRUE(saved.getParent().isEmpty());
  EXPECT_EQ(saved.getLink(kSavedObjectField), thing);
  EXPECT_EQ(thing.findSaveObject(kSaves), saved);
  EXPECT_TRUE(other.findSaveObject(kSaves).isEmpty());
  ASSERT_EQ(thing.getEntry()->group().isLinkedBy().size(), 1u);

  ASSERT_TRUE(thing.setLink(kSaveRefs, other));
  ASSERT_TRUE(thing.setLink(kRefs, other));
  // Deletes the save rows, sets that table's next id back to 0 and empties kSaveRefs, while the
  // things and kRefs stay.
  document.clearSavegameData();
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_EQ(document.getObjectCount(kSaves), 0);
  EXPECT_EQ(document.store().findTable(kSaves)->getNextId(), 0);
  EXPECT_EQ(document.getObjectCount(kThings), 2);
  EXPECT_EQ(thing.getListSize(kSaveRefs), 0);
  EXPECT_EQ(thing.getListSize(kRefs), 1);
  // The save link's record went with its list entry; the plain list's stays.
  EXPECT_EQ(other.getEntry()->group().isLinkedBy().size(), 1u);
  LogCapture log;
  // No table has id 7, so the answer is an empty handle and a log line.
  EXPECT_TRUE(document.findSaveObject(7, thing).isEmpty());
  EXPECT_TRUE(log.contains("TDataStore::getTable: table is not existing"));
}

namespace {

// Refuses every deletion and gives the reason through key, which checkDelete hands on as its
// message.
bool vetoEverything(TDataHandle*, std::string* key) {
  *key = "still needed";
  return true;
}

}  // namespace

class DeleteCheck : public ::testing::Test {
 protected:
  // root > top > a > b > c, and top also owns a second child.
  void SetUp() override {
    top = document.thing(document.getRoot(), kRootThings);
    a = document.thing(top, kChildren);
    b = document.thing(a, kChild);
    c = document.thing(b, kChildren);
    // This child hangs on the single link field and a on the list, so both kinds of owning field
    // are walked.
    document.thing(top, kChild);
  }
  size_t ownedAt(int depth) {
    TDataList owned, referrers;
    // Starts as true, so the check below proves that checkDelete resets it.
    bool vetoed = true;
    top.checkDelete(owned, referrers, depth, vetoed);
    EXPECT_FALSE(vetoed);
    return owned.size();
  }

  TestDocument document;
  TDataHandle top, a, b, c;
};

TEST_F(DeleteCheck, DepthDecidesHowFarDownOwnedObjectsAreListed) {
  // From -9 to 1 only the direct children count: a and its sibling. Depth 2 adds b and depth 3
  // adds c, while -10 lists the whole tree at once.
  for (int depth : {-9, -1, 0, 1}) EXPECT_EQ(ownedAt(depth), 2u) << depth;
  EXPECT_EQ(ownedAt(2), 3u);
  EXPECT_EQ(ownedAt(3), 4u);
  EXPECT_EQ(ownedAt(-10), 4u);
}

TEST_F(DeleteCheck, ReferrersAndVeto) {
  const TDataHandle referrer = document.thing();
  referrer.setLink(kPartner, c);
  TDataList owned, referrers;
  bool vetoed = true;
  // The plain link from referrer blocks the deletion. The owner b also links to c but is not
  // listed as a referrer.
  EXPECT_TRUE(c.checkDelete(owned, referrers, 1, vetoed) == false);
  ASSERT_EQ(referrers.size(), 1u);
  EXPECT_EQ(referrers.at(0), referrer);
  EXPECT_FALSE(vetoed);
  referrer.removeLink(kPartner);
  EXPECT_TRUE(c.checkDelete(owned, referrers, 1, vetoed));

  TTableDefinition definition = thingDefinition();
  definition.setDeleteCheck(vetoEverything);
  TDataDocument vetoing(rootDefinition(), 57);
  vetoing.addTable(kThingsElement, kThings, definition);
  const TDataHandle child = vetoing.createObject(kThings, vetoing.getRoot(), kRootThings);
  std::string message;
  // A veto leaves the return value true and shows only in vetoed and message, so a caller has to
  // look at both.
  EXPECT_TRUE(vetoing.checkDelete(child, owned, referrers, 1, vetoed, message));
  EXPECT_TRUE(vetoed);
  EXPECT_EQ(message, "still needed");
}

TEST_F(DeleteCheck, ObjectWithoutParentIsRefused) {
  LogCapture log;
  TDataList owned, referrers;
  bool vetoed = true;
  // An object without a parent fails the test before any veto, so vetoed is reset to false here
  // too.
  EXPECT_FALSE(document.thing().checkDelete(owned, referrers, 1, vetoed));
  EXPECT_FALSE(vetoed);
  EXPECT_TRUE(log.contains("TDataStore::testObject: the parent of the object is invalid"));
}
