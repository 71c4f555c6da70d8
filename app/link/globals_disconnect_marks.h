#pragma once

#include <QMap>
#include <QString>

// Marks of disconnects that the user asked for, so that the link-loss handling of
// that printer stays quiet for a while. A mark counts for 30000 ms after it was set
// (both ends included), on the time of core::clock().
namespace globals {

inline constexpr qint64 kIntentionalDisconnectWindowMs = 30000;

// Trimmed IP to the time (ms since the epoch) of the disconnect the user asked for.
inline QMap<QString, qint64> _intentionalDisconnectAtMs;

// Marks ip (trimmed) now; an empty ip and the text "nothing" are ignored.
void noteIntentionalDisconnect(const QString &ip);
// True while ip's mark is within the window; an expired mark is removed.
bool hasIntentionalDisconnect(const QString &ip);
// As hasIntentionalDisconnect, and removes a mark that still counted.
bool takeIntentionalDisconnect(const QString &ip);
void clearIntentionalDisconnect(const QString &ip);

}  // namespace globals
