/*
 * Checks TXMLValue and the number helpers under it, in both directions. A text read from an
 * attribute is typed as int, float, bool or string, and its references are turned into characters;
 * toText goes the other way and escapes. The type depends on the exact spelling the writer uses,
 * so many number-like texts count as strings but still fill the number fields. A value that is
 * reused must read like a new one.
 */
#include "player/files/xml_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

TEST(XMLValue, TypingOfAttributeTexts) {
  struct Case {
    const char* text;
    int type;
    int intValue;
    float floatValue;
    bool boolValue;
    const char* stringValue;
  };
  // A float needs its six decimals and an int must have no leading zero or plus sign; other
  // spellings become strings, with the numbers taken from their start. So "-05" is a string with
  // -5 in both fields, and "1e3" gives the int 1 but the float 1000. A text typed as an int leaves
  // the float at 0. An int that is too large stops at the end of its range.
  const Case cases[] = {
      {"12", kXMLTypeInt, 12, 0.0f, false, "12"},
      {"-3", kXMLTypeInt, -3, 0.0f, false, "-3"},
      {"0", kXMLTypeInt, 0, 0.0f, false, "0"},
      {"100", kXMLTypeInt, 100, 0.0f, false, "100"},
      {"123456", kXMLTypeInt, 123456, 0.0f, false, "123456"},
      // Around the short ints read at once: nine digits, ten, the int
      // range's ends, and leading zeros after a sign.
      {"999999999", kXMLTypeInt, 999999999, 0.0f, false, "999999999"},
      {"-999999999", kXMLTypeInt, -999999999, 0.0f, false, "-999999999"},
      {"1234567890", kXMLTypeInt, 1234567890, 0.0f, false, "1234567890"},
      {"-2147483648", kXMLTypeInt, std::numeric_limits<int>::min(), 0.0f, false, "-2147483648"},
      {"-0", kXMLTypeString, 0, 0.0f, false, "-0"},
      {"-05", kXMLTypeString, -5, -5.0f, false, "-05"},
      {"-", kXMLTypeString, 0, 0.0f, false, "-"},
      {"5-", kXMLTypeString, 5, 5.0f, false, "5-"},
      {"0.500000", kXMLTypeFloat, 0, 0.5f, false, "0.500000"},
      {"-1.500000", kXMLTypeFloat, -1, -1.5f, false, "-1.500000"},
      {"0.5", kXMLTypeString, 0, 0.5f, false, "0.5"},
      {"007", kXMLTypeString, 7, 7.0f, false, "007"},
      {"+4", kXMLTypeString, 4, 4.0f, false, "+4"},
      {"12abc", kXMLTypeString, 12, 12.0f, false, "12abc"},
      {"2147483648", kXMLTypeString, std::numeric_limits<int>::max(), 2147483648.0f, false, "2147483648"},
      {"1e3", kXMLTypeString, 1, 1000.0f, false, "1e3"},
      {"inf", kXMLTypeString, 0, 0.0f, false, "inf"},
      {"T", kXMLTypeBool, 0, 0.0f, true, "T"},
      {"t", kXMLTypeBool, 0, 0.0f, true, "t"},
      {"F", kXMLTypeBool, 0, 0.0f, false, "F"},
      {"f", kXMLTypeBool, 0, 0.0f, false, "f"},
      {"Tr", kXMLTypeString, 0, 0.0f, false, "Tr"},
      // Single characters, kept as they are.
      {"x", kXMLTypeString, 0, 0.0f, false, "x"},
      {"&", kXMLTypeString, 0, 0.0f, false, "&"},
      {".", kXMLTypeString, 0, 0.0f, false, "."},
      {"", kXMLTypeString, 0, 0.0f, false, ""},
      {"a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;", kXMLTypeString, 0, 0.0f, false, "a <b> & \"c\" 'd'"},
      {"line&lt;br&gt;next", kXMLTypeString, 0, 0.0f, false, "line<br>next"},
      {"C:\\dir&#92;", kXMLTypeString, 0, 0.0f, false, "C:\\dir\\"},
      {"&#228;&#65;", kXMLTypeString, 0, 0.0f, false, "\xE4" "A"},
      // Not references of a Latin-1 byte: kept as written.
      {"&#300; &#; &#12 &unknown; &", kXMLTypeString, 0, 0.0f, false, "&#300; &#; &#12 &unknown; &"},
      {"K\xD6" "BRIM\\", kXMLTypeString, 0, 0.0f, false, "K\xD6" "BRIM\\"},
  };
  for (const Case& c : cases) {
    const TXMLValue value = TXMLValue::fromText(c.text);
    EXPECT_EQ(value.type, c.type) << c.text;
    EXPECT_EQ(value.intValue, c.intValue) << c.text;
    EXPECT_EQ(value.floatValue, c.floatValue) << c.text;
    EXPECT_EQ(value.boolValue, c.boolValue) << c.text;
    EXPECT_EQ(value.stringValue, c.stringValue) << c.text;
  }
}

// A value typed in place, as the reader's slots are, reads as a fresh one
// whatever it held before: each text after each other.
TEST(XMLValue, TypingInPlaceForgetsTheValueBefore) {
  // Texts of all four types, with and without references, short and long. The loops run the 13
  // texts after each other in 169 pairs, each text after itself included.
  const char* const texts[] = {"12", "T", "0.500000", "-1.500000", "a &amp; b", "f", "-7", "007", "",
                               "a text long enough to live on the heap", "1234567890", "x", "&lt;"};
  for (const char* before : texts) {
    for (const char* text : texts) {
      TXMLValue value = TXMLValue::fromText(before);
      // Fields the new type does not use must be cleared as well: "12" after "T" may not keep the
      // true.
      value.assignText(text);
      const TXMLValue fresh = TXMLValue::fromText(text);
      EXPECT_EQ(value.type, fresh.type) << before << " then " << text;
      EXPECT_EQ(value.intValue, fresh.intValue) << before << " then " << text;
      EXPECT_EQ(value.floatValue, fresh.floatValue) << before << " then " << text;
      EXPECT_EQ(value.boolValue, fresh.boolValue) << before << " then " << text;
      EXPECT_EQ(value.stringValue, fresh.stringValue) << before << " then " << text;
    }
  }
}

TEST(XMLValue, WrittenTexts) {
  EXPECT_EQ(TXMLValue(-42).toText(), "-42");
  EXPECT_EQ(TXMLValue(true).toText(), "T");
  EXPECT_EQ(TXMLValue(false).toText(), "F");
  EXPECT_EQ(TXMLValue(1.5f).toText(), "1.500000");
  // The carriage return and line feed together give one break, not two.
  EXPECT_EQ(TXMLValue("a\r\nb\"&'<>").toText(), "a&lt;br&gt;b&quot;&amp;&apos;&lt;&gt;");
  // Only a backslash before the closing quote needs the reference.
  EXPECT_EQ(TXMLValue("\\a\\b\\").toText(), "\\a\\b&#92;");
  // A lone carriage return is dropped, which leaves the backslash as the last character, so it
  // needs the reference after all.
  EXPECT_EQ(TXMLValue("x\\\r").toText(), "x&#92;");
  EXPECT_EQ(TXMLValue("\xE4\xF6\xFC").toText(), "\xE4\xF6\xFC");
  EXPECT_EQ(TXMLValue(std::string()).toText(), "");
}

TEST(XMLValue, FloatTextIsPrintfInTheCLocale) {
  // Chosen for signs, rounding and length: negative zero keeps its sign, 1e-7 rounds to
  // "0.000000", 16777217 is no float and becomes 16777216, and -3e38 has 39 digits before the
  // point.
  const float values[] = {0.0f, -0.0f, 0.5f, -1.25f, 3.14159265f, 1e-7f, 5e-7f, 123456.789f, 1e30f, -3e38f,
                          16777217.0f, std::numeric_limits<float>::infinity()};
  for (float v : values) {
    char expected[512];
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(v));
    EXPECT_EQ(formatXMLFloat(v), expected) << expected;
  }
  // Leading blanks are skipped and reading stops at the first character that does not fit, here
  // the x.
  EXPECT_EQ(parseXMLFloat("  -2.5e1x"), -25.0f);
  EXPECT_EQ(parseXMLFloat("1e99"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(parseXMLFloat("1e-999"), 0.0f);
  EXPECT_EQ(parseXMLFloat(".25"), 0.25f);
  // A sign and a point without a digit are no number and give 0.
  EXPECT_EQ(parseXMLFloat("-."), 0.0f);
  // One below the smallest int: the result stops at the limit and does not wrap.
  EXPECT_EQ(parseXMLInt(" \t-2147483649"), std::numeric_limits<int>::min());
}
