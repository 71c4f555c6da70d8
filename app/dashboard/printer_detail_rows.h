#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

// What the printer detail overlay shows, worked out from one printer entry: the
// detail rows of both cards, the state text, the error texts and the resolution.
namespace printer_detail_rows {

// A row's label: a text key to translate, or a short label shown as it stands.
struct DetailRow {
  QString labelKey;
  QString plainLabel;
  QString value;  // "--" when missing or empty
  friend bool operator==(const DetailRow &, const DetailRow &) = default;
};

struct ErrorTexts {
  QString name;
  QString description;
};

// The value's text: a string as it is, a number in its JSON form, empty for null.
QString textOf(const nlohmann::ordered_json &value);
// The shown form of a row value: "--" for a missing (null) or empty one.
QString shown(const nlohmann::ordered_json &value);
// Part index of the value's text split at ","; "--" when the value is missing or
// the index lies outside the parts. Parts are not trimmed.
QString csvField(const nlohmann::ordered_json &value, int index);

QList<DetailRow> mainCardRows(const nlohmann::ordered_json &entry);
// qvScriptVersion: the current printer's script version (not the entry's).
QList<DetailRow> secondCardRows(const nlohmann::ordered_json &entry, const QString &qvScriptVersion);

// "errorCode" as an integer, 0 when absent or not a number.
int errorCodeOf(const nlohmann::ordered_json &entry);
// "currentStatus", else the state name of "status" (statusName), else empty.
QString statusTextOf(const nlohmann::ordered_json &entry, const std::function<QString(int)> &statusName);
// The first row of the error table whose "id" is the code: its name under nameKey
// (else "home_en") with every backslash-n made one blank, and its description under
// infoKey (else "info_en"). No row: both empty.
ErrorTexts errorTextsOf(int errorCode, const QList<nlohmann::ordered_json> &errorTable,
                        const QString &nameKey, const QString &infoKey);

// 0: "203 dpi", 1: "300 dpi", anything else "600 dpi".
QString resolutionText(int index);

}  // namespace printer_detail_rows
