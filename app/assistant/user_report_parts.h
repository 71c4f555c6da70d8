#pragma once

#include "assistant/chat_item.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

// The contact details of one report. Only their lengths are ever logged.
struct UserInfo {
  QString name;
  QString email;
  QString phone;

  // "[UserInfo] name.len=<n>, email.len=<n>, phone.len=<n>".
  QString lengthsLine() const;
  // Writes lengthsLine() to the log.
  void displayUserInfo() const;
};

// What a contact report is made of, apart from sending it.
namespace user_report {

// The printer log files asked for, in order.
const QStringList &logPaths();

// The conversation without the contact form: the last "getUserInfo" item, the "tag"
// items right before and after it and the "space" items after those; everything else,
// the user's later messages included, stays.
ChatItems withoutContactForm(const ChatItems &items);

// The name as one segment of an object key: "/", "\", control characters, "?", "#"
// and "%" become "_"; a name of only dots, or none, is "user".
QString safeNameSegment(const QString &name);

// "{key: value, key: value}", values as their text (strings without quotes).
QString writtenMap(const nlohmann::ordered_json &map);
// The printer's information as the report may carry it: every field that names a
// network or a password (its key holds "ssid", "password", "passwd" or "secret", any
// letter case) left out, at any depth.
nlohmann::ordered_json withoutSecrets(const nlohmann::ordered_json &info);

// Each address followed by "," and a line feed.
QString mediaAddresses(const QStringList &addresses);

// Writes a ZIP archive at zipPath holding each existing file of files under its own
// file name; none gives an empty archive. The archive replaces zipPath only when
// complete. False with error set when it cannot be written.
bool writeLogArchive(const QString &zipPath, const QStringList &files, QString *error);

}  // namespace user_report
