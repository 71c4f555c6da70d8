#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Sleep and wake of the computer as the application sees them: the coming sleep, and
// the wake with its source. The link supervision re-checks the printer link on a wake.
class PowerEvents : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~PowerEvents() override = default;

  // Starts listening; false (with a log line) when the system offers no such events.
  virtual bool start() = 0;
  virtual bool isListening() const = 0;

 signals:
  void systemWillSleep();
  void systemWoke(const QString &source);
};

}  // namespace platform
