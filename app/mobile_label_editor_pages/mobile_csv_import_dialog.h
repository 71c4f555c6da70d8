#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class LabelEditorDropdown;
class LineCutLabel;
class MobileCsvParseResult;
class MobileDataImportDialog;
class QLabel;
class QVBoxLayout;
namespace ui_widgets {
class SwitchWidget;
}

// What the user chose in the CSV dialog: whether the first row is the header, and for
// every column the index in shapes of its target, or none. A target belongs to one
// column at most.
struct MobileCsvImportChoice {
  bool firstRowIsHeader = true;
  std::vector<std::optional<int>> targetByColumn;

  // Header on; column i takes the i-th target, columns beyond the targets none.
  static MobileCsvImportChoice preset(int columnCount, const std::vector<int> &targets);
  // Gives the column the target, taking it away from any other column that had it.
  void choose(int column, std::optional<int> shapeIndex);
  // (shape index, column) of every column with a target, in column order.
  std::vector<std::pair<int, int>> columnByShape() const;
};

namespace mobile_csv_import_dialog {
constexpr int kSampleRows = 3;
// The column's title: with the header on, its non-blank header cell as it stands, else
// "Column" and the one-based number.
QString columnTitle(const std::vector<QStringList> &rows, int column, bool firstRowIsHeader);
// The column's cells of the first three data rows, joined by " · ".
QString columnSample(const std::vector<QStringList> &rows, int column, bool firstRowIsHeader);
// The drop-down's entries: "Do not bind", then "#" and each target's position in shapes.
QStringList targetItems(const std::vector<int> &targets);

// The CSV dialog over a parsed table, writing the user's choices into choice.
std::unique_ptr<MobileDataImportDialog> make(std::shared_ptr<const MobileCsvParseResult> table,
                                             std::vector<int> targets,
                                             std::shared_ptr<MobileCsvImportChoice> choice);
}  // namespace mobile_csv_import_dialog

// The CSV dialog's content: the header switch and one line per column with its title, a
// sample and the target drop-down. Turning the switch rebuilds the lines at once.
class MobileCsvImportContent : public QWidget {
  Q_OBJECT

 public:
  MobileCsvImportContent(std::shared_ptr<const MobileCsvParseResult> table, std::vector<int> targets,
                         std::shared_ptr<MobileCsvImportChoice> choice, QWidget *parent = nullptr);

  ui_widgets::SwitchWidget *headerSwitch() const { return _header; }
  int columnCount() const { return int(_titles.size()); }
  LineCutLabel *columnTitleLabel(int column) const { return _titles.at(size_t(column)); }
  LineCutLabel *columnSampleLabel(int column) const { return _samples.at(size_t(column)); }
  LabelEditorDropdown *targetDropdown(int column) const { return _dropdowns.at(size_t(column)); }

  void toggleHeader();
  // Entry 0 clears the column; entry n gives it the n-th target.
  void chooseEntry(int column, int entry);

 private:
  void rebuild();
  void showChoices();
  // The drop-down entry showing the column's target: 0 without one.
  int entryOf(int column) const;

  std::shared_ptr<const MobileCsvParseResult> _table;
  std::vector<int> _targets;
  std::shared_ptr<MobileCsvImportChoice> _choice;
  ui_widgets::SwitchWidget *_header = nullptr;
  QVBoxLayout *_linesHost = nullptr;
  QPointer<QWidget> _lines;
  std::vector<LineCutLabel *> _titles;
  std::vector<LineCutLabel *> _samples;
  std::vector<LabelEditorDropdown *> _dropdowns;
};
