#pragma once

#include "mobile_pages/mobile_functional_dialog.h"

#include <QCoro/QCoroTask>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

// The frame of the two batch-import dialogs: a title row with the dialog's icon, its
// title (two lines at most) and a close button; the content, which scrolls when it is
// taller than the room left; then "cancel" and "confirm" side by side, both always
// enabled. At most maxWidth width units wide and 82 % of the screen high. Modal: only
// Confirm answers yes; Cancel, the close button or any other way of closing answers no.
class MobileDataImportDialog : public MobileFunctionalDialog {
  Q_OBJECT

 public:
  static constexpr qreal kMaxHeightShare = 0.82;

  MobileDataImportDialog(const QString &title, const QString &iconPath, QWidget *content,
                         qreal maxWidthUnits);

  // Shows the dialog over the window and waits for it to close: true only when the user
  // confirmed. No window to show it in answers no.
  static QCoro::Task<bool> ask(std::unique_ptr<MobileDataImportDialog> dialog);

  void onConfirm();
  void onCancel();

  QLabel *titleLabel() const { return _title; }
  QLabel *iconLabel() const { return _icon; }
  QScrollArea *contentScroll() const { return _scroll; }
  QPushButton *confirmButton() const { return _confirm; }
  QPushButton *cancelButton() const { return _cancel; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  MobileDataImportDialog(const QString &title, const QString &iconPath, QWidget *content, qreal maxWidthUnits,
                         std::shared_ptr<bool> answer);

  std::shared_ptr<bool> _answer;
  QLabel *_title = nullptr;
  QLabel *_icon = nullptr;
  QScrollArea *_scroll = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_confirm = nullptr;
};
