/*
 * Finds out whether a Secret Service is available with at most two asynchronous questions to the
 * message bus itself. The first asks whether the service name has an owner now. If it has none, or
 * that call fails, the second looks for the name among those the bus can start.
 */
#include "platform/secure_storage/secret_service_probe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <memory>

namespace platform {

namespace {

const QString kSecretServiceName = QStringLiteral("org.freedesktop.secrets");

// Addresses the bus daemon, not the keyring, so asking does not start the service.
QDBusPendingCall busCall(const QString &method, const QVariantList &arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().asyncCall(message);
}

}  // namespace

void probeSecretService(QObject *context, std::function<void(bool present)> answer) {
  // Here the answer runs before this function returns, so whatever it uses has to be ready before
  // the call.
  if (!QDBusConnection::sessionBus().isConnected()) {
    answer(false);
    return;
  }
  // Registered now, or activatable on the first call: either serves the keyring.
  auto *owned =
      new QDBusPendingCallWatcher(busCall(QStringLiteral("NameHasOwner"), {kSecretServiceName}), context);
  // The context is both the watcher's parent and the receiver. Destroying it removes the watcher
  // and the connection, so the captured pointer is still valid whenever this handler runs.
  QObject::connect(
      owned, &QDBusPendingCallWatcher::finished, context, [context, answer](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<bool> hasOwner = *w;
        if (hasOwner.isValid() && hasOwner.value()) {
          answer(true);
          return;
        }
        auto *activatable =
            new QDBusPendingCallWatcher(busCall(QStringLiteral("ListActivatableNames"), {}), context);
        QObject::connect(activatable, &QDBusPendingCallWatcher::finished, context,
                         [answer](QDBusPendingCallWatcher *a) {
                           a->deleteLater();
                           const QDBusPendingReply<QStringList> names = *a;
                           // A failed call counts as not present.
                           answer(names.isValid() && names.value().contains(kSecretServiceName));
                         });
      });
}

}  // namespace platform
