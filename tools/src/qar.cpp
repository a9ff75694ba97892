// qar: lists, extracts, packs and appends composed archives with the
// player's own archive code.
//
//   qar list ARCHIVE [PASSWORD]
//   qar extract ARCHIVE ENTRY OUTFILE [PASSWORD]
//   qar pack OUT FILE...
//   qar append PROGRAM ARCHIVE OUT
//
// Without a password, list and extract mount the archive with whichever
// built-in archive password opens it.  The password of extract unkeys the
// entry's bytes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "player/platform/replacement_file.h"
#include "player/platform/text_encoding.h"

namespace {

void echoLog(const std::string& message) {
  std::fputs(platform::latin1ToUtf8(message).c_str(), stderr);
}

std::string argument(const char* text) { return platform::utf8ToLatin1(text); }

int usage() {
  std::fputs(
      "usage: qar list ARCHIVE [PASSWORD]\n"
      "       qar extract ARCHIVE ENTRY OUTFILE [PASSWORD]\n"
      "       qar pack OUT FILE...\n"
      "       qar append PROGRAM ARCHIVE OUT\n",
      stderr);
  return 2;
}

// The built-in password whose key turns the first three bytes into "QAR";
// the archive password when none does (mounting then tells why).
std::string guessArchivePassword(const TFilePath& archive) {
  for (const std::string& candidate :
       {gKeySettings.archivePassword, gKeySettings.savePassword, std::string()}) {
    TFile file;
    if (!file.openRead(archive, candidate.c_str(), true)) break;
    char magic[3];
    file.readBlock(magic, 3);
    if (!file.eof() && std::memcmp(magic, "QAR", 3) == 0) return candidate;
  }
  return gKeySettings.archivePassword;
}

int list(const std::vector<std::string>& args) {
  if (args.size() < 1 || args.size() > 2) return usage();
  const TFilePath archive(args[0], kPathPlain);
  const std::string password = args.size() > 1 ? args[1] : guessArchivePassword(archive);
  std::vector<TComposedRecord> records;
  if (!TComposedDirectory::readRecords(archive, password.c_str(), records)) {
    if (!platform::isReadableFile(archive.getFullText())) echoLog("The file " + archive.getFullText() + " cannot be opened.\n");
    return 1;
  }
  for (const TComposedRecord& record : records) {
    std::fwrite(record.text.data(), 1, record.text.size(), stdout);
    std::printf("\t%d\n", record.size);
  }
  return 0;
}

int extract(const std::vector<std::string>& args) {
  if (args.size() < 3 || args.size() > 4) return usage();
  const TFilePath archive(args[0], kPathPlain);
  if (!mountComposedFile(archive, guessArchivePassword(archive).c_str())) {
    if (!platform::isReadableFile(archive.getFullText())) echoLog("The file " + archive.getFullText() + " cannot be opened.\n");
    return 1;
  }
  // The entry is named as `list` prints it: relative to the archive.
  TFilePath wanted;
  wanted.set(archive.getFullText());
  wanted.setRelative(args[1]);
  wanted.normalize();
  const int index = gComposedDirectory.findEntry(wanted, false);
  if (index < 0 || gComposedDirectory.entry(index).path.getFullText() != wanted.getFullText()) {
    echoLog("The composed file " + archive.getFullText() + " has no entry " + args[1] + ".\n");
    return 1;
  }
  const std::string entryPassword = args.size() > 3 ? args[3] : std::string();
  // Written under a fresh name beside the output and renamed over it: the
  // output may be the archive itself.
  std::string failure;
  if (!copyToPlainFile(gComposedDirectory.entry(index).path, TFilePath(args[2], kPathPlain), entryPassword.c_str(),
                       &failure)) {
    echoLog("The entry " + args[1] + " could not be written to " + args[2] + ": " + failure + ".\n");
    return 1;
  }
  return 0;
}

int pack(const std::vector<std::string>& args) {
  if (args.size() < 2) return usage();
  TComposedDirectory directory;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!directory.addFile(TFilePath(args[i], kPathPlain))) {
      echoLog("The file " + args[i] + " cannot be packed (missing, unreadable or listed twice).\n");
      return 1;
    }
  }
  if (!directory.write(TFilePath(args[0], kPathPlain), gKeySettings.archivePassword.c_str())) {
    const std::string& failure = directory.writeFailure();
    echoLog("The archive " + args[0] + " could not be written" + (failure.empty() ? "" : ": " + failure) + ".\n");
    return 1;
  }
  return 0;
}

int append(const std::vector<std::string>& args) {
  if (args.size() != 3) return usage();
  const TFilePath program(args[0], kPathPlain);
  const TFilePath archive(args[1], kPathPlain);
  const TFilePath target(args[2], kPathPlain);
  TFile probe;
  if (!probe.openRead(program, nullptr, false)) {
    echoLog("The file " + args[0] + " cannot be opened.\n");
    return 1;
  }
  const int64_t programSize = probe.size();
  if (!probe.openRead(archive, nullptr, false)) {
    echoLog("The file " + args[1] + " cannot be opened.\n");
    return 1;
  }
  probe.close();
  if (programSize > 0x7FFFFFFF) {
    echoLog("The file " + args[0] + " is too large to carry an archive.\n");
    return 1;
  }
  // Written under a fresh name beside the output and renamed over it when
  // complete: the output may be the program or the archive, read while it
  // is written.
  platform::ReplacementFile file(target.getFullText());
  TFile out;
  // The trailer names the program's size as it was probed.
  int64_t copied = 0;
  bool ok = out.openWrite(file, nullptr) && out.appendFile(program, &copied) && copied == programSize &&
            out.appendFile(archive);
  out.writeInt(static_cast<int>(programSize));
  out.writeBytes("COM", 3);
  ok = out.close() == 0 && ok;
  ok = ok && file.takeModeOf(program.getFullText());
  if (!file.commit(ok, out.writeErrno())) {
    const std::string& failure = file.failure();
    echoLog("The file " + args[2] + " could not be written" + (failure.empty() ? "" : ": " + failure) + ".\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rememberStartDirectory();
  setLogObserver(echoLog);
  if (argc < 2) return usage();
  const std::string command = argv[1];
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) args.push_back(argument(argv[i]));
  if (command == "list") return list(args);
  if (command == "extract") return extract(args);
  if (command == "pack") return pack(args);
  if (command == "append") return append(args);
  return usage();
}
