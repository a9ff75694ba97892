#pragma once
#include <string>

#include "player/platform/message_box.h"
#include "player/platform/question_box.h"

// The message and question boxes drawn by GTK 3, which needs no X core
// fonts.  Titles and texts are Latin-1.
namespace platform {

// False when GTK cannot open a display.
bool showGtkMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon);
// NotShown when GTK cannot open a display; closing the box answers No.
QuestionAnswer askGtkQuestion(const std::string& title, const std::string& text);

}  // namespace platform
