#pragma once

#include "shell/widgets/desktop_file_dialog.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui_widgets_test {

// The desktop's open dialog answered with the files the test chose (none: the user
// cancelled), counting how often it was shown; the save dialog answers saveAs (none:
// cancelled) and records the names it suggested.
class ChosenFilesDialog final : public ui_widgets::NativeFileDialog {
 public:
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup>, QString,
                                                    bool) override {
    ++asks;
    std::optional<QStringList> answer = files;
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                       QList<ui_widgets::FileTypeGroup>) override {
    suggestedNames << suggestedName;
    std::optional<QString> answer = saveAs;
    co_return answer;
  }

  std::optional<QStringList> files;
  std::optional<QString> saveAs;
  QStringList suggestedNames;
  int asks = 0;
};

}  // namespace ui_widgets_test
