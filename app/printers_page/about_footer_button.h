#pragma once

#include <QWidget>

#include <functional>

// The about window's small framed button: its label in a rounded box 26 pixels high,
// 8.5 pixels of room on the left and 7.5 on the right. A click runs the action.
class AboutFooterButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Height = 26;
  static constexpr qreal LeftPad = 8.5;
  static constexpr qreal RightPad = 7.5;
  static constexpr qreal Radius = 5;

  AboutFooterButton(QString label, std::function<void()> onPressed, QWidget *parent = nullptr);

  const QString &label() const { return _label; }
  QSize sizeHint() const override;
  static QFont labelFont();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _label;
  std::function<void()> _onPressed;
};
