#pragma once

#include "core/json_fwd.h"
#include "mobile_label_editor/data/mobile_held_ptr.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The data source of a phone shape: its text for a record, an independent copy and
// its snapshot map. Shapes and the RFID content hold sources by shared pointer; a
// shared variable is one instance shared by every user.
class MobileDataLinker {
 public:
  virtual ~MobileDataLinker() = default;

  // The kind's text: "const", "sharedVariable", "serial", ...
  virtual QString type() const = 0;
  virtual QString getDisplayData(int pageIndex = 0) const = 0;
  virtual std::shared_ptr<MobileDataLinker> copyWith() const = 0;
  // A new map whose first key is "type".
  virtual nlohmann::ordered_json toJson() const = 0;

  // Builds a source from its snapshot map. A missing or unknown "type" gives a
  // constant from "constData"; a "type" or own key of the wrong kind raises
  // MobileJsonTypeError. A shared variable never wraps another one.
  static std::shared_ptr<MobileDataLinker> fromJson(const nlohmann::ordered_json &map);
  // Converts one entry of a desktop element's data-link list; none for a kind the
  // phone does not know (the caller drops the entry).
  static std::shared_ptr<MobileDataLinker> fromDesktopJson(const nlohmann::ordered_json &map);
};

using MobileDataLinkerPtr = std::shared_ptr<MobileDataLinker>;
using MobileConstDataLinkerPtr = std::shared_ptr<const MobileDataLinker>;
// A held source: const through a const holder (a const shape, the codes part's const
// RFID holder, a const shared variable).
using MobileHeldLinkerPtr = MobileHeldPtr<MobileDataLinker>;
using MobileDataLinkerList = MobileHeldList<MobileDataLinker>;

// A constant text.
class MobileConstLinker final : public MobileDataLinker {
 public:
  explicit MobileConstLinker(QString constData = {}) : constData(std::move(constData)) {}
  QString type() const override { return QStringLiteral("const"); }
  QString getDisplayData(int) const override { return constData; }
  MobileDataLinkerPtr copyWith() const override { return std::make_shared<MobileConstLinker>(constData); }
  nlohmann::ordered_json toJson() const override;

  QString constData;
};

// A named shared variable of the label; its data comes from the wrapped source.
class MobileSharedVariableLinker final : public MobileDataLinker {
 public:
  MobileSharedVariableLinker(QString name, MobileDataLinkerPtr internalLinker);
  QString type() const override { return QStringLiteral("sharedVariable"); }
  QString getDisplayData(int pageIndex = 0) const override;
  // Same name, a copy of the wrapped source.
  MobileDataLinkerPtr copyWith() const override;
  nlohmann::ordered_json toJson() const override;

  QString name;
  MobileHeldLinkerPtr internalLinker;
};

// A value entered at print time; until one is entered the default shows.
class MobileInputLinker final : public MobileDataLinker {
 public:
  MobileInputLinker(QString varName, QString defaultValue)
      : varName(std::move(varName)), defaultValue(std::move(defaultValue)) {}
  QString type() const override { return QStringLiteral("inputVariable"); }
  QString getDisplayData(int = 0) const override { return currentValue.value_or(defaultValue); }
  MobileDataLinkerPtr copyWith() const override { return std::make_shared<MobileInputLinker>(*this); }
  // currentValue is held in memory only and never written.
  nlohmann::ordered_json toJson() const override;

  QString varName;
  QString defaultValue;
  std::optional<QString> currentValue;
  bool requiredInput = true;
  std::optional<int> minLength;
  std::optional<int> maxLength;
  QString validationPattern;
};

// One column of a spreadsheet, CSV or clipboard table held by MobileExcelCache; each
// record is one data row. Until the file is cached it shows nothing and counts no rows.
class MobileExcelLinker final : public MobileDataLinker {
 public:
  QString type() const override { return QStringLiteral("excel"); }
  QString getDisplayData(int pageIndex = 0) const override;
  MobileDataLinkerPtr copyWith() const override { return std::make_shared<MobileExcelLinker>(*this); }
  nlohmann::ordered_json toJson() const override;

  // The spreadsheet part of a desktop data link: the column and sheet of its cell
  // selection, its row filter turned from sheet rows into record numbers.
  static std::shared_ptr<MobileExcelLinker> fromDesktopExcelJson(const nlohmann::ordered_json &map);

  int rowCount() const;
  QStringList displayRows() const;
  // The header cell of a column of the linked sheet, else "列" + its number from 1.
  QString columnDisplayName(int columnIndex) const;
  bool isLoaded() const { return _columnData().has_value(); }
  // The base name of filePath with its extension.
  QString fileName() const;
  bool isCsvSnapshot() const;
  bool isClipboardSnapshot() const;

  QString filePath;
  QString sheetName;
  int columnIndex = 0;
  bool useFirstRowAsHeader = true;
  // Record numbers from 1 among the data rows, in record order; empty keeps all rows.
  std::vector<int> selectedRows;

 private:
  std::optional<QStringList> _columnData() const;
  std::optional<QStringList> _sheetColumn(int index) const;
  // Row positions in the column of the filter's records that exist.
  std::vector<int> _absFilterRows(int columnLength) const;
  int _headerRows() const { return useFirstRowAsHeader ? 1 : 0; }
};

using MobileSharedVariableLinkerPtr = std::shared_ptr<MobileSharedVariableLinker>;
using MobileConstSharedVariableLinkerPtr = std::shared_ptr<const MobileSharedVariableLinker>;

namespace mobile_data_linker {
// The display texts of the sources for one record, joined without a separator.
QString resolveMobileLinkerData(const MobileDataLinkerList &linkers, int pageIndex);
// Whether a spreadsheet source, direct or inside a shared variable, has no column data
// yet: its empty text is then no content.
bool hasUnloadedSpreadsheet(const MobileDataLinkerList &linkers);
// The source a linker reads its data from: a shared variable's inner source, else itself.
MobileConstDataLinkerPtr readSourceOf(const MobileConstDataLinkerPtr &linker);
// The spreadsheet source a linker reads, itself or a shared variable's; null for others.
std::shared_ptr<const MobileExcelLinker> spreadsheetSourceOf(const MobileConstDataLinkerPtr &linker);
bool readsSpreadsheet(const MobileDataLinkerList &linkers);
// A segment that names a shared variable, for a panel to hand to the codes part's store:
// the store puts the label's variable of that name in its place (joinSharedVariables), so
// a panel holding the variable const never needs it writable.
MobileDataLinkerPtr sharedVariableReference(const MobileSharedVariableLinker &variable);
}  // namespace mobile_data_linker
