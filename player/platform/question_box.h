#pragma once
#include <string>

namespace platform {

enum class QuestionAnswer { Yes, No, NotShown };

// A modal question with Yes and No buttons (Return answers Yes, Escape No):
// GTK's box where a display opens, else SDL's.  Title and text are Latin-1.
// The question also goes to stderr ("title: text"), first, whether or not
// a box can be shown; when none can (no display), the answer is NotShown.
QuestionAnswer askQuestion(const std::string& title, const std::string& text);

// Tests answer in place of the user; nullptr restores the real box.
using QuestionBoxHook = QuestionAnswer (*)(const std::string& title, const std::string& text);
void setQuestionBoxHook(QuestionBoxHook hook);

}  // namespace platform
