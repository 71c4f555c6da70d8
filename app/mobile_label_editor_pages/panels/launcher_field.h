#pragma once

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class MobileLabelEditing;

struct LauncherFieldParams {
  QString hint;  // grey, while the text is empty
  std::function<void()> onTap;
  QString text;  // shown when there is no controller
  // When given, the field shows this text and follows every change of it.
  QPointer<MobileTextEditingController> controller;
  bool multiline = false;  // several lines from the top left
  int maxLines = 1;        // lines shown when multiline; one otherwise
  double minHeight = 40;   // scaled units
  // A field the keyboard text sheet edits: a tap opens the sheet with sheetOptions (in
  // place of onTap). A field built while the sheet is open on its sheetKey, its panel
  // rebuilt by the typing, takes the edits over, so every later keystroke still lands.
  QPointer<MobileLabelEditing> sheetController;
  MobileKeyboardType sheetKeyboard = MobileKeyboardType::text;
  QString sheetKey;
  std::function<MobileTextSheetOptions()> sheetOptions;
};

// Looks like a text field but has no keyboard of its own: it shows a text (or the grey
// hint) and its whole box is one tap target, with which panels open the keyboard text
// sheet or a picker.
class LauncherField : public QWidget {
  Q_OBJECT

 public:
  explicit LauncherField(LauncherFieldParams params, QWidget *parent = nullptr);

  void setParams(LauncherFieldParams params);
  const LauncherFieldParams &params() const { return _params; }

  // The text shown: the controller's, else the given one.
  QString shownText() const;
  // The lines drawn, the last one cut with an ellipsis when the text goes on.
  QStringList shownLines() const;
  bool showsHint() const { return shownText().isEmpty(); }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void follow();
  void takeOverOpenSheet();
  void openSheet();
  void applyUnits();
  int lineLimit() const { return _params.multiline ? std::max(1, _params.maxLines) : 1; }
  QStringList layoutLines(const QString &text, qreal width) const;
  QMargins padding() const;

  LauncherFieldParams _params;
  QMetaObject::Connection _following;
};
