/*
 * Finds the spreadsheet behind a data source and works out which of its records to print when a
 * job starts part-way through. Counting records and shifting pages both go through the same
 * lookup, so a plain spreadsheet and a shared variable wrapping one behave alike.
 */
#include "mobile_label_editor/print/mobile_excel_start_record.h"

#include <algorithm>

const MobileExcelLinker *mobile_excel_start_record::excelLinkerOf(const MobileDataLinker &linker) {
  if (const auto *excel = dynamic_cast<const MobileExcelLinker *>(&linker))
    return excel;
  // A shared variable whose inner source is empty casts to null, so it counts as no spreadsheet.
  if (const auto *shared = dynamic_cast<const MobileSharedVariableLinker *>(&linker))
    return dynamic_cast<const MobileExcelLinker *>(shared->internalLinker.get());
  return nullptr;
}

bool mobile_excel_start_record::isExcelBackedLinker(const MobileDataLinker &linker) {
  return excelLinkerOf(linker) != nullptr;
}

int mobile_excel_start_record::maxExcelRecordCount(const MobileDataLinkerList &linkers) {
  int most = 0;
  for (const MobileConstDataLinkerPtr &linker : linkers)
    if (linker)
      if (const MobileExcelLinker *excel = excelLinkerOf(*linker))
        most = std::max(most, excel->rowCount());
  return most;
}

int mobile_excel_start_record::excelAwarePageIndex(const MobileDataLinker &linker, int pageIndex,
                                                   int startRecord) {
  // With start record 3, page index 0 becomes 2; other sources keep their index.
  return isExcelBackedLinker(linker) && startRecord > 1 ? pageIndex + startRecord - 1 : pageIndex;
}

std::vector<int> mobile_excel_start_record::truncateRecordRows(const std::vector<int> &selectedRows,
                                                               int startRecord, int rowCount) {
  std::vector<int> rows = selectedRows;
  if (rows.empty())
    for (int r = 1; r <= rowCount; ++r)
      rows.push_back(r);
  if (rows.empty() || startRecord <= 1)
    return rows;
  // Five rows and start record 3 skip two; start record 9 is capped at skipping four.
  const size_t from = size_t(std::min<long long>(startRecord - 1LL, (long long)rows.size() - 1));
  return std::vector<int>(rows.begin() + long(from), rows.end());
}
