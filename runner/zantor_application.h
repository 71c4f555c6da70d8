#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace runner {

// The program's application object. An exception that an event handler (paint,
// layout, input, timer) throws would otherwise unwind through Qt and end the
// process; here it is caught where the event is delivered and handed on, and the
// program keeps running.
class ZantorApplication : public QApplication {
 public:
  // Given the error and "<what()> (while delivering <event type> to <receiver class>)".
  using EventErrorHandler = std::function<void(const std::exception_ptr &error, const QString &text)>;

  ZantorApplication(int &argc, char **argv);

  // Without a handler the text goes to standard error.
  void setEventErrorHandler(EventErrorHandler handler);

  bool notify(QObject *receiver, QEvent *event) override;

  // The text handed to the handler.
  static QString describeEventError(const std::exception_ptr &error, const QEvent *event,
                                    const QObject *receiver);

 private:
  EventErrorHandler _handler;
};

}  // namespace runner
