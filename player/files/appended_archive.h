#pragma once
#include <cstdint>
#include <cstdio>

#include "player/files/file_path.h"

// A program file may carry a game: the game archive follows the program,
// and a trailer of the archive's start (32 bits) and "COM" ends the file.
// This is the one place that decides whether a file carries one.

// The trailer at the end of an open file of `size` bytes: true, with the
// archive's offset, when the file ends with one whose offset lies inside it.
bool readArchiveTrailer(FILE* file, int64_t size, int64_t& offset);

// Whether an open file of `size` bytes at `path` carries an archive, and
// where it starts: at the offset its trailer names, when the file is a
// program by its name (".exe") or its mode, or when a game archive's magic
// stands there, whatever the file's name.  Its data is read from there.
bool findAppendedArchive(FILE* file, int64_t size, const TFilePath& path, int64_t& start);

// Whether the file carries an appended archive by the rule above.
bool carriesAppendedArchive(const TFilePath& path);

// Whether a game file is read as an archive: a ".qar" or ".exe" by its
// name (compared as written), or any file that carries an archive.
bool isArchiveGameFile(const TFilePath& path);
