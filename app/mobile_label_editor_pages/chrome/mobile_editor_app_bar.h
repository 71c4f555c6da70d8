#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class MobileLabelContentEditorController;
class QLabel;
class QToolButton;

// The editing screen's app bar: the back arrow and the label's name.
class MobileEditorAppBar : public QWidget {
  Q_OBJECT

 public:
  MobileEditorAppBar(MobileLabelContentEditorController &controller, std::function<void()> onBack,
                     QWidget *parent = nullptr);

  QToolButton *backButton() const { return _back; }
  QLabel *title() const { return _title; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QPointer<MobileLabelContentEditorController> _controller;
  QToolButton *_back = nullptr;
  QLabel *_title = nullptr;
};
