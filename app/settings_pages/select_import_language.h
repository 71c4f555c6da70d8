#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/overlay_dialog.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include <memory>

namespace ui_widgets {
class Button;
class WidgetList;
}  // namespace ui_widgets

namespace xlsx_reader {
struct Workbook;
}

namespace settings_pages {

// The maintainers' dialog that turns one language sheet of a translation workbook back
// into a language table: a 350 x 220 panel over a dimmed window (black at 35 %) that
// takes every click, both fading over 450 ms. It lists "EN" and the workbook's first
// three language sheets; Confirm asks where to write the table (the code's .json
// beside the workbook), writes it and closes 280 ms after the fade starts; Cancel
// closes after 450 ms and writes nothing. Title and tips are fixed Chinese texts: the
// tool is for the program's maintainers, and keys of its own would change the key set
// the export writes.
class SelectImportLanguage : public shell::OverlayDialog {
  Q_OBJECT

 public:
  static constexpr QSize kPanelSize{350, 220};
  static constexpr qint64 fadeDurationMs = FadeMs;
  static constexpr qint64 animationDurationMs = 280;
  static const QString kTitle;
  static const QString kWriteFailed;

  // workbook: the file at workbookPath as read, with at least four sheets (the opener
  // refuses others).
  SelectImportLanguage(shell::OverlayControllers &overlayControllers, QString workbookPath,
                       std::shared_ptr<const xlsx_reader::Workbook> workbook, QWidget *parent = nullptr);
  ~SelectImportLanguage() override;

  const QString &workbookPath() const { return _workbookPath; }
  const QStringList &sheetNames() const { return _sheetNames; }
  const QStringList &languageCodes() const { return _languageCodes; }
  int selectedIndex() const { return _selectedIndex; }
  bool isShown() const { return isShownFlag(); }

  ui_widgets::WidgetList *languageList() const { return _list; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  ui_widgets::Button *confirmButton() const { return _confirm; }

  // The drop-down's report; the report of its opening ("modified") changes nothing.
  void onChange(int index, const QString &value);
  // Cancel: fades out and leaves 450 ms later.
  void onPressed();
  // Confirm: imports the selected entry's sheet into a table file the user names.
  QCoro::Task<> importLanguage();
  void buildIn();
  void buildOut();
  // Fades out and leaves 280 ms later.
  void builtOutDelay();

 protected:
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  void rebuild();

  QString _workbookPath;
  std::shared_ptr<const xlsx_reader::Workbook> _workbook;
  QStringList _sheetNames;
  QStringList _languageCodes;
  int _selectedIndex = 0;
  bool _importing = false;
  ui_widgets::WidgetList *_list = nullptr;
  ui_widgets::Button *_cancel = nullptr;
  ui_widgets::Button *_confirm = nullptr;
};

}  // namespace settings_pages
