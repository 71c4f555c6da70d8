#pragma once

#include "core/text_model.h"
#include "label_editor/sidebar/encoding_radio.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class Barcode2DController;
class DataMatrixController;
class HanxinCodeController;
class PDF417Controller;
class QRCodeController;

// The controls of a 2D code's own section, as data: what each shows of the element and
// which setter each calls. The panel lays them out; the kinds' tables fill them.
namespace barcode2d_section {

// The group's three round buttons under "Encoding Mode".
struct EncodingRow {
  const encoding_radio_groups::Group *group = nullptr;
  int value = 0;
  std::function<void(int)> onChange;
};

// A choice field: its label key (shown with three blanks, and as the hint), the entries,
// the entry shown as chosen (-1: none) and, with a typed entry, the element's text it
// edits with the filter its edits pass.
struct ChoiceRow {
  QString labelKey;
  QStringList entries;
  int shownEntry = 0;
  QPointer<ui_widgets::TextModel> typed;
  QString filterPattern;
  std::function<void(int)> onPick;
  std::function<void(const QString &)> onTyped;
  // The module size field has the auto-fit button beside it.
  bool withAutoFit = false;
};

struct CheckRow {
  QString captionKey;
  bool checked = false;
  bool enabled = true;
  std::function<void(bool)> onChange;
};

using Row = std::variant<EncodingRow, ChoiceRow, CheckRow>;

// The section of each kind, top to bottom.
std::vector<Row> qrCodeRows(QRCodeController &code);
std::vector<Row> dataMatrixRows(DataMatrixController &code);
std::vector<Row> pdf417Rows(PDF417Controller &code);
std::vector<Row> hanxinRows(HanxinCodeController &code);
// The section of any 2D element (none for another kind).
std::vector<Row> rowsFor(Barcode2DController &code);

// What the kinds share.
// The trimmed text as a whole number clamped to lo..hi; none when it is no number.
std::optional<int> typedWholeNumber(const QString &text, int lo, int hi);
// value - first as an entry when value lies in first..last, else the fallback.
int entryIn(int value, int first, int last, int fallback = -1);
// "1" to "99".
const QStringList &moduleSizeEntries();
// The module size field (entry i: i + 1; typed whole numbers clamped to 1..99).
ChoiceRow moduleSizeRow(Barcode2DController &code, const QStringList &entries, const QString &filterPattern);
// A group of round buttons; each calls the setter with its value.
EncodingRow encodingRow(const encoding_radio_groups::Group &group, int value, std::function<void(int)> set);
// Typed text as a whole number in lo..hi handed to set; other text changes nothing.
std::function<void(const QString &)> typedSetter(int lo, int hi, std::function<void(int)> set);

// The module size filter of QR Code, Data Matrix and Han Xin.
inline constexpr const char *kModuleSizePattern = "^([1-9][0-9]?)?$";

}  // namespace barcode2d_section
