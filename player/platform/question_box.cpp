#include "player/platform/question_box.h"

#include <SDL.h>

#include <cstdio>

#include "player/platform/gtk_message_box.h"
#include "player/platform/text_encoding.h"

namespace platform {
namespace {
QuestionBoxHook gHook = nullptr;
constexpr int kYes = 1;
constexpr int kNo = 0;
}  // namespace

void setQuestionBoxHook(QuestionBoxHook hook) { gHook = hook; }

QuestionAnswer askQuestion(const std::string& title, const std::string& text) {
  if (gHook) return gHook(title, text);
  const std::string utf8Title = latin1ToUtf8(title);
  const std::string utf8Text = latin1ToUtf8(text);
  // As a message box's, the question is also on the terminal, first.
  std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
  std::fflush(stderr);
  // As the message boxes: GTK first, SDL's box where GTK finds no display.
  if (const QuestionAnswer answer = askGtkQuestion(title, text); answer != QuestionAnswer::NotShown) return answer;
  // SDL has no question icon; the information icon is the nearest.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, utf8Title.c_str(), utf8Text.c_str(),
                               SDL_arraysize(buttons), buttons, nullptr};
  int pressed = -1;
  // Closing the box without a button counts as No.
  if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed == kYes ? QuestionAnswer::Yes : QuestionAnswer::No;
  return QuestionAnswer::NotShown;
}

}  // namespace platform
