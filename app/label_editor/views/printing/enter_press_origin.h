#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Notes, application wide, which widget each Enter press was first delivered to. A
// press that a field leaves unaccepted travels on to the field's parents; this tells
// a parent whether the press was its own or one a child let through, whatever child
// and whenever it was made.
class EnterPressOrigin : public QObject {
 public:
  explicit EnterPressOrigin(QObject *parent = nullptr);
  ~EnterPressOrigin() override;

  // The widget the Enter press being delivered now went to first (null when none is).
  QWidget *origin() const { return _origin; }
  bool cameFrom(const QWidget *widget) const { return _inFlight && _origin == widget; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool _inFlight = false;
  QPointer<QWidget> _origin;
};
