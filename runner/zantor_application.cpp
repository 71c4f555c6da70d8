/*
 * Passes events on to Qt and stops exceptions that escape their delivery. The caught exception is
 * first described as text, with the event and receiver, and then goes with that text to the
 * handler, or as text alone to standard error.
 */
#include "runner/zantor_application.h"

#include <QEvent>
#include <QMetaEnum>

#include <cstdio>

namespace runner {

ZantorApplication::ZantorApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void ZantorApplication::setEventErrorHandler(EventErrorHandler handler) {
  _handler = std::move(handler);
}

QString ZantorApplication::describeEventError(const std::exception_ptr &error, const QEvent *event,
                                              const QObject *receiver) {
  QString what = QStringLiteral("unknown error");
  try {
    // Rethrowing a null exception_ptr is undefined, hence the test. A null pointer and an
    // exception not derived from std::exception both keep "unknown error".
    if (error)
      std::rethrow_exception(error);
  } catch (const std::exception &e) {
    what = QString::fromUtf8(e.what());
  } catch (...) {
  }
  // valueToKey() gives null for a number without an enumerator, such as a custom event type: 1005
  // is then written as "event 1005", and a null event as "event 0".
  const char *typeName =
      event ? QMetaEnum::fromType<QEvent::Type>().valueToKey(static_cast<int>(event->type())) : nullptr;
  const QString eventName =
      typeName ? QString::fromLatin1(typeName)
               : QStringLiteral("event ") + QString::number(event ? static_cast<int>(event->type()) : 0);
  const QString receiverName =
      receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("nothing");
  return what + QStringLiteral(" (while delivering ") + eventName + QStringLiteral(" to ") + receiverName +
         QStringLiteral(")");
}

bool ZantorApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    const QString text = describeEventError(error, event, receiver);
    try {
      if (_handler) {
        _handler(error, text);
      } else {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
      }
    } catch (...) {
      // The handler's own failure must not end the program either.
      std::fputs("[ZANTOR] the event error handler failed\n", stderr);
    }
    // To the sender, the event whose delivery threw counts as not handled.
    return false;
  }
}

}  // namespace runner
