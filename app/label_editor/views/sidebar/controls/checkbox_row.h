#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// A check box with a caption; the whole row takes the click and reports the negated
// value. The owner keeps the value and sets the new one.
class CheckboxRow : public QWidget {
  Q_OBJECT

 public:
  CheckboxRow(QString caption, bool value, std::function<void(bool)> onChanged, bool enabled, qreal width,
              qreal height, QWidget *parent = nullptr);

  void setValue(bool value);
  bool value() const { return _value; }
  bool rowEnabled() const { return _enabled; }
  const QString &caption() const { return _caption; }
  // The box as drawn (scaled), in the row's coordinates.
  QRectF boxRect() const;

  static constexpr qreal BoxLeft = 10;
  static constexpr qreal BoxTop = 2;
  static constexpr qreal BoxSize = 18;
  static constexpr qreal BoxScale = 0.75;
  static constexpr qreal CaptionGap = 5;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _caption;
  bool _value;
  std::function<void(bool)> _onChanged;
  bool _enabled;
};
