/*
 * Checks the registry that pairs names with ids: which ids the basic names fill, how a name is
 * looked up, and what happens to an id out of sequence. The tests look at the functions' answers
 * and also at the two global containers, the names and the sorted index, which must stay equal in
 * size. Since that state is global, it is reset before and after each test.
 */
#include "player/files/xml_names.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/log_capture.h"

namespace {

class XMLNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetXMLNamesForTests(); }
  void TearDown() override { resetXMLNamesForTests(); }
};

TEST_F(XMLNamesTest, BasicNamesHoldIdsOneToFortyNine) {
  AddBasicXMLNames();
  // A second call must add nothing, so both sizes below stay at 49.
  AddBasicXMLNames();
  ASSERT_EQ(gXMLNames.size(), 49u);
  ASSERT_EQ(gXMLNameIndex.size(), 49u);
  const struct {
    int id;
    const char* name;
  } cases[] = {{1, "x"},        {6, "right"},        {11, "areaInFront"}, {15, "Link"},     {22, "rect"},
               {23, "motiv"},   {29, "sprite"},      {31, "spriteparts"}, {33, "SaveGame"}, {36, "LinkAny"},
               {37, "DSunused"}, {49, "DSunused"}};
  for (const auto& c : cases) EXPECT_EQ(GetXMLName(c.id), c.name) << c.id;
  for (int id : {0, -1, 50}) EXPECT_EQ(GetXMLName(id), "") << id;
}

TEST_F(XMLNamesTest, LookupByNameIsExactAndSortsAnUnsortedIndex) {
  // The first name added registers the basic names before it.
  EXPECT_TRUE(AddXMLName("Game", 50));
  EXPECT_TRUE(AddXMLName("Action", 51));
  // No explicit sort: the lookup must not answer from the id order.
  EXPECT_EQ(FindXMLName("x"), 1);
  EXPECT_EQ(FindXMLName("Action"), 51);
  EXPECT_EQ(FindXMLName("Game"), 50);
  EXPECT_EQ(FindXMLName("X"), 0);
  EXPECT_EQ(FindXMLName(""), 0);
  EXPECT_EQ(FindXMLName("rectangle"), 0);
  // Several ids carry this name, 37 and 49 among them, so the search may hit a different one after
  // each sort.
  const int unused = FindXMLName("DSunused");
  EXPECT_GE(unused, 37);
  EXPECT_LE(unused, 49);

  // A name added after a sort is found too.
  SortXMLNames();
  EXPECT_TRUE(AddXMLName("Aardvark", 52));
  EXPECT_EQ(FindXMLName("Aardvark"), 52);
  // Bytes compare unsigned: a Latin-1 letter sorts after ASCII.
  EXPECT_TRUE(AddXMLName("\xC4pfel", 53));
  EXPECT_EQ(FindXMLName("\xC4pfel"), 53);
  EXPECT_EQ(gXMLNameIndex.back()->name, "\xC4pfel");
}

TEST_F(XMLNamesTest, AnIdOutOfOrderIsLoggedTwiceThrownAndNotAdded) {
  LogCapture log;
  // The next free id is 50: 51 would leave a gap, 49 and 1 are taken. The basic names are
  // registered even though the call fails.
  for (int wrongId : {51, 49, 1}) {
    log.clear();
    try {
      AddXMLName("Scene", wrongId);
      FAIL() << "no exception for id " << wrongId;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "AddXMLName failed: Scene");
    }
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"AddXMLName failed: Scene\n", "AddXMLName failed: Scene\n"}));
    EXPECT_EQ(gXMLNames.size(), 49u);
    EXPECT_EQ(gXMLNameIndex.size(), 49u);
    EXPECT_EQ(FindXMLName("Scene"), 0);
  }
}

}  // namespace
