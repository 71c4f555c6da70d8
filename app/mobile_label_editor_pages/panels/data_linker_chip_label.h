#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <QString>

// The short caption a data segment's chip shows: the kind and a clipped value.
namespace data_linker_chip_label {

// Line feeds shown as " ↵ "; more than 8 user-perceived characters cut to the first 8
// followed by "...".
QString clip(const QString &text);
// A spreadsheet segment: its import kind or file and its column.
QString excelLabel(const MobileExcelLinker &linker);
QString mobileLinkerChipLabel(const MobileDataLinker *linker);
inline QString mobileLinkerChipLabel(const MobileConstDataLinkerPtr &linker) {
  return mobileLinkerChipLabel(linker.get());
}

}  // namespace data_linker_chip_label
