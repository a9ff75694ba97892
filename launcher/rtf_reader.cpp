#include "launcher/rtf_reader.h"

#include <algorithm>
#include <cstdint>

#include "launcher/windows_1252.h"

namespace {

// Control words that open a destination whose text is not shown.
constexpr std::string_view kSkippedDestinations[] = {"fonttbl",
                                                     "colortbl",
                                                     "stylesheet",
                                                     "listtable",
                                                     "listoverridetable",
                                                     "revtbl",
                                                     "rsidtbl",
                                                     "info",
                                                     "pict",
                                                     "object",
                                                     "header",
                                                     "headerl",
                                                     "headerr",
                                                     "headerf",
                                                     "footer",
                                                     "footerl",
                                                     "footerr",
                                                     "footerf",
                                                     "footnote",
                                                     "xmlnstbl",
                                                     "generator",
                                                     "themedata",
                                                     "colorschememapping",
                                                     "datastore",
                                                     "latentstyles",
                                                     "fldinst",
                                                     "filetbl",
                                                     "pgdsctbl"};

// Control words that stand for one character, as a rich-text box shows
// them: word processors write typographic punctuation this way.
struct TSymbolWord {
  std::string_view word;
  char32_t character;
};
constexpr TSymbolWord kSymbolWords[] = {
    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"endash", 0x2013},  {"emdash", 0x2014},  {"bullet", 0x2022},    {"enspace", 0x2002},
    {"emspace", 0x2003}, {"qmspace", 0x2005}, {"zwbo", 0x200B},      {"zwnj", 0x200C},
    {"zwj", 0x200D},     {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwnbo", 0xFEFF},
};

// The character a symbol word stands for; 0 for other words.
char32_t symbolOf(std::string_view word) {
  for (const TSymbolWord& symbol : kSymbolWords) {
    if (symbol.word == word) return symbol.character;
  }
  return 0;
}

constexpr char32_t kReplacement = 0xFFFD;

struct TGroupState {
  TRtfFormat format;
  int unicodeSkip = 1;
  // Inside a destination whose text is not shown.
  bool skipped = false;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the document with an explicit stack of group states, so that deep
// nesting costs memory up to the depth limit and never the call stack.
class TRtfParser {
 public:
  explicit TRtfParser(std::string_view bytes) : mIn(bytes), mStack(1) {}

  std::vector<TRtfRun> read() {
    while (mPos < mIn.size()) {
      const char c = mIn[mPos++];
      if (mIgnoredDepth > 0) {
        skipIgnored(c);
      } else if (c == '{') {
        openGroup();
      } else if (c == '}') {
        closeGroup();
      } else if (c == '\\') {
        readControl();
      } else if (c != '\r' && c != '\n') {
        character(windows1252ToUnicode(static_cast<uint8_t>(c)));
      }
    }
    flushSurrogate();
    return std::move(mRuns);
  }

 private:
  TGroupState& state() { return mStack.back(); }

  // Inside a group beyond the depth limit only the braces are counted.
  void skipIgnored(char c) {
    if (c == '{') {
      ++mIgnoredDepth;
    } else if (c == '}') {
      --mIgnoredDepth;
    } else if (c == '\\' && mPos < mIn.size()) {
      ++mPos;  // an escaped brace
    }
  }

  void openGroup() {
    mPendingSkip = 0;
    if (static_cast<int>(mStack.size()) > kRtfMaxGroupDepth) {
      mIgnoredDepth = 1;
      return;
    }
    const TGroupState inner = state();
    mStack.push_back(inner);
  }

  // A brace without its opening one is ignored.
  void closeGroup() {
    mPendingSkip = 0;
    if (mStack.size() > 1) mStack.pop_back();
  }

  void readControl() {
    if (mPos >= mIn.size()) return;
    if (!isLetter(mIn[mPos])) {
      controlSymbol(mIn[mPos++]);
      return;
    }
    const size_t start = mPos;
    while (mPos < mIn.size() && isLetter(mIn[mPos])) ++mPos;
    const std::string_view word = mIn.substr(start, mPos - start);
    bool negative = false;
    if (mPos + 1 < mIn.size() && mIn[mPos] == '-' && isDigit(mIn[mPos + 1])) {
      negative = true;
      ++mPos;
    }
    bool hasParameter = false;
    int64_t parameter = 0;
    while (mPos < mIn.size() && isDigit(mIn[mPos])) {
      hasParameter = true;
      // Digits beyond the range of int change nothing.
      if (parameter <= INT32_MAX) parameter = parameter * 10 + (mIn[mPos] - '0');
      ++mPos;
    }
    if (mPos < mIn.size() && mIn[mPos] == ' ') ++mPos;
    parameter = std::min<int64_t>(parameter, INT32_MAX);
    controlWord(word, hasParameter, static_cast<int>(negative ? -parameter : parameter));
  }

  // Whether the control counts as one of the fallback characters after a
  // Unicode character, and is skipped.
  bool skipsAsFallback() {
    if (mPendingSkip == 0) return false;
    --mPendingSkip;
    return true;
  }

  void controlSymbol(char symbol) {
    if (symbol == '\'') {
      const int high = mPos < mIn.size() ? hexValue(mIn[mPos]) : -1;
      const int low = mPos + 1 < mIn.size() ? hexValue(mIn[mPos + 1]) : -1;
      if (high < 0 || low < 0) return;
      mPos += 2;
      character(windows1252ToUnicode(static_cast<uint8_t>(high * 16 + low)));
      return;
    }
    if (skipsAsFallback()) return;
    switch (symbol) {
      case '\\':
      case '{':
      case '}':
        emit(static_cast<char32_t>(symbol));
        break;
      case '~':
        emit(0x00A0);
        break;
      case '_':
        emit(0x2011);
        break;
      case '*':
        state().skipped = true;
        break;
      case '\r':
      case '\n':
        emit('\n');
        break;
      default:
        break;  // \- (optional hyphen) and unknown symbols show nothing
    }
  }

  void controlWord(std::string_view word, bool hasParameter, int parameter) {
    if (word == "bin") {
      // Binary data of the given length, never beyond the end of the input.
      const size_t length = std::min<size_t>(static_cast<size_t>(std::max(parameter, 0)), mIn.size() - mPos);
      mPos += length;
      skipsAsFallback();
      return;
    }
    if (skipsAsFallback()) return;
    TRtfFormat& format = state().format;
    const bool on = !hasParameter || parameter != 0;
    if (word == "par" || word == "line") {
      emit('\n');
    } else if (word == "tab") {
      emit('\t');
    } else if (word == "b") {
      format.bold = on;
    } else if (word == "i") {
      format.italic = on;
    } else if (word == "ul") {
      format.underline = on;
    } else if (word == "ulnone") {
      format.underline = false;
    } else if (word == "plain") {
      format = TRtfFormat{};
    } else if (word == "fs") {
      format.halfPoints =
          hasParameter ? std::clamp(parameter, kRtfMinHalfPoints, kRtfMaxHalfPoints) : TRtfFormat{}.halfPoints;
    } else if (word == "uc") {
      state().unicodeSkip = std::clamp(hasParameter ? parameter : 1, 0, kRtfMaxUnicodeSkip);
    } else if (const char32_t symbol = symbolOf(word)) {
      emit(symbol);
    } else if (word == "u" && hasParameter) {
      unicode(parameter);
      mPendingSkip = state().unicodeSkip;
    } else if (std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
               std::end(kSkippedDestinations)) {
      state().skipped = true;
    }
  }

  // \u gives a signed 16-bit number; a pair of surrogates is one character.
  void unicode(int parameter) {
    char32_t value = kReplacement;
    if (parameter >= -32768 && parameter < 0) value = static_cast<char32_t>(parameter + 65536);
    if (parameter >= 0 && parameter <= 0x10FFFF) value = static_cast<char32_t>(parameter);
    if (value >= 0xD800 && value < 0xDC00) {
      flushSurrogate();
      mHighSurrogate = value;
      return;
    }
    if (value >= 0xDC00 && value < 0xE000 && mHighSurrogate) {
      value = 0x10000 + ((mHighSurrogate - 0xD800) << 10) + (value - 0xDC00);
      mHighSurrogate = 0;
    }
    emit(value);
  }

  // A character of the text, or one of the fallback characters after \u.
  void character(char32_t c) {
    if (!skipsAsFallback()) emit(c);
  }

  // A high surrogate without its low one.
  void flushSurrogate() {
    if (!mHighSurrogate) return;
    mHighSurrogate = 0;
    append(kReplacement);
  }

  void emit(char32_t c) {
    if (state().skipped) return;
    flushSurrogate();
    // Control characters other than tab and line end show nothing.
    if (c < 0x20 && c != '\t' && c != '\n') return;
    if (c == 0) return;
    append(c);
  }

  void append(char32_t c) {
    if (mRuns.empty() || mRuns.back().format != state().format) mRuns.push_back({{}, state().format});
    appendUtf8(mRuns.back().text, c);
  }

  std::string_view mIn;
  size_t mPos = 0;
  std::vector<TGroupState> mStack;
  // Open groups beyond the depth limit.
  int mIgnoredDepth = 0;
  // Fallback characters after a Unicode character still to skip.
  int mPendingSkip = 0;
  char32_t mHighSurrogate = 0;
  std::vector<TRtfRun> mRuns;
};

std::vector<TRtfRun> readPlainText(std::string_view bytes) {
  TRtfRun run;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == '\r') {
      run.text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (byte >= 0x20 || byte == '\t' || byte == '\n') {
      const char32_t c = windows1252ToUnicode(byte);
      if (c) appendUtf8(run.text, c);
    }
  }
  if (run.text.empty()) return {};
  return {run};
}

}  // namespace

std::vector<TRtfRun> readRtf(std::string_view bytes) {
  if (!bytes.starts_with("{\\rtf")) return readPlainText(bytes);
  return TRtfParser(bytes).read();
}
