#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MobileLabelContentEditorController;
class MobileOverlayButton;
class QLabel;
class QPushButton;
class QToolButton;

// The record bar of dynamic data: shown only with more than one record; a warning
// button that jumps to the next risky record, previous and next, and the counter
// "i / n" that opens the record number dialog.
class MobileRecordBar : public QWidget {
  Q_OBJECT

 public:
  explicit MobileRecordBar(MobileLabelContentEditorController &controller, QWidget *parent = nullptr);

  QToolButton *warningButton() const { return _warning; }
  QToolButton *previousButton() const { return _previous; }
  QToolButton *nextButton() const { return _next; }
  QPushButton *counter() const { return _counter; }
  // Shown or not as the record count says.
  void refresh();

  // Asks for a record number from 1 to count; on a valid one, and while this bar is
  // still there, the preview moves to it.
  void _showRecordIndexDialog(int count);
  // Reading the typed text: the 0-based index, or none when it is out of 1..count.
  static std::optional<int> parseRecordNumber(const QString &text, int count);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QPointer<MobileLabelContentEditorController> _controller;
  QToolButton *_warning = nullptr;
  QToolButton *_previous = nullptr;
  QToolButton *_next = nullptr;
  QPushButton *_counter = nullptr;
};
