#pragma once

#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "support/pieces_fixture.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace shell {
class LowerDialogTips;
}

// Pictures and videos served by the fake cloud to a chat whose controller has overlay
// slots over the test's window, with the save dialog answered by the test.
class MediaFixture : public PiecesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString fileUrl(const QString &name) const;
  // How many GET requests reached the file.
  int fileRequests(const QString &name);
  QByteArray servedBytes(const QString &name) const;
  static QByteArray readFile(const QString &path);
  void writeFile(const QString &name, const QByteArray &bytes);
  // A phone-sized column in the window, as the chat list holds its items.
  QWidget *column() const { return _column; }
  // Whether a label or loading line under widget shows text.
  static bool showsText(const QWidget *widget, const QString &text);
  // The texts of the bottom notices shown now.
  QStringList noticeTexts() const;
  QList<shell::LowerDialogTips *> notices() const;
  // Runs events and the fake's answers until done holds, moving the clock by stepMs
  // whenever nothing else is left (a real-time guard only stops a hung test).
  bool runUntil(const std::function<bool()> &done, qint64 stepMs = 0, int guardMs = 10000);

  QTemporaryDir files;
  QTemporaryDir saveFolder;
  std::shared_ptr<ui_widgets_test::ChosenFilesDialog> dialog;

 private:
  QWidget *_column = nullptr;
};
