#pragma once

#include "mobile/mobile_dialog_result.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QPushButton;

// The look of one phone dialog: the window covered with black at 50 %, and in its
// centre a dark alert box with the title row (icon and title in the icon type's
// colour, at most two lines), the white message and the buttons confirm, middle (only
// with a middle action) and cancel.
class ShowPrinterDialog : public QWidget {
  Q_OBJECT

 public:
  struct Content {
    QString title;
    QString message;
    QString confirmText;
    QString middleText;
    QString cancelText;  // empty: no cancel button
    DialogIconType iconType = DialogIconType::warning;
    std::function<void()> onConfirm;  // each closes the dialog first
    std::function<void()> onMiddle;   // empty: no middle button
    std::function<void()> onCancel;
  };

  explicit ShowPrinterDialog(Content content, QWidget *parent = nullptr);

  const Content &content() const { return _content; }
  QPushButton *confirmButton() const { return _confirm; }
  QPushButton *middleButton() const { return _middle; }  // null without a middle action
  QPushButton *cancelButton() const { return _cancel; }  // null with an empty cancel text
  // The alert box in this widget's coordinates.
  QRect boxRect() const;
  // The title as drawn: at most two lines, the second cut with an ellipsis.
  QStringList titleLines() const;
  QString message() const { return _content.message; }
  DialogIconType iconType() const { return _content.iconType; }

  static QString iconAsset(DialogIconType type);
  static QColor titleColor(DialogIconType type);
  static QColor confirmColor(DialogIconType type);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void layoutContent();
  int buttonRows() const;
  // The buttons stand one under the other: three of them, or two whose texts do not both
  // fit half the box.
  bool buttonsStacked() const;
  QFont titleFont() const;
  QFont messageFont() const;
  int titleHeight() const;
  int messageHeight() const;

  Content _content;
  QPushButton *_confirm = nullptr;
  QPushButton *_middle = nullptr;
  QPushButton *_cancel = nullptr;
};
