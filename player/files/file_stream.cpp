/*
 * Streams bytes between a file on disk and its callers through one window and an optional
 * repeating key. An open call closes what was open, builds the key and resets the window; reads
 * then take bytes from the window, which fillBuffer refills, and writes collect in it until flush
 * hands them on. The key moves one step per data byte, so reader and writer must pass the same
 * bytes in the same order. Read failures show up as the end flag, write failures as a flag that
 * close() reports. The copy functions at the end are built from two such streams.
 */
#include "player/files/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "player/files/appended_archive.h"
#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "player/platform/replacement_file.h"
#include "player/platform/text_encoding.h"

// Only the seven listed letters are mapped, for instance 0x84 (ä) to 0xE4; other bytes pass
// unchanged. The mapping is for DOS text alone: 0xE1 is ß there but á in Latin-1, so Latin-1 text
// would be altered.
char convertDosChar(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x81: return static_cast<char>(0xFC);
    case 0x84: return static_cast<char>(0xE4);
    case 0x8E: return static_cast<char>(0xC4);
    case 0x94: return static_cast<char>(0xF6);
    case 0x99: return static_cast<char>(0xD6);
    case 0x9A: return static_cast<char>(0xDC);
    case 0xE1: return static_cast<char>(0xDF);
    default: return c;
  }
}

// The window's bytes start uninitialised; only those between mWindowIndex and mWindowFill are
// valid to read.
TFile::TFile() : mWindow(new unsigned char[kWindowSize]) {}

// The result of closing is dropped here, so a writer that must know whether its data arrived calls
// close() itself.
TFile::~TFile() {
  if (mHandle) close();
}

// Adds the addend to each password byte modulo 256: with an addend of 0x5A, 'A' (0x41) becomes
// 0x9B. A null or empty password leaves the length at 0, which turns scrambling off. Bytes after
// the first kMaxKeyLength are ignored.
void TFile::buildKey(const char* password) {
  mKeyLength = 0;
  if (password) {
    while (mKeyLength < kMaxKeyLength && password[mKeyLength] != '\0') {
      const unsigned char keyByte =
          static_cast<unsigned char>(static_cast<unsigned char>(password[mKeyLength]) + gKeySettings.keyAddend);
      // A key byte of zero ends the key, as it would end a C string.
      if (keyByte == 0) break;
      mKey[mKeyLength++] = keyByte;
    }
  }
  mKey[mKeyLength] = 0;
  mKeyPosition = 0;
}

// Adds the next key byte modulo 256 and steps the key, starting over after its last byte. 0xF0
// with key byte 0x20 is stored as 0x10, and unscramble subtracts 0x20 to get 0xF0 back.
unsigned char TFile::scramble(unsigned char byte) {
  if (mKeyLength == 0) return byte;
  const unsigned char out = static_cast<unsigned char>(byte + mKey[mKeyPosition]);
  if (++mKeyPosition >= mKeyLength) mKeyPosition = 0;
  return out;
}

unsigned char TFile::unscramble(unsigned char byte) {
  if (mKeyLength == 0) return byte;
  const unsigned char out = static_cast<unsigned char>(byte - mKey[mKeyPosition]);
  if (++mKeyPosition >= mKeyLength) mKeyPosition = 0;
  return out;
}

// Must run right after the failing call, before another library call can change errno. Later
// failures keep the first errno, which is nearest to the cause.
void TFile::noteWriteError() {
  if (!mWriteError) mWriteErrno = errno;
  mWriteError = true;
}

// Leaves mWriteError as it is, since close() looks at it afterwards. The window is flushed first
// because its bytes have not reached the handle yet.
void TFile::closeHandle() {
  if (mHandle) {
    if (mMode == kWriting) flush();
    if (!mOwnsHandle) {
      // The replacement closes it, after it is on the disk.
      if (mMode == kWriting && std::fflush(mHandle) != 0) noteWriteError();
    } else if (std::fclose(mHandle) != 0 && mMode == kWriting) {
      // The C library buffers too, so a full disk may show only when fclose writes out the rest.
      noteWriteError();
    }
    mHandle = nullptr;
  }
  mOwnsHandle = true;
  mMode = kClosed;
  // With the end flag set, reads on a closed stream return 0 instead of touching the null handle.
  mEnd = true;
}

bool TFile::openRead(const std::string& path, const char* password, bool searchComposed) {
  return openRead(TFilePath(path, kPathPlain), password, searchComposed);
}

bool TFile::openRead(const TFilePath& path, const char* password, bool searchComposed) {
  closeHandle();
  buildKey(password);
  mMode = kReading;
  mPosition = 0;
  mEnd = false;
  mWriteError = false;
  // Index equal to fill means an empty window: the first read calls fillBuffer, and tell() gives
  // just mPosition.
  mWindowIndex = kWindowSize;
  mWindowFill = kWindowSize;
  mPath = path;
  ++mPathChanges;
  mEntryIndex = searchComposed ? gComposedDirectory.findEntry(mPath, true) : -1;

  if (mEntryIndex >= 0) {
    const TComposedEntry& entry = gComposedDirectory.entry(mEntryIndex);
    mPhysicalFile = entry.file;
    mPhysicalStart = entry.offset;
    mHandle = platform::openFile(mPhysicalFile, "rb");
    if (!mHandle || std::fseek(mHandle, static_cast<long>(entry.offset), SEEK_SET) != 0) {
      // Also needed when the handle is null, as it puts the mode and the end flag back to closed.
      closeHandle();
      return false;
    }
    mSize = entry.size;
    // Limits reading to the entry, although the physical file may go on behind it. Positions count
    // from the entry's first byte, and seek adds mPhysicalStart.
    mBytesLeft = entry.size;
    return true;
  }

  mPhysicalFile = mPath.getFullText();
  mPhysicalStart = 0;
  mHandle = platform::openFile(mPhysicalFile, "rb");
  if (!mHandle) {
    closeHandle();
    return false;
  }
  std::fseek(mHandle, 0, SEEK_END);
  mSize = std::max<long>(0, std::ftell(mHandle));
  int64_t start = 0;
  findAppendedArchive(mHandle, mSize, mPath, start);
  // Positions count from the start of the physical file here, so with an appended archive tell()
  // begins at the archive's start and not at 0.
  mPosition = start;
  mBytesLeft = mSize - start;
  std::fseek(mHandle, static_cast<long>(start), SEEK_SET);
  return true;
}

bool TFile::openWrite(const std::string& path, const char* password) {
  return openWrite(TFilePath(path, kPathPlain), password);
}

bool TFile::openWrite(const TFilePath& path, const char* password) {
  return openWriteOn(nullptr, path, password);
}

bool TFile::openWrite(platform::ReplacementFile& file, const char* password) {
  if (!file.handle()) {
    closeHandle();
    return false;
  }
  return openWriteOn(file.handle(), TFilePath(platform::utf8ToLatin1(file.nativeName()), kPathPlain), password);
}

// A given handle is borrowed and stays open after closing; with null, the stream opens and owns a
// file of the path's name. The mode becomes kWriting only once there is a handle.
bool TFile::openWriteOn(FILE* handle, const TFilePath& path, const char* password) {
  closeHandle();
  mNameTaken = false;
  buildKey(password);
  mPath = path;
  ++mPathChanges;
  mEntryIndex = -1;
  mWindowIndex = 0;
  mWindowFill = kWindowSize;
  mPosition = 0;
  mSize = 0;
  mBytesLeft = 0;
  mWriteError = false;
  mWriteErrno = 0;
  mEnd = false;
  mPhysicalFile = mPath.getFullText();
  mPhysicalStart = 0;
  mOwnsHandle = handle == nullptr;
  mHandle = handle ? handle : openFileForWriting(mPhysicalFile, &mNameTaken);
  if (!mHandle) {
    closeHandle();
    return false;
  }
  mMode = kWriting;
  return true;
}

// Asks for the handle before closing, because closeHandle clears it. A second call finds nothing
// open and returns 0, even if the first returned EOF.
int TFile::close() {
  const bool wasOpen = mHandle != nullptr;
  closeHandle();
  return wasOpen && mWriteError ? EOF : 0;
}

// Hands the window to the C library, which may still buffer it. A short write is not repeated: the
// window is emptied and the position moves on by its full length, so tell() counts the bytes
// accepted, and the error stays noted.
void TFile::flush() {
  if (mMode != kWriting || !mHandle || mWindowIndex == 0) return;
  const size_t written = std::fwrite(mWindow.get(), 1, static_cast<size_t>(mWindowIndex), mHandle);
  if (written != static_cast<size_t>(mWindowIndex)) noteWriteError();
  mPosition += mWindowIndex;
  mWindowIndex = 0;
}

// Reads at most mBytesLeft bytes. An entry of 70000 bytes comes as 65536, then 4464; the third
// call wants 0 bytes and sets the end flag. Afterwards mPosition lies behind the window, which
// tell() allows for.
void TFile::fillBuffer() {
  const int64_t wanted = std::min<int64_t>(mBytesLeft, kWindowSize);
  const size_t got = wanted > 0 ? std::fread(mWindow.get(), 1, static_cast<size_t>(wanted), mHandle) : 0;
  if (got == 0) {
    // A file shorter than its directory promised ends here as well.
    mBytesLeft = 0;
    mEnd = true;
    return;
  }
  mWindowIndex = 0;
  mWindowFill = static_cast<int>(got);
  mPosition += static_cast<int64_t>(got);
  mBytesLeft -= static_cast<int64_t>(got);
}

// The end flag is set by the read that finds no byte, not by the one that takes the last. A
// returned 0 may be data, so callers check eof() after reading.
char TFile::readNextByte() {
  if (mEnd || mMode != kReading) {
    mEnd = true;
    return 0;
  }
  if (mWindowIndex >= mWindowFill) {
    fillBuffer();
    if (mEnd) return 0;
  }
  return static_cast<char>(unscramble(mWindow[static_cast<size_t>(mWindowIndex++)]));
}

TFile& TFile::readByte(char& out) {
  out = readByte();
  return *this;
}

TFile& TFile::readByte(unsigned char& out) {
  out = static_cast<unsigned char>(readByte());
  return *this;
}

void TFile::readBlock(void* buffer, int length) {
  char* out = static_cast<char*>(buffer);
  for (int i = 0; i < length; ++i) {
    out[i] = readByte();
    if (mEnd) break;
  }
}

int TFile::readBytes(void* buffer, int length) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  int count = 0;
  while (count < length && !mEnd && mMode == kReading) {
    if (mWindowIndex >= mWindowFill) {
      fillBuffer();
      if (mEnd) break;
    }
    // Takes what the window still holds, then refills: 100 bytes wanted with 30 left are copied as
    // 30 and 70.
    const int chunk = std::min(length - count, mWindowFill - mWindowIndex);
    for (int i = 0; i < chunk; ++i) out[count + i] = unscramble(mWindow[static_cast<size_t>(mWindowIndex + i)]);
    mWindowIndex += chunk;
    count += chunk;
  }
  return count;
}

// Lowest byte first: 01 02 00 00 gives 513. Bytes missing at the end count as 0, so the value
// means something only while eof() is false.
int TFile::readInt() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(readByte())) << (8 * i);
  return static_cast<int32_t>(value);
}

std::string TFile::readString() {
  int length = static_cast<unsigned char>(readByte());
  // 255 announces a four-byte length: 300 is stored as FF 2C 01 00 00.
  if (length == 255) length = readInt();
  // A length the data cannot hold is damage: stop reading here.
  if (mEnd || length < 0 || length > bytesRemaining()) {
    mEnd = true;
    return std::string();
  }
  std::string text(static_cast<size_t>(length), '\0');
  for (int i = 0; i < length; ++i) text[static_cast<size_t>(i)] = convertDosChar(readByte());
  return text;
}

// An empty base stands for this stream's own path. The base must match the one given to writePath.
void TFile::readPath(TFilePath& out, const std::string& base) {
  const std::string stored = readString();
  out.set(base.empty() ? mPath.getFullText() : base);
  out.setRelative(stored);
}

void TFile::writeByte(char byte) {
  if (mMode != kWriting) return;
  const unsigned char stored = scramble(static_cast<unsigned char>(byte));
  // A full window is flushed only when a further byte arrives, so the index can rest at
  // kWindowSize.
  if (mWindowIndex >= kWindowSize) flush();
  mWindow[static_cast<size_t>(mWindowIndex++)] = stored;
}

void TFile::writeBytes(const void* data, int length) {
  const char* in = static_cast<const char*>(data);
  for (int i = 0; i < length; ++i) writeByte(in[i]);
}

void TFile::writeInt(int value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) writeByte(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void TFile::writeString(const char* text) { writeString(std::string(text ? text : "")); }

void TFile::writeString(const std::string& text) {
  const int length = static_cast<int>(text.size());
  // 254 is the longest length one byte can hold, since 255 is the mark readString looks for.
  if (length <= 254) {
    writeByte(static_cast<char>(length));
  } else {
    writeByte(static_cast<char>(255));
    writeInt(length);
  }
  writeBytes(text.data(), length);
}

void TFile::writePath(const TFilePath& path, const std::string& base) {
  // Works on a copy, so the caller's path keeps its form.
  TFilePath relative = path;
  relative.normalize();
  relative.makeRelativeTo(base.empty() ? mPath.getFullText() : base);
  writeString(relative.getText());
}

int64_t TFile::tell() const {
  if (mMode == kWriting) return mPosition + mWindowIndex;
  // mPosition is where the window ends, so the unread bytes are taken off: 65536 + 10 - 65536
  // gives 10 after ten bytes.
  return mPosition + mWindowIndex - mWindowFill;
}

// Origin 1 counts from the current position, 2 from the end, others from the start; the target is
// kept within 0 and mSize.
void TFile::seek(int64_t offset, int origin) {
  if (mMode != kReading || !mHandle) return;
  const int64_t base = origin == 1 ? tell() : origin == 2 ? mSize : 0;
  const int64_t target = std::clamp<int64_t>(base + offset, 0, mSize);
  // One key byte belongs to each data byte, counted from position 0: target 20 with a key of 6
  // bytes continues at key byte 2.
  mKeyPosition = mKeyLength > 0 ? static_cast<int>(target % mKeyLength) : 0;
  mBytesLeft = mSize - target;
  std::fseek(mHandle, static_cast<long>(mPhysicalStart + target), SEEK_SET);
  mPosition = target;
  mWindowIndex = 0;
  mWindowFill = 0;
  mEnd = false;
}

// Copies the file's bytes as they are, without scrambling or moving the key. After a failure the
// part already copied stays, and `copied` tells its length.
bool TFile::appendFile(const TFilePath& path, int64_t* copied) {
  if (copied) *copied = 0;
  if (mMode != kWriting || !mHandle) return false;
  // Bytes still in the window were written earlier and must come before the appended ones.
  flush();
  FILE* source = platform::openFile(path.getFullText(), "rb");
  if (!source) return false;
  std::vector<unsigned char> chunk(64 * 1024);
  bool ok = true;
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), source);
    if (got == 0) break;
    if (std::fwrite(chunk.data(), 1, got, mHandle) != got) {
      noteWriteError();
      ok = false;
      break;
    }
    mPosition += static_cast<int64_t>(got);
    if (copied) *copied += static_cast<int64_t>(got);
  }
  if (std::ferror(source)) ok = false;
  std::fclose(source);
  return ok;
}

namespace {

// Every byte of `in` into `out`; true when all were written and `out`
// closed cleanly.
bool copyBytes(TFile& in, TFile& out) {
  std::vector<unsigned char> chunk(TFile::kWindowSize);
  for (;;) {
    const int got = in.readBytes(chunk.data(), static_cast<int>(chunk.size()));
    if (got <= 0) break;
    out.writeBytes(chunk.data(), got);
  }
  // Write errors within the loop are kept by the stream and come out here.
  return out.close() == 0;
}

// `nameTaken` tells that the target could not be made because its
// temporary name was in use; `madeTarget` that the target was opened (and
// so holds a part of the copy when the copy failed).
bool copyFile(const TFilePath& source, const TFilePath& target, const char* password, bool* nameTaken,
              bool* madeTarget) {
  makeDirectories(target.getDirectory());
  TFile in;
  if (!in.openRead(source, password, true)) return false;
  TFile out;
  if (!out.openWrite(target, nullptr)) {
    if (nameTaken) *nameTaken = out.wasNameTaken();
    return false;
  }
  if (madeTarget) *madeTarget = true;
  return copyBytes(in, out);
}

// Another process may make a file of the number counted free before the
// copy is made; the export then moves on, a few times at most.
constexpr int kExportAttempts = 16;

}  // namespace

bool copyToPlainFile(const TFilePath& source, const TFilePath& target, const char* password, std::string* failure) {
  makeDirectories(target.getDirectory());
  TFile in;
  if (!in.openRead(source, password, true)) {
    if (failure) *failure = source.getFullText() + " cannot be opened";
    return false;
  }
  // Made only after the source is open, so a missing source never reaches the target.
  platform::ReplacementFile replacement(target.getFullText());
  TFile out;
  // copyBytes closes the stream, which moves the last window into the replacement's handle; commit
  // must come after that.
  bool copied = out.openWrite(replacement, nullptr) && copyBytes(in, out);
  copied = replacement.commit(copied, out.writeErrno());
  if (!copied && failure) *failure = replacement.failure();
  return copied;
}

// Gives the path itself when it is readable on disk, else a temporary copy, or an empty path on
// failure.
TFilePath TFile::ExportFile(const TFilePath& path) {
  if (platform::isReadableFile(path.getFullText())) return path;
  // A number is taken only for a file that is written: one listed without
  // its file would be deleted at exit whoever made a file of that name.
  TFilePath temporary;
  for (int attempt = 0; attempt < kExportAttempts; ++attempt) {
    temporary = TFilePath(std::string(), kPathTempNumbered);
    bool taken = false;
    bool made = false;
    if (copyFile(path, temporary, "", &taken, &made)) {
      logLine("TFile::ExportFile: " + path.getFullText() + " to " + temporary.getFullText());
      return temporary;
    }
    // A part of the copy serves no one; a file this copy did not make is
    // someone else's and stays.
    if (made) {
      deleteTempFile(temporary);
    } else {
      forgetTempFile(temporary.getFullText());
    }
    // Only a taken name is worth another number.
    if (!taken) break;
  }
  logLine("TFile::ExportFile: " + path.getFullText() + " to " + temporary.getFullText() + " failed!");
  return TFilePath();
}

