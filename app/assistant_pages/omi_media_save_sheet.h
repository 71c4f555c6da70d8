#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

// The sheet a long press on a picture or video opens at the bottom of the window:
// "Save Image"/"Save Video" and "Cancel". A press beside the panel cancels.
class OmiMediaSaveSheet : public QWidget {
  Q_OBJECT

 public:
  // Opens the sheet over the window of anchor; onSave runs after the save row closed it.
  static OmiMediaSaveSheet *open(QWidget *anchor, bool isVideo, std::function<void()> onSave);

  QAbstractButton *saveRow() const { return _save; }
  QAbstractButton *cancelRow() const { return _cancel; }
  QRect panelRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  OmiMediaSaveSheet(QWidget *window, bool isVideo, std::function<void()> onSave);
  void closeSheet();
  void layoutPanel();

  std::function<void()> _onSave;
  QWidget *_panel = nullptr;
  QAbstractButton *_save = nullptr;
  QAbstractButton *_cancel = nullptr;
};
