#pragma once

#include "visual_check/regions_import_plan.h"
#include "visual_check_pages/settings_dialogs.h"

#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;

namespace visual_check {

// The width of the region dialogs' card: 0.9 of the window's, at most MaxWidth.
namespace regions_dialog_width {
constexpr int MaxWidth = 440;
int forWindow(int windowWidth);
}  // namespace regions_dialog_width

// The region file's names: the path an export writes (".zntv" added unless the path
// ends so, in any case) and the product name an import takes from the file name (one
// trailing ".zntv" of any case removed).
namespace regions_files {
QString exportPath(const QString &chosen);
QString productNameOf(const QString &path);
}  // namespace regions_files

// The comparison of a regions file with what the printer holds, one row per feature;
// Close or a press outside closes it.
class ConsistencyReportDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  ConsistencyReportDialog(QWidget *window, const ConsistencyReport &report);
  QLabel *summary() const { return _summary; }
  QLabel *headerIcon() const { return _icon; }
  QPushButton *closeButton() const { return _close; }

 protected:
  void fitToWindow(int windowHeight) override;
  int cardWidthFor(int windowWidth) const override { return regions_dialog_width::forWindow(windowWidth); }

 private:
  QLabel *_summary = nullptr;
  QLabel *_icon = nullptr;
  QPushButton *_close = nullptr;
  QScrollArea *_scroll = nullptr;
};

// An import that stopped part-way: the steps done and the one that failed. Only its
// Close button closes it.
class ImportPartialFailureDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  ImportPartialFailureDialog(QWidget *window, const ImportReplayResult &result);
  QPushButton *closeButton() const { return _close; }
  // The step lines in order: "✓ <label>" for each step done, "✗ <label>" for the failed one.
  QStringList stepLines() const { return _lines; }

 protected:
  void fitToWindow(int windowHeight) override;
  int cardWidthFor(int windowWidth) const override { return regions_dialog_width::forWindow(windowWidth); }
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QPushButton *_close = nullptr;
  QScrollArea *_scroll = nullptr;
  QStringList _lines;
};

}  // namespace visual_check
