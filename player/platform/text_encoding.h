#pragma once
#include <string>

namespace platform {

// Texts inside the player are Latin-1 bytes; the system (file names,
// terminal, SDL, GTK) speaks UTF-8.
std::string latin1ToUtf8(const std::string& latin1);

// Valid UTF-8 whose characters all lie below U+0100 becomes Latin-1; any
// other text is returned unchanged (it cannot be Latin-1 written as UTF-8).
std::string utf8ToLatin1(const std::string& utf8);

}  // namespace platform
