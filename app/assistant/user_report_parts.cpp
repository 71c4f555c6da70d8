#include "assistant/user_report_parts.h"

#include "core/sdk_log.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// libarchive writes through these into the save file.
la_ssize_t writeToSaveFile(struct archive *, void *target, const void *bytes, size_t length) {
  auto *file = static_cast<QSaveFile *>(target);
  const qint64 written = file->write(static_cast<const char *>(bytes), qint64(length));
  return written == qint64(length) ? la_ssize_t(written) : -1;
}

}  // namespace

QString UserInfo::lengthsLine() const {
  return QStringLiteral("[UserInfo] name.len=%1, email.len=%2, phone.len=%3")
      .arg(name.size())
      .arg(email.size())
      .arg(phone.size());
}

void UserInfo::displayUserInfo() const {
  sdk_func::info(lengthsLine());
}

namespace user_report {

const QStringList &logPaths() {
  static const QStringList paths = {
      QStringLiteral("main.log"),
      QStringLiteral("Lcdui.log"),
      QStringLiteral("script.log"),
      QStringLiteral("error/error.log"),
      QStringLiteral("labelLog/labelLog.json"),
      QStringLiteral("process/process.log"),
      QStringLiteral("trace/trace.log"),
      QStringLiteral("transport/bluetooth/bluetooth.log"),
      QStringLiteral("transport/ethernet/ethernet.log"),
      QStringLiteral("transport/serial/serial.log"),
      QStringLiteral("transport/usbDevice/usbDevice.log"),
      QStringLiteral("transport/wifi/wifi.log"),
  };
  return paths;
}

ChatItems withoutContactForm(const ChatItems &items) {
  qsizetype form = -1;
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    if (items[i].kind() == QLatin1String("getUserInfo")) {
      form = i;
      break;
    }
  }
  if (form < 0) {
    return items;
  }
  qsizetype first = form;
  while (first > 0 && items[first - 1].kind() == QLatin1String("tag")) {
    --first;
  }
  qsizetype last = form;
  while (last + 1 < items.size() && items[last + 1].kind() == QLatin1String("tag")) {
    ++last;
  }
  while (last + 1 < items.size() && items[last + 1].kind() == QLatin1String("space")) {
    ++last;
  }
  ChatItems kept = items.mid(0, first);
  kept.append(items.mid(last + 1));
  return kept;
}

QString safeNameSegment(const QString &name) {
  QString segment;
  segment.reserve(name.size());
  for (const QChar c : name) {
    const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('?') ||
                        c == QLatin1Char('#') || c == QLatin1Char('%') ||
                        c.category() == QChar::Other_Control;
    segment.append(unsafe ? QLatin1Char('_') : c);
  }
  const bool onlyDots = !segment.isEmpty() && segment.count(QLatin1Char('.')) == segment.size();
  return segment.isEmpty() || onlyDots ? QStringLiteral("user") : segment;
}

QString writtenMap(const nlohmann::ordered_json &map) {
  QStringList entries;
  if (map.is_object()) {
    for (const auto &[key, value] : map.items()) {
      const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : value.is_null() ? QStringLiteral("null")
                                             : QString::fromStdString(value.dump());
      entries << QString::fromStdString(key) + QStringLiteral(": ") + text;
    }
  }
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

nlohmann::ordered_json withoutSecrets(const nlohmann::ordered_json &info) {
  static const char *const kSecretWords[] = {"ssid", "password", "passwd", "secret"};
  const auto isSecret = [](const std::string &key) {
    const QString lower = QString::fromStdString(key).toLower();
    return std::any_of(std::begin(kSecretWords), std::end(kSecretWords),
                       [&](const char *word) { return lower.contains(QLatin1String(word)); });
  };
  if (info.is_object()) {
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    for (const auto &[key, value] : info.items()) {
      if (!isSecret(key)) {
        kept[key] = withoutSecrets(value);
      }
    }
    return kept;
  }
  if (info.is_array()) {
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json &value : info) {
      kept.push_back(withoutSecrets(value));
    }
    return kept;
  }
  return info;
}

QString mediaAddresses(const QStringList &addresses) {
  QString joined;
  for (const QString &address : addresses) {
    joined += address + QStringLiteral(",\n");
  }
  return joined;
}

bool writeLogArchive(const QString &zipPath, const QStringList &files, QString *error) {
  QSaveFile target(zipPath);
  if (!target.open(QIODevice::WriteOnly)) {
    *error = target.errorString();
    return false;
  }
  struct archive *zip = archive_write_new();
  archive_write_set_format_zip(zip);
  bool good = archive_write_open2(zip, &target, nullptr, &writeToSaveFile, nullptr, nullptr) == ARCHIVE_OK;
  for (const QString &path : files) {
    if (!good) {
      break;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
      continue;  // a file that is not there is left out
    }
    const QByteArray bytes = source.readAll();
    struct archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, QFileInfo(path).fileName().toUtf8().constData());
    archive_entry_set_size(entry, bytes.size());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    good =
        archive_write_header(zip, entry) == ARCHIVE_OK &&
        (bytes.isEmpty() || archive_write_data(zip, bytes.constData(), size_t(bytes.size())) == bytes.size());
    archive_entry_free(entry);
  }
  if (!good) {
    *error =
        QString::fromUtf8(archive_error_string(zip) ? archive_error_string(zip) : "archive write failed");
  }
  good = archive_write_close(zip) == ARCHIVE_OK && good;
  archive_write_free(zip);
  if (!good) {
    if (error->isEmpty()) {
      *error = QStringLiteral("archive write failed");
    }
    target.cancelWriting();
    return false;
  }
  if (!target.commit()) {
    *error = target.errorString();
    return false;
  }
  return true;
}

}  // namespace user_report
