#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace core {
class Timer;
}

// The loading spinner: three arcs that shrink to dashes while the group swings round,
// then grow back, every 2 s; the whole square also turns once every 8 s.
class ThreeArchedCircle : public QWidget {
  Q_OBJECT

 public:
  explicit ThreeArchedCircle(double size, QWidget *parent = nullptr);
  ~ThreeArchedCircle() override;

  // The cycle's value t (0..1) and the extra turn at the clock's current time.
  double cycleValue() const;
  double turn() const;

  static constexpr qint64 kCycleMs = 2000;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  double _size;
  qint64 _startMs;
  std::unique_ptr<core::Timer> _frames;
};
