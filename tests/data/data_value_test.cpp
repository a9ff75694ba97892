/*
 * Checks the typed value TData, the field and table definitions it is made from, and the group
 * that holds the values of one object. A definition fixes the kind of a value, its default and the
 * versions in which it is stored; the value keeps that kind, and an assignment from another kind
 * is ignored. Lists of links may be moved but not copied, and a refused copy is logged and leaves
 * no value. The last tests look at the shared block of a group: how it is laid out, how defaults
 * enter it, and whether values moved or copied out outlive it.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "tests/data/test_store.h"

using namespace test_store;

namespace {

// Must match the logged text byte for byte. The hex escape ends before the t, which is no hex
// digit.
constexpr const char* kLinksRefused = "Don\xB4t use operator= with t_links!";

}  // namespace

TEST(DataValue, DefinitionGivesTheKindsOwnDefault) {
  EXPECT_FALSE(TData(TFieldDefinition(1, kDataBool, 1, -1)).c_type<bool>());
  // Without a default in the definition, numbers and the parts of points and rectangles start at
  // -1, not 0. Texts, paths and lists start empty.
  EXPECT_EQ(TData(TFieldDefinition(1, kDataInt, 1, -1)).c_type<int>(), -1);
  EXPECT_EQ(TData(TFieldDefinition(1, kDataFloat, 1, -1)).c_type<float>(), -1.0f);
  EXPECT_EQ(TData(TFieldDefinition(1, kDataString, 1, -1)).c_type<std::string>(), "");
  EXPECT_TRUE(TData(TFieldDefinition(1, kDataPath, 1, -1)).c_type<TFilePath>().isEmpty());
  EXPECT_EQ(TData(TFieldDefinition(1, kDataPoint, 1, -1)).c_type<TPoint>(), TPoint(-1, -1));
  EXPECT_EQ(TData(TFieldDefinition(1, kDataRect, 1, -1)).c_type<TRect>(), TRect(-1, -1, -1, -1));
  EXPECT_EQ(TData(TFieldDefinition(1, kDataMotiv, 1, -1)).c_type<TMotiv>(), TMotiv());
  EXPECT_TRUE(TData(TFieldDefinition(1, kDataFloatList, 1, -1)).c_type<std::vector<float>>().empty());
  EXPECT_TRUE(TData(TFieldDefinition(1, kDataLinks, 1, -1)).c_type<t_links>().empty());
  EXPECT_FALSE(TData(TFieldDefinition(1, kDataNone, 1, -1)).hasValue());
  // A number outside the known kinds is treated like kDataNone: the value exists but holds
  // nothing.
  EXPECT_FALSE(TData(TFieldDefinition(1, static_cast<TDataKind>(42), 1, -1)).hasValue());
  EXPECT_EQ(TData::missing().getKind(), kDataMissing);
  EXPECT_FALSE(TData::missing().hasValue());
}

// A value made from a definition that goes away keeps all of it, its
// default too; equal definitions share one kept copy, others do not.
TEST(DataValue, AValueOutlivesTheDefinitionItWasMadeFrom) {
  std::vector<TData> values;
  {
    const TFieldDefinition counted(7, kDataInt, kPersistBoth, 2, 9, 3, 8);
    const TFieldDefinition withDefault(8, kDataString, TData(std::string("Anna")), 1, -1);
    values.emplace_back(counted);
    values.emplace_back(withDefault);
    // Equal to the first definition in every part, while the next one differs only in the upper
    // game version, 10 instead of 9.
    values.emplace_back(TFieldDefinition(7, kDataInt, kPersistBoth, 2, 9, 3, 8));
    values.emplace_back(TFieldDefinition(7, kDataInt, kPersistBoth, 2, 10, 3, 8));
  }
  const TFieldDefinition& counted = values[0].getDefinition();
  EXPECT_EQ(counted.getFieldId(), 7);
  EXPECT_EQ(counted.getMode(), kPersistBoth);
  EXPECT_EQ(counted.getGameTo(), 9);
  EXPECT_EQ(counted.getSaveFrom(), 3);
  // The save range runs from 3 up to but not including 8, so version 5 is stored and version 8 is
  // not.
  EXPECT_TRUE(values[0].isStored(true, 5));
  EXPECT_FALSE(values[0].isStored(true, 8));
  ASSERT_TRUE(values[1].getDefinition().hasDefault());
  EXPECT_EQ(values[1].getDefinition().getDefault().c_type<std::string>(), "Anna");
  // The addresses are compared, not the contents: equal definitions must lead to the very same
  // kept copy.
  EXPECT_EQ(&values[2].getDefinition(), &counted);
  EXPECT_NE(&values[3].getDefinition(), &counted);
  EXPECT_EQ(values[3].getDefinition().getGameTo(), 10);
}

TEST(DataValue, PlainValuesCarryThePlainDefinition) {
  const TData value(std::string("text"));
  EXPECT_EQ(value.getKind(), kDataString);
  EXPECT_EQ(value.getFieldId(), -1);
  EXPECT_EQ(value.getDefinition().getLinkTable(), kNoLinkTable);
  EXPECT_FALSE(value.getDefinition().hasDefault());
  // The game range 1 to -1 is open at its end, so a plain value is stored in game files of version
  // 1 and later.
  EXPECT_EQ(value.getDefinition().getGameFrom(), 1);
  EXPECT_EQ(value.getDefinition().getGameTo(), -1);
  EXPECT_EQ(value.getDefinition().getSaveFrom(), -1);
  EXPECT_EQ(value.getDefinition().getMode(), kPersistGame);
  // A string literal must not end up as a bool, which C++ would prefer over a conversion to
  // std::string if the literal had no constructor of its own.
  EXPECT_EQ(TData("chars").getKind(), kDataString);
}

TEST(DataValue, EqualityNeedsTheSameKindAndValue) {
  // The kind is compared before the value, so 3.0f and 3 differ although the numbers are equal.
  EXPECT_FALSE(TData(3.0f) == TData(3));
  EXPECT_TRUE(TData(3) == TData(3));
  EXPECT_FALSE(TData("Abc") == TData("abc"));
  EXPECT_TRUE(TData(std::vector<TPoint>{{1, 2}}) == TData(std::vector<TPoint>{{1, 2}}));
  EXPECT_FALSE(TData(std::vector<TPoint>{{1, 2}}) == TData(std::vector<TPoint>{{1, 2}, {3, 4}}));
  // Paths are compared without regard to upper and lower case, unlike the texts above.
  EXPECT_TRUE(TData(TFilePath("/games/Pics/A.png")) == TData(TFilePath("/games/pics/a.PNG")));
  const TData none(TFieldDefinition(1, kDataNone, 1, -1));
  // Two values that hold nothing are not equal, not even a value and itself. Code that compares
  // values has to ask hasValue first.
  EXPECT_FALSE(none == none);
  EXPECT_FALSE(TData::missing() == TData::missing());
}

TEST(DataValue, AssignmentOnlyBetweenEqualKinds) {
  TData value(3.0f);
  // The kinds differ, so nothing happens: the value stays 3.0f and is not converted.
  value = TData(3);
  EXPECT_EQ(value.c_type<float>(), 3.0f);
  value = TData(4.5f);
  EXPECT_EQ(value.c_type<float>(), 4.5f);
  TData list(std::vector<int>{1, 2});
  list = TData(std::vector<int>{7});
  EXPECT_EQ(list.c_type<std::vector<int>>(), std::vector<int>{7});
  // Through a reference, as a self-assignment comes in practice.
  const TData& same = list;
  // The list must still hold its 7 afterwards. An assignment that emptied its target before
  // reading the source would lose it.
  list = same;
  EXPECT_EQ(list.c_type<std::vector<int>>(), std::vector<int>{7});
}

TEST(DataValue, ResetGivesTheKindsDefaultNotTheFieldsDefault) {
  // The field's own default is 5, but reset goes to the default of the kind, -1. Whoever wants the
  // 5 back has to take it from the definition.
  TData number(TFieldDefinition(1, kDataInt, TData(5), 1, -1));
  number = TData(9);
  number.reset();
  EXPECT_EQ(number.c_type<int>(), -1);
  TData text("x");
  text.reset();
  EXPECT_EQ(text.c_type<std::string>(), "");
  TData point(TPoint(3, 4));
  point.reset();
  EXPECT_EQ(point.c_type<TPoint>(), TPoint(-1, -1));
  TData sprite{TNamedSprite("a.png")};
  sprite.reset();
  EXPECT_EQ(sprite.c_type<TNamedSprite>(), TNamedSprite());
}

TEST(DataValue, LinkListsAreNeverCopied) {
  LogCapture log;
  const TData links(TFieldDefinition(kRefs, kDataLinks, 1, -1));
  // The copy is made but holds no list, and the log tells of the refusal. Its user must therefore
  // check hasValue and cannot rely on an exception.
  TData copy(links);
  EXPECT_TRUE(log.contains(kLinksRefused));
  EXPECT_FALSE(copy.hasValue());
  log.clear();
  // Asking for the list does not create one: the access is logged and the value stays empty.
  copy.v_type<t_links>();
  EXPECT_TRUE(log.contains("Problem in TData::v_type"));
  EXPECT_FALSE(copy.hasValue());
  log.clear();
  copy.c_type<t_links>();
  EXPECT_TRUE(log.contains("Problem in TData::c_type"));

  TData other(TFieldDefinition(kRefs, kDataLinks, 1, -1));
  log.clear();
  // A refused assignment also costs the target its own list, so it does not keep what it held
  // before.
  other = links;
  EXPECT_TRUE(log.contains(kLinksRefused));
  EXPECT_FALSE(other.hasValue());
}

TEST(DataValue, AccessOfAnotherTypeIsLoggedNotReinterpreted) {
  LogCapture log;
  TData number(7);
  // The wrong type gives an empty string to work with, and the integer 7 stays untouched. With
  // peek the caller gets null instead and can test for it.
  EXPECT_EQ(number.v_type<std::string>(), "");
  EXPECT_TRUE(log.contains("Problem in TData::v_type"));
  EXPECT_EQ(number.c_type<int>(), 7);
  EXPECT_EQ(number.peek<float>(), nullptr);
}

TEST(DataValue, MovesAreNoexceptAndTakeTheValue) {
  // std::vector moves its elements while growing only if their move constructor cannot throw;
  // otherwise it copies those that can be copied. For link lists a copy would lose the content.
  static_assert(std::is_nothrow_move_constructible_v<TData>);
  static_assert(std::is_nothrow_move_assignable_v<TData>);
  static_assert(std::is_nothrow_move_constructible_v<TDataHandle>);
  static_assert(std::is_nothrow_move_constructible_v<t_links>);
  LogCapture log;
  std::vector<TData> values;
  // Forty elements without a reserve make the vector grow several times. One copy among those
  // moves would write the refusal to the log.
  for (int i = 0; i < 40; ++i) values.emplace_back(TFieldDefinition(kRefs, kDataLinks, 1, -1));
  EXPECT_FALSE(log.contains(kLinksRefused));
  for (const TData& value : values) EXPECT_TRUE(value.hasValue());
  TData moved(std::move(values[0]));
  EXPECT_TRUE(moved.hasValue());
  EXPECT_FALSE(values[0].hasValue());
  // A value that was moved from keeps its kind, so it can take a list again.
  values[0] = std::move(moved);
  EXPECT_TRUE(values[0].hasValue());
  EXPECT_FALSE(log.contains(kLinksRefused));
  // A move between kinds is ignored like a copy.
  TData number(3);
  // Moving does not get round the rule on kinds: the integer stays 3.
  number = TData(2.0f);
  EXPECT_EQ(number.c_type<int>(), 3);
}

TEST(DataValue, DestroyingAnOwningLinkDeletesTheTargetResetDoesNot) {
  TestDocument document;
  const TDataHandle holder = document.thing();
  const TDataHandle target = document.thing();
  const TDataHandle grandChild = document.thing(target, kChildren);
  {
    TData link(TFieldDefinition(kChild, kDataLink, 1, -1));
    link.v_type<t_link>() = t_link(target, kChild, true);
    // Resetting drops the link without deleting its target. When the value is destroyed at the end
    // of the block, no owning link is left to act on.
    link.reset();
  }
  EXPECT_FALSE(target.isEmpty());
  {
    TData link(TFieldDefinition(kChild, kDataLink, 1, -1));
    // Here the owning link is still in place at the end of the block, so destroying the value
    // deletes the target, which takes its own child along. Only the holder remains.
    link.v_type<t_link>() = t_link(target, kChild, true);
  }
  EXPECT_TRUE(target.isEmpty());
  EXPECT_TRUE(grandChild.isEmpty());
  EXPECT_FALSE(holder.isEmpty());
  EXPECT_EQ(document.getObjectCount(kThings), 1);
}

TEST(FieldDefinition, ConstructorsFillTheRightMembers) {
  const TFieldDefinition plain(7, kDataInt, 3, 20);
  EXPECT_EQ(plain.getLinkTable(), kNoLinkTable);
  EXPECT_EQ(plain.getMode(), kPersistGame);
  EXPECT_EQ(plain.getSaveFrom(), -1);
  EXPECT_EQ(plain.getGameFrom(), 3);
  EXPECT_EQ(plain.getGameTo(), 20);
  // With five arguments the third one is the link table, so the version range moves one place to
  // the right. The kinds of constructor differ only in such positions, which makes them easy to
  // mix up.
  const TFieldDefinition linked(7, kDataLink, 4, 1, -1);
  EXPECT_EQ(linked.getLinkTable(), 4);
  const TFieldDefinition saved(7, kDataInt, kPersistBoth, 1, -1, 5, 30);
  EXPECT_EQ(saved.getMode(), kPersistBoth);
  EXPECT_EQ(saved.getSaveFrom(), 5);
  EXPECT_EQ(saved.getSaveTo(), 30);
  const TFieldDefinition defaulted(7, kDataInt, TData(5), kPersistBoth, 1, -1, 1, -1);
  ASSERT_TRUE(defaulted.hasDefault());
  // The copy must carry the default with it, not only the plain numbers.
  const TFieldDefinition copy = defaulted;
  EXPECT_EQ(copy.getDefault().c_type<int>(), 5);
}

TEST(FieldDefinition, StorageRules) {
  struct Case {
    TFieldDefinition field;
    bool savegame;
    int version;
    bool stored;
  };
  // Each row gives a field, whether a savegame is meant, the version and the expected answer. The
  // lower end of a range counts and the upper end does not: with 1 to 23, version 22 is stored and
  // 23 is not. A field of mode kPersistBoth is stored in savegames but not in game files.
  const Case cases[] = {
      {TFieldDefinition(1, kDataInt, 1, -1), false, 1, true},
      {TFieldDefinition(1, kDataInt, 1, -1), false, 57, true},
      {TFieldDefinition(1, kDataInt, 1, -1), true, 57, false},
      {TFieldDefinition(1, kDataInt, 1, -1), false, 0, false},
      {TFieldDefinition(1, kDataInt, 1, 23), false, 22, true},
      {TFieldDefinition(1, kDataInt, 1, 23), false, 23, false},
      {TFieldDefinition(1, kDataInt, 1, 23), false, 57, false},
      {TFieldDefinition(1, kDataInt, TData(3), kPersistBoth, 1, -1, 1, -1), false, 57, false},
      {TFieldDefinition(1, kDataInt, TData(3), kPersistBoth, 1, -1, 1, -1), true, 57, true},
      {TFieldDefinition(1, kDataInt, kPersistSave, 1, -1, 10, -1), true, 9, false},
      {TFieldDefinition(1, kDataInt, kPersistSave, 1, -1, 10, -1), true, 10, true},
      {TFieldDefinition(1, kDataInt, kPersistSave, 1, -1, 10, -1), false, 10, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.isStored(c.savegame, c.version), c.stored) << "row " << row;
    // A value must answer as its definition does, so each row is asked twice.
    EXPECT_EQ(TData(c.field).isStored(c.savegame, c.version), c.stored) << "row " << row;
    ++row;
  }
  const TTableDefinition saveOnly(1, 24, kPersistSave, 1, -1, 1, -1);
  EXPECT_FALSE(saveOnly.isStored(false, 57));
  EXPECT_TRUE(saveOnly.isStored(true, 57));
  // A table without a mode is stored in both kinds of file, whereas a field without one goes to
  // game files only.
  const TTableDefinition both(1, 0, 1, -1);
  EXPECT_TRUE(both.isStored(false, 57));
  EXPECT_TRUE(both.isStored(true, 57));  // a "to" of -1 leaves the range open
}

TEST(TableDefinition, FindsTheFirstFieldOfAnIdAndRunsCallbacks) {
  TTableDefinition definition(1, 0, 1, -1);
  definition.addField(TFieldDefinition(30, kDataInt, 1, -1));
  definition.addField(TFieldDefinition(10, kDataBool, 1, -1));
  definition.addField(TFieldDefinition(30, kDataString, 1, -1));
  // The result is a position in the sequence of adding, not an id. Id 30 was added twice and the
  // first one, at 0, wins; an unknown id gives -1.
  EXPECT_EQ(definition.findField(30), 0);
  EXPECT_EQ(definition.findField(10), 1);
  EXPECT_EQ(definition.findField(20), -1);
  // Without a callback the check answers false, that is, nothing objects to the deletion.
  EXPECT_FALSE(definition.runDeleteCheck(nullptr, nullptr));
  // The callback returns its answer and also fills the text through the pointer. Both must reach
  // the caller unchanged.
  definition.setDeleteCheck([](TDataHandle*, std::string* key) {
    *key = "in use";
    return true;
  });
  std::string key;
  EXPECT_TRUE(definition.runDeleteCheck(nullptr, &key));
  EXPECT_EQ(key, "in use");
}

// The values of an object share one block; no two may overlap and each
// must be aligned for its type, whatever order the kinds come in.
TEST(TableDefinition, LaysOutOneBlockForTheValuesNotHeldInPlace) {
  TTableDefinition definition = thingDefinition();
  // A one-byte-aligned field between wider ones would have shown a
  // missing alignment step; there is none, so add odd sizes around them.
  definition.addField(TFieldDefinition(401, kDataBool, 1, -1));
  definition.addField(TFieldDefinition(402, kDataRect, 1, -1));
  definition.addField(TFieldDefinition(403, kDataNone, 1, -1));
  definition.addField(TFieldDefinition(404, kDataPoint, 1, -1));
  definition.addField(TFieldDefinition(405, kDataString, 1, -1));
  const std::vector<TFieldDefinition>& fields = definition.getFields();
  std::vector<std::pair<size_t, size_t>> taken;  // [begin, end)
  for (size_t position = 0; position < fields.size(); ++position) {
    const TDataKind kind = fields[position].getKind();
    // The offset is asked by position in the list of fields and not by field id.
    const int offset = definition.getBlockOffset(position);
    const size_t size = TData::blockSize(kind);
    SCOPED_TRACE("field " + std::to_string(fields[position].getFieldId()));
    // These kinds need no room in the shared block, so their size is 0 and their offset is -1.
    if (kind == kDataBool || kind == kDataInt || kind == kDataFloat || kind == kDataNone) {
      EXPECT_EQ(size, 0u);
      EXPECT_EQ(offset, -1);
      continue;
    }
    // Checked before the cast below, where a negative offset would turn into a huge unsigned
    // number.
    ASSERT_GE(offset, 0);
    ASSERT_GT(size, 0u);
    const auto begin = static_cast<size_t>(offset);
    EXPECT_EQ(begin % TData::blockAlignment(kind), 0u);
    EXPECT_LE(begin + size, definition.getBlockSize());
    // The ranges do not include their end, so one may begin exactly where another stops: 0 to 8
    // and 8 to 16 are fine, 0 to 8 and 4 to 12 are not.
    for (const auto& [otherBegin, otherEnd] : taken) EXPECT_TRUE(begin >= otherEnd || begin + size <= otherBegin);
    taken.emplace_back(begin, begin + size);
  }
  EXPECT_EQ(TTableDefinition(1, 0, 1, -1).getBlockSize(), 0u);
}

// An object's values start as a value made from the definition and then
// assigned its default would: the refusals of that assignment included.
TEST(DataGroup, ValuesStartAsTheirDefaultsWouldBeAssigned) {
  // A string value that has been moved from still has its kind but no content. It serves below as
  // a default that passes the check on kinds and yet brings no value.
  TData emptied(std::string("gone"));
  TData taker(std::move(emptied));  // leaves a string value without a value
  const TData links(TFieldDefinition(kRefs, kDataLinks, 1, -1));
  const TFieldDefinition fields[] = {
      TFieldDefinition(1, kDataString, TData(std::string("a text longer than the short-string buffer")), 1, -1),
      TFieldDefinition(2, kDataInt, TData(5), 1, -1),
      TFieldDefinition(3, kDataPoint, TData(TPoint(3, 4)), 1, -1),
      TFieldDefinition(4, kDataIntList, TData(std::vector<int>{1, 2, 3}), 1, -1),
      TFieldDefinition(5, kDataPath, TData(TFilePath("/games/Pics/A.png")), 1, -1),
      TFieldDefinition(6, kDataRect, TData(5), 1, -1),  // another kind: ignored
      TFieldDefinition(7, kDataString, emptied, 1, -1),  // no value: the field has none
      TFieldDefinition(8, kDataLinks, links, 1, -1),     // refused
      TFieldDefinition(9, kDataMotiv, 1, -1),
      TFieldDefinition(10, kDataFloat, TData(2.5f), 1, -1),
  };
  TTableDefinition definition(1, 0, 1, -1);
  for (const TFieldDefinition& field : fields) definition.addField(field);

  LogCapture log;
  std::vector<TData> expected;
  // Builds the reference the slow way, one value per definition followed by an assignment of the
  // default. The group takes its own way to the same result and is compared with it.
  for (const TFieldDefinition* field : definition.getInternedFields()) {
    expected.emplace_back(field);
    if (field->hasDefault()) expected.back() = field->getDefault();
  }
  EXPECT_TRUE(log.contains(kLinksRefused));
  // Cleared so that the next check can only be met by a message written while the group is built.
  log.clear();
  const TDataGroup group(std::make_shared<const TTableDefinition>(definition), TDataKey(1, 0, 0, 0));
  EXPECT_TRUE(log.contains(kLinksRefused));
  ASSERT_EQ(group.values().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i + 1));
    const TData& value = group.values()[i];
    EXPECT_EQ(value.getKind(), expected[i].getKind());
    ASSERT_EQ(value.hasValue(), expected[i].hasValue());
    // Two empty values do not compare equal, so the comparison is made only where there is
    // something to compare.
    if (value.hasValue()) {
      EXPECT_TRUE(value == expected[i]);
    }
  }
  // The default was an integer, so the rectangle keeps the default of its own kind.
  EXPECT_EQ(group.getData(6).c_type<TRect>(), TRect(-1, -1, -1, -1));
  EXPECT_FALSE(group.getData(7).hasValue());
  EXPECT_FALSE(group.getData(8).hasValue());
}

// Values held in the group's block: what is moved out or assigned in must
// stay valid on its own, and nothing may be left behind or freed twice
// (the sanitizer build checks the last two).
TEST(DataGroup, ValuesLeaveAndEnterTheBlockSafely) {
  const std::string longText = "a text longer than the short-string buffer";
  // These three live outside the inner block, so they are still there after the group and its
  // memory are gone.
  TData movedOut(std::string("x"));
  TData assignedOut(std::vector<int>{});
  TData constructedOut = TData(TFieldDefinition(kRefs, kDataLinks, 1, -1));
  {
    TDataGroup group(std::make_shared<const TTableDefinition>(thingDefinition()), TDataKey(1, 0, kThings, 0));
    TData* text = group.findQuiet(kString);
    TData* list = group.findQuiet(kIntList);
    TData* refs = group.findQuiet(kRefs);
    TData* path = group.findQuiet(kPath);
    ASSERT_TRUE(text && list && refs && path);
    text->v_type<std::string>() = longText;
    list->v_type<std::vector<int>>() = {4, 5, 6};
    refs->v_type<t_links>().push_back(t_link::makeAny());
    // Moving and copying out are both tried: the text leaves its field empty, while the list is
    // copied and stays in the group. Neither may go on using the group's block.
    movedOut = std::move(*text);
    assignedOut = *list;
    // The link list passes through a second value before it reaches the outer one, so the move
    // constructor and the move assignment are both used.
    TData taken(std::move(*refs));
    constructedOut = std::move(taken);
    EXPECT_FALSE(text->hasValue());
    EXPECT_TRUE(list->hasValue());
    // Into the block's values, from the heap and back from another value.
    *text = TData(longText + "!");
    *path = TData(TFilePath("/games/Pics/B.png"));
    group.values().back() = TData(9);
    EXPECT_EQ(group.getData(kString).c_type<std::string>(), longText + "!");
    // The values are released before the group itself is destroyed, so its destructor must cope
    // with finding none.
    group.releaseValues();
    EXPECT_TRUE(group.values().empty());
  }
  EXPECT_EQ(movedOut.c_type<std::string>(), longText);
  EXPECT_EQ(assignedOut.c_type<std::vector<int>>(), (std::vector<int>{4, 5, 6}));
  ASSERT_TRUE(constructedOut.peek<t_links>());
  // The any link added inside the block is still in the list, so the content moved along and not
  // just an empty list.
  EXPECT_EQ(constructedOut.peek<t_links>()->size(), 1u);
}
