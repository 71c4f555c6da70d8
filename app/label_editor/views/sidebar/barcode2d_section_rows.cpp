/*
 * Describes a 2D element's settings as a list of rows and supplies the helpers that the tables of
 * the kinds share. rowsFor finds the kind by casting and calls its table, which fills the rows
 * with the element's values and setters. A picked entry reaches the setter as an index, while
 * typed text is first parsed and clamped.
 */
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"

#include <algorithm>

namespace barcode2d_section {

std::optional<int> typedWholeNumber(const QString &text, int lo, int hi) {
  bool ok = false;
  // Empty text, "3.5" and numbers beyond 64 bits all fail here and give no value. Clamping happens
  // before narrowing to int, so 5000000000 with a range of 0..40 becomes 40 instead of wrapping.
  const long long value = text.trimmed().toLongLong(&ok);
  if (!ok)
    return std::nullopt;
  return int(std::clamp<long long>(value, lo, hi));
}

int entryIn(int value, int first, int last, int fallback) {
  // With 1..99, a value of 5 is entry 4 and 100 gives the fallback; with -1..3, a value of 2 is
  // entry 3.
  return value >= first && value <= last ? value - first : fallback;
}

const QStringList &moduleSizeEntries() {
  static const QStringList entries = [] {
    QStringList list;
    for (int i = 1; i <= Barcode2DController::kXDimUpperBound; ++i)
      list << QString::number(i);
    return list;
  }();
  return entries;
}

std::function<void(const QString &)> typedSetter(int lo, int hi, std::function<void(int)> set) {
  return [lo, hi, set = std::move(set)](const QString &text) {
    if (const std::optional<int> value = typedWholeNumber(text, lo, hi))
      set(*value);
  };
}

ChoiceRow pickedRow(const QString &labelKey, QStringList entries, int shownEntry,
                    std::function<void(int)> onPick) {
  ChoiceRow row;
  row.labelKey = labelKey;
  row.entries = std::move(entries);
  row.shownEntry = shownEntry;
  row.onPick = std::move(onPick);
  return row;
}

ChoiceRow typedRow(const QString &labelKey, QStringList entries, int shownEntry, ui_widgets::TextModel *typed,
                   const QString &filterPattern, int lo, int hi, std::function<void(int)> set) {
  // The setter is copied here and moved only below; the other way round, picking would get an
  // empty function. A pick passes its index unchanged, so a table whose entries are offset must
  // replace onPick, as the PDF417 rows do.
  ChoiceRow row = pickedRow(labelKey, std::move(entries), shownEntry, set);
  row.typed = typed;
  row.filterPattern = filterPattern;
  row.onTyped = typedSetter(lo, hi, std::move(set));
  return row;
}

ModuleSizeRow moduleSizeRow(Barcode2DController &code, const QStringList &entries,
                            const QString &filterPattern) {
  ModuleSizeRow row;
  row.items = entries;
  row.entry = code.xDimensionTextController();
  row.filterPattern = filterPattern;
  row.upperBound = Barcode2DController::kXDimUpperBound;
  // Receives the size in modules, not the index: BarcodeDimensionRow adds the 1 before calling.
  row.apply =
      onElement(code, [](Barcode2DController &element, int modules) { element.updateXDimension(modules); });
  // A size outside the list stores -1, which still counts as a set value, so the field shows no
  // item and does not search for the entry's text.
  row.shownItem = entryIn(code.xDimension(), 1, int(entries.size()));
  return row;
}

std::vector<Row> rowsFor(Barcode2DController &code) {
  if (auto *qr = qobject_cast<QRCodeController *>(&code))
    return qrCodeRows(*qr);
  if (auto *matrix = qobject_cast<DataMatrixController *>(&code))
    return dataMatrixRows(*matrix);
  if (auto *pdf = qobject_cast<PDF417Controller *>(&code))
    return pdf417Rows(*pdf);
  if (auto *hanxin = qobject_cast<HanxinCodeController *>(&code))
    return hanxinRows(*hanxin);
  // With no rows the panel stays without controls.
  return {};
}

}  // namespace barcode2d_section
