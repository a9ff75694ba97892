#pragma once
#include <string>

#include "player/data/data_handle.h"

// The current language of the process and texts looked up in it.

// Object id of the current Language, -1 while none is chosen.  Shared by
// every document.
extern int gCurrentLanguageId;

// An empty handle changes nothing.
void setCurrentLanguage(const TDataHandle& language);
int getCurrentLanguageId();
void resetCurrentLanguageForTests();

// The text's TextLanguage in the current language; when several are, the
// first by object name (ignoring case).  Empty when there is none: texts
// never fall back to another language.
TDataHandle findTextLanguage(const TDataHandle& text);
std::string getLanguageText(const TDataHandle& text);
// The sound is the speech file's full path, empty when there is none.
void getLanguageTextAndSound(const TDataHandle& text, std::string& textOut, std::string& soundOut);

// ValueInt := min + (a number of the shared random generator remainder
// max - min + 1), so a number from min to max.  A reversed range draws
// upward from min (min 10, max 5: 10 to 13), and a result past the largest
// int stores the largest int.  max one below min leaves nothing to divide
// by: the value is left alone and the answer is false.
bool randomizeValue(const TDataHandle& value, int min, int max);
