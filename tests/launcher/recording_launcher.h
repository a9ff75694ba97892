/*
 * Stands in for the launcher's windows and its program starter, storing calls in public members
 * that a test can inspect afterwards; no window opens and no process runs.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "launcher/launcher_form.h"
#include "launcher/program_starter.h"

// The launcher's windows and its program starts, recorded.
class RecordingView : public TForm1View {
 public:
  void showMessage(const std::string& text) override { messages.push_back(text); }
  void showLicence(const std::vector<TRtfRun>& text) override { licences.push_back(text); }
  void closeLauncher() override { ++closes; }
  void moveWindow(int left, int top) override { moves.emplace_back(left, top); }

  std::vector<std::string> messages;
  std::vector<std::vector<TRtfRun>> licences;
  int closes = 0;
  // Left and top of the requested moves, in call order; repeated positions are kept.
  std::vector<std::pair<int, int>> moves;
};

class RecordingStarter : public TProgramStarter {
 public:
  void start(const std::string& program) override { programs.push_back(program); }
  std::vector<std::string> programs;
};
