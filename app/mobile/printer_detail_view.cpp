/*
 * Turns a composed printer snapshot into what the details page shows: rows builds the value list
 * in its display order, status the error code, text and colour. Both read the snapshot through
 * field, so a missing key ends in a placeholder or a default rather than an exception. The steps
 * in status build on one another: the error code feeds the text, the link health may replace both,
 * and the colour is taken from the final text.
 */
#include "printer_detail_view.h"

#include "mobile/printer_detail_format.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace printer_detail_view {
namespace {

// The result points into details, so it holds only while that object lives and is not changed. A
// key that is present with null gives a pointer to the null value, which callers test for
// themselves.
const nlohmann::ordered_json *field(const nlohmann::ordered_json &details, const char *key) {
  if (!details.is_object())
    return nullptr;
  const auto it = details.find(key);
  return it == details.end() ? nullptr : &*it;
}

QString shownText(const nlohmann::ordered_json &details, const char *key) {
  const auto *value = field(details, key);
  if (value == nullptr || value->is_null())
    return QStringLiteral("--");
  return PrinterDetailFormat::textOf(value);
}

// Accepts 2 as well as "2", since a value may arrive in either form. A fraction, a boolean or a
// text that is no integer gives no value, which compares unequal to every int.
std::optional<int> intOf(const nlohmann::ordered_json *value) {
  if (value == nullptr)
    return std::nullopt;
  if (value->is_number_integer())
    return value->get<int>();
  if (value->is_string()) {
    bool ok = false;
    const int parsed = QString::fromStdString(value->get<std::string>()).toInt(&ok);
    if (ok)
      return parsed;
  }
  return std::nullopt;
}

}  // namespace

QList<DetailsPageRow> rows(const nlohmann::ordered_json &details, qint64 tokenBalance, double tokenPercent,
                           const std::function<QString(const QString &)> &tr) {
  struct Plain {
    const char *label;
    const char *key;
  };
  auto keyed = [&](const char *label, const char *key) {
    return DetailsPageRow{QString::fromLatin1(label), false, shownText(details, key), false};
  };
  // Several rows share one key: with "LHGH" holding "12,34", LH shows 12 and GH shows 34.
  auto csv = [&](const char *label, const char *key, int index) {
    return DetailsPageRow{QString::fromLatin1(label), true,
                          PrinterDetailFormat::csvField(field(details, key), index), false};
  };

  QList<DetailsPageRow> out;
  for (const Plain &p :
       {Plain{"DEF_LANG_DEVICE_NAME", "name"}, Plain{"DEF_LANG_QV_APP_VERSION", "appQvVersion"},
        Plain{"uiVersion", "UIVersion"}, Plain{"DEF_LANG_BSP_VERSION", "bspVersion"},
        Plain{"DEF_LANG_OS_VERSION", "osVersion"}})
    out << keyed(p.label, p.key);
  out << DetailsPageRow{QStringLiteral("remainingToken"), false,
                        PrinterDetailFormat::tokenText(tokenBalance, tokenPercent), true};
  out << keyed("DEF_LANG_RT_VERSION", "rtVersion");
  DetailsPageRow rfid = keyed("rfidVersion", "rfidVersion");
  // shownText gives "--" only for a missing or null value; this row shows it for an empty text as
  // well.
  if (rfid.value.isEmpty())
    rfid.value = QStringLiteral("--");
  out << rfid;
  for (const Plain &p :
       {Plain{"DEF_LANG_VASQ_VERSION", "vasqVersion"}, Plain{"DEF_LANG_HARDWARE_VERSION", "hardwareVersion"},
        Plain{"qvScriptVersion", "qvScriptVersion"}, Plain{"macAddress", "MACAddress"},
        Plain{"DEF_LANG_DEVICE_SERIAL_NUMBER", "deviceSN"}, Plain{"flashSize", "flashSize"},
        Plain{"ramSize", "ramSize"}, Plain{"printerNumber", "printNumber"},
        Plain{"printerLength", "printLength"}})
    out << keyed(p.label, p.key);

  DetailsPageRow media{QStringLiteral("mediaType"), false, QStringLiteral("--"), false};
  // 0 or "0" is continuous paper; another value, even one that is no integer, counts as
  // noncontinuous.
  if (const auto *m = field(details, "mediaType"); m != nullptr && !m->is_null())
    media.value =
        tr(intOf(m) == 0 ? QStringLiteral("continuousPaper") : QStringLiteral("noncontinuousPaper"));
  out << media;

  out << csv("LH", "LHGH", 0) << csv("GH", "LHGH", 1) << csv("Gv", "referenceAD", 0)
      << csv("Mv", "referenceAD", 1) << csv("L", "referenceAD", 2);
  out << DetailsPageRow{QStringLiteral("DL"), true,
                        PrinterDetailFormat::leveledgeRange(field(details, "leveledge")), false};
  out << csv("TR", "adjustpara", 0) << csv("TG", "adjustpara", 1) << csv("AC", "printValue", 0)
      << csv("BC", "printValue", 1) << csv("LD", "printValue", 2);
  out << keyed("codePage", "codePage");
  DetailsPageRow size = keyed("maxFileSize", "maxFileSize");
  // The unit is added only to a real value, so a missing one stays "--" and does not become "--
  // KB".
  if (size.value != QStringLiteral("--"))
    size.value += QStringLiteral(" KB");
  out << size;
  return out;
}

bool isBle(const nlohmann::ordered_json &details) {
  // Either sign is enough: the numeric type 2 or a connection text containing "Bluetooth", matched
  // with case.
  return intOf(field(details, "connectType")) == 2 ||
         PrinterDetailFormat::textOf(field(details, "connection")).contains(QStringLiteral("Bluetooth"));
}

QString errorTextOf(int code, const QList<nlohmann::ordered_json> &rows, const QString &nameKey) {
  for (const auto &row : rows) {
    // A row without a usable id has no value here, differs from the code and is skipped. The first
    // row with the code decides.
    if (intOf(field(row, "id")) != code)
      continue;
    const std::string key = nameKey.toStdString();
    // The const operator[] needs a key that exists, hence the test with contains. English steps in
    // only when the language's key is absent; a null under that key gives an empty text.
    const auto *name = row.contains(key) ? &row[key] : field(row, "home_en");
    QString text = PrinterDetailFormat::textOf(name);
    text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    return text;
  }
  return {};
}

Status status(const nlohmann::ordered_json &details, const StatusInputs &in,
              const std::function<QString(const QString &)> &tr) {
  Status s;
  s.ble = isBle(details);
  // The listener's text is taken for this printer only when both signs agree; otherwise it may
  // belong to another one.
  const bool ours = in.dashboardSaysActive && in.listenerStatusIsOurs;
  // Only connect type 1 gets an error code. The live code is used for the active printer, the
  // snapshot's own for another; for other types the code stays 0.
  if (!s.ble && intOf(field(details, "connectType")) == 1)
    s.errorCode =
        in.dashboardSaysActive ? in.listenerErrorCode : intOf(field(details, "errorCode")).value_or(0);
  if (s.errorCode != 0)
    s.errorText = errorTextOf(s.errorCode, in.errorRows, in.errorNameKey);

  const QString current = PrinterDetailFormat::textOf(field(details, "currentStatus"));
  if (s.ble) {
    s.text.clear();
  } else if (!in.listenerText.isEmpty() && ours) {
    s.text = in.listenerText;
  } else if (ours || current.isEmpty()) {
    // Reached without a listener text of our own, or when the snapshot has no currentStatus. A
    // listener text still present here is another printer's, so the fallback is shown instead of
    // it.
    if (!in.listenerText.isEmpty()) {
      s.text = in.fallbackStatusText;
    } else {
      const auto *printerStatus = field(details, "printerStatus");
      const auto code = intOf(printerStatus);
      if (printerStatus == nullptr || printerStatus->is_null())
        s.text = in.fallbackStatusText;
      else if (code == 0)
        s.text = tr(QStringLiteral("ready"));
      else if (code == 1)
        s.text = tr(QStringLiteral("printing"));
      else
        s.text = s.errorCode != 0 ? s.errorText : tr(QStringLiteral("error"));
    }
  } else {
    s.text = current;
  }

  // A lost or reconnecting link outranks the status found above, and the code and its text are
  // cleared so that no old error stands beside the link message.
  if (!s.ble && in.linkHealth == PrinterLinkHealth::down) {
    s.text = tr(QStringLiteral("connectionLost"));
    s.errorCode = 0;
    s.errorText.clear();
  } else if (!s.ble && in.linkHealth == PrinterLinkHealth::reconnecting) {
    s.text = tr(QStringLiteral("reconnectInProgress"));
    s.errorCode = 0;
    s.errorText.clear();
  }

  // Reconnecting is tested first because its text would otherwise fall through to orange. The rest
  // compares with translated words, so tr must give the same result here as above; a listener text
  // equal to the translated "ready" also turns white.
  if (!s.ble && in.linkHealth == PrinterLinkHealth::reconnecting)
    s.colour = StatusColour::blue;
  else if (s.text == tr(QStringLiteral("ready")))
    s.colour = StatusColour::white;
  else if (s.text == tr(QStringLiteral("printing")))
    s.colour = StatusColour::blue;
  else
    s.colour = StatusColour::orange;
  return s;
}

}  // namespace printer_detail_view
