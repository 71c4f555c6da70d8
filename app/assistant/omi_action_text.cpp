/*
 * Tells whether a chat text is one of two failure messages by comparing it with all the
 * translations of two language keys. The translations of a key are gathered on first use and
 * cached, so later checks are plain set lookups.
 */
#include "assistant/omi_action_text.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "i18n/messages.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <exception>

QSet<QString> _textsOf(const QString &key) {
  // The cache has no lock, so calls belong on one thread.
  static QHash<QString, QSet<QString>> cache;
  if (auto hit = cache.constFind(key); hit != cache.constEnd()) {
    return *hit;
  }
  QSet<QString> texts;
  try {
    const std::string name = key.toStdString();
    for (const auto &[code, table] : Messages().keys()) {
      if (!table) {
        continue;
      }
      const auto it = table->find(name);
      if (it == table->end() || !it->is_string()) {
        continue;
      }
      const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
      if (!text.isEmpty()) {
        texts.insert(text);
      }
    }
  } catch (const std::exception &error) {
    // Texts gathered before the error are kept and cached below, so the tables are not read again
    // for this key.
    sdk_func::warning(QStringLiteral("[OmiActionBubble] 读取 ") + key + QStringLiteral(" 的四语译文失败: ") +
                      QString::fromUtf8(error.what()));
  }
  const QString current = i18n::tr(key).trimmed();
  if (!current.isEmpty() && current != key) {
    texts.insert(current);
  }
  cache.insert(key, texts);
  return texts;
}

std::optional<OmiActionBubbleKind> classifyOmiActionText(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  // The connection texts are tested first, so a text found in both sets counts as networkError.
  if (_textsOf(QStringLiteral("failedConnectServer")).contains(trimmed)) {
    return OmiActionBubbleKind::networkError;
  }
  if (_textsOf(QStringLiteral("noRestToken")).contains(trimmed)) {
    return OmiActionBubbleKind::noToken;
  }
  return std::nullopt;
}
