#pragma once

// The banner over "My Labels" while a printer works in compatibility mode: what the mode
// allows, and the control that leaves it.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class CompatModeBanner : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinExitHeight = 44;

  explicit CompatModeBanner(std::function<void()> onExit, QWidget *parent = nullptr);
  QPushButton *exitButton() const { return _exit; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QPushButton *_exit = nullptr;
};
