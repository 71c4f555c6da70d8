#include "firmware/printer_platform.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace printer_platform {

namespace {

bool platformTrimmable(QChar c) {
  return c.unicode() <= 32 || c.unicode() == 127;
}

bool platformUsable(const QString &text) {
  return !text.isEmpty() && text.compare(QLatin1String("nothing"), Qt::CaseInsensitive) != 0;
}

}  // namespace

QString normalizeHardwareVersion(const QString &value) {
  qsizetype begin = 0;
  qsizetype end = value.size();
  while (begin < end && platformTrimmable(value[begin])) {
    ++begin;
  }
  while (end > begin && platformTrimmable(value[end - 1])) {
    --end;
  }
  return value.mid(begin, end - begin).trimmed();
}

QString normalizeHardwareVersion(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  return normalizeHardwareVersion(
      QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
}

std::optional<QString> hardwareVersionField(const nlohmann::ordered_json &map) {
  if (!map.is_object()) {
    return std::nullopt;
  }
  for (const char *key : {"hardwareVersion", "hwVer"}) {
    const auto it = map.find(key);
    if (it == map.end()) {
      continue;
    }
    const QString text = normalizeHardwareVersion(*it);
    if (platformUsable(text)) {
      return text;
    }
  }
  return std::nullopt;
}

PrinterPlatform platformFromHardwareVersion(const std::optional<QString> &value) {
  static const QRegularExpression qv(QString::fromLatin1(kQvHardwareVersionPattern));
  static const QRegularExpression letter(QString::fromLatin1(kNonQvLetterPattern));
  const QString text = normalizeHardwareVersion(value.value_or(QString()));
  if (!platformUsable(text)) {
    return PrinterPlatform::unknown;
  }
  if (qv.match(text).hasMatch()) {
    return PrinterPlatform::qv;
  }
  return letter.match(text).hasMatch() ? PrinterPlatform::nonQv : PrinterPlatform::unknown;
}

bool isOtaCapablePlatform(const std::optional<QString> &value) {
  return platformFromHardwareVersion(value) != PrinterPlatform::nonQv;
}

QString platformName(PrinterPlatform platform) {
  switch (platform) {
    case PrinterPlatform::qv:
      return QStringLiteral("qv");
    case PrinterPlatform::nonQv:
      return QStringLiteral("nonQv");
    case PrinterPlatform::unknown:
      break;
  }
  return QStringLiteral("unknown");
}

}  // namespace printer_platform
