#pragma once
#include <string>
#include <string_view>
#include <vector>

// The character formatting of a stretch of rich text.
struct TRtfFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // The font size in half points.
  int halfPoints = 24;
  bool operator==(const TRtfFormat&) const = default;
};

// A stretch of text in one format, as UTF-8; paragraph and line ends are
// "\n", tabs "\t".
struct TRtfRun {
  std::string text;
  TRtfFormat format;
  bool operator==(const TRtfRun&) const = default;
};

// Limits that keep a hostile file from costing more than its own length:
// groups nested deeper are skipped whole, and no more characters are
// skipped after a Unicode character than this.
constexpr int kRtfMaxGroupDepth = 256;
constexpr int kRtfMaxUnicodeSkip = 8;
// The font sizes a file may ask for, in half points.
constexpr int kRtfMinHalfPoints = 2;
constexpr int kRtfMaxHalfPoints = 1000;

// The shown text of an RTF document: destinations (font and colour tables,
// style sheets, document information, pictures, "\*" groups) are skipped;
// \par \line \tab, \b \i \ul \ulnone \plain \fs, \'hh in Windows-1252, \u
// with its \uc fallback characters, \bin data, the escaped characters and
// the symbols (quotes, dashes, bullet, special spaces, \~ \_, zero-width
// marks; \- shows nothing) are understood, other control words ignored.
// Bytes that do not begin with "{\rtf" are plain Windows-1252 text.  Never
// fails: unbalanced or truncated input gives the text read so far.
std::vector<TRtfRun> readRtf(std::string_view bytes);
