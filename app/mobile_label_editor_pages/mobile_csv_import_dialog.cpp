/*
 * Lets the user bind each column of a parsed CSV table to one of the target shapes. The shared
 * MobileCsvImportChoice is the single record of the bindings and of the header switch; the widgets
 * are drawn from it and write back to it. A dropdown change goes through chooseEntry to choose and
 * then showChoices, while the header switch replaces all column lines through rebuild. Bindings
 * survive a rebuild because they are not kept in the widgets.
 */
#include "mobile_label_editor_pages/mobile_csv_import_dialog.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_data_import_service.h"
#include "mobile_label_editor_pages/mobile_data_import_dialog.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/text_line_cut.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Pairs columns and targets by position until either runs out. Three columns with targets {4, 7}
// give column 0 shape 4, column 1 shape 7 and leave column 2 unbound. A negative count is treated
// as zero columns.
MobileCsvImportChoice MobileCsvImportChoice::preset(int columnCount, const std::vector<int> &targets) {
  MobileCsvImportChoice choice;
  choice.targetByColumn.resize(size_t(std::max(0, columnCount)));
  for (size_t i = 0; i < choice.targetByColumn.size() && i < targets.size(); ++i) {
    choice.targetByColumn[i] = targets[i];
  }
  return choice;
}

// Keeps the rule that a shape gets its data from at most one column. With {4, 7, none}, choosing
// shape 4 for column 2 gives {none, 7, 4}. An empty shapeIndex only unbinds the given column, and
// a column out of range changes nothing.
void MobileCsvImportChoice::choose(int column, std::optional<int> shapeIndex) {
  if (column < 0 || column >= int(targetByColumn.size())) {
    return;
  }
  if (shapeIndex) {
    for (auto &target : targetByColumn) {
      if (target == shapeIndex) {
        target.reset();
      }
    }
  }
  // Has to come after the loop, which would otherwise clear the new binding as well.
  targetByColumn[size_t(column)] = shapeIndex;
}

// Gives pairs of shape index and column, in column order and without the unbound columns: {none,
// 7, 4} becomes (7, 1), (4, 2).
std::vector<std::pair<int, int>> MobileCsvImportChoice::columnByShape() const {
  std::vector<std::pair<int, int>> map;
  for (size_t column = 0; column < targetByColumn.size(); ++column) {
    if (targetByColumn[column]) {
      map.emplace_back(*targetByColumn[column], int(column));
    }
  }
  return map;
}

namespace {
// CSV rows may differ in length, so a missing row or cell reads as an empty string. The column
// must not be negative.
QString csvCellAt(const std::vector<QStringList> &rows, size_t row, int column) {
  return row < rows.size() && column < rows[row].size() ? rows[row].at(column) : QString();
}

const QString kCsvDialogIcon = QStringLiteral(":/assets/mobile/labelEditor/tool_table.svg");
constexpr qreal kCsvDialogMaxWidth = 520;
}  // namespace

QString mobile_csv_import_dialog::columnTitle(const std::vector<QStringList> &rows, int column,
                                              bool firstRowIsHeader) {
  const QString header = csvCellAt(rows, 0, column);
  // A blank header cell would leave the line without a name, so it falls back to the numbered
  // title, as when there is no header row. Numbers shown start at 1: column 2 is titled with 3.
  if (firstRowIsHeader && !header.trimmed().isEmpty()) {
    return header;
  }
  return i18n::tr(QStringLiteral("mobileImportColumn")) + QLatin1Char(' ') + QString::number(column + 1);
}

QString mobile_csv_import_dialog::columnSample(const std::vector<QStringList> &rows, int column,
                                               bool firstRowIsHeader) {
  // With a header the samples start at row 1, so the title is not repeated among them. A row too
  // short for this column still adds an empty cell, and a table with nothing but a header gives an
  // empty sample.
  const size_t first = firstRowIsHeader ? 1 : 0;
  QStringList cells;
  for (size_t row = first; row < rows.size() && row < first + kSampleRows; ++row) {
    cells << csvCellAt(rows, row, column);
  }
  return cells.join(QStringLiteral(" \u00B7 "));
}

// Entry 0 means no binding, so entry n stands for targets[n - 1]; chooseEntry and entryOf rely on
// this shift. Shape index 4 is shown as #5.
QStringList mobile_csv_import_dialog::targetItems(const std::vector<int> &targets) {
  QStringList items{i18n::tr(QStringLiteral("mobileImportDoNotBind"))};
  for (const int shapeIndex : targets) {
    items << QLatin1Char('#') + QString::number(shapeIndex + 1);
  }
  return items;
}

// Table and choice must not be null, and the choice needs a target slot for every column of the
// table, as preset makes it, because entryOf indexes the slots without a check.
std::unique_ptr<MobileDataImportDialog> mobile_csv_import_dialog::make(
    std::shared_ptr<const MobileCsvParseResult> table, std::vector<int> targets,
    std::shared_ptr<MobileCsvImportChoice> choice) {
  auto *content = new MobileCsvImportContent(std::move(table), std::move(targets), std::move(choice));
  auto dialog = std::make_unique<MobileDataImportDialog>(i18n::tr(QStringLiteral("mobileImportCsvTitle")),
                                                         kCsvDialogIcon, content, kCsvDialogMaxWidth);
  dialog->setObjectName(QStringLiteral("csvImportDialog"));
  return dialog;
}

MobileCsvImportContent::MobileCsvImportContent(std::shared_ptr<const MobileCsvParseResult> table,
                                               std::vector<int> targets,
                                               std::shared_ptr<MobileCsvImportChoice> choice, QWidget *parent)
    : QWidget(parent), _table(std::move(table)), _targets(std::move(targets)), _choice(std::move(choice)) {
  setObjectName(QStringLiteral("csvImportContent"));
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(nullptr);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(u.h(12)));

  auto *switchRow = new QHBoxLayout;
  auto *switchText = new QLabel(i18n::tr(QStringLiteral("mobileImportFirstRowHeader")));
  switchText->setWordWrap(true);
  QFont font = switchText->font();
  font.setPixelSize(qRound(u.sp(14)));
  switchText->setFont(font);
  switchText->setStyleSheet(QStringLiteral("color: white;"));
  switchRow->addWidget(switchText, 1);
  _header =
      new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(u), _choice->firstRowIsHeader);
  _header->setObjectName(QStringLiteral("csvFirstRowHeader"));
  _header->onTap = [this] { toggleHeader(); };
  switchRow->addWidget(_header, 0, Qt::AlignVCenter);
  column->addLayout(switchRow);

  // A fixed place for the column lines: rebuild swaps the widget inside this layout, so the new
  // list lands between the switch and the stretch again.
  _linesHost = new QVBoxLayout;
  _linesHost->setContentsMargins(0, 0, 0, 0);
  column->addLayout(_linesHost);
  column->addStretch(1);
  rebuild();
}

void MobileCsvImportContent::toggleHeader() {
  // The choice is flipped first because both the switch and rebuild take their value from it.
  _choice->firstRowIsHeader = !_choice->firstRowIsHeader;
  _header->setValue(_choice->firstRowIsHeader);
  rebuild();
}

void MobileCsvImportContent::chooseEntry(int column, int entry) {
  // With targets {4, 7}, entry 2 gives _targets[1], shape 7. Entry 0 and anything outside the list
  // unbind the column.
  const std::optional<int> target = entry >= 1 && entry <= int(_targets.size())
                                        ? std::optional<int>(_targets[size_t(entry - 1)])
                                        : std::nullopt;
  _choice->choose(column, target);
  showChoices();
}

// The reverse of chooseEntry: shape 7 in {4, 7} is found at position 1 and gives entry 2. An
// unbound column, or a shape that is not among the targets, gives 0.
int MobileCsvImportContent::entryOf(int column) const {
  const std::optional<int> target = _choice->targetByColumn[size_t(column)];
  const auto at = target ? std::find(_targets.begin(), _targets.end(), *target) : _targets.end();
  return at == _targets.end() ? 0 : int(at - _targets.begin()) + 1;
}

// One choice can change two columns, since choose takes the shape away from its former column. All
// dropdowns are therefore compared with the choice, and only those that differ are set again.
void MobileCsvImportContent::showChoices() {
  const QStringList items = mobile_csv_import_dialog::targetItems(_targets);
  for (size_t column = 0; column < _dropdowns.size(); ++column) {
    const int entry = entryOf(int(column));
    if (_dropdowns[column]->selectedIndex() != entry) {
      _dropdowns[column]->setItems(items, entry);
    }
  }
}

void MobileCsvImportContent::rebuild() {
  if (_lines) {
    // Not deleted at once: a control of the old build may be the one reporting.
    _lines->hide();
    // Hidden widgets take no room in a layout, so the old list does not sit above the new one
    // while it waits for the event loop to delete it.
    _lines->deleteLater();
  }
  // These lists point into the old build and must be emptied with it, or showChoices would reach
  // dropdowns that are about to be deleted. They are filled again in column order, as showChoices
  // uses the position as the column number.
  _titles.clear();
  _samples.clear();
  _dropdowns.clear();
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(nullptr);
  const std::vector<QStringList> &rows = _table->rows();
  const bool header = _choice->firstRowIsHeader;
  const QStringList items = mobile_csv_import_dialog::targetItems(_targets);

  _lines = new QWidget;
  auto *list = new QVBoxLayout(_lines);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(qRound(u.h(10)));
  QFont titleFont = font();
  titleFont.setPixelSize(qRound(u.sp(14)));
  titleFont.setWeight(QFont::DemiBold);
  QFont sampleFont = font();
  sampleFont.setPixelSize(qRound(u.sp(12)));
  const int columns = _table->columnCount();
  for (int c = 0; c < columns; ++c) {
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("csvColumnLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(
        QStringLiteral("#csvColumnLine { background: #2c2c2c; border-radius: %1px; }").arg(qRound(u.r(8))));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(qRound(u.w(10)), qRound(u.h(8)), qRound(u.w(10)), qRound(u.h(8)));
    row->setSpacing(qRound(u.w(8)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(qRound(u.h(2)));
    auto *title = new LineCutLabel(mobile_csv_import_dialog::columnTitle(rows, c, header), 1);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto *sample = new LineCutLabel(mobile_csv_import_dialog::columnSample(rows, c, header), 2);
    sample->setFont(sampleFont);
    sample->setStyleSheet(QStringLiteral("color: #a3a3a3;"));
    texts->addWidget(title);
    texts->addWidget(sample);
    row->addLayout(texts, 1);

    LabelEditorDropdownParams params;
    params.width = 136;
    params.items = items;
    params.selectedIndex = entryOf(c);
    // The column is captured by value, since the loop variable is gone by the time the user picks
    // an entry.
    params.onChanged = [this, c](int entry) { chooseEntry(c, entry); };
    auto *dropdown = new LabelEditorDropdown(params);
    dropdown->setObjectName(QStringLiteral("csvColumnTarget%1").arg(c));
    row->addWidget(dropdown, 0, Qt::AlignVCenter);

    list->addWidget(line);
    _titles.push_back(title);
    _samples.push_back(sample);
    _dropdowns.push_back(dropdown);
  }
  _linesHost->addWidget(_lines);
}
