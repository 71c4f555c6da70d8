#pragma once

#include "label_editor/editor/command_file_ui.h"

#include <optional>
#include <vector>

// The export's notice and save dialog as a test answers them: the location it is set
// to (none: cancelled), and every notice's result in order.
class ScriptedCommandFileUi : public CommandFileUi {
 public:
  void showExporting() override { ++shown; }
  QCoro::Task<std::optional<QString>> saveCommandLocation() override {
    ++asked;
    co_return location;
  }
  void exportDone(bool success) override { results.push_back(success); }

  std::optional<QString> location;
  int shown = 0;
  int asked = 0;
  std::vector<bool> results;
};
