/*
 * Turns one printer entry, held as JSON, into the texts of the detail overlay. Lookups go through
 * detailValueOf, which answers JSON null for whatever is missing; the row builders turn that null
 * into "--", so an incomplete entry still gives both cards with their rows in a fixed order. Text
 * conversion, comma splitting and resolution names are passed on to PrinterDetailFormat. Nothing
 * is remembered between calls, so the same input gives the same rows.
 */
#include "dashboard/printer_detail_rows.h"

#include "mobile/printer_detail_format.h"

namespace printer_detail_rows {

namespace {

using nlohmann::ordered_json;

// Gives a reference into entry, or to one shared null value when entry is no object or lacks the
// key. Callers can chain lookups without checks, but entry must outlive the result, so don't pass
// a temporary and keep the reference.
const ordered_json &detailValueOf(const ordered_json &entry, const char *key) {
  static const ordered_json missing;
  if (!entry.is_object()) {
    return missing;
  }
  const auto it = entry.find(key);
  return it == entry.end() ? missing : *it;
}

// A text under textKey wins and is shown without the unit; the number with its unit is used when
// that text is missing or null. With flashSize_str absent and flashSize 8 the result is "8 GB";
// with flashSize_str "" it is "--", because an empty text doesn't fall through to the number.
QString detailWithUnit(const ordered_json &entry, const char *textKey, const char *numberKey,
                       const char *unit) {
  if (textKey) {
    const ordered_json &text = detailValueOf(entry, textKey);
    if (!text.is_null()) {
      return shown(text);
    }
  }
  const ordered_json &number = detailValueOf(entry, numberKey);
  return number.is_null() ? QStringLiteral("--") : textOf(number) + QLatin1String(unit);
}

// Fills labelKey and leaves plainLabel empty, which marks the label as one to translate;
// detailPlain does the reverse.
DetailRow detailKeyed(const char *labelKey, QString value) {
  return DetailRow{QString::fromLatin1(labelKey), {}, std::move(value)};
}

DetailRow detailPlain(const char *label, QString value) {
  return DetailRow{{}, QString::fromLatin1(label), std::move(value)};
}

}  // namespace

// The phone's details page reads the same printer answers by the same rules.
QString textOf(const ordered_json &value) {
  return PrinterDetailFormat::textOf(&value);
}

QString shown(const ordered_json &value) {
  const QString text = textOf(value);
  return text.isEmpty() ? QStringLiteral("--") : text;
}

// The wrapped function takes a pointer; a missing field arrives here as JSON null, not as a null
// pointer.
QString csvField(const ordered_json &value, int index) {
  return PrinterDetailFormat::csvField(&value, index);
}

QList<DetailRow> mainCardRows(const ordered_json &entry) {
  return {
      detailKeyed("DEF_LANG_DEVICE_NAME", shown(detailValueOf(entry, "name"))),
      detailKeyed("macAddress", shown(detailValueOf(entry, "MACAddress"))),
      detailKeyed("DEF_LANG_DEVICE_SERIAL_NUMBER", shown(detailValueOf(entry, "deviceSN"))),
      detailKeyed("flashSize", detailWithUnit(entry, "flashSize_str", "flashSize", " GB")),
      detailKeyed("ramSize", detailWithUnit(entry, "ramSize_str", "ramSize", " GB")),
      detailKeyed("maxFileSize", detailWithUnit(entry, nullptr, "maxFileSize", " KB")),
      detailKeyed("codePage", shown(detailValueOf(entry, "codePage"))),
  };
}

// The lambda field splits one comma-separated entry value over several rows, such as "LHGH" into
// LH and GH.
QList<DetailRow> secondCardRows(const ordered_json &entry, const QString &qvScriptVersion) {
  auto field = [&entry](const char *key, int index) { return csvField(detailValueOf(entry, key), index); };
  const ordered_json &edge = detailValueOf(entry, "leveledge");
  // Null is tested first because the percent signs are added unconditionally afterwards: "30,70"
  // becomes "30%~70%", while a missing value must stay a plain "--".
  const QString edges =
      edge.is_null() ? QStringLiteral("--")
                     : csvField(edge, 0) + QStringLiteral("%~") + csvField(edge, 1) + QStringLiteral("%");
  return {
      detailKeyed("DEF_LANG_QV_APP_VERSION", shown(detailValueOf(entry, "appQvVersion"))),
      detailKeyed("uiVersion", shown(detailValueOf(entry, "UIVersion"))),
      detailKeyed("DEF_LANG_BSP_VERSION", shown(detailValueOf(entry, "bspVersion"))),
      detailKeyed("DEF_LANG_OS_VERSION", shown(detailValueOf(entry, "osVersion"))),
      detailKeyed("DEF_LANG_RT_VERSION", shown(detailValueOf(entry, "rtVersion"))),
      detailKeyed("rfidVersion", shown(detailValueOf(entry, "rfidVersion"))),
      detailKeyed("DEF_LANG_TREVA_VERSION", shown(detailValueOf(entry, "trevaVersion"))),
      detailKeyed("DEF_LANG_HARDWARE_VERSION", shown(detailValueOf(entry, "hardwareVersion"))),
      detailKeyed("qvScriptVersion", qvScriptVersion.isEmpty() ? QStringLiteral("--") : qvScriptVersion),
      detailKeyed("printerNumber", shown(detailValueOf(entry, "printNumber"))),
      detailKeyed("printerLength", shown(detailValueOf(entry, "printLength"))),
      detailKeyed("mediaType", shown(detailValueOf(entry, "mediaType"))),
      detailPlain("LH", field("LHGH", 0)),
      detailPlain("GH", field("LHGH", 1)),
      detailPlain("Gv", field("referenceAD", 0)),
      detailPlain("Mv", field("referenceAD", 1)),
      detailPlain("L", field("referenceAD", 2)),
      detailPlain("DL", edges),
      detailPlain("TR", field("adjustpara", 0)),
      detailPlain("TG", field("adjustpara", 1)),
      detailPlain("AC", field("printValue", 0)),
      detailPlain("BC", field("printValue", 1)),
      detailPlain("LD", field("printValue", 2)),
  };
}

// Accepts the code as a JSON number or as text: 12 and "12" both give 12, while "E3" fails to
// parse and gives 0, the same answer as for a missing code.
int errorCodeOf(const ordered_json &entry) {
  const ordered_json &code = detailValueOf(entry, "errorCode");
  if (code.is_number()) {
    return code.get<int>();
  }
  if (code.is_string()) {
    bool ok = false;
    const int parsed = QString::fromStdString(code.get<std::string>()).toInt(&ok);
    return ok ? parsed : 0;
  }
  return 0;
}

QString statusTextOf(const ordered_json &entry, const std::function<QString(int)> &statusName) {
  const QString current = textOf(detailValueOf(entry, "currentStatus"));
  if (!current.isEmpty()) {
    return current;
  }
  const ordered_json &status = detailValueOf(entry, "status");
  // Only a JSON integer is looked up, so a status of "2" or 2.0 gives an empty text. The test of
  // statusName matters because calling an empty std::function throws.
  if (status.is_number_integer() && statusName) {
    return statusName(status.get<int>());
  }
  return {};
}

ErrorTexts errorTextsOf(int errorCode, const QList<ordered_json> &errorTable, const QString &nameKey,
                        const QString &infoKey) {
  for (const ordered_json &row : errorTable) {
    const ordered_json &id = detailValueOf(row, "id");
    // The type test must come first, since get on a non-number throws. It also means that a row
    // whose id is the text "5" doesn't match code 5.
    if (!id.is_number() || id.get<qint64>() != errorCode) {
      continue;
    }
    // The fallback column is used when the wanted one is missing or null; a wanted column holding
    // an empty string stays empty.
    auto column = [&row](const QString &key, const char *fallback) {
      const ordered_json &value = detailValueOf(row, key.toStdString().c_str());
      return textOf(value.is_null() ? detailValueOf(row, fallback) : value);
    };
    QString name = column(nameKey, "home_en");
    // Replaces the two characters backslash and n, not a real line break. The description keeps
    // them.
    name.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    return ErrorTexts{name, column(infoKey, "info_en")};
  }
  return {};
}

QString resolutionText(int index) {
  return PrinterDetailFormat::resolutionText(index);
}

}  // namespace printer_detail_rows
