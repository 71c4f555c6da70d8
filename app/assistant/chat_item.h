#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One entry of the conversation: text keys in the order they were set, the first of
// which is the item's kind and holds its content.
class ChatItem {
 public:
  ChatItem() = default;
  ChatItem(const QString &kind, const QString &content) { _entries.append({kind, content}); }

  ChatItem &with(const QString &key, const QString &value) {
    _entries.append({key, value});
    return *this;
  }
  bool isEmpty() const { return _entries.isEmpty(); }
  // The first key ("" for an empty item) and its value.
  QString kind() const { return _entries.isEmpty() ? QString() : _entries.first().first; }
  QString content() const { return _entries.isEmpty() ? QString() : _entries.first().second; }
  // The value under key, "" when absent.
  QString value(const QString &key) const;
  const QList<QPair<QString, QString>> &entries() const { return _entries; }
  // "{kind: content, key: value}".
  QString toText() const;

  bool operator==(const ChatItem &other) const = default;

 private:
  QList<QPair<QString, QString>> _entries;
};

using ChatItems = QList<ChatItem>;

// The conversation as sent with a contact report: "[{user: Paper Out}, {space: }, …]".
QString chatItemsText(const ChatItems &items);
