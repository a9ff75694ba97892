/*
 * Tests what becomes of children, links and back links when objects are copied or moved, within
 * one document and between two. Owned children are duplicated along with their parent, while a
 * plain link keeps its target unless that target is a source of the same copy. Each test builds
 * its own documents; the fixture registers the names beforehand and resets them afterwards.
 */
#include <gtest/gtest.h>

#include "player/files/xml_names.h"
#include "tests/data/test_store.h"

using namespace test_store;

namespace {

class DataCopy : public ::testing::Test {
 protected:
  void SetUp() override { registerTestNames(); }
  void TearDown() override { resetXMLNamesForTests(); }

  static std::vector<TDataHandle> linkList(const TDataHandle& holder, int field) {
    TDataList list;
    holder.getLinkList(field, list);
    std::vector<TDataHandle> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i));
    return out;
  }

  // Looks at the back links kept with the target, the other half of a link. The target must be a
  // live object, since its entry is dereferenced.
  static bool isLinkedBy(const TDataHandle& target, const TDataHandle& referrer) {
    for (const t_link& record : target.getEntry()->group().isLinkedBy()) {
      if (record.getTarget() == referrer) return true;
    }
    return false;
  }
};

TEST_F(DataCopy, CopyTakesOwnedChildrenInTheirOrderAndLeavesTheSource) {
  TestDocument document;
  const TDataHandle action = document.thing();
  const TDataHandle first = document.thing(action, kChildren);
  const TDataHandle second = document.thing(action, kChildren);
  // The orders run against the order of creation, so finding 2 before 1 in the copy shows that the
  // children follow their order number.
  first.setOrder(5);
  second.setOrder(2);
  first.setInt(kInt, 1);
  second.setInt(kInt, 2);
  const TDataHandle copy = document.copyObject(action, true);
  const std::vector<TDataHandle> parts = linkList(copy, kChildren);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].getInt(kInt), 2);
  EXPECT_EQ(parts[1].getInt(kInt), 1);
  EXPECT_FALSE(parts[0] == second);
  EXPECT_TRUE(parts[0].getParent() == copy);
  EXPECT_EQ(linkList(action, kChildren).size(), 2u);
  // Three objects before the copy and a duplicate of each make six.
  EXPECT_EQ(document.getObjectCount(kThings), 6);
}

TEST_F(DataCopy, OwnedSingleLinkIsCopiedNotShared) {
  TestDocument document;
  const TDataHandle holder = document.thing();
  const TDataHandle child = document.thing(holder, kChild);
  child.setInt(kInt, 7);
  const TDataHandle copy = document.copyObject(holder, true);
  const TDataHandle copiedChild = copy.getLink(kChild);
  ASSERT_FALSE(copiedChild.isEmpty());
  EXPECT_FALSE(copiedChild == child);
  EXPECT_EQ(copiedChild.getInt(kInt), 7);
  // The source still points at its own child, so the two holders share nothing through this field.
  EXPECT_TRUE(holder.getLink(kChild) == child);
}

TEST_F(DataCopy, LinksBetweenCopiedSourcesPointAtTheCopies) {
  // With b among the sources, the copied link leads to the copy of b. Without it the link stays on
  // the original b, even though b is copied too.
  for (const bool addB : {true, false}) {
    SCOPED_TRACE(addB);
    TestDocument document;
    const TDataHandle a = document.thing();
    const TDataHandle b = document.thing();
    a.setLink(kPartner, b);
    document.beginCopy(false);
    document.addCopySource(a);
    if (addB) document.addCopySource(b);
    // No copy of b exists yet when a is copied, so the links are checked after endCopy.
    const TDataHandle copyA = document.store().copyObject(a);
    const TDataHandle copyB = document.store().copyObject(b);
    document.endCopy();
    EXPECT_TRUE(copyA.getLink(kPartner) == (addB ? copyB : b));
    EXPECT_TRUE(isLinkedBy(addB ? copyB : b, copyA));
  }
}

TEST_F(DataCopy, MoveRepointsSingleLinksAndDeletesTheSource) {
  for (const bool bracketed : {false, true}) {
    SCOPED_TRACE(bracketed);
    TestDocument document;
    const TDataHandle moved = document.thing();
    const TDataHandle pointer = document.thing();
    const TDataHandle lister = document.thing();
    // The same object is referred to once by a single link and once from a list, because a move
    // treats the two differently.
    pointer.setLink(kPartner, moved);
    document.setLink(lister, kRefs, moved);
    const TDataHandle newParent = document.thing();
    const TDataHandle copy = document.moveObject(moved, newParent, kChildren, bracketed);
    // The handle is const and still becomes empty: deleting the object clears the handles that
    // point at it.
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_TRUE(pointer.getLink(kPartner) == copy);
    EXPECT_TRUE(copy.getParent() == newParent);
    TDataList refs;
    lister.getLinkList(kRefs, refs);
    // The list keeps its entry, but the handle in it is empty; unlike the single link, it does not
    // follow the object to its copy.
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_TRUE(refs.at(0).isEmpty());
  }
}

TEST_F(DataCopy, PlainLinkIntoAnotherStoreSurvivesOnlyWhereItCanPoint) {
  // The holder is copied first and takes id 0 in each store; the target
  // has id 2.
  TestDocument source;
  const TDataHandle holder = source.thing();
  // Takes id 1, so that the target gets id 2.
  source.thing();
  const TDataHandle target = source.thing();
  holder.setLink(kPartner, target);

  TestDocument withTarget;
  // Ids 0 to 2 are taken here, so the link finds an object with id 2, although it is unrelated to
  // the source's target.
  for (int i = 0; i < 3; ++i) withTarget.thing();
  TDataList things;
  withTarget.getObjects(kThings, things, false);
  const TDataHandle sameId = things.at(2);
  EXPECT_TRUE(withTarget.copyObject(holder, true).getLink(kPartner) == sameId);

  TestDocument empty;
  EXPECT_TRUE(empty.copyObject(holder, true).getLink(kPartner).isEmpty());

  TestDocument clipboard;
  // The root's name sets this store apart from the empty one above, so it is set before copying.
  // The link then keeps its key, id 2 in kThings, although no such object exists here.
  clipboard.store().rootEntry().group().setName("CLIPBOARD#");
  const TDataHandle kept = clipboard.copyObject(holder, true);
  const TData& value = kept.getData(kPartner);
  ASSERT_NE(value.peek<t_link>(), nullptr);
  EXPECT_EQ(value.peek<t_link>()->getStoredKey().objectId, 2);
  EXPECT_EQ(value.peek<t_link>()->getStoredKey().tableId, kThings);
}

TEST_F(DataCopy, CopyGroupFillsAnExistingObject) {
  TestDocument document;
  const TDataHandle source = document.thing();
  document.setName(source, "Lamp");
  source.setInt(kInt, 42);
  source.setPoint(kPoint, TPoint{3, 4});
  const TDataHandle target = document.thing();
  // Counted once both objects exist, so an unchanged count shows that the target was filled in
  // place.
  const int before = document.getObjectCount(kThings);
  document.copyGroupFrom(target, source);
  EXPECT_EQ(target.getName(), "Lamp");
  EXPECT_EQ(target.getInt(kInt), 42);
  EXPECT_EQ(target.getPoint(kPoint), (TPoint{3, 4}));
  EXPECT_EQ(document.getObjectCount(kThings), before);
}

}  // namespace
