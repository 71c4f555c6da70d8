/*
 * Turns the included message text into a fixed table during compilation and finds rows by
 * arithmetic at run time. Parser and order check both run in the compiler, so malformed or
 * misordered text stops the build. The lookup has no search: it depends on that checked order and
 * on the same group counts.
 */
#include "qvmessage/error_table.h"

#include <bit>
#include <cstddef>

namespace qvmessage {
namespace {

static_assert(std::endian::native == std::endian::little, "the table's codes are stored little-endian");

// The messages as "code<TAB>text<LF>" lines, converted to GBK at build time.
constexpr unsigned char kGbkLines[] = {
#include "qvmessage/error_texts_gbk.inc"
};

// Rows per group of thousands, groups 1 to 9.
constexpr std::array<int, 9> kGroupRows = {11, 2, 36, 3, 2, 7, 2, 3, 3};

consteval std::array<ErrorRow, kErrorRowCount> parseRows() {
  std::array<ErrorRow, kErrorRowCount> rows{};
  std::size_t pos = 0;
  for (auto &row : rows) {
    int32_t code = 0;
    while (kGbkLines[pos] != '\t') {
      if (kGbkLines[pos] < '0' || kGbkLines[pos] > '9')
        throw "bad code in the error texts";
      code = code * 10 + (kGbkLines[pos++] - '0');
    }
    ++pos;
    row.code = code;
    for (auto &c : row.message)
      c = 0;
    std::size_t n = 0;
    while (kGbkLines[pos] != '\n') {
      // Keeps the last byte zero, so strlen() on a stored message stays inside its row.
      if (n >= sizeof(row.message) - 1)
        throw "error message longer than 127 bytes";
      row.message[n++] = static_cast<char>(kGbkLines[pos++]);
    }
    ++pos;
  }
  if (pos != sizeof(kGbkLines))
    throw "the error texts hold more rows than the table";
  return rows;
}

constexpr std::array<ErrorRow, kErrorRowCount> kRows = parseRows();

consteval bool rowsAreGroupedInOrder() {
  int row = 0;
  for (int g = 0; g < 9; ++g) {
    for (int i = 0; i < kGroupRows[g]; ++i, ++row) {
      if (kRows[row].code != (g + 1) * 1000 + i)
        return false;
    }
  }
  return row == kErrorRowCount;
}
static_assert(rowsAreGroupedInOrder());

}  // namespace

const std::array<ErrorRow, kErrorRowCount> &errorTable() {
  return kRows;
}

int errorRowIndex(int32_t code) {
  const int32_t group = code / 1000;  // truncates toward zero
  const int32_t index = code - 1000 * group;
  int64_t row = index;
  // Adds the sizes of all earlier groups: 3002 gives index 2 plus 11 plus 2, row 15. For 10000 all
  // nine groups add up to 69, one past the last row, so the answer is -1.
  for (int32_t g = 1; g < group && g <= static_cast<int32_t>(kGroupRows.size()); ++g)
    row += kGroupRows[g - 1];
  if (row < 0 || row >= kErrorRowCount)
    return -1;
  return static_cast<int>(row);
}

}  // namespace qvmessage
