/*
 * Checks TFile, which reads and writes keyed bytes, integers, strings and paths through a window
 * buffer. Most tests write a file, then compare its raw bytes or read it back with the same
 * password. The key follows the position in the stream, so seeking and appended archives must keep
 * the two in step. Reading past the end yields zeros and only then sets eof, while write errors
 * stay set until after close.
 */
#include "player/files/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "player/files/appended_archive.h"
#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/files_fixture.h"

namespace {

class FileStreamTest : public FilesFixture {
 protected:
  // Returns the raw bytes that the writer left in out.bin, which is rewritten on each call. The
  // file is closed before it is read, so buffered bytes are on disk. Being a plain function
  // pointer, the writer must be a lambda without captures.
  std::string written(const char* password, void (*writer)(TFile&)) {
    TFile out;
    EXPECT_TRUE(out.openWrite(folder.file("out.bin"), password));
    writer(out);
    EXPECT_EQ(out.close(), 0);
    return folder.read("out.bin");
  }

};

}  // namespace

TEST_F(FileStreamTest, KeysScrambleEveryByteAndWrap) {
  EXPECT_EQ(written("", [](TFile& f) { f.writeBytes("abc", 3); }), "abc");
  EXPECT_EQ(written(nullptr, [](TFile& f) { f.writeBytes("abc", 3); }), "abc");
  // Key byte = password byte + addend 0x5A: 'A' (0x41) gives 0x9B.
  EXPECT_EQ(written("A", [](TFile& f) { f.writeBytes("abc", 3); }), "\xFC\xFD\xFE");
  // Two key bytes 0x9B, 0x9C alternate; sums wrap modulo 256.
  EXPECT_EQ(written("AB", [](TFile& f) { f.writeBytes("\x70\x64\x65", 3); }), std::string("\x0B\x00\x00", 3));
  // A key byte of zero ends the key: 0xA6 + 0x5A = 0x100.
  EXPECT_EQ(written("A\xA6Z", [](TFile& f) { f.writeBytes("aa", 2); }), "\xFC\xFC");

  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("out.bin"), "A\xA6Z", false));
  char back[2];
  in.readBlock(back, 2);
  EXPECT_EQ(std::string(back, 2), "aa");
}

TEST_F(FileStreamTest, KeysStopAt99Bytes) {
  std::string longPassword;
  for (int i = 0; i < 150; ++i) longPassword.push_back(static_cast<char>('A' + i % 23));
  TFile out;
  ASSERT_TRUE(out.openWrite(folder.file("out.bin"), longPassword.c_str()));
  // Zeros are stored as the bare key bytes, so they read back as zeros only if both keys agree.
  // The letters repeat every 23 characters and 99 is no multiple of that, so a longer key would
  // already differ at byte 99. 200 bytes pass the wrap twice.
  for (int i = 0; i < 200; ++i) out.writeByte('\0');
  out.close();
  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("out.bin"), longPassword.substr(0, 99).c_str(), false));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(in.readByte(), 0) << i;
}

TEST_F(FileStreamTest, IntegersAndStringsHaveTheirEncodings) {
  const std::string bytes = written("", [](TFile& f) {
    f.writeInt(-2);
    f.writeString(std::string(254, 's'));
    f.writeString(std::string(255, 't'));
    f.writeString(std::string(300, 'u'));
    f.writeString("");
  });
  // Up to 254 characters the length takes one byte. From 255 on, 0xFF stands first and a four-byte
  // length follows, since 0xFF itself cannot be a length.
  const std::string expected = le32(0xFFFFFFFEu) + "\xFE" + std::string(254, 's') + "\xFF" + le32(255) +
                               std::string(255, 't') + "\xFF" + le32(300) + std::string(300, 'u') + std::string(1, '\0');
  EXPECT_EQ(bytes, expected);

  for (const char* password : {"", "KNORPELHAUS"}) {
    written(password, [](TFile& f) {
      f.writeInt(123456789);
      f.writeString(std::string(300, 'u'));
      f.writeString("abc");
    });
    TFile in;
    ASSERT_TRUE(in.openRead(folder.file("out.bin"), password, false));
    EXPECT_EQ(in.readInt(), 123456789);
    EXPECT_EQ(in.readString(), std::string(300, 'u'));
    EXPECT_EQ(in.readString(), "abc");
    EXPECT_FALSE(in.eof());
    // Having read the last byte is not yet the end; it takes this further read to set eof.
    EXPECT_EQ(in.readString(), "");
    EXPECT_TRUE(in.eof());
  }
}

TEST_F(FileStreamTest, StringsTurnDosLettersIntoLatin1) {
  folder.write("dos.bin", std::string("\x08\x81\x84\x8E\x94\x99\x9A\xE1\x80", 9));
  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("dos.bin"), "", false));
  // The first stored byte is the length, 8. After it 0x81 becomes 0xFC and so on, while 0x80
  // passes unchanged.
  EXPECT_EQ(in.readString(), "\xFC\xE4\xC4\xF6\xD6\xDC\xDF\x80");
}

TEST_F(FileStreamTest, DamagedStringLengthsEndTheRead) {
  // Claims 1000 characters with 3 left; then a negative long length.
  for (const std::string& bytes : {std::string("\xFF") + le32(1000) + "abc", std::string("\xFF") + le32(0x80000000u) + "abc",
                                   std::string("\x05" "ab")}) {
    // In the third text the length byte says 5 with two characters left. The bytes that remain are
    // not handed out either: later reads give zero.
    folder.write("bad.bin", bytes);
    TFile in;
    ASSERT_TRUE(in.openRead(folder.file("bad.bin"), "", false));
    EXPECT_EQ(in.readString(), "");
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(in.readByte(), 0);
  }
}

TEST_F(FileStreamTest, TheWindowRefillsAndTheEndYieldsZeros) {
  // One byte more than the window forces a refill. Neighbouring bytes differ, so a lost or doubled
  // one at the seam shows up.
  std::string data(TFile::kWindowSize + 1, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 1);
  folder.write("big.bin", data);
  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("big.bin"), "", false));
  EXPECT_EQ(in.size(), TFile::kWindowSize + 1);
  std::string back;
  for (size_t i = 0; i < data.size(); ++i) back.push_back(in.readByte());
  EXPECT_EQ(back, data);
  EXPECT_FALSE(in.eof());
  EXPECT_EQ(in.readByte(), 0);
  EXPECT_TRUE(in.eof());
  EXPECT_EQ(in.readInt(), 0);
}

TEST_F(FileStreamTest, ReadBlockStopsAtTheEndWithOneZero) {
  folder.write("four.bin", "wxyz");
  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("four.bin"), "", false));
  char buffer[10];
  // The filler shows how far readBlock writes: four bytes, one zero, and the other five stay
  // untouched.
  std::fill(buffer, buffer + 10, '#');
  in.readBlock(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), std::string("wxyz\0#####", 10));
  EXPECT_TRUE(in.eof());
}

TEST_F(FileStreamTest, SeekMovesTheKeyWithThePosition) {
  written("GLIMTO", [](TFile& f) { f.writeBytes("0123456789", 10); });
  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("out.bin"), "GLIMTO", false));
  // The second argument is the origin: 0 for the start, 1 for the current position, 2 for the end.
  // Position 7 uses the second of the six key bytes, and -3 from the end of 10 is 7 again. After
  // that read the position is 8, so one step on gives 9.
  in.seek(7, 0);
  EXPECT_EQ(in.readByte(), '7');
  in.seek(-3, 2);
  EXPECT_EQ(in.readByte(), '7');
  in.seek(1, 1);
  EXPECT_EQ(in.readByte(), '9');
  EXPECT_EQ(in.readByte(), 0);
  in.seek(0, 0);
  EXPECT_FALSE(in.eof());
  EXPECT_EQ(in.readByte(), '0');
}

TEST_F(FileStreamTest, ProgramFilesAreReadFromTheirAppendedArchive) {
  const std::string program = std::string(5000, 'P');
  const std::string archive = "ARCHIVE";
  const std::string file = program + archive + le32(5000) + "COM";
  // The trailer points at byte 5000, where ARCHIVE begins. That text lacks the QAR magic, so only
  // a lower-case .exe name or an executable mode makes the file follow its trailer and start with
  // A instead of P.
  folder.write("game.exe", file);
  folder.write("GAME.EXE", file);
  folder.write("quelp", file);
  chmod(folder.file("quelp").c_str(), 0755);
  // Not programs by name or mode, and no game archive where the trailers
  // point: read from their start.
  folder.write("data", file);

  struct Case {
    const char* name;
    char first;
  };
  for (const Case& c : {Case{"game.exe", 'A'}, Case{"GAME.EXE", 'P'}, Case{"quelp", 'A'}, Case{"data", 'P'}}) {
    TFile in;
    ASSERT_TRUE(in.openRead(folder.file(c.name), "", false));
    EXPECT_EQ(in.readByte(), c.first) << c.name;
  }

  // The key starts again at the archive's first byte.
  {
    TFile out;
    ASSERT_TRUE(out.openWrite(folder.file("keyed.bin"), "GLIMTO"));
    out.writeBytes("QAR", 3);
    out.close();
  }
  // Where a game archive stands at the trailer's offset, the file is read
  // from there whatever its name's case or its mode.
  for (const char* name : {"keyed.exe", "KEYED.EXE", "Keyed.Exe", "keyed", "keyed.qar", "keyed.qdt"}) {
    // Three bytes stand in front, hence the trailer's 3. A key counted from the start of the file
    // would be three places off and the magic would not come out.
    folder.write(name, "xyz" + folder.read("keyed.bin") + le32(3) + "COM");
    TFile keyed;
    ASSERT_TRUE(keyed.openRead(folder.file(name), "GLIMTO", false));
    char magic[3];
    keyed.readBlock(magic, 3);
    EXPECT_EQ(std::string(magic, 3), "QAR") << name;
    EXPECT_TRUE(carriesAppendedArchive(TFilePath(folder.file(name), kPathPlain))) << name;
  }
  EXPECT_FALSE(carriesAppendedArchive(TFilePath(folder.file("GAME.EXE"), kPathPlain)));
  EXPECT_FALSE(carriesAppendedArchive(TFilePath(folder.file("data"), kPathPlain)));
  EXPECT_TRUE(carriesAppendedArchive(TFilePath(folder.file("game.exe"), kPathPlain)));
}

TEST_F(FileStreamTest, TrailersPointingOutsideTheFileAreIgnored) {
  // The file is 7 + 4 + 3 = 14 bytes long, so 14 points just behind it, 5000 lies far beyond, and
  // 0xFFFFFFF0 would be negative as a signed number.
  for (uint32_t offset : {5000u, 0xFFFFFFF0u, 14u}) {
    folder.write("game.exe", "PROGRAM" + le32(offset) + "COM");
    TFile in;
    ASSERT_TRUE(in.openRead(folder.file("game.exe"), "", false));
    EXPECT_EQ(in.readByte(), 'P') << offset;
  }
}

TEST_F(FileStreamTest, WriteErrorsAreStickyAndReportedAtClose) {
  TFile out;
  ASSERT_TRUE(out.openWrite(std::string("/dev/full"), ""));
  // Every write to the Linux device /dev/full fails for lack of space, but bytes are buffered
  // first. Two windows' worth forces a flush, so the error shows before close.
  for (int i = 0; i < TFile::kWindowSize * 2; ++i) out.writeByte('x');
  EXPECT_TRUE(out.hasWriteError());
  EXPECT_NE(out.close(), 0);
  EXPECT_TRUE(out.hasWriteError());
  EXPECT_FALSE(copyToPlainFile(TFilePath(folder.file("missing"), kPathPlain), TFilePath("/dev/full", kPathPlain), ""));
  folder.write("small", "abc");
  EXPECT_FALSE(copyToPlainFile(TFilePath(folder.file("small"), kPathPlain), TFilePath("/dev/full", kPathPlain), ""));
  // A failed copy leaves a target it was given alone (as root, removing it
  // would delete the device).
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(FileStreamTest, PathsAreStoredRelativeToTheBase) {
  written("", [](TFile& f) {
    f.writePath(TFilePath("c:/game/pics/a.png", kPathPlain), "c:/game/save/s.dat");
    f.writePath(TFilePath("d:/x.png", kPathPlain), "c:/game/");
  });
  // The length bytes are 13 and 8. The literal is split because the d of d:/ would otherwise be
  // read as a hex digit. A path on another drive cannot be made relative and is stored whole.
  EXPECT_EQ(folder.read("out.bin"), "\x0D../pics/a.png\x08" "d:/x.png");
  TFile in;
  ASSERT_TRUE(in.openRead(folder.file("out.bin"), "", false));
  TFilePath path;
  in.readPath(path, "c:/game/save/s.dat");
  EXPECT_EQ(path.getFullText(), "c:/game/pics/a.png");
  in.readPath(path, "");  // against the stream's own path
  EXPECT_EQ(path.getFullText(), "d:/x.png");
}

TEST_F(FileStreamTest, AppendFileCopiesBytesUnkeyed) {
  folder.write("body", "body");
  TFile out;
  ASSERT_TRUE(out.openWrite(folder.file("out.bin"), "A"));
  out.writeByte('a');
  EXPECT_TRUE(out.appendFile(TFilePath(folder.file("body"), kPathPlain)));
  EXPECT_FALSE(out.appendFile(TFilePath(folder.file("missing"), kPathPlain)));
  out.writeByte('a');  // the key position did not move
  out.close();
  // The body is stored as it is between two keyed letters, 0x61 + 0x9B = 0xFC, and the failed
  // append added nothing.
  EXPECT_EQ(folder.read("out.bin"), "\xFC" "body\xFC");
}

TEST_F(FileStreamTest, ExportFileGivesAPlainFile) {
  folder.write("loose.wav", "RIFF");
  LogCapture log;
  const TFilePath loose(folder.file("loose.wav"), kPathPlain);
  EXPECT_EQ(TFile::ExportFile(loose).getFullText(), loose.getFullText());
  EXPECT_TRUE(log.messages().empty());

  // An archive entry is copied out to a numbered temporary file.
  folder.write("sound/inside.wav", "WAVEDATA");
  TComposedDirectory writer;
  ASSERT_TRUE(writer.addFile(TFilePath(folder.file("sound/inside.wav"), kPathPlain)));
  ASSERT_TRUE(writer.write(TFilePath(folder.file("game.qar"), kPathPlain), "GLIMTO"));
  std::remove(folder.file("sound/inside.wav").c_str());
  ASSERT_TRUE(mountComposedFile(TFilePath(folder.file("game.qar"), kPathPlain), "GLIMTO"));
  log.clear();
  const TFilePath exported = TFile::ExportFile(TFilePath(folder.file("sound/inside.wav"), kPathPlain));
  ASSERT_FALSE(exported.isEmpty());
  EXPECT_EQ(exported.getExtension(), ".qmp");
  EXPECT_EQ(readWholeFile(exported.getFullText()), "WAVEDATA");
  EXPECT_EQ(log.all(), "TFile::ExportFile: " + folder.file("sound/inside.wav") + " to " + exported.getFullText() + "\n");

  log.clear();
  EXPECT_TRUE(TFile::ExportFile(TFilePath(folder.file("none.wav"), kPathPlain)).isEmpty());
  EXPECT_NE(log.all().find(" failed!\n"), std::string::npos);
}

TEST_F(FileStreamTest, ExportFileTakesANumberOnlyForAFileItWrites) {
  folder.write("loose.wav", "RIFF");
  EXPECT_FALSE(TFile::ExportFile(TFilePath(folder.file("loose.wav"), kPathPlain)).isEmpty());
  EXPECT_TRUE(TFile::ExportFile(TFilePath(folder.file("none.wav"), kPathPlain)).isEmpty());
  // Neither took a number, so the exit deletes no file of that name.
  EXPECT_TRUE(gTempFiles.empty());
  folder.write("1.qmp", "written later by another program");
  // Cleaning up goes by the files that exports have written, not by names that look like theirs,
  // so this one must survive.
  deleteTempFiles();
  EXPECT_EQ(folder.read("1.qmp"), "written later by another program");
}
