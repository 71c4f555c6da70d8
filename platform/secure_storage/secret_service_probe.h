#pragma once

#include <QObject>

#include <functional>

namespace platform {

// Asks the session bus, without blocking, whether a Secret Service
// ("org.freedesktop.secrets") is running or can be started there; the answer comes
// later on the context's thread (at once when there is no session bus), and not at all
// once the context is gone.
void probeSecretService(QObject *context, std::function<void(bool present)> answer);

}  // namespace platform
