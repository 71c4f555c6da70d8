#pragma once

#include "core/text_model.h"
#include "label_editor/views/sidebar/barcode_dimension_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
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

// The group's three round buttons under "Encoding Mode" (a BarcodeRadioGroup).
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
};

// The module size field with the auto-fit button beside it, as the linear codes have it.
using ModuleSizeRow = BarcodeDimensionRow::Spec;

struct CheckRow {
  QString captionKey;
  bool checked = false;
  bool enabled = true;
  std::function<void(bool)> onChange;
};

using Row = std::variant<EncodingRow, ChoiceRow, CheckRow, ModuleSizeRow>;

// The section of each kind, top to bottom.
std::vector<Row> qrCodeRows(QRCodeController &code);
std::vector<Row> dataMatrixRows(DataMatrixController &code);
std::vector<Row> pdf417Rows(PDF417Controller &code);
std::vector<Row> hanxinRows(HanxinCodeController &code);
// The section of any 2D element (none for another kind).
std::vector<Row> rowsFor(Barcode2DController &code);

// What the kinds share.
// A setter of the element, called with a control's value; nothing once the element
// has gone.
template <class Element, class Set>
auto onElement(Element &code, Set set) {
  return [guarded = QPointer<Element>(&code), set](auto value) {
    if (guarded)
      std::invoke(set, *guarded, value);
  };
}
// The trimmed text as a whole number clamped to lo..hi; none when it is no number.
std::optional<int> typedWholeNumber(const QString &text, int lo, int hi);
// value - first as an entry when value lies in first..last, else the fallback.
int entryIn(int value, int first, int last, int fallback = -1);
// "1" to "99".
const QStringList &moduleSizeEntries();
// A choice field without a typed entry.
ChoiceRow pickedRow(const QString &labelKey, QStringList entries, int shownEntry,
                    std::function<void(int)> onPick);
// A choice field whose entry i stands for i, with a typed entry on the element's text:
// whole numbers clamped to lo..hi.
ChoiceRow typedRow(const QString &labelKey, QStringList entries, int shownEntry, ui_widgets::TextModel *typed,
                   const QString &filterPattern, int lo, int hi, std::function<void(int)> set);
// The module size field (entry i: i + 1; typed whole numbers clamped to 1..99).
ModuleSizeRow moduleSizeRow(Barcode2DController &code, const QStringList &entries,
                            const QString &filterPattern);
// The element's group of round buttons; each calls updateEncodingMode with its value.
template <class Element>
EncodingRow encodingRowOf(Element &code, const encoding_radio_groups::Group &group) {
  return EncodingRow{&group, code.encodingMode(),
                     onElement(code, [](Element &element, int mode) { element.updateEncodingMode(mode); })};
}
// Typed text as a whole number in lo..hi handed to set; other text changes nothing.
std::function<void(const QString &)> typedSetter(int lo, int hi, std::function<void(int)> set);

// The module size filter of QR Code, Data Matrix and Han Xin.
inline constexpr const char *kModuleSizePattern = "^([1-9][0-9]?)?$";

}  // namespace barcode2d_section
