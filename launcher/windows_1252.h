#pragma once
#include <cstdint>
#include <string>

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the
// code page leaves undefined.
char32_t windows1252ToUnicode(uint8_t byte);

// Appends the code point as UTF-8.  Surrogates and values beyond U+10FFFF
// become U+FFFD.
void appendUtf8(std::string& text, char32_t codePoint);
