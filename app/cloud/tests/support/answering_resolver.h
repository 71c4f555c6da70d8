#pragma once

#include "cloud/internet_check.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QStringList>

// A name resolver that answers as the test says (an address, no address, or never),
// on the next turn of the event loop; it records every look-up.
class AnsweringResolver : public internet_check::HostResolver {
 public:
  enum class Answer { address, failure, never };
  QHash<QString, Answer> answers;  // never when absent
  QStringList lookups;

  int lookUp(const QString &host, std::function<void(QList<QHostAddress>)> done) override {
    lookups << host;
    const Answer answer = answers.value(host, Answer::never);
    if (answer != Answer::never) {
      const QList<QHostAddress> addresses =
          answer == Answer::address ? QList<QHostAddress>{QHostAddress(QStringLiteral("192.0.2.7"))}
                                    : QList<QHostAddress>{};
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [done, addresses] { done(addresses); }, Qt::QueuedConnection);
    }
    return int(lookups.size());
  }
  void abort(int) override {}
};
