#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class MobileLabelContentEditorController;
class QLabel;
class QToolButton;

// The editing screen's app bar: the back arrow, the label's name and the open command.
class MobileEditorAppBar : public QWidget {
  Q_OBJECT

 public:
  MobileEditorAppBar(MobileLabelContentEditorController &controller, std::function<void()> onBack,
                     QWidget *parent = nullptr);

  QToolButton *backButton() const { return _back; }
  QToolButton *openButton() const { return _open; }
  QLabel *title() const { return _title; }
  QSize sizeHint() const override;

 protected:
  QCoro::Task<> runOpen();
  void paintEvent(QPaintEvent *event) override;

 private:
  QPointer<MobileLabelContentEditorController> _controller;
  QToolButton *_back = nullptr;
  QToolButton *_open = nullptr;
  bool _opening = false;
  QLabel *_title = nullptr;
};
