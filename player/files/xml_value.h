#pragma once
#include <string>
#include <string_view>

// The type of an attribute value; the reader guesses it from the text.
enum TXMLValueType : int { kXMLTypeInt = 1, kXMLTypeString = 2, kXMLTypeBool = 3, kXMLTypeFloat = 4 };

// A typed attribute value.  Each constructor sets its own member and the
// type; readers take the member of the type they want.
struct TXMLValue {
  int intValue = 0;
  std::string stringValue;
  bool boolValue = false;
  float floatValue = 0.0f;
  int type = kXMLTypeString;

  TXMLValue() = default;
  TXMLValue(int value) : intValue(value), type(kXMLTypeInt) {}
  TXMLValue(const std::string& value) : stringValue(value), type(kXMLTypeString) {}
  TXMLValue(const char* value) : stringValue(value ? value : ""), type(kXMLTypeString) {}
  TXMLValue(bool value) : boolValue(value), type(kXMLTypeBool) {}
  TXMLValue(float value) : floatValue(value), type(kXMLTypeFloat) {}
  // Literals such as 0.5 are doubles; they are stored as floats.
  TXMLValue(double value) : floatValue(static_cast<float>(value)), type(kXMLTypeFloat) {}

  // The text the writer puts between the quotes.
  std::string toText() const;
  // Types the text read between the quotes: "12" int, "0.500000" float,
  // "T"/"f" bool, anything else (such as "0.5" or "007") string.
  static TXMLValue fromText(std::string_view text);
  // The same in place: a reader that keeps its values between tags keeps
  // their strings' storage too.
  void assignText(std::string_view text);

 private:
  // assignText of a text that is not a short int, kept apart so that the
  // short ints' path stays small.
  void assignOtherText(std::string_view text);
  // Sets the type and the number members from a text that is not a short
  // int, the number members being 0 and false before.
  void typeOtherText(std::string_view text);
};

struct TXMLAttribute {
  int id;
  TXMLValue value;
};

// "%f" of the C locale (six decimals, "." as the point), whatever the
// process locale is.
std::string formatXMLFloat(float value);
// The C library's atoi and atof on the decimal forms, in the C locale.
int parseXMLInt(std::string_view text);
float parseXMLFloat(std::string_view text);

// The writer's escapes of a string value: a line break becomes "&lt;br&gt;",
// a carriage return is dropped, " & ' < > become entities, and a backslash
// at the very end becomes "&#92;" (before the closing quote it would escape
// the quote for the reader).
std::string escapeXMLText(const std::string& text);
// The reader's decoding: the five entities and decimal character
// references "&#NN;" of Latin-1 bytes.
std::string decodeXMLText(std::string_view text);
// The same into out, replacing what it held.
void decodeXMLTextInto(std::string_view text, std::string& out);
