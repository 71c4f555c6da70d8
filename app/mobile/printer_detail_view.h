#pragma once

#include <QList>
#include <QString>

#include "core/json_fwd.h"
#include "mobile/printer_link_health.h"

#include <functional>

// What the phone's details page shows of a composed printer snapshot: the rows of
// values and the status part (ring, error code, status text and colour).
namespace printer_detail_view {

struct DetailsPageRow {
  QString label;  // a translation key, or a short label shown as it stands
  bool literal = false;
  QString value;  // empty for the token row, which the page draws itself
  bool isTokenRow = false;
};

// The 31 rows, "--" for a missing value. tr translates the media type's value.
QList<DetailsPageRow> rows(const nlohmann::ordered_json &details, qint64 tokenBalance, double tokenPercent,
                           const std::function<QString(const QString &)> &tr);

enum class StatusColour { blue, white, orange };

struct StatusInputs {
  bool dashboardSaysActive = false;   // the dashboard's active connection is these details
  bool listenerStatusIsOurs = false;  // the status listener's last status is this printer's
  QString listenerText;               // the status listener's status text
  int listenerErrorCode = 0;          // the status listener's current error code
  PrinterLinkHealth linkHealth = PrinterLinkHealth::untracked;
  QList<nlohmann::ordered_json> errorRows;  // the printer error database's rows
  QString errorNameKey;                     // "home_zh", "home_es" or "home_en"
  QString fallbackStatusText;
};

struct Status {
  bool ble = false;  // no ring and no code
  int errorCode = 0;
  QString errorText;
  QString text;
  StatusColour colour = StatusColour::orange;
};

bool isBle(const nlohmann::ordered_json &details);
// The row's text for the UI language (else "home_en"), backslash-n made CR LF; "" without a row.
QString errorTextOf(int code, const QList<nlohmann::ordered_json> &rows, const QString &nameKey);
Status status(const nlohmann::ordered_json &details, const StatusInputs &in,
              const std::function<QString(const QString &)> &tr);

}  // namespace printer_detail_view
