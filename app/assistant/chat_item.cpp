/*
 * Looks up and prints chat items by walking their entries in the order they were set.
 */
#include "assistant/chat_item.h"

#include <QStringList>

// The first match wins: with() appends without looking for an earlier key, so a repeated key keeps
// its first value here.
QString ChatItem::value(const QString &key) const {
  for (const auto &[name, text] : _entries) {
    if (name == key) {
      return text;
    }
  }
  return {};
}

QString ChatItem::toText() const {
  QStringList parts;
  for (const auto &[name, text] : _entries) {
    parts.append(name + QStringLiteral(": ") + text);
  }
  return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString chatItemsText(const ChatItems &items) {
  QStringList parts;
  for (const ChatItem &item : items) {
    parts.append(item.toText());
  }
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
