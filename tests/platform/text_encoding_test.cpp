#include "player/platform/text_encoding.h"

#include <gtest/gtest.h>

using platform::latin1ToUtf8;
using platform::utf8ToLatin1;

TEST(TextEncoding, Latin1RoundTripsThroughUtf8) {
  const std::string latin1 = "K\xD6" "BRIM \xE4\xF6\xFC\xDF\xFF\x80";
  const std::string utf8 = latin1ToUtf8(latin1);
  EXPECT_EQ(utf8, "K\xC3\x96" "BRIM \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xBF\xC2\x80");
  EXPECT_EQ(utf8ToLatin1(utf8), latin1);
}

TEST(TextEncoding, TextThatIsNotLatin1AsUtf8StaysAsItIs) {
  // A euro sign (three bytes), a lone Latin-1 byte, and a cut sequence.
  for (const std::string& text : {std::string("\xE2\x82\xAC"), std::string("a\xF6"), std::string("\xC3")}) {
    EXPECT_EQ(utf8ToLatin1(text), text);
  }
}
