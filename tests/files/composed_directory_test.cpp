/*
 * Packs loose files into archives, mounts them and reads entries back, checking both the exact
 * bytes stored and the lookup afterwards. Many tests delete the loose originals before reading, so
 * a correct body can only come from the archive. Mounted entries gather in the shared
 * gComposedDirectory and the key addend sits in the shared gKeySettings, so the order of mounts
 * and resets decides what later lines see. A refused archive must leave the mounted entries as
 * they were.
 */
#include "player/files/composed_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/files_fixture.h"

namespace {

// Sorted because directory_iterator promises no order. Comparing the result with a full list of
// names also shows up leftover working files.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Builds one directory record: a length byte, the path, then offset and size in four bytes each.
// For ../tmp/a.xml that is 1 + 12 + 4 + 4 = 21 bytes. The single length byte limits the path to
// 255 characters.
std::string record(const std::string& path, uint32_t offset, uint32_t size) {
  return std::string(1, static_cast<char>(path.size())) + path + le32(offset) + le32(size);
}

class ComposedDirectoryTest : public FilesFixture {
 protected:
  TFilePath path(const std::string& name) const { return TFilePath(folder.file(name), kPathPlain); }

  // Packs the named files of the folder into an archive.
  void pack(const std::string& archive, const std::vector<std::string>& names, const char* password) {
    // Entries keep the order of the names, which fixes their indexes and offsets. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    TComposedDirectory writer;
    for (const std::string& name : names) ASSERT_TRUE(writer.addFile(path(name))) << name;
    ASSERT_TRUE(writer.write(path(archive), password));
  }

  // Passing true to openRead lets mounted archives answer, even when the file is gone from disk.
  // Bodies are stored unkeyed, so entries of keyed archives need no password here. The checks are
  // EXPECT because ASSERT cannot stand in a function that returns a value.
  std::string readEntry(const std::string& name, const char* password = "") {
    TFile in;
    EXPECT_TRUE(in.openRead(path(name), password, true)) << name;
    std::string bytes(static_cast<size_t>(in.size()), '\0');
    EXPECT_EQ(in.readBytes(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    return bytes;
  }

};

}  // namespace

TEST_F(ComposedDirectoryTest, WrittenArchivesHaveTheExactDirectoryAndMountAtAbsoluteOffsets) {
  folder.write("tmp/a.xml", std::string(10, 'a'));
  folder.write("tmp/b.png", std::string(20, 'b'));
  // Writing an archive does not create its folder, so this file brings the save folder into being
  // first.
  folder.write("save/keep", "");
  pack("save/s.dat", {"tmp/a.xml", "tmp/b.png"}, "");
  // Paths are stored relative to the archive's own folder, hence the step up from save. Stored
  // offsets count from the end of the directory: a.xml at 0 with 10 bytes, so b.png at 10.
  const std::string directory = "QAR" + le32(2) + record("../tmp/a.xml", 0, 10) + record("../tmp/b.png", 10, 20);
  EXPECT_EQ(folder.read("save/s.dat"), directory + std::string(10, 'a') + std::string(20, 'b'));
  EXPECT_EQ(namesIn(folder.file("save")), (std::vector<std::string>{"keep", "s.dat"}));

  LogCapture log;
  ASSERT_TRUE(addComposedFile(path("save/s.dat"), ""));
  EXPECT_EQ(log.all(), "The composed file " + folder.file("save/s.dat") + " contains 2 files.\n");
  ASSERT_EQ(gComposedDirectory.count(), 2);
  const TComposedEntry& a = gComposedDirectory.entry(0);
  const TComposedEntry& b = gComposedDirectory.entry(1);
  EXPECT_EQ(a.path.getFullText(), folder.file("tmp/a.xml"));
  EXPECT_EQ(b.path.getFullText(), folder.file("tmp/b.png"));
  // Mounting adds the directory's size to the stored offsets. Here that is 3 + 4 + 21 + 21 = 49,
  // so a.xml starts at byte 49 of the archive and b.png at 59.
  EXPECT_EQ(a.offset, static_cast<int64_t>(directory.size()));
  EXPECT_EQ(b.offset, static_cast<int64_t>(directory.size()) + 10);
  EXPECT_EQ(b.size, 20);
  EXPECT_EQ(a.container.getFullText(), folder.file("save/s.dat"));

  // Mounted archives come first, even when the file exists on disk.
  folder.write("tmp/a.xml", "changed on disk");
  EXPECT_EQ(readEntry("tmp/a.xml"), std::string(10, 'a'));
}

TEST_F(ComposedDirectoryTest, KeyedArchivesScrambleOnlyTheDirectory) {
  folder.write("game.dat", "BODY");
  pack("game.qar", {"game.dat"}, "GLIMTO");
  const std::string stored = folder.read("game.qar");
  const std::string plainDirectory = "QAR" + le32(1) + record("game.dat", 0, 4);
  ASSERT_EQ(stored.size(), plainDirectory.size() + 4);
  EXPECT_EQ(stored.substr(plainDirectory.size()), "BODY");
  const std::string key = "GLIMTO";
  for (size_t i = 0; i < plainDirectory.size(); ++i) {
    // A key byte is a password character plus the addend, cut to eight bits. With the addend 0x5A,
    // G (0x47) gives 0xA1, so the Q (0x51) of the magic is stored as 0xF2. The 24 directory bytes
    // run through the six key bytes four times.
    const unsigned char k = static_cast<unsigned char>(key[i % key.size()] + TKeySettings::kDefaultKeyAddend);
    EXPECT_EQ(static_cast<unsigned char>(stored[i]), static_cast<unsigned char>(plainDirectory[i] + k)) << i;
  }
  std::remove(folder.file("game.dat").c_str());
  ASSERT_TRUE(mountComposedFile(path("game.qar"), "GLIMTO"));
  EXPECT_EQ(readEntry("game.dat"), "BODY");
  EXPECT_TRUE(isComposedFile(path("game.qar"), "GLIMTO"));
  EXPECT_FALSE(isComposedFile(path("game.qar"), ""));
}

// Both entries have the same file name, so the folder decides. For x/a.png they agree only on the
// tail /a.png, a score of 6 each, and pics wins with a full text one character shorter. The file
// name itself must agree in case.
TEST_F(ComposedDirectoryTest, FindEntryPrefersTheClosestFolder) {
  folder.write("g/pics/a.png", "pics");
  folder.write("g/other/a.png", "other");
  pack("g/x.qar", {"g/pics/a.png", "g/other/a.png"}, "");
  ASSERT_TRUE(mountComposedFile(path("g/x.qar"), ""));
  EXPECT_EQ(gComposedDirectory.findEntry(path("g/other/a.png"), true), 1);
  EXPECT_EQ(gComposedDirectory.findEntry(path("x/a.png"), true), 0);  // equal scores: the shorter text
  EXPECT_EQ(gComposedDirectory.findEntry(path("g/pics/A.png"), true), -1);
  EXPECT_EQ(gComposedDirectory.findEntry(path("g/pics/b.png"), true), -1);
  gStartDirectory = "";
  const TFilePath bare("a.png", kPathPlain);
  EXPECT_EQ(gComposedDirectory.findEntry(bare, true), 0);
  // False as the second argument demands that part of the folder agrees too; true settles for the
  // file name alone.
  EXPECT_EQ(gComposedDirectory.findEntry(bare, false), -1);  // not one folder character matched
}

TEST_F(ComposedDirectoryTest, MountingReplacesOrAddsArchives) {
  folder.write("one.txt", "1");
  folder.write("two.txt", "2");
  pack("one.qar", {"one.txt"}, "");
  pack("two.qar", {"two.txt"}, "");
  ASSERT_TRUE(gComposedDirectory.mount(path("one.qar"), "", false));
  ASSERT_TRUE(gComposedDirectory.mount(path("one.qar"), "", false));
  EXPECT_EQ(gComposedDirectory.count(), 1);
  ASSERT_TRUE(addComposedFile(path("two.qar"), ""));
  EXPECT_EQ(gComposedDirectory.count(), 2);
  unmountComposedFile(path("ONE.QAR"));
  ASSERT_EQ(gComposedDirectory.count(), 1);
  EXPECT_EQ(gComposedDirectory.entry(0).path.getFileName(), "two.txt");
  ASSERT_TRUE(addComposedFile(path("one.qar"), ""));
  // Both archives are mounted at this point. mountComposedFile drops them and keeps only the one
  // it is given, where addComposedFile would have kept two.txt.
  ASSERT_TRUE(mountComposedFile(path("one.qar"), ""));
  EXPECT_EQ(gComposedDirectory.count(), 1);
}

TEST_F(ComposedDirectoryTest, OlderArchivesWithoutMagicAreReadOnlyFromQarFiles) {
  // The older layout begins straight with the entry count. Its directory takes 4 + 14 + 14 = 32
  // bytes, so aa starts at byte 32 and b at 34.
  const std::string old = le32(2) + record("a.txt", 0, 2) + record("b.txt", 2, 1) + "aab";
  folder.write("old.qar", old);
  folder.write("old.dat", old);
  ASSERT_TRUE(mountComposedFile(path("old.qar"), ""));
  EXPECT_EQ(gComposedDirectory.count(), 2);
  EXPECT_EQ(readEntry("b.txt"), "b");

  LogCapture log;
  EXPECT_FALSE(mountComposedFile(path("old.dat"), ""));
  EXPECT_EQ(log.all(), "The file " + folder.file("old.dat") + " is not a composed file.\n");
  EXPECT_EQ(gComposedDirectory.count(), 2);  // left as it was
  log.clear();
  EXPECT_FALSE(mountComposedFile(path("missing.qar"), ""));
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(ComposedDirectoryTest, KeyedOlderArchivesWithoutMagicAreReadFromTheFirstByte) {
  // The directory is scrambled from key position 0 at the count; the
  // bodies are stored as they are.
  const std::string key = "GLIMTO";
  std::string old = le32(2) + record("a.txt", 0, 2) + record("b.txt", 2, 1);
  for (size_t i = 0; i < old.size(); ++i) {
    old[i] = static_cast<char>(old[i] + key[i % key.size()] + TKeySettings::kDefaultKeyAddend);
  }
  old += "aab";
  folder.write("old.qar", old);
  folder.write("old.dat", old);

  LogCapture log;
  ASSERT_TRUE(mountComposedFile(path("old.qar"), key.c_str())) << log.all();
  EXPECT_EQ(log.all(), "The composed file " + folder.file("old.qar") + " contains 2 files.\n");
  ASSERT_EQ(gComposedDirectory.count(), 2);
  EXPECT_EQ(gComposedDirectory.entry(0).path.getFullText(), folder.file("a.txt"));
  // The text now includes the three body bytes, 35 in all, and b.txt is the last one, at 34.
  EXPECT_EQ(gComposedDirectory.entry(1).offset, static_cast<int64_t>(old.size()) - 1);
  EXPECT_EQ(readEntry("a.txt"), "aa");
  EXPECT_EQ(readEntry("b.txt"), "b");
  EXPECT_EQ(gKeySettings.keyAddend, TKeySettings::kDefaultKeyAddend);

  log.clear();
  EXPECT_FALSE(mountComposedFile(path("old.dat"), key.c_str()));
  EXPECT_EQ(log.all(), "The file " + folder.file("old.dat") + " is not a composed file.\n");
  EXPECT_EQ(gComposedDirectory.count(), 2);
}

TEST_F(ComposedDirectoryTest, DamagedArchivesAreRefusedWithTheirReason) {
  folder.write("good.txt", "good");
  pack("good.qar", {"good.txt"}, "");
  ASSERT_TRUE(mountComposedFile(path("good.qar"), ""));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Counts, offsets and sizes are read as signed 32-bit numbers, so 0xFFFFFFFF comes out as -1. In
  // cut.dat the second record promises five path characters and has three. In past2.dat the second
  // entry ends at 5 + 6 = 11 with only 10 body bytes there. The .dat names rule out the older
  // layout, which is accepted from .qar files only.
  const Case cases[] = {
      {"empty.dat", "", "is not a composed file."},
      {"magic.dat", "XYZ" + le32(0), "is not a composed file."},
      {"short.dat", "QAR\x01", "is damaged: the directory is truncated."},
      {"cut.dat", "QAR" + le32(2) + record("a.txt", 0, 1) + "\x05" "b.t", "is damaged: the directory is truncated."},
      {"huge.dat", "QAR" + le32(0x7FFFFFFF) + record("a.txt", 0, 1), "is damaged: it claims 2147483647 entries."},
      {"negative.dat", "QAR" + le32(0xFFFFFFFFu), "is damaged: it claims -1 entries."},
      {"size.dat", "QAR" + le32(1) + record("a.txt", 0, 0xFFFFFFFFu) + "a",
       "is damaged: entry a.txt has a negative offset or size."},
      {"offset.dat", "QAR" + le32(1) + record("a.txt", 0x80000000u, 1) + "a",
       "is damaged: entry a.txt has a negative offset or size."},
      {"past.dat", "QAR" + le32(1) + record("a.txt", 0, 100) + "0123456789",
       "is damaged: entry a.txt lies past the end of the data."},
      {"past2.dat", "QAR" + le32(2) + record("a.txt", 0, 5) + record("b.txt", 5, 6) + "0123456789",
       "is damaged: entry b.txt lies past the end of the data."},
  };
  for (const Case& c : cases) {
    folder.write(c.name, c.bytes);
    LogCapture log;
    // Replacing and adding must refuse alike. The log lives through both passes, so it holds one
    // message, then two.
    for (bool replace : {true, false}) {
      EXPECT_FALSE(gComposedDirectory.mount(path(c.name), "", replace)) << c.name;
      ASSERT_EQ(log.messages().size(), replace ? 1u : 2u) << c.name;
      EXPECT_NE(log.messages().back().find(folder.file(c.name) + " " + c.reason), std::string::npos)
          << c.name << ": " << log.messages().back();
    }
    ASSERT_EQ(gComposedDirectory.count(), 1) << c.name;
    EXPECT_EQ(gComposedDirectory.entry(0).path.getFileName(), "good.txt");
  }
}

TEST_F(ComposedDirectoryTest, ArchivesInsideArchivesCanBeOpened) {
  folder.write("inner/data.txt", "nested data");
  pack("inner/inner.qar", {"inner/data.txt"}, "");
  pack("outer.qar", {"inner/inner.qar"}, "GLIMTO");
  std::remove(folder.file("inner/data.txt").c_str());
  std::remove(folder.file("inner/inner.qar").c_str());

  ASSERT_TRUE(mountComposedFile(path("outer.qar"), "GLIMTO"));
  ASSERT_TRUE(addComposedFile(path("inner/inner.qar"), ""));
  ASSERT_EQ(gComposedDirectory.count(), 2);
  const TComposedEntry& nested = gComposedDirectory.entry(1);
  // The file member names the disk file that holds the bytes, while container is the archive the
  // entry belongs to. With directories of 31 and 24 bytes, the data begin at byte 55 of outer.qar.
  EXPECT_EQ(nested.file, folder.file("outer.qar"));
  EXPECT_EQ(nested.container.getFullText(), folder.file("inner/inner.qar"));
  EXPECT_EQ(readEntry("inner/data.txt"), "nested data");
  unmountComposedFile(path("inner/inner.qar"));
  EXPECT_EQ(gComposedDirectory.count(), 1);
}

TEST_F(ComposedDirectoryTest, AnArchiveAppendedToAProgramIsFoundByItsTrailer) {
  folder.write("game.dat", "GAMEDATA");
  pack("game.qar", {"game.dat"}, "GLIMTO");
  std::remove(folder.file("game.dat").c_str());
  const std::string program(3001, '\x7F');
  // The last seven bytes are the trailer: the archive's start as a four-byte offset, then COM.
  folder.write("quelp", program + folder.read("game.qar") + le32(3001) + "COM");
  chmod(folder.file("quelp").c_str(), 0755);
  ASSERT_TRUE(mountComposedFile(path("quelp"), "GLIMTO"));
  ASSERT_EQ(gComposedDirectory.count(), 1);
  // The archive has 24 directory and 8 body bytes, so the body starts at 3001 + 32 - 8 = 3025,
  // counted from the start of the program file.
  EXPECT_EQ(gComposedDirectory.entry(0).offset, 3001 + static_cast<int64_t>(folder.read("game.qar").size()) - 8);
  EXPECT_EQ(readEntry("game.dat"), "GAMEDATA");
  EXPECT_TRUE(isComposedFile(path("quelp"), "GLIMTO"));

  int64_t offset = -1;
  // The caller owns the returned reader, which already stands at the entry's first byte; offset
  // receives that position.
  std::unique_ptr<TMmioFile> reader = gComposedDirectory.openEntryMmio(path("game.dat"), offset);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(offset, gComposedDirectory.entry(0).offset);
  char bytes[8];
  ASSERT_EQ(reader->read(bytes, 8), 8);
  EXPECT_EQ(std::string(bytes, 8), "GAMEDATA");
  EXPECT_EQ(gComposedDirectory.openEntryMmio(path("none.dat"), offset), nullptr);
}

TEST_F(ComposedDirectoryTest, AFailedWriteLeavesTheEarlierArchive) {
  folder.write("a.txt", "a");
  folder.write("b.txt", "b");
  pack("save.dat", {"a.txt"}, "KNORPELHAUS");
  const std::string before = folder.read("save.dat");
  TComposedDirectory writer;
  ASSERT_TRUE(writer.addFile(path("a.txt")));
  ASSERT_TRUE(writer.addFile(path("b.txt")));
  // The path is already listed, so the loss shows only when write copies the body. By then the
  // earlier archive must still be untouched.
  std::remove(folder.file("b.txt").c_str());
  EXPECT_FALSE(writer.write(path("save.dat"), "KNORPELHAUS"));
  EXPECT_EQ(folder.read("save.dat"), before);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.txt", "save.dat"}));
  EXPECT_FALSE(writer.write(path("no/such/folder/save.dat"), ""));
}

TEST_F(ComposedDirectoryTest, AddFileRefusesEmptyMissingAndListedPaths) {
  folder.write("Pics/A.png", "x");
  TComposedDirectory writer;
  EXPECT_FALSE(writer.addFile(TFilePath()));
  EXPECT_FALSE(writer.addFile(path("missing.png")));
  EXPECT_TRUE(writer.addFile(path("Pics/A.png")));
  EXPECT_FALSE(writer.addFile(path("pics/a.PNG")));
  ASSERT_EQ(writer.count(), 1);
  EXPECT_EQ(writer.entry(0).size, 1);
}

TEST_F(ComposedDirectoryTest, ArchivesOfAnotherKeyAddendAreReadThroughTheDerivedOne) {
  folder.write("game.dat", "ADDEND");
  gKeySettings.keyAddend = 0x33;
  pack("game.qar", {"game.dat"}, "GLIMTO");
  std::remove(folder.file("game.dat").c_str());
  // The default addend no longer fits the archive, but the known magic gives the right one away:
  // the first stored byte is 0x51 + 0x47 + 0x33 = 0xCB, and taking off Q and G leaves 0x33, which
  // is 51. Mounting leaves that value in the shared settings.
  resetKeySettings();

  LogCapture log;
  ASSERT_TRUE(mountComposedFile(path("game.qar"), "GLIMTO"));
  EXPECT_EQ(gKeySettings.keyAddend, 0x33);
  EXPECT_TRUE(log.contains("uses the key addend 51"));
  EXPECT_EQ(readEntry("game.dat"), "ADDEND");
}

TEST_F(ComposedDirectoryTest, APlainArchiveGivenAPasswordIsRefusedAndTheAddendStays) {
  // Every password has an addend that empties its key, and with it the
  // plain archive's bytes decode to themselves.
  folder.write("game.dat", "PLAIN");
  pack("plain.qar", {"game.dat"}, "");
  std::remove(folder.file("game.dat").c_str());
  // For GLIMTO the emptying addend is 0xB9, since 0x47 + 0xB9 wraps to zero; for k it is 0x95 and
  // for 0xFF it is 1.
  for (const char* password : {"GLIMTO", "k", "\xFF"}) {
    SCOPED_TRACE(password);
    resetKeySettings();
    LogCapture log;
    EXPECT_FALSE(mountComposedFile(path("plain.qar"), password));
    EXPECT_EQ(gKeySettings.keyAddend, TKeySettings::kDefaultKeyAddend);
    EXPECT_FALSE(log.contains("uses the key addend"));
  }
  ASSERT_TRUE(mountComposedFile(path("plain.qar"), ""));
  EXPECT_EQ(readEntry("game.dat"), "PLAIN");
}

TEST_F(ComposedDirectoryTest, FileExistsAndFileTimesLookIntoMountedArchives) {
  folder.write("loose.png", "x");
  folder.write("arch/inside.png", "y");
  pack("arch/a.qar", {"arch/inside.png"}, "");
  std::remove(folder.file("arch/inside.png").c_str());
  // Directory records hold no time, so an entry reports that of its archive. A fixed old stamp
  // tells it apart from the loose file written just now.
  const utimbuf stamp{1000000000, 1000000000};
  utime(folder.file("arch/a.qar").c_str(), &stamp);
  ASSERT_TRUE(mountComposedFile(path("arch/a.qar"), ""));

  EXPECT_TRUE(fileExists(path("loose.png"), false));
  EXPECT_FALSE(fileExists(path("elsewhere/inside.png"), false));
  EXPECT_TRUE(fileExists(path("elsewhere/inside.png"), true));
  EXPECT_FALSE(fileExists(path("absent.png"), true));

  EXPECT_EQ(getFileTime(path("arch/inside.png")), 1000000000);
  EXPECT_GT(getFileTime(path("loose.png")), 1000000000);
  EXPECT_EQ(getFileTime(path("absent.png")), 0);
}
