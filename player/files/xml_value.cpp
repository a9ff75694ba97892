#include "player/files/xml_value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Entity {
  const char* text;
  char character;
};
const Entity kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};

// "&#" digits ";" at text[at]; the byte and the reference's length, or 0.
size_t characterReference(std::string_view text, size_t at, char& out) {
  size_t i = at + 2;
  int value = 0;
  while (i < text.size() && isDigit(text[i]) && i - at < 6) value = value * 10 + (text[i++] - '0');
  if (i == at + 2 || i >= text.size() || text[i] != ';' || value > 255) return 0;
  out = static_cast<char>(value);
  return i + 1 - at;
}

}  // namespace

namespace {

// The "%f" text in a caller's buffer, so that reading compares without
// making a string.
std::string_view formatFloatInto(char (&buffer)[400], float value) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return std::string_view();
  return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}

// Most values are ids and counts: up to nine digits, maybe after a "-",
// without a leading zero, which is the written form of an int.  Those are
// read at once; false leaves value as it was.
bool shortIntText(std::string_view text, int& value) {
  const char* digit = text.data();
  const char* const end = digit + text.size();
  const bool negative = digit != end && *digit == '-';
  if (negative) ++digit;
  const size_t count = static_cast<size_t>(end - digit);
  if (count == 0 || count > 9 || (*digit == '0' && (count > 1 || negative))) return false;
  int number = 0;
  for (; digit != end; ++digit) {
    const unsigned d = static_cast<unsigned char>(*digit) - unsigned{'0'};
    if (d > 9) return false;
    number = number * 10 + static_cast<int>(d);
  }
  value = negative ? -number : number;
  return true;
}

bool isIntText(int value, std::string_view text) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)) == text;
}

}  // namespace

std::string formatXMLFloat(float value) {
  char buffer[400];
  return std::string(formatFloatInto(buffer, value));
}

int parseXMLInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Saturates at the int range as the C runtime does.
  long long value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

float parseXMLFloat(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  // The decimal form only: sign, digits, point, digits, exponent.
  size_t end = i;
  if (end < text.size() && text[end] == '-') ++end;
  const size_t mantissa = end;
  while (end < text.size() && isDigit(text[end])) ++end;
  if (end < text.size() && text[end] == '.') ++end;
  while (end < text.size() && isDigit(text[end])) ++end;
  if (end == mantissa || (end == mantissa + 1 && text[mantissa] == '.')) return 0.0f;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) ++exponent;
    if (exponent < text.size() && isDigit(text[exponent])) {
      end = exponent;
      while (end < text.size() && isDigit(text[end])) ++end;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(text.data() + i, text.data() + end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, as with atof.
    const bool negative = text[i] == '-';
    size_t e = i;
    while (e < end && text[e] != 'e' && text[e] != 'E') ++e;
    const bool tiny = e < end && e + 1 < end && text[e + 1] == '-';
    if (tiny) return negative ? -0.0f : 0.0f;
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  if (result.ec != std::errc()) return 0.0f;
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

std::string escapeXMLText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n': out += "&lt;br&gt;"; break;
      case '\r': break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c; break;
    }
  }
  if (!out.empty() && out.back() == '\\') {
    out.pop_back();
    out += "&#92;";
  }
  return out;
}

std::string decodeXMLText(std::string_view text) {
  std::string out;
  decodeXMLTextInto(text, out);
  return out;
}

void decodeXMLTextInto(std::string_view text, std::string& out) {
  if (text.find('&') == std::string_view::npos) {
    out.assign(text);
    return;
  }
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      bool decoded = false;
      for (const Entity& entity : kEntities) {
        const std::string_view name(entity.text);
        if (text.substr(i, name.size()) == name) {
          out += entity.character;
          i += name.size();
          decoded = true;
          break;
        }
      }
      if (!decoded && text.substr(i, 2) == "&#") {
        char c = 0;
        if (const size_t length = characterReference(text, i, c)) {
          out += c;
          i += length;
          decoded = true;
        }
      }
      if (decoded) continue;
    }
    out += text[i++];
  }
}

std::string TXMLValue::toText() const {
  switch (type) {
    case kXMLTypeInt: return std::to_string(intValue);
    case kXMLTypeBool: return boolValue ? "T" : "F";
    case kXMLTypeFloat: return formatXMLFloat(floatValue);
    default: return escapeXMLText(stringValue);
  }
}

TXMLValue TXMLValue::fromText(std::string_view text) {
  TXMLValue value;
  value.assignText(text);
  return value;
}

void TXMLValue::assignText(std::string_view text) {
  intValue = 0;
  boolValue = false;
  floatValue = 0.0f;
  // Every type keeps its text, so a text field that reads "7" stays "7".
  // Short ints, most values, hold no entity: their text is kept as it is.
  if (shortIntText(text, intValue)) {
    type = kXMLTypeInt;
    stringValue.assign(text);
    return;
  }
  assignOtherText(text);
}

void TXMLValue::assignOtherText(std::string_view text) {
  // Nor has a single character one to decode.
  if (text.size() == 1) {
    const char c = text[0];
    // The flags' letters, the next most common values, are typed at once.
    if (c == 'T' || c == 't' || c == 'F' || c == 'f') {
      type = kXMLTypeBool;
      boolValue = c == 'T' || c == 't';
    } else {
      typeOtherText(text);
    }
    stringValue.assign(text);
    return;
  }
  typeOtherText(text);
  decodeXMLTextInto(text, stringValue);
}

void TXMLValue::typeOtherText(std::string_view text) {
  type = kXMLTypeString;
  // Only a text that begins with a blank, a sign, a digit or a point has a
  // number in it; any other reads as 0 and 0.0 without being parsed.
  const char first = text.empty() ? '\0' : text[0];
  const bool numeric = isDigit(first) || first == '-';
  if (numeric || isCSpace(first) || first == '+' || first == '.') {
    intValue = parseXMLInt(text);
    // The written forms of ints and floats begin with a digit or "-", and
    // a float's has a point: other texts need not be formatted to compare.
    if (numeric && isIntText(intValue, text)) {
      type = kXMLTypeInt;
    } else {
      floatValue = parseXMLFloat(text);
      char buffer[400];
      if (numeric && text.find('.') != std::string_view::npos && formatFloatInto(buffer, floatValue) == text) {
        type = kXMLTypeFloat;
      }
    }
  }
  if (text.size() == 1) {
    const char c = text[0];
    if (c == 'T' || c == 't' || c == 'F' || c == 'f') {
      type = kXMLTypeBool;
      boolValue = c == 'T' || c == 't';
    }
  }
}
