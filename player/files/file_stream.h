#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "player/files/file_path.h"

namespace platform {
class ReplacementFile;
}

// Code-page-437 letters of old data files become their Latin-1 letters.
char convertDosChar(char c);

// The player's binary file stream.  Reads plain files, entries of mounted
// composed archives (as if they were files of their own) and archives
// appended to a program file; writes plain files.  All bytes pass a 64 kB
// window (large enough that reading a game takes few system calls, small
// enough to come from the heap) and, with a password, a key that scrambles
// each byte.
class TFile {
 public:
  static constexpr int kWindowSize = 65536;
  static constexpr int kMaxKeyLength = 99;

  TFile();
  virtual ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  bool openRead(const std::string& path, const char* password, bool searchComposed);
  bool openRead(const TFilePath& path, const char* password, bool searchComposed);
  bool openWrite(const std::string& path, const char* password);
  bool openWrite(const TFilePath& path, const char* password);
  // Writes into the replacement's file, which stays the replacement's:
  // close() only flushes the window into it.
  bool openWrite(platform::ReplacementFile& file, const char* password);
  // 0 on success; EOF when closing failed or any write before it failed.
  int close();
  void flush();

  char readByte() {
    // The common case without a call: a plain stream with bytes left in
    // its window.
    if (mKeyLength == 0 && mWindowIndex < mWindowFill && !mEnd && mMode == kReading) {
      return static_cast<char>(mWindow[static_cast<size_t>(mWindowIndex++)]);
    }
    return readNextByte();
  }
  // The unread bytes of a plain stream's window, for a reader that scans
  // them in bulk: empty with a password, when closed, or when the window
  // is used up.  skipWindow consumes n of them (n at most the view's size).
  std::string_view peekWindow() const {
    if (mKeyLength != 0 || mEnd || mMode != kReading) return {};
    return std::string_view(reinterpret_cast<const char*>(mWindow.get()) + mWindowIndex,
                            static_cast<size_t>(mWindowFill - mWindowIndex));
  }
  void skipWindow(size_t n) { mWindowIndex += static_cast<int>(n); }
  TFile& readByte(char& out);
  TFile& readByte(unsigned char& out);
  // Byte after byte until length bytes are stored or the end flag is set
  // (the read that sets it stores its zero too).
  void readBlock(void* buffer, int length);
  // Up to length bytes; returns how many were read, stores nothing more.
  int readBytes(void* buffer, int length);
  int readInt();
  std::string readString();
  void readPath(TFilePath& out, const std::string& base);

  void writeByte(char byte);
  void writeBytes(const void* data, int length);
  void writeInt(int value);
  void writeString(const char* text);
  void writeString(const std::string& text);
  void writePath(const TFilePath& path, const std::string& base);

  void seek(int64_t offset, int origin);
  // `copied`, when given, counts the bytes appended.
  bool appendFile(const TFilePath& path, int64_t* copied = nullptr);

  bool eof() const { return mEnd; }
  bool isWriting() const { return mMode == kWriting; }
  bool isOpen() const { return mHandle != nullptr; }
  bool hasWriteError() const { return mWriteError; }
  // The errno of the first failed write; 0 when none failed.
  int writeErrno() const { return mWriteErrno; }
  // The last openWrite failed because a temporary name was in use.
  bool wasNameTaken() const { return mNameTaken; }
  const TFilePath& getPath() const { return mPath; }
  void setPath(const TFilePath& path) {
    mPath = path;
    ++mPathChanges;
  }
  // Counts the changes of the path, so that what is made from it can be
  // kept until it changes.
  unsigned getPathChanges() const { return mPathChanges; }
  bool savegameFlag() const { return mSavegame; }
  void setSavegameFlag(bool flag) { mSavegame = flag; }

  // The data's size and the logical position of the next byte.
  int64_t size() const { return mSize; }
  int64_t tell() const;
  int64_t bytesRemaining() const { return mSize - tell(); }
  // Index of the archive entry being read, or -1 for a plain file.
  int entryIndex() const { return mEntryIndex; }
  // The file on disk that holds the data, and where logical position 0 lies
  // in it (an archive entry's offset; 0 for a plain file).
  const std::string& physicalFile() const { return mPhysicalFile; }
  int64_t physicalStart() const { return mPhysicalStart; }

  static TFilePath ExportFile(const TFilePath& path);

 private:
  enum Mode { kClosed = 0, kReading = 1, kWriting = 2 };

  void buildKey(const char* password);
  void fillBuffer();
  char readNextByte();
  bool openWriteOn(FILE* handle, const TFilePath& path, const char* password);
  void closeHandle();
  void noteWriteError();
  unsigned char scramble(unsigned char byte);
  unsigned char unscramble(unsigned char byte);

  FILE* mHandle = nullptr;
  TFilePath mPath;
  unsigned mPathChanges = 0;
  int mEntryIndex = -1;
  bool mSavegame = false;
  std::unique_ptr<unsigned char[]> mWindow;
  unsigned char mKey[kMaxKeyLength + 1] = {};
  int mKeyLength = 0;
  int64_t mBytesLeft = 0;
  int mKeyPosition = 0;
  int64_t mPosition = 0;
  int mWindowIndex = 0;
  int mWindowFill = 0;
  bool mEnd = true;
  int64_t mSize = 0;
  Mode mMode = kClosed;
  bool mWriteError = false;
  int mWriteErrno = 0;
  bool mOwnsHandle = true;
  bool mNameTaken = false;
  std::string mPhysicalFile;
  int64_t mPhysicalStart = 0;
};

// Copies a file or archive entry, unscrambled with the password, into a
// plain file; creates the target's folder first.  The target is replaced
// only by a whole copy (platform::ReplacementFile); `failure`, when given,
// tells why none was made.
bool copyToPlainFile(const TFilePath& source, const TFilePath& target, const char* password,
                     std::string* failure = nullptr);

