/*
 * Shows a table's row count, column count and line width in the sidebar and writes edits straight
 * to its controller. Picked and typed counts go through the same controller method. The
 * controller's change signal comes back through a coalesced refresh, which rebuilds the controls
 * only if a count differs from the one last shown and no list is open. The controller is held by
 * guarded pointers, so the widgets and their callbacks do nothing once it is gone.
 */
#include "label_editor/views/elements/sheet_widget_panel_view.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/views/elements/sheet_merge_dialog_view.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/line_width_drop_down.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "shell/widgets/icon_asset.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal sheetListWidth = 201;
constexpr qreal sheetListHeight = 28;
constexpr QRgb mergeButtonFill = 0xFF3A3938;
constexpr QRgb mergeButtonHoverFill = 0xFF4D4C4B;
constexpr QRgb mergeButtonBorder = 0xFF5A5958;

// A typed count: a whole number (kept to 1..50 by the table), anything else nothing.
std::optional<int> typedSheetCount(const QString &text) {
  const QString trimmed = text.trimmed();
  // The clamp makes the cast to int fit but leaves one step outside the range, so the table still
  // sees a value beyond its limits. With a limit of 50, 70 becomes 51, -8 becomes -1 and 12 stays
  // 12.
  if (const auto n = label_editor::readStrictInteger(trimmed))
    return int(std::clamp<qint64>(*n, -1, SheetWidgetController::kMaxCount + 1));
  // A whole number too long for 64 bits is still one, at the end of the range.
  if (!trimmed.contains(u'.'))
    if (const auto x = label_editor::readStrictDecimal(trimmed))
      return *x < 0 ? -1 : SheetWidgetController::kMaxCount + 1;
  // Text such as 12.5 ends here, and the caller then leaves the table as it is.
  return std::nullopt;
}

}  // namespace

_MergeCellsButton::_MergeCellsButton(SheetWidgetController *sheet, QWidget *parent)
    : QWidget(parent), _sheet(sheet) {
  setObjectName(QStringLiteral("MergeCellsButton"));
  setFixedSize(Width, Height);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

// The completion is not waited for, since the dialog hands the merges to the table itself.
void _MergeCellsButton::openDialog() {
  if (_sheet)
    SheetMergeDialog::open(*_sheet, SheetMergeDialog::editorOverlays());
}

void _MergeCellsButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel inset puts the border of width 1 on pixel centres, so its straight sides come
  // out sharp.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor::fromRgba(mergeButtonBorder), 1));
  p.setBrush(QColor::fromRgba(_hovered ? mergeButtonHoverFill : mergeButtonFill));
  p.drawRoundedRect(box, 4, 4);
  const qreal icon = 16;
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/lab_editor/icon_table.svg"),
                        QRectF(10, (height() - icon) / 2, icon, icon), Qt::white);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(13);
  p.setFont(font);
  // The icon ends at 26, so the text starts 8 further on. At a width of 201 it may run to 195,
  // which leaves 6 free on the right.
  p.drawText(QRectF(34, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft,
             i18n::tr(QStringLiteral("mergeCells")));
}

void _MergeCellsButton::enterEvent(QEnterEvent *) {
  _hovered = true;
  update();
}

void _MergeCellsButton::leaveEvent(QEvent *) {
  _hovered = false;
  update();
}

// Acts on release, and only inside the bar, so a press can be taken back by dragging away.
void _MergeCellsButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    openDialog();
}

SheetSettingsPanel::SheetSettingsPanel(SheetWidgetController *sheet, QWidget *parent)
    : QWidget(parent), _sheet(sheet) {
  setObjectName(QStringLiteral("SheetSettingsPanel"));
  setFixedWidth(SideBarSectionTitle::Width);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  // Made before the first rebuild and connection, so several changes in a row can end in one
  // refresh.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (sheet)
    connect(sheet, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  rebuild();
}

SheetSettingsPanel::~SheetSettingsPanel() = default;

void SheetSettingsPanel::refresh() {
  if (!_sheet)
    return;
  // A count typed into an open list shows once the list has gone.
  if (refreshWhenListClosed({_rowsList, _colsList, _lineWidth}, *_refresh))
    return;
  // Only the counts are compared, so other changes of the table keep the present controls. The
  // check for open lists has to come first, because rebuild deletes the lists.
  if (_sheet->rows() != _shownRows || _sheet->cols() != _shownCols)
    rebuild();
}

// Makes one count list. The text model is stored in the panel's own pointer, and the list gets
// only a plain pointer to it, so the model has to outlive the list.
LabelEditorDropDown *SheetSettingsPanel::countList(const QString &key, int count,
                                                   std::unique_ptr<ui_widgets::TextModel> &text,
                                                   void (SheetWidgetController::*update)(int)) {
  QPointer<SheetWidgetController> guarded(_sheet);
  // Assigning destroys the previous model; rebuild has already deleted the list that used it.
  text = std::make_unique<ui_widgets::TextModel>(QString::number(count));
  LabelEditorDropDownOptions options;
  options.leadingText = i18n::tr(key) + QStringLiteral(":   ");
  // A count of 7 selects entry 6. A count of 23 is held at the last entry, 9, while the text model
  // still carries 23.
  options.initialSelectedIndex = std::clamp(count - 1, 0, 9);
  options.textController = text.get();
  options.textControllerHintText = i18n::tr(key);
  options.onTextControllerChange = [guarded, update](const QString &typed) {
    if (const auto n = typedSheetCount(typed); n && guarded)
      (guarded.data()->*update)(*n);
  };
  QStringList items;
  for (int i = 1; i <= 10; ++i)
    items << QString::number(i);
  return new LabelEditorDropDown(
      items,
      [guarded, update](int index) {
        // Entry 0 stands for a count of 1. A negative index means no entry and is ignored.
        if (guarded && index >= 0)
          (guarded.data()->*update)(index + 1);
      },
      sheetListHeight, sheetListWidth, options, this);
}

void SheetSettingsPanel::rebuild() {
  // Deleted at once, not later: the old lists must be gone before countList replaces their text
  // models. Deleting also takes them out of the layout, so the new ones are added in the same
  // order.
  for (QWidget *w : std::initializer_list<QWidget *>{_rowsList, _colsList, _lineWidth, _merge})
    delete w;
  // Cleared before the early return, so that without a table the accessors give null instead of
  // deleted widgets.
  _rowsList = _colsList = _lineWidth = nullptr;
  _merge = nullptr;
  if (!_sheet)
    return;
  SheetWidgetController *sheet = _sheet;
  _rowsList =
      countList(QStringLiteral("tableRows"), sheet->rows(), _rowsText, &SheetWidgetController::updateRows);
  _column->addWidget(_rowsList);
  _colsList =
      countList(QStringLiteral("tableColumns"), sheet->cols(), _colsText, &SheetWidgetController::updateCols);
  _column->addWidget(_colsList);
  _lineWidth = makeLineWidthDropDown(sheet, sheetListHeight, sheetListWidth, this);
  _column->addWidget(_lineWidth);
  _merge = new _MergeCellsButton(sheet, this);
  _column->addWidget(_merge);
  // Recorded for the next refresh to compare with; without this each change of the table would
  // rebuild the controls.
  _shownRows = sheet->rows();
  _shownCols = sheet->cols();
}

QWidget *SheetSettingsPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  ElementPanelParts parts;
  // For an element that is not a table the cast gives null, and the settings panel then stays
  // empty.
  parts.ownSettings = new SheetSettingsPanel(qobject_cast<SheetWidgetController *>(&element));
  return ElementPanelBuilder::build(element, parts, parent);
}
