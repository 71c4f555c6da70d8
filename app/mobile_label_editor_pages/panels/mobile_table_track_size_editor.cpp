/*
 * Lets the user change how a table's width and height are split into tracks, and hands the split
 * back through a bottom sheet. The coroutine at the end checks the shape, shows the sheet, waits
 * for its answer and applies it. The editor's state is one list of fractions per axis; sizes in mm
 * are derived from it on demand. A change of tab, track size or spread writes that state and calls
 * rebuild(), which makes the controls anew and repaints the preview. Handlers on those controls
 * queue their work, because rebuild() discards the very control that called.
 */
#include "mobile_label_editor_pages/panels/mobile_table_track_size_editor.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"
#include "mobile_label_editor/table/mobile_table_track_size_policy.h"
#include "mobile_label_editor_pages/panels/content_height_scroll_area.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "shell/widgets/design_units.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Turns NaN, infinity, zero and negative lengths into 0, so callers need to test for only one "no
// size" value. The finite test matters for infinity, which would pass the > 0 test.
double trackEditorPositive(double value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

// The table as the working fractions give it: black lines on white, at the table's
// aspect ratio (clamped to 0.35..3) and at most 150 units high.
class TrackSizePreview : public QWidget {
 public:
  // The merges are copied once, since they stay fixed while the editor is open; the fractions are
  // read through the editor at each paint, so a plain update() shows a change.
  TrackSizePreview(const MobileTableTrackSizeEditor &editor, int rows, int columns,
                   const std::vector<std::vector<int>> &merges, double aspect)
      : _editor(editor),
        _rows(rows),
        _columns(columns),
        _merges(std::make_shared<const mobile_sheet_widget::SheetMerges>(merges)),
        _aspect(aspect) {
    setObjectName(QStringLiteral("tableTrackPreview"));
    setMinimumHeight(40);
  }

 protected:
  // Fits the table into the widget by width first, then by height if that is too tall, and centres
  // it. With a width of 320, an aspect of 2 and a cap of 150 pixels, h starts at 160, is cut to
  // 150, w becomes 300, and 10 pixels stay free on each side.
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    const double maxHeight =
        std::min<double>(height(), units.h(MobileTableTrackSizeEditor::kPreviewMaxHeight));
    double w = width();
    double h = w / _aspect;
    if (h > maxHeight) {
      h = maxHeight;
      w = h * _aspect;
    }
    QPainter painter(this);
    painter.translate((width() - w) / 2, (height() - h) / 2);
    painter.fillRect(QRectF(0, 0, w, h), Qt::white);
    const mobile_sheet_widget::MobileSheetPainter sheet(
        _rows, _columns, std::make_shared<const std::vector<double>>(_editor.columnFractions()),
        std::make_shared<const std::vector<double>>(_editor.rowFractions()), _merges, 1.2, Qt::black);
    sheet.paint(painter, QSizeF(w, h));
  }

 private:
  // A reference is enough because the editor is an ancestor of the preview and so outlives its
  // painting.
  const MobileTableTrackSizeEditor &_editor;
  int _rows;
  int _columns;
  std::shared_ptr<const mobile_sheet_widget::SheetMerges> _merges;
  double _aspect;
};

}  // namespace

// Copies what it needs from the table, so the shape is not read again after construction. Counts
// below 1 become 1: a table with 0 rows still gets one row field, and _trackCount() is never 0.
MobileTableTrackSizeEditor::MobileTableTrackSizeEditor(const MobileShape &table, QWidget *parent)
    : QWidget(parent),
      _rows(std::max(1, table.tableRows)),
      _columns(std::max(1, table.tableCols)),
      _width(table.width),
      _height(table.height),
      _merges(table.tableMerges),
      _rowFractions(normalizeMobileTableFractions(table.tableRowFractions, std::max(1, table.tableRows))),
      _columnFractions(
          normalizeMobileTableFractions(table.tableColumnFractions, std::max(1, table.tableCols))) {
  setObjectName(QStringLiteral("mobileTableTrackSizeEditor"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent);
  setMaximumWidth(qRound(units.w(kMaxWidth)));
  setStyleSheet(QStringLiteral("QLabel { color: #BDBDBD; background: transparent; }"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)),
                             qRound(units.h(16)));
  column->setSpacing(qRound(units.h(10)));

  auto *header = new QHBoxLayout;
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorTrackSize")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-weight: 600; font-size: %1px;").arg(qRound(units.sp(16))));
  header->addWidget(title, 1);
  auto *close = new QToolButton;
  close->setObjectName(QStringLiteral("table-track-close"));
  close->setText(QStringLiteral("✕"));
  close->setStyleSheet(
      QStringLiteral("QToolButton { color: #BDBDBD; border: none; background: transparent; }"));
  connect(close, &QToolButton::clicked, this, [this] { _dismiss(); });
  header->addWidget(close);
  column->addLayout(header);

  // As tall as the rows need, up to the sheet's cap: a few tracks show without a scroll.
  auto *scroll = new ContentHeightScrollArea;
  _scroll = scroll;
  scroll->setObjectName(QStringLiteral("tableTrackScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *scrolled = new QWidget;
  auto *inner = new QVBoxLayout(scrolled);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(qRound(units.h(10)));
  auto *hint = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorTrackSizeHint")));
  hint->setWordWrap(true);
  inner->addWidget(hint);
  const double w = trackEditorPositive(_width);
  const double h = trackEditorPositive(_height);
  // A 100 x 20 mm table has an aspect of 5 and is drawn at 3; a 10 x 40 mm one has 0.25 and is
  // drawn at 0.35. A missing side gives a square, which also avoids a division by zero.
  const double aspect = w > 0 && h > 0 ? std::clamp(w / h, 0.35, 3.0) : 1.0;
  // Passing *this during construction works because both fraction lists were already filled in the
  // initializer list.
  _preview = new TrackSizePreview(*this, _rows, _columns, _merges, aspect);
  _preview->setFixedHeight(qRound(units.h(kPreviewMaxHeight)));
  inner->addWidget(_preview);
  // Holds only the part that rebuild() replaces. The header, hint, preview and bottom buttons
  // stay, so their handlers can act directly instead of being queued.
  _body = new QVBoxLayout;
  _body->setSpacing(qRound(units.h(8)));
  inner->addLayout(_body);
  inner->addStretch(1);
  scroll->setWidget(scrolled);
  column->addWidget(scroll, 1);

  auto *buttons = new QHBoxLayout;
  auto *cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")));
  cancel->setObjectName(QStringLiteral("table-track-cancel"));
  cancel->setStyleSheet(
      QStringLiteral("QPushButton { color: white; border: 1px solid #5A5A5E; border-radius: 8px; "
                     "background: transparent; padding: 8px; }"));
  auto *done = new QPushButton(i18n::tr(QStringLiteral("mobileLabelEditorDone")));
  done->setObjectName(QStringLiteral("table-track-done"));
  done->setStyleSheet(
      QStringLiteral("QPushButton { color: white; border: none; border-radius: 8px; "
                     "background: #2F80ED; padding: 8px; }"));
  connect(cancel, &QPushButton::clicked, this, [this] { _dismiss(); });
  connect(done, &QPushButton::clicked, this, [this] { _complete(); });
  buttons->addWidget(cancel, 1);
  buttons->addWidget(done, 1);
  column->addLayout(buttons);
  // Has to come last: it fills _body and refreshes _preview and _scroll, which are set above.
  rebuild();
}

// Rounds to two decimals, then strips zeros from the end. The loop stops at the point, so "100.00"
// becomes "100." and then "100", keeping the zeros of the whole part.
QString MobileTableTrackSizeEditor::_formatMm(double value) {
  QString text = QString::number(value, 'f', 2);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) {
      text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
      text.chop(1);
    }
  }
  return text;
}

// Switches the axis that fractions(), _trackCount() and _totalMm() refer to. The other axis keeps
// its edits, since each has its own list and Done returns both.
void MobileTableTrackSizeEditor::setEditingRows(bool rows) {
  if (_editingRows != rows) {
    _editingRows = rows;
    rebuild();
  }
}

int MobileTableTrackSizeEditor::_trackCount() const {
  return _editingRows ? _rows : _columns;
}

double MobileTableTrackSizeEditor::_totalMm() const {
  return trackEditorPositive(_editingRows ? _height : _width);
}

double MobileTableTrackSizeEditor::_minimumMm() const {
  return mobileTableMinimumTrackMm(_trackCount(), _totalMm());
}

// The largest size one track can take while every other track keeps the minimum. With a total of
// 40 mm, 4 tracks and a minimum of 2 mm, that is 40 - 2 * 3 = 34 mm. A single track has no others
// to leave room for and may take the total; without a usable total the answer is 0.
double MobileTableTrackSizeEditor::_maximumMm() const {
  const double total = _totalMm();
  if (total <= 0) {
    return 0;
  }
  if (_trackCount() <= 1) {
    return total;
  }
  return total - _minimumMm() * (_trackCount() - 1);
}

// Derived anew at each call and not stored, so the mm values can't drift from the fractions.
std::vector<double> MobileTableTrackSizeEditor::_sizes() const {
  return mobileTableTrackSizesMm(_trackCount(), fractions(), _totalMm());
}

// Takes the new size in mm but stores fractions of the active axis. If the policy reports no
// change, the lists and the controls are left alone.
void MobileTableTrackSizeEditor::_resizeTrack(int index, double mm) {
  const MobileTableTrackResizeResult result =
      resizeMobileTableTrack(_trackCount(), fractions(), index, mm, _totalMm());
  if (result.changed) {
    fractions() = result.fractions;
    rebuild();
  }
}

// Affects only the axis in view; the other one keeps its sizes.
void MobileTableTrackSizeEditor::_distributeEvenly() {
  fractions() = uniformMobileTableFractions(_trackCount());
  rebuild();
}

// Shares _closing with _dismiss(): the first of Done, Cancel or the close button decides, and
// later taps are ignored, so the sheet is asked to close only once.
void MobileTableTrackSizeEditor::_complete() {
  if (!_closing) {
    _closing = true;
    closeSheet(true);
  }
}

void MobileTableTrackSizeEditor::_dismiss() {
  if (!_closing) {
    _closing = true;
    closeSheet(false);
  }
}

// The editor holds no pointer to its sheet and looks for the nearest one among its ancestors, so
// it has to sit inside the sheet by the time a button is tapped.
void MobileTableTrackSizeEditor::closeSheet(bool withResult) {
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    if (auto *sheet = qobject_cast<MobileBottomSheet *>(w)) {
      if (withResult) {
        // Rows come first here, as in the struct. Both lists have the same type, so the compiler
        // would not catch a swap.
        sheet->closeWith(MobileTableTrackSizeEditResult{_rowFractions, _columnFractions});
      } else {
        sheet->dismiss();
      }
      return;
    }
  }
}

void MobileTableTrackSizeEditor::rebuild() {
  // Empty on the constructor's call. Later the old controls are hidden at once, so they don't show
  // beside the new ones, but deleted only from the event loop, as events for them may still be
  // under way.
  if (_shown) {
    _body->removeWidget(_shown);
    _shown->hide();
    _shown->deleteLater();
  }
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // Made inside this editor, so that the fields size themselves by the screen it is on.
  auto *shown = new QWidget(this);
  auto *column = new QVBoxLayout(shown);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(8)));
  // Captured by the handlers below and tested both when they fire and when the queued call runs,
  // since the editor may be gone by either time.
  QPointer<MobileTableTrackSizeEditor> self(this);

  auto *tabs = new QHBoxLayout;
  for (const bool rows : {true, false}) {
    auto *tab = new QToolButton;
    tab->setObjectName(rows ? QStringLiteral("table-track-row-tab")
                            : QStringLiteral("table-track-column-tab"));
    tab->setText(i18n::tr(rows ? QStringLiteral("mobileLabelEditorRowHeight")
                               : QStringLiteral("mobileLabelEditorColumnWidth")));
    tab->setCheckable(true);
    tab->setChecked(rows == _editingRows);
    tab->setStyleSheet(
        QStringLiteral("QToolButton { color: #BDBDBD; background: #3A3A3C; border: none; "
                       "border-radius: 8px; padding: 6px 12px; }"
                       "QToolButton:checked { color: white; background: #2F80ED; }"));
    // Queued so that the click handler of this tab has returned before the tab itself is replaced.
    connect(tab, &QToolButton::clicked, this, [self, rows] {
      if (self) {
        QMetaObject::invokeMethod(
            self,
            [self, rows] {
              if (self)
                self->setEditingRows(rows);
            },
            Qt::QueuedConnection);
      }
    });
    tabs->addWidget(tab);
  }
  tabs->addStretch(1);
  column->addLayout(tabs);

  auto *totals = new QHBoxLayout;
  auto *total = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorTrackTotal"),
                                    {{QStringLiteral("value"), _formatMm(_totalMm())}}));
  total->setObjectName(QStringLiteral("tableTrackTotal"));
  totals->addWidget(total, 1);
  auto *even = new QToolButton;
  even->setObjectName(QStringLiteral("table-track-distribute-evenly"));
  even->setText(i18n::tr(QStringLiteral("mobileLabelEditorDistributeEvenly")));
  even->setStyleSheet(
      QStringLiteral("QToolButton { color: #2F80ED; border: none; background: transparent; }"));
  connect(even, &QToolButton::clicked, this, [self] {
    if (self) {
      QMetaObject::invokeMethod(
          self,
          [self] {
            if (self)
              self->_distributeEvenly();
          },
          Qt::QueuedConnection);
    }
  });
  totals->addWidget(even);
  column->addLayout(totals);
  auto *range = new QLabel(i18n::tr(
      QStringLiteral("mobileLabelEditorTrackRange"),
      {{QStringLiteral("min"), _formatMm(_minimumMm())}, {QStringLiteral("max"), _formatMm(_maximumMm())}}));
  range->setObjectName(QStringLiteral("tableTrackRange"));
  column->addWidget(range);

  const std::vector<double> sizes = _sizes();
  // The scaled width is kept between 150 and 260 pixels: a scaled 300 gives 260, a scaled 120
  // gives 150.
  const int fieldWidth = qRound(std::clamp(units.w(200), 150.0, 260.0));
  for (int i = 0; i < _trackCount(); ++i) {
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(i18n::tr(_editingRows ? QStringLiteral("mobileLabelEditorRowIndex")
                                                    : QStringLiteral("mobileLabelEditorColumnIndex"),
                                       {{QStringLiteral("index"), QString::number(i + 1)}})),
                   1);
    NumberInputParams params;
    // Should the policy return fewer sizes than there are tracks, the field starts at 0 instead of
    // reading past the end.
    params.value = i < int(sizes.size()) ? sizes[std::size_t(i)] : 0;
    params.min = _minimumMm();
    params.max = _maximumMm();
    params.step = kFieldStep;
    // The fields work in mm like the total and range labels, which are formatted from mm too.
    params.useDisplayUnit = false;
    // Edits here touch only the working fractions; the document changes once, after Done.
    params.recordTransaction = false;
    params.onChanged = [self, i](double mm) {
      if (self) {
        // The field is rebuilt by the change: the rebuild waits for its own handler to end.
        QMetaObject::invokeMethod(
            self,
            [self, i, mm] {
              if (self)
                panel_callback_guard::run("MobileTableTrackSizeEditor resize",
                                          [&] { self->_resizeTrack(i, mm); });
            },
            Qt::QueuedConnection);
      }
    };
    auto *field = new NumberInputWidget(params, shown);
    field->setObjectName(QStringLiteral("table-track-input-%1-%2")
                             .arg(_editingRows ? QStringLiteral("row") : QStringLiteral("column"))
                             .arg(i));
    field->setFixedWidth(fieldWidth);
    field->setMinimumHeight(field->sizeHint().height());
    row->addWidget(field);
    column->addLayout(row);
  }
  // Remembered so that the next rebuild() can take it out of _body.
  _shown = shown;
  _body->addWidget(shown);
  if (_preview) {
    _preview->update();
  }
  if (_scroll) {
    _scroll->updateGeometry();  // the sheet follows the rows' height
  }
}

QCoro::Task<bool> showMobileTableTrackSizeEditor(QWidget *context,
                                                 MobileLabelContentEditorController *controller,
                                                 const MobileShape *table) {
  // Checked before anything is shown, so a refused call has no side effects.
  if (!controller || !table || table->type != MobileShapeType::sheet || table->locked) {
    co_return false;
  }
  // The shape by identity: the result is applied only to the same object, still there.
  MobileConstShapePtr held;
  // Compares addresses, not contents, so an equal copy of the table is not accepted. The shared
  // pointer found here keeps the shape alive during the wait below, when the raw table pointer may
  // no longer be valid.
  for (const MobileConstShapePtr &shape : controller->document().shapes()) {
    if (shape.get() == table) {
      held = shape;
    }
  }
  if (!held) {
    co_return false;
  }
  // The controller can be destroyed while the sheet is open, so it is reached through this guarded
  // pointer after the wait.
  QPointer<MobileLabelContentEditorController> alive(controller);
  // context serves as the first parent because the editor's constructor reads its design units
  // from the parent.
  auto sheet = std::make_unique<MobileBottomSheet>(new MobileTableTrackSizeEditor(*table, context));
  sheet->setMaximumHeightShare(0.92);
  sheet->setFollowsKeyboard(true);  // its number fields type through the on-screen keyboard
  const std::any answer = co_await MobileBottomSheet::show(std::move(sheet));
  if (!alive) {
    co_return false;
  }
  // The number fields type into the editor's keyboard sheet: it goes with this one.
  if (alive->editing().isTextSheetOpen()) {
    alive->editing().closeTextSheet();
  }
  // The pointer form of any_cast gives null, not an exception, when there is no result. It is read
  // after the text sheet is closed, so that happens on cancel as well.
  const auto *result = std::any_cast<MobileTableTrackSizeEditResult>(&answer);
  if (!result) {
    co_return false;
  }
  // Columns go first here, the reverse of the result struct's order.
  co_return alive->editing().applyTableTrackFractions(result->columnFractions, result->rowFractions, held);
}
