/*
 * Tests a list of handles that carries its own cursor, through walks in both directions,
 * searching, sorting, renumbering, erasing and refilling. The cursor is part of the list's state,
 * so the order of calls matters: rewind or skip places it before it is read, and a full walk
 * leaves it at the end. Objects are recognised by the order numbers they were given.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/data/test_store.h"

using namespace test_store;

namespace {

class DataList : public ::testing::Test {
 protected:
  // Creates one object per value and adds it in argument order, so the list starts unsorted when
  // the values are.
  TDataList listOf(std::initializer_list<int> orderValues) {
    TDataList list;
    for (int order : orderValues) {
      const TDataHandle handle = document.thing();
      handle.setOrder(order);
      list.add(handle);
    }
    return list;
  }

  // Takes the list by non-const reference because it moves the cursor and leaves it at the end.
  static std::vector<int> walk(TDataList& list) {
    std::vector<int> seen;
    for (list.rewind(); !list.atEnd(); list.next()) seen.push_back(list.current().getOrder());
    return seen;
  }

  TestDocument document;
};

}  // namespace

TEST_F(DataList, ReversedWalk) {
  TDataList list = listOf({10, 11, 12});
  list.setReverse(true);
  std::vector<int> indexes;
  for (list.rewind(); !list.atEnd(); list.next()) indexes.push_back(list.index());
  EXPECT_EQ(indexes, (std::vector<int>{2, 1, 0}));
  // A reversed walk runs from index 2 down to 0 and ends at -1; another next stays there.
  EXPECT_EQ(list.index(), -1);
  EXPECT_TRUE(list.current().isEmpty());
  list.next();
  EXPECT_TRUE(list.atEnd());
}

TEST_F(DataList, EmptyAndExhaustedListsAnswerTheEmptyHandle) {
  TDataList empty;
  empty.rewind();
  EXPECT_TRUE(empty.atEnd());
  EXPECT_TRUE(empty.current().isEmpty());
  TDataList list = listOf({1});
  list.rewind();
  list.next();
  EXPECT_TRUE(list.atEnd());
  EXPECT_TRUE(list.current().isEmpty());
  // Adding at the end keeps the cursor at the end.
  list.add(document.thing());
  EXPECT_TRUE(list.atEnd());
}

TEST_F(DataList, Renumber) {
  TDataList list = listOf({4, 4, 2, 9});
  list.renumber();
  EXPECT_TRUE(list.atEnd());
  // An order not above its predecessor becomes the predecessor plus one: the second 4 turns into 5
  // and 2 into 6. The 9 is already above 6 and stays.
  EXPECT_EQ(walk(list), (std::vector<int>{4, 5, 6, 9}));
}

TEST_F(DataList, SkipFindAndAt) {
  TDataList list = listOf({1, 2});
  EXPECT_TRUE(list.skip(1));
  EXPECT_EQ(list.current().getOrder(), 2);
  // Two elements leave no room for a skip of 2.
  EXPECT_FALSE(list.skip(2));
  const TDataHandle second = list.at(1);
  EXPECT_TRUE(list.find(second));
  EXPECT_EQ(list.index(), 1);
  EXPECT_FALSE(list.find(document.thing()));
  // Unlike current, which answers the empty handle at the end, at throws for an index outside the
  // list.
  EXPECT_THROW(list.at(2), std::out_of_range);
}

TEST_F(DataList, SortByNameIgnoresCase) {
  TDataList list;
  for (const char* name : {"cherry", "Banana", "apple"}) {
    const TDataHandle handle = document.thing();
    handle.setName(name);
    list.add(handle);
  }
  list.sort(kSortByName);
  std::vector<std::string> names;
  for (const TDataListEntry& entry : list.entries()) names.push_back(entry.name);
  // A plain byte comparison would put Banana first, since capitals come before small letters.
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "cherry"}));
}

TEST_F(DataList, SortByOrderKeepsTheCursorPosition) {
  TDataList list = listOf({3, 1, 2});
  list.skip(1);
  list.sort(kSortByOrder);
  // The cursor keeps its index, not its element: it stood on order 1 before the sort and stands on
  // order 2 after it.
  EXPECT_EQ(list.index(), 1);
  EXPECT_EQ(list.current().getOrder(), 2);
  EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 3}));
  list.sort(kSortByLinkOrder);
  EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 3}));
}

TEST_F(DataList, EraseCurrentRewinds) {
  TDataList list = listOf({1, 2, 3});
  list.skip(1);
  list.eraseCurrent();
  // Erasing the middle element sends the cursor back to the start, so a loop that erases while
  // walking begins again.
  EXPECT_EQ(list.index(), 0);
  EXPECT_EQ(list.current().getOrder(), 1);
  EXPECT_EQ(walk(list), (std::vector<int>{1, 3}));
  list.eraseCurrent();  // at the end: nothing
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(DataList, AssignTakesHandlesDirectionAndPosition) {
  TDataList source = listOf({1, 2, 3});
  source.skip(2);
  TDataList copy;
  copy.assign(source);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy.index(), 2);
  EXPECT_EQ(copy.current().getOrder(), 3);
  source.setReverse(true);
  copy.assign(source);
  EXPECT_TRUE(copy.isReverse());
}

TEST_F(DataList, LinkListKeepsTheCursorIndexWhenRefilled) {
  const TDataHandle holder = document.thing();
  for (int i = 0; i < 3; ++i) holder.setLink(kRefs, document.thing());
  // Three entries make index 2 a valid position before the refill. The links then replace these
  // entries, so the size is 3 and not 6.
  TDataList list = listOf({0, 0, 0});
  list.skip(2);
  holder.getLinks(kRefs, kSortByOrder, list);
  EXPECT_EQ(list.index(), 2);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(DataList, HandlesInAListEmptyWhenTheirObjectsGo) {
  TDataList list = listOf({1, 2, 3});
  list.at(1).deleteObject();
  // The entry stays at its index with the name it was added under; just the handle becomes empty.
  EXPECT_TRUE(list.at(1).isEmpty());
  EXPECT_EQ(list.entries()[1].name, "Unbenannt");
}
