#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <vector>

// Printing a spreadsheet from a chosen record (1 = the first) on.
namespace mobile_excel_start_record {

// A spreadsheet source, or a shared variable wrapping one (one level).
bool isExcelBackedLinker(const MobileDataLinker &linker);
// The spreadsheet source itself (the wrapped one of a shared variable); none otherwise.
const MobileExcelLinker *excelLinkerOf(const MobileDataLinker &linker);
// The largest row count among the spreadsheet sources; 0 without one.
int maxExcelRecordCount(const MobileDataLinkerList &linkers);
// The record a spreadsheet source shows for a page of the job.
int excelAwarePageIndex(const MobileDataLinker &linker, int pageIndex, int startRecord);
// The rows (all 1..rowCount when none is selected) from the start record on; at least
// the last row always remains.
std::vector<int> truncateRecordRows(const std::vector<int> &selectedRows, int startRecord, int rowCount);

}  // namespace mobile_excel_start_record
