#pragma once

#include "core/timer.h"

#include <QColor>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

// Small painted parts of the firmware window: the window's repeating spinner, the
// spinning activity indicator, the thin progress ring, an icon button and the text
// buttons of the action column.
namespace firmware_ui_parts {

// A turn that repeats every 1200 ms on the clock seam; whoever shows something that
// turns with it repaints on turned().
class RepeatingSpinner : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 PeriodMs = 1200;
  explicit RepeatingSpinner(QObject *parent = nullptr);
  // The turn in degrees, 0 to 360.
  qreal angle() const;
  void start();
  void stop();
  bool isRunning() const { return _tick.isActive(); }

 signals:
  void turned();

 private:
  core::Timer _tick;
  qint64 _startMs = 0;
};

// A spinning activity indicator of the given radius, turning while it is visible.
class ActivityIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit ActivityIndicator(qreal radius, QWidget *parent = nullptr);
  qreal radius() const { return _radius; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  qreal _radius;
  RepeatingSpinner _spinner;
};

// A thin ring (stroke 1.5, #66A2FF) around an icon: filled to the value, or a turning
// arc when there is none.
class ProgressRing : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb RingColor = 0xFF66A2FF;
  ProgressRing(QString icon, QWidget *parent = nullptr);
  void setValue(std::optional<double> value);
  std::optional<double> value() const { return _value; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  QString _icon;
  std::optional<double> _value;
  RepeatingSpinner _spinner;
};

// An icon drawn in its box, tinted when a colour is given, turned by a spinner when
// one is set, at reduced opacity when dimmed.
class IconView : public QWidget {
  Q_OBJECT

 public:
  IconView(QString icon, QSize size, QWidget *parent = nullptr);
  void setIcon(const QString &icon, QColor tint = QColor());
  const QString &icon() const { return _icon; }
  QColor tint() const { return _tint; }
  void setOpacity(qreal opacity);
  qreal opacity() const { return _opacity; }
  void setSpinner(RepeatingSpinner *spinner);
  // Called on a press when set.
  std::function<void()> onPressed;
  std::function<void(bool inside)> onHover;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QString _icon;
  QColor _tint;
  qreal _opacity = 1;
  QMetaObject::Connection _turn;
  RepeatingSpinner *_spinner = nullptr;
};

// A filled text button of the action column: label, fill and text colour given by
// the page; pressing does something only while it is enabled.
class ActionButton : public QWidget {
  Q_OBJECT

 public:
  struct Look {
    QString label;
    QColor fill;
    QColor text;
    bool enabled = false;
  };
  ActionButton(QSize size, std::function<void()> onPressed, QWidget *parent = nullptr);
  void setLook(Look look);
  const Look &look() const { return _look; }
  // The width that shows the label whole, with room either side.
  int labelWidth() const;
  static constexpr int LabelPadding = 20;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onPressed;
  Look _look;
};

}  // namespace firmware_ui_parts
