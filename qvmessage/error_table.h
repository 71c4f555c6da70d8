#pragma once

#include <array>
#include <cstdint>

namespace qvmessage {

// One row of the error table as the library stores it: the code, then the message in
// GBK, NUL-terminated and NUL-padded.
struct ErrorRow {
  int32_t code;
  char message[128];
};
static_assert(sizeof(ErrorRow) == 132);

inline constexpr int kErrorRowCount = 69;

// The 69 rows, grouped by thousands and in code order within each group.
const std::array<ErrorRow, kErrorRowCount> &errorTable();

// The row that the lookup rule gives for code (group = code / 1000 addresses the
// group's first row, code - 1000 * group is added), or -1 outside the table. An index
// beyond its group's rows is not rejected: it reaches into the following group.
int errorRowIndex(int32_t code);

}  // namespace qvmessage
