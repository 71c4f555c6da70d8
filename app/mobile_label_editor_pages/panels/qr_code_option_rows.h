#pragma once

#include "mobile_label_editor/mobile_shape_type.h"

#include <QString>
#include <QStringList>

#include <vector>

class MobileLabelCodesAndData;
class MobileShape;

// The 2D code panel's own copies of every option of its 2D tab. PDF417 and Han Xin keep
// their options in the QR fields of the shape; the panel keeps separate copies for them,
// and one encoding-mode copy serves QR Code and PDF417.
struct QrCodePanelCopies {
  int qrEncodingMode = 0;
  int qrVersion = 0;
  int qrSize = 6;
  int qrErrorLevel = 0;
  int qrMaskMode = 0;
  int hanxinVersion = 0;
  int hanxinSize = 6;
  int hanxinErrorLevel = 0;
  int hanxinMaskMode = 0;
  int pdf417ErrorLevel = 0;
  int pdf417Columns = 0;
  int pdf417Rows = 0;
  int pdf417RowHeightRatio = 3;
  int pdf417Size = 4;
  int dataMatrixEncodingMode = 0;
  int dataMatrixSize = 0;
  int dataMatrixXDimension = 12;
  bool dataMatrixSquareOnly = true;
  bool dataMatrixDmre = false;

  // The copies of the shape's kind read from it (a version absent counts as 0); a shape
  // of no 2D kind changes nothing.
  void copyFrom(const MobileShape &shape);
  bool operator==(const QrCodePanelCopies &) const = default;
};

// The option rows of each 2D kind, as data: what each row shows, which copy it edits and
// which controller operation it calls.
namespace qr_code_option_rows {

// "QR Code", "Data Matrix", "PDF417", "Hanxin Code", shown as they stand.
const QStringList &codeTypeNames();
// 0 QR Code, 1 Data Matrix, 2 PDF417, 3 Han Xin; -1 for any other kind.
int kindNumberOf(MobileShapeType type);
MobileShapeType typeOfKind(int kindNumber);

// A text of a row: a translation key or a literal, then a fixed suffix.
struct OptionText {
  const char *key = nullptr;
  const char *literal = nullptr;
  const char *suffix = nullptr;
  QString shown() const;
};

enum class Control { dropdown, number, toggle, gs1Button };

struct OptionRow {
  const char *name;  // the row's object name
  OptionText label;
  Control control;
  std::vector<OptionText> items;  // a drop-down's entries
  // A number field's limits; a drop-down shows its copy clamped to 0..max when clampShown.
  int min = 0;
  int max = 0;
  bool clampShown = false;
  const char *hintRange = nullptr;            // the "0 = Auto (...)" hint below a number field
  int QrCodePanelCopies::*intCopy = nullptr;  // a GS1 button's: the encoding mode it follows
  bool QrCodePanelCopies::*boolCopy = nullptr;
  // The codes' command the row runs.
  void (MobileLabelCodesAndData::*intOperation)(int) = nullptr;
  void (MobileLabelCodesAndData::*boolOperation)(bool) = nullptr;
  // Called only while the selected shape is of the table's kind.
  bool restricted = false;
  int (*adjust)(int) = nullptr;  // what the panel makes of a number before storing it
};

struct OptionTable {
  MobileShapeType kind;
  std::vector<OptionRow> rows;
};

// The rows the 2D tab shows for the panel's kind index: 0 QR Code, 2 PDF417, 3 Han Xin,
// the Data Matrix rows for 1 and any other value.
const OptionTable &tableFor(int qrCodeTypeIndex);
// The drop-down index a row shows for its copy (outside the list: an empty field).
int shownIndex(const OptionRow &row, int copy);
// PDF417 rows: 1 and 2 become 3, 0 stays automatic.
int pdf417RowsAdjusted(int rows);

}  // namespace qr_code_option_rows
