/*
 * Builds the bottom panel for the selected table and the dialog that merges its cells. The panel
 * keeps no copy of the table: rebuild() reads the selected shape and makes fresh controls, a
 * control's callback hands the new value to the controller's editing object, and the triggers set
 * up in the constructor ask for the next rebuild. Row and column counts go through one coroutine
 * that may wait for the user's answer, so it checks afterwards that the panel, the controller and
 * the selected table are still the ones it began with. The merge dialog works on its own copy of
 * the merge list and sends the whole list on after each step.
 */
#include "mobile_label_editor_pages/panels/table_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/table/mobile_table_track_size_policy.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/mobile_table_track_size_editor.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/panel_rebuild_triggers.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "shell/widgets/design_units.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kTablePanelAccent = QStringLiteral("#2F80ED");

QLabel *tablePanelCaption(const ui_widgets::DesignUnits &units, const QString &text) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  // Ignored lets the row give the caption less width than its text asks for; the text then wraps
  // instead of pushing the control aside.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setStyleSheet(
      QStringLiteral("color: #9E9E9E; background: transparent; font-size: %1px;").arg(qRound(units.sp(14))));
  return label;
}

QToolButton *tablePanelButton(const ui_widgets::DesignUnits &units, const QString &text) {
  auto *button = new QToolButton;
  // A button takes "&" for a shortcut mark; "Row & Column Size" shows its "&".
  button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
  // Without a focus policy a tap leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumHeight(qRound(units.h(36)));
  button->setStyleSheet(QStringLiteral("QToolButton { border-radius: %1px; font-size: %2px; color: white; "
                                       "background: #3A3A3C; border: none; padding: 0 %3px; }")
                            .arg(qRound(units.r(8)))
                            .arg(qRound(units.sp(14)))
                            .arg(qRound(units.w(12))));
  return button;
}

// The unit is read when the caption is made, so a changed preference shows with the next rebuild,
// not in a caption that already stands.
QString tablePanelUnitCaption(const QString &key) {
  const bool inch = EditorUnitPreference::instance().unit() == EditorUnit::inch;
  return i18n::tr(key, {{QStringLiteral("unit"), inch ? QStringLiteral("in") : QStringLiteral("mm")}});
}

// A grey caption (two lines at most) at the left and the control at the right, whose
// width follows the row's.
class TableResponsiveRow : public QWidget {
 public:
  TableResponsiveRow(const ui_widgets::DesignUnits &units, const QString &caption, QWidget *control)
      : _control(control) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(units.w(12)));
    auto *label = tablePanelCaption(units, caption);
    // Two text lines and 2 pixels of slack: with a line spacing of 17 the caption may be 36 pixels
    // high, and what a longer text needs beyond that is cut off.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    layout->addWidget(label, 1);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    // The share is taken from this row's width, which is known only once the layout has sized it;
    // that is why the width is set here and not in the constructor.
    const int controlWidth = qRound(TablePropertiesPanel::responsiveControlWidth(width(), units.w(1)));
    // Setting a fixed width asks for a new layout pass, so it is done only for a real change and
    // the row does not keep itself busy with equal values.
    if (_control->width() != controlWidth) {
      _control->setFixedWidth(controlWidth);
    }
  }

 private:
  QWidget *_control;
};

// The merge dialog's cells, drawn in their state's colour; a tap selects.
class TableMergeGrid : public QWidget {
 public:
  TableMergeGrid(TableMergeDialog &dialog, int rows, int columns, int side)
      : _dialog(dialog), _rows(rows), _columns(columns), _side(side) {
    setObjectName(QStringLiteral("tableMergeGrid"));
    // The one extra pixel holds the closing lines at the right and the bottom: 3 columns of 30
    // make the grid 91 wide, and the last cell's right line lies at x = 90.
    setFixedSize(columns * side + 1, rows * side + 1);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(QPen(QColor(0x5A, 0x5A, 0x5E), 1));
    for (int r = 0; r < _rows; ++r) {
      for (int c = 0; c < _columns; ++c) {
        // The state is asked from the dialog at each paint and not stored here, so after a tap or
        // a merge an update() is enough to show it.
        painter.setBrush(QColor::fromRgba(_dialog.cellColour(r, c)));
        // A rectangle's outline reaches one pixel past its width, so neighbours draw their shared
        // line on the same pixels and it stays one pixel thin.
        painter.drawRect(c * _side, r * _side, _side, _side);
      }
    }
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    const QPoint at = event->position().toPoint();
    // Whole cells by integer division: with a side of 30, y = 65 is row 2. The extra edge pixel at
    // x = 90 of a three-column grid gives column 3, which the range test below turns away.
    const int row = at.y() / _side;
    const int column = at.x() / _side;
    if (event->button() == Qt::LeftButton && row >= 0 && row < _rows && column >= 0 && column < _columns) {
      panel_callback_guard::run("TableMergeDialog cell", [&] { _dialog._tapCell(row, column); });
    }
  }

 private:
  TableMergeDialog &_dialog;
  int _rows;
  int _columns;
  int _side;
};

// Runs a panel step nobody waits for; a failure is logged, not thrown on.
QCoro::Task<> panelDetachedTask(QCoro::Task<bool> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    // The bare throw hands on the exception being handled, which works because the guard calls the
    // lambda while this catch block is still active.
    panel_callback_guard::run("TablePropertiesPanel size editor", [] { throw; });
  }
}

}  // namespace

// The list is made once, at the first call, and shared by both drop-downs. The item at index i is
// the number i + 1, which the count rows rely on when they turn an index into a count.
const QStringList &TablePropertiesPanel::_countItems() {
  static const QStringList items = [] {
    QStringList list;
    for (int i = 1; i <= kMaxCount; ++i) {
      list << QString::number(i);
    }
    return list;
  }();
  return items;
}

// At one pixel per unit a row of 300 gives min(200, 174, 260) = 174, so the share decides; a row
// of 400 gives min(200, 232, 260) = 200, where the control stops growing.
double TablePropertiesPanel::responsiveControlWidth(double rowWidth, double unitsPerPixel) {
  return std::min({200 * unitsPerPixel, rowWidth * 0.58, 260 * unitsPerPixel});
}

TablePropertiesPanel::TablePropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tablePropertiesPanel"));
  // The lookup may find no controller. The panel then still builds, with the add button and the
  // hint, and the actions below do nothing.
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Only a placeholder: the rows are made at the first show, not here.
  outer->addStretch(1);
  panel_rebuild_triggers::follow(this, _controller, [this] { scheduleRebuild(); });
}

void TablePropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Later shows keep the content that is there; changes in between are the business of the rebuild
  // triggers.
  if (!_rebuild.isBuilt()) {
    rebuild();
  }
}

// The plain pointer does not keep the shape alive. Read through it only before control goes back
// to the event loop; updateCount() afterwards compares nothing but its address.
const MobileShape *TablePropertiesPanel::_selectedSheet() const {
  return selectedShapeOf(_controller, MobileShapeType::sheet).get();
}

void TablePropertiesPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

// The names are the ones addRow gives in buildBody(). Without a selected table only "hint" exists,
// so the others give null, as does any name before the first build.
QWidget *TablePropertiesPanel::row(const QString &name) const {
  return _content ? _content->findChild<QWidget *>(QStringLiteral("tableRow_") + name) : nullptr;
}

void TablePropertiesPanel::rebuild() {
  // Marked at the start, so a show event during the build does not begin a second one.
  _rebuild.markBuilt();
  // Looked up again at each build, so a panel made before the controller was registered picks it
  // up here.
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // The new content is put together apart from the panel and takes the old one's place in the last
  // step, so the panel is not seen half built.
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("tablePropertiesContent"));
  content->setFixedHeight(qRound(units.h(kPanelHeight)));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)), 0);
  column->setSpacing(qRound(units.h(8)));

  // 1. The add button, always.
  auto *header = new QWidget;
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(qRound(units.w(12)));
  QToolButton *add = panel_content_frame::addButton(QStringLiteral("tableAddButton"), qRound(units.w(28)),
                                                    QStringLiteral("background: %1;").arg(kTablePanelAccent),
                                                    qRound(units.r(6)), qRound(units.sp(16)));
  QPointer<TablePropertiesPanel> self(this);
  connect(add, &QToolButton::clicked, this, [self] {
    if (self) {
      panel_callback_guard::run("TablePropertiesPanel add", [&] { self->add(); });
    }
  });
  headerRow->addWidget(add);
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorAddTable")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(15))));
  headerRow->addWidget(title, 1);
  column->addWidget(header);

  column->addWidget(panel_content_frame::scrollBody(QStringLiteral("tablePanelBody"), buildBody()), 1);

  panel_content_frame::replaceContent(this, _content, content);
}

QWidget *TablePropertiesPanel::buildBody() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, qRound(units.h(kBottomMargin)));
  column->setSpacing(qRound(units.h(12)));
  // The row name becomes the object name, which row() searches for; a row added without this
  // helper could not be found there.
  const auto addRow = [column](const QString &name, QWidget *row) {
    row->setObjectName(QStringLiteral("tableRow_") + name);
    column->addWidget(row);
  };
  const MobileShape *table = _selectedSheet();
  if (!table) {
    addRow(QStringLiteral("hint"),
           tablePanelCaption(units, i18n::tr(QStringLiteral("mobileLabelEditorTableHint"))));
    column->addStretch(1);
    return body;
  }
  // The callbacks below hold the panel through a QPointer, which turns null when the panel is
  // destroyed, so a late call ends at its test.
  QPointer<TablePropertiesPanel> self(this);
  addRow(QStringLiteral("hint"),
         tablePanelCaption(units, i18n::tr(QStringLiteral("mobileLabelEditorCellTextHint"))));

  // Rows and columns: a drop-down of 1..50 each.
  const auto countRow = [&](const QString &key, int count, bool rows) {
    LabelEditorDropdownParams params;
    params.height = 42;
    params.items = _countItems();
    // Count 3 is index 2. A count outside the list shows its nearest end: 60 gives index 49, the
    // item "50", and 0 gives index 0, the item "1".
    params.selectedIndex = std::clamp(count - 1, 0, kMaxCount - 1);
    params.onChanged = [self, rows](int index) {
      if (self) {
        // The coroutine starts with the call and goes on by itself after the returned task is
        // dropped; nobody here waits for the answer to its question.
        self->updateCount(rows, index + 1);
      }
    };
    auto *dropdown = new LabelEditorDropdownOriginal(params);
    dropdown->setObjectName(rows ? QStringLiteral("tableRowsDropdown")
                                 : QStringLiteral("tableColumnsDropdown"));
    return new TableResponsiveRow(units, i18n::tr(key) + QStringLiteral(":"), dropdown);
  };
  addRow(QStringLiteral("rows"), countRow(QStringLiteral("tableRows"), table->tableRows, true));
  addRow(QStringLiteral("columns"), countRow(QStringLiteral("tableColumns"), table->tableCols, false));

  // Row and column sizes; a locked table keeps its tracks.
  {
    const QString text = i18n::tr(QStringLiteral("mobileLabelEditorTrackSize"));
    auto *button = tablePanelButton(units, text);
    button->setObjectName(QStringLiteral("mobile-table-track-size-entry"));
    // The button of a locked table stays visible but dimmed, and no click is connected to it.
    // Unlocking takes effect when the body is built again.
    if (table->locked) {
      auto *dim = new QGraphicsOpacityEffect(button);
      dim->setOpacity(0.45);
      button->setGraphicsEffect(dim);
      button->setCursor(Qt::ArrowCursor);
    } else {
      connect(button, &QToolButton::clicked, this, [self] {
        if (self) {
          panelDetachedTask(self->_openTrackSizeEditor());
        }
      });
    }
    addRow(QStringLiteral("trackSize"), new TableResponsiveRow(units, text + QStringLiteral(":"), button));
  }

  // Line width, in the display unit.
  {
    NumberInputParams params;
    // The stored value goes in as it is and comes back in millimetres to enterLineWidth();
    // useDisplayUnit concerns what the field shows and accepts.
    params.value = table->thickness;
    params.min = 0;
    params.step = 0.1;
    params.useDisplayUnit = true;
    params.recordTransaction = true;
    params.onChanged = [self](double value) {
      if (self) {
        panel_callback_guard::run("TablePropertiesPanel line width", [&] { self->enterLineWidth(value); });
      }
    };
    auto *field = new NumberInputWidget(params);
    field->setObjectName(QStringLiteral("tableLineWidth"));
    addRow(QStringLiteral("lineWidth"),
           new TableResponsiveRow(
               units, tablePanelUnitCaption(QStringLiteral("mobileLabelEditorLineWidthMm")), field));
  }

  // Merged cells.
  {
    auto *button = tablePanelButton(units, i18n::tr(QStringLiteral("mobileLabelEditorMergeUnmerge")));
    button->setObjectName(QStringLiteral("tableMergeButton"));
    connect(button, &QToolButton::clicked, this, [self] {
      if (self) {
        panel_callback_guard::run("TablePropertiesPanel merge", [&] { self->_showMergeDialog(); });
      }
    });
    addRow(
        QStringLiteral("merge"),
        new TableResponsiveRow(units, i18n::tr(QStringLiteral("mobileLabelEditorMergeCellsLabel")), button));
  }
  column->addStretch(1);
  return body;
}

void TablePropertiesPanel::add() {
  if (_controller) {
    _controller->editing().addTableShape();
  }
}

// A negative width is stored as 0. Without a selected table the entry is dropped, since the
// selection can go while the field is still open.
void TablePropertiesPanel::enterLineWidth(double mm) {
  if (_controller && _selectedSheet()) {
    _controller->editing().updateSelectedTableBorder(std::max(0.0, mm));
  }
}

QCoro::Task<> TablePropertiesPanel::_updateTableRows(int count) {
  return updateCount(true, count);
}
QCoro::Task<> TablePropertiesPanel::_updateTableColumns(int count) {
  return updateCount(false, count);
}

QCoro::Task<bool> _confirmDroppedMerges(QWidget *context, int count) {
  // With nothing to drop the coroutine ends without a dialog, so a caller can await it for any
  // change and is held up only when there is something to ask.
  if (count <= 0) {
    co_return true;
  }
  ShowMobileDialogTips::ConfirmOptions options;
  options.title = i18n::tr(QStringLiteral("mobileLabelEditorMergeRemovalTitle"));
  options.cancelText = i18n::tr(QStringLiteral("cancel"));
  options.context = context;
  const QString message = i18n::tr(QStringLiteral("mobileLabelEditorMergeRemovalMessage"),
                                   {{QStringLiteral("count"), QString::number(count)}});
  co_return co_await ShowMobileDialogTips::confirm(message, options);
}

QCoro::Task<> TablePropertiesPanel::updateCount(bool rows, int count) {
  const MobileShape *table = _selectedSheet();
  // The count in use is no change: a drop-down that reports its present item must not record an
  // undo step. While a question is open further choices are ignored.
  if (!table || _structureBusy || count == (rows ? table->tableRows : table->tableCols)) {
    co_return;
  }
  // Set before the first wait and taken back on each way out on which the panel still exists; left
  // set, it would block later count changes.
  _structureBusy = true;
  QPointer<TablePropertiesPanel> self(this);
  // A copy of its own, because a rebuild during the question may give the member another
  // controller.
  QPointer<MobileLabelContentEditorController> controller = _controller;
  // The shape object itself, to find out whether it is still the selected table later.
  const MobileShape *chosen = table;
  // The merge rule is written for rows; columns ask it with the axes exchanged.
  std::vector<std::vector<int>> merges = table->tableMerges;
  // The size along the axis that stays. For a table of 3 rows and 5 columns that goes to 4
  // columns, the rule is asked with across = 3 and count = 4.
  int across = table->tableCols;
  if (!rows) {
    // Exchanging the axes swaps the first two and the last two numbers: {0, 2, 1, 3} becomes {2,
    // 0, 3, 1}. An entry that has not four numbers is passed on unchanged. This works on a copy,
    // so the table itself is not touched.
    for (auto &merge : merges) {
      if (merge.size() == 4) {
        merge = {merge[1], merge[0], merge[3], merge[2]};
      }
    }
    across = table->tableRows;
  }
  const int dropped = retainMobileTableMerges(across, merges, count).droppedCount;
  bool confirmed = false;
  try {
    confirmed = co_await _confirmDroppedMerges(this, dropped);
  } catch (...) {
    // The panel may be destroyed while the question is open, and the flag is a member of it, so
    // even the failure path tests first.
    if (self) {
      _structureBusy = false;
    }
    throw;
  }
  if (!self) {
    co_return;
  }
  _structureBusy = false;
  // The answer was given for the table chosen before the question. With another one selected now,
  // the count would land on the wrong table, so the change is dropped.
  if (!confirmed || !controller || _selectedSheet() != chosen) {
    co_return;
  }
  if (rows) {
    controller->editing().updateSelectedTableRows(count);
  } else {
    controller->editing().updateSelectedTableCols(count);
  }
}

QCoro::Task<bool> TablePropertiesPanel::_openTrackSizeEditor() {
  const MobileShape *table = _selectedSheet();
  if (!table || _editorBusy) {
    co_return false;
  }
  // A flag of its own, apart from the one for the counts: it stands for the open size editor and
  // stops a second tap from opening another.
  _editorBusy = true;
  QPointer<TablePropertiesPanel> self(this);
  bool changed = false;
  try {
    changed = co_await showMobileTableTrackSizeEditor(this, _controller, table);
  } catch (...) {
    if (self) {
      _editorBusy = false;
    }
    throw;
  }
  if (self) {
    _editorBusy = false;
  }
  // Held in a local, the result can still be returned when the panel went away while the editor
  // was open.
  co_return changed;
}

void TablePropertiesPanel::_showMergeDialog() {
  const MobileShape *table = _selectedSheet();
  if (!table || !_controller) {
    return;
  }
  // The dialog belongs to the window and not to the panel, so a rebuild of the panel leaves it
  // open.
  auto *dialog = new TableMergeDialog(*_controller, *table, window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  // open() returns at once, so nothing after it may count on a result; the dialog stores each step
  // itself and deletes itself on closing.
  dialog->open();
}

TableMergeDialog::TableMergeDialog(MobileLabelContentEditorController &controller, const MobileShape &table,
                                   QWidget *parent)
    : QDialog(parent),
      _controller(&controller),
      _rows(std::max(1, table.tableRows)),
      _columns(std::max(1, table.tableCols)),
      _merges(table.tableMerges) {
  setObjectName(QStringLiteral("tableMergeDialog"));
  // The units come from the parent, since the dialog is not on a screen yet.
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent);
  setStyleSheet(
      QStringLiteral("#tableMergeDialog { background: #2C2C2E; } QLabel { color: #BDBDBD; }"
                     "QToolButton { color: %1; background: transparent; border: none; font-size: %2px; "
                     "padding: %3px; }")
          .arg(kTablePanelAccent)
          .arg(qRound(units.sp(15)))
          .arg(qRound(units.w(8))));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(16)), qRound(units.w(16)),
                             qRound(units.h(8)));
  column->setSpacing(qRound(units.h(12)));
  auto *hint = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorTableMergeHint")));
  hint->setWordWrap(true);
  column->addWidget(hint);
  // A 50 x 50 table is 1500 units of cells: the grid scrolls both ways.
  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("tableMergeScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAlignment(Qt::AlignCenter);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // At least 8 pixels a side, so cells stay visible and can be hit at a very small scale: 0.2
  // pixels per unit would give 6. The scroll area takes over the grid; _grid only refers to it.
  _grid = new TableMergeGrid(*this, _rows, _columns, std::max(8, qRound(units.w(kCellSide))));
  scroll->setWidget(_grid);
  column->addWidget(scroll, 1);
  auto *buttons = new QHBoxLayout;
  const struct {
    const char *key;
    const char *name;
  } actions[] = {{"mobileLabelEditorMerge", "tableMergeApply"},
                 {"mobileLabelEditorUnmerge", "tableUnmergeApply"},
                 {"mobileLabelEditorDone", "tableMergeDone"}};
  // The index is the action: 0 merges, 1 unmerges, 2 closes. A new entry in the list above must
  // keep this order or change the test in the click handler.
  for (int i = 0; i < 3; ++i) {
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(actions[i].name));
    button->setText(i18n::tr(QLatin1String(actions[i].key)));
    button->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(button, 1);
    connect(button, &QToolButton::clicked, this, [this, i] {
      panel_callback_guard::run("TableMergeDialog button", [&] {
        if (i == 2) {
          accept();
        } else {
          _apply(i == 0);
        }
      });
    });
  }
  column->addLayout(buttons);
}

// The first tap sets the anchor, the second the far corner, the third starts again: (0, 0) and
// then (1, 2) select six cells, and a tap on (2, 2) after that leaves this one cell selected.
void TableMergeDialog::_tapCell(int row, int column) {
  if (!_anchor || _end) {
    _anchor = std::make_pair(row, column);
    _end.reset();
  } else {
    _end = std::make_pair(row, column);
  }
  _grid->update();
}

// With the anchor alone its cell is the whole selection. The corners are sorted on each axis, so
// the second tap may lie above or to the left of the first.
bool TableMergeDialog::_inSelection(int row, int column) const {
  if (!_anchor) {
    return false;
  }
  const auto end = _end.value_or(*_anchor);
  return row >= std::min(_anchor->first, end.first) && row <= std::max(_anchor->first, end.first) &&
         column >= std::min(_anchor->second, end.second) && column <= std::max(_anchor->second, end.second);
}

// The selection is tested first and so covers the merged colour; the user sees what the next step
// will work on.
unsigned TableMergeDialog::cellColour(int row, int column) const {
  if (_inSelection(row, column)) {
    return kSelectedColour;
  }
  const std::vector<int> owners = mobile_sheet_widget::sheetCellOwnerGrid(_rows, _columns, _merges);
  // The owners lie row by row: in a table of 3 columns the cell (1, 2) is at 1 * 3 + 2 = 5. An
  // owner of -1 means that the cell is in no merged area.
  const std::size_t at = std::size_t(row) * std::size_t(_columns) + std::size_t(column);
  return at < owners.size() && owners[at] != -1 ? kMergedColour : kPlainColour;
}

void TableMergeDialog::_apply(bool merge) {
  if (!_anchor) {
    return;
  }
  // A single tapped cell is a valid area too. That makes it enough to tap one cell of a merged
  // area to unmerge it, as the next step widens the area to the whole merge.
  const auto end = _end.value_or(*_anchor);
  const std::array<int, 4> region = mobile_sheet_widget::sheetExpandSelectionOverMerges(
      _anchor->first, _anchor->second, end.first, end.second, _merges);
  _merges =
      merge ? mobile_sheet_widget::sheetMergeRegion(_merges, region[0], region[1], region[2], region[3])
            : mobile_sheet_widget::sheetUnmergeRegion(_merges, region[0], region[1], region[2], region[3]);
  // The selection is cleared, so the next tap starts a new one and the result shows in its merged
  // or plain colours.
  _anchor.reset();
  _end.reset();
  _grid->update();
  // The complete list is handed over, not the difference. If the controller is gone the dialog
  // goes on with its own copy alone.
  if (_controller) {
    _controller->editing().applySelectedTableMerges(_merges);
  }
}
