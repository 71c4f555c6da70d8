#pragma once

#include <QSet>
#include <QString>

#include <optional>

// The two failure texts the chat client adds that the chat shows as an action bubble
// instead of a text.
enum class OmiActionBubbleKind { networkError, noToken };

// Every text of a language key: its trimmed, non-empty texts in the four tables, plus
// the current translation unless that is the key itself. Kept for the whole run.
QSet<QString> _textsOf(const QString &key);
// The kind of a failure text in any of the four languages (exact after trimming).
std::optional<OmiActionBubbleKind> classifyOmiActionText(const QString &text);
