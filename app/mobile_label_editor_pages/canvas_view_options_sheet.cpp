/*
 * Covers the host with a dimmed barrier and a scrolling panel at its bottom edge. The action rows
 * are built once and close the sheet before they run their action. The precision rows are built
 * anew by refreshPrecisionRows when the editing object or the unit preference reports a change, so
 * taps go to the controller and the new state comes back through its signals. Callbacks hold
 * guarded pointers, as the controller can go first. Closing happens once and defers the deletion,
 * because it can start inside a child's own event.
 */
#include "mobile_label_editor_pages/canvas_view_options_sheet.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/gestures/mobile_grid_spacing_options.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/layout_clear.h"
#include "shell/widgets/switch_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor kSheetColor(0x26, 0x28, 0x2c);
const QColor kHintColor(0x9a, 0x9e, 0xa6);
const QColor kDimmedColor(0x5c, 0x60, 0x66);

// The icon of an action row, drawn from its asset.
class SheetIcon : public QWidget {
 public:
  SheetIcon(QString asset, qreal side, QColor tint) : _asset(std::move(asset)), _tint(tint) {
    setFixedSize(qRound(side), qRound(side));
    // Lets presses through to the row beneath, so that a tap on the icon counts as a tap on the
    // row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setTint(QColor tint) {
    _tint = tint;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, _asset, QRectF(rect()), _tint);
  }

 private:
  QString _asset;
  QColor _tint;
};

// A whole row that reacts to a tap.
class TapRow : public QWidget {
 public:
  std::function<void()> onTap;

 protected:
  // The tap counts on release and only inside the row, so sliding off before letting go cancels
  // it.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (isEnabled() && onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
      // May close the sheet this row belongs to. That deletion is deferred, so the row and the
      // function being run outlive the call.
      onTap();
    }
  }
  // Draws nothing, so the panel colour painted by the sheet shows through.
  void paintEvent(QPaintEvent *) override {}
};

QLabel *textLabel(const QString &text, qreal pixelSize, QColor color, bool bold = false) {
  auto *label = new QLabel(text);
  QFont font = label->font();
  // A pixel size must be above zero: a scaled 0.3 rounds to 0 and is raised to 1.
  font.setPixelSize(qMax(1, qRound(pixelSize)));
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setWordWrap(true);
  // As with the icon, the row and not the label has to receive the tap.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

ui_widgets::DesignUnits unitsFor(const QWidget *host) {
  return ui_widgets::DesignUnits::of(host);
}
}  // namespace

CanvasViewOptionsSheet::CanvasViewOptionsSheet(MobileLabelContentEditorController &controller, QWidget *host)
    : QWidget(host), _controller(&controller) {
  setObjectName(QStringLiteral("canvasViewOptionsSheet"));
  const int selected = controller.editing().selectedShapeIndex();
  // -2 counts as a target although it is no index into shapes(); other values must point at an
  // existing shape. Taken once here, so a selection that changes while the sheet is open does not
  // alter the focus row.
  _hasFocusTarget =
      selected == -2 || (selected >= 0 && selected < int(controller.document().shapes().size()));

  const auto units = unitsFor(host);
  _panel = new QWidget(this);
  _panel->setObjectName(QStringLiteral("canvasViewOptionsPanel"));
  _scroll = new QScrollArea(_panel);
  _scroll->setFrameShape(QFrame::NoFrame);
  // The column follows the viewport's width, which leaves only the height to scroll.
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport and the column stay unfilled, because the panel's colour is painted by the
  // sheet's own paintEvent behind them.
  _scroll->viewport()->setAutoFillBackground(false);
  auto *column = new QWidget;
  column->setAutoFillBackground(false);
  auto *rows = new QVBoxLayout(column);
  rows->setContentsMargins(qRound(units.w(16)), qRound(units.h(14)), qRound(units.w(16)),
                           qRound(units.h(20)));
  rows->setSpacing(0);

  auto *title =
      textLabel(i18n::tr(QStringLiteral("mobileLabelEditorCanvasView")), units.sp(16), Qt::white, true);
  title->setObjectName(QStringLiteral("canvas_view_title"));
  title->setMinimumHeight(qRound(units.h(36)));
  rows->addWidget(title);

  QPointer<MobileLabelContentEditorController> target = _controller;
  // Wraps an action so that the sheet closes first. The controller is tested after close(), since
  // onClosed may have destroyed it, and is handed over as an argument: run is a plain function
  // pointer, so the lambdas passed in cannot capture anything.
  const auto closingThen = [this, target](void (*run)(MobileLabelContentEditorController &)) {
    return [this, target, run] {
      close();
      if (target) {
        run(*target);
      }
    };
  };
  // The check mark is read only here. It needs no refresh, as tapping the row closes the sheet.
  rows->addWidget(actionRow(
      QStringLiteral("canvas_view_rotate_90"), i18n::tr(QStringLiteral("mobileLabelEditorRotateView90")), {},
      QStringLiteral("assets/mobile/labelEditor/builtin_rotate.svg"), true,
      controller.editing().isCanvasViewRotated(),
      closingThen([](MobileLabelContentEditorController &c) { c.editing().toggleCanvasViewRotation(); })));
  rows->addWidget(actionRow(
      QStringLiteral("canvas_view_fit_label"), i18n::tr(QStringLiteral("mobileLabelEditorFitLabel")),
      i18n::tr(QStringLiteral("mobileLabelEditorFitLabelHint")),
      QStringLiteral("assets/mobile/labelEditor/icon_allScreen.svg"), true, false,
      closingThen([](MobileLabelContentEditorController &c) { c.editing().resetCanvasView(); })));
  rows->addWidget(actionRow(
      QStringLiteral("canvas_view_easy_edit"), i18n::tr(QStringLiteral("mobileLabelEditorEasyEdit")),
      i18n::tr(QStringLiteral("mobileLabelEditorEasyEditHint")),
      QStringLiteral("assets/mobile/labelEditor/icon_position.svg"), true, false,
      closingThen([](MobileLabelContentEditorController &c) { c.editing().applyEasyEditCanvasView(); })));
  // Without a target the row stays visible but is dimmed and takes no taps.
  rows->addWidget(actionRow(
      QStringLiteral("canvas_view_focus_component"),
      i18n::tr(QStringLiteral("mobileLabelEditorFocusComponent")),
      i18n::tr(QStringLiteral("mobileLabelEditorFocusComponentHint")),
      QStringLiteral("assets/mobile/labelEditor/builtin_select_all.svg"), _hasFocusTarget, false,
      closingThen([](MobileLabelContentEditorController &c) { c.editing().focusSelectedComponent(); })));

  auto *divider = new QWidget;
  divider->setObjectName(QStringLiteral("canvas_view_divider"));
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette dividerPalette = divider->palette();
  dividerPalette.setColor(QPalette::Window, QColor(0x3a, 0x3d, 0x42));
  divider->setPalette(dividerPalette);
  rows->addSpacing(qRound(units.h(6)));
  rows->addWidget(divider);
  rows->addSpacing(qRound(units.h(6)));

  // A host of their own lets the precision rows be cleared and rebuilt without touching the action
  // rows above.
  _precisionHost = new QWidget;
  _precisionRows = new QVBoxLayout(_precisionHost);
  _precisionRows->setContentsMargins(0, 0, 0, 0);
  _precisionRows->setSpacing(0);
  rows->addWidget(_precisionHost);
  rows->addStretch(1);
  _scroll->setWidget(column);

  // Has to come after the panel, the scroll area and its column are set up, because it ends by
  // placing the panel from their size hint.
  refreshPrecisionRows();
  connectEach(&controller.editing(),
              {&MobileLabelEditing::snapToObjectsChanged, &MobileLabelEditing::gridVisibleChanged,
               &MobileLabelEditing::gridSnappingChanged, &MobileLabelEditing::gridSpacingMmChanged},
              this, &CanvasViewOptionsSheet::refreshPrecisionRows);
  // The grid spacing texts and the drop-down's entries depend on the unit, so they are made again
  // when it changes.
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          &CanvasViewOptionsSheet::refreshPrecisionRows);
  // With its controller gone the sheet has nothing left to act on.
  connect(&controller, &QObject::destroyed, this, &CanvasViewOptionsSheet::close);
  // A child widget does not follow its parent's size by itself; eventFilter does it for the sheet.
  host->installEventFilter(this);
  setGeometry(host->rect());
  placePanel();
}

// The host owns the sheet, which also deletes itself after closing. A caller may keep the pointer
// only until onClosed is called.
CanvasViewOptionsSheet *CanvasViewOptionsSheet::open(MobileLabelContentEditorController &controller,
                                                     QWidget *host) {
  auto *sheet = new CanvasViewOptionsSheet(controller, host);
  sheet->show();
  sheet->raise();
  return sheet;
}

// Finds a row by the key it was given as object name, or null if there is none, as for the grid
// rows while the grid is hidden. Do not keep a precision row found this way: the next refresh
// replaces it.
QWidget *CanvasViewOptionsSheet::row(const QString &key) const {
  return findChild<QWidget *>(key);
}

void CanvasViewOptionsSheet::close() {
  if (_closing) {
    return;
  }
  // Set before anything else runs: if onClosed destroys the controller, its destroyed signal calls
  // close again, and that call must end at once. It also stops refreshes caused by an action that
  // runs after closing.
  _closing = true;
  hide();
  if (onClosed) {
    // The sheet is hidden but still exists here, so the listener can drop its pointer in time.
    onClosed();
  }
  deleteLater();
}

// Builds a row from an icon, a title and, where given, a hint and a check mark. The state is fixed
// when the row is built; the row has no means to change it later.
QWidget *CanvasViewOptionsSheet::actionRow(const QString &key, const QString &title, const QString &hint,
                                           const QString &icon, bool enabled, bool checked,
                                           std::function<void()> action) {
  const auto units = unitsFor(parentWidget());
  auto *row = new TapRow;
  row->setObjectName(key);
  row->setMinimumHeight(qRound(units.h(52)));
  row->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, qRound(units.h(6)), 0, qRound(units.h(6)));
  line->setSpacing(qRound(units.w(12)));
  const QColor main = enabled ? Qt::white : kDimmedColor;
  line->addWidget(new SheetIcon(icon, units.sp(22), main), 0, Qt::AlignVCenter);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(qRound(units.h(2)));
  texts->addWidget(textLabel(title, units.sp(15), main));
  if (!hint.isEmpty()) {
    texts->addWidget(textLabel(hint, units.sp(12), enabled ? kHintColor : kDimmedColor));
  }
  line->addLayout(texts, 1);
  if (checked) {
    auto *mark = new SheetIcon(QStringLiteral("assets/mobile/labelEditor/builtin_check.svg"), units.sp(20),
                               QColor(0x4c, 0x9a, 0xff));
    mark->setObjectName(key + QStringLiteral("_check"));
    line->addWidget(mark, 0, Qt::AlignVCenter);
  }
  // The colours above only show the state; this is what keeps taps from the action.
  row->setEnabled(enabled);
  row->onTap = std::move(action);
  return row;
}

// Builds a switch row for one fixed value. A tap does not store anything here, it asks for the
// opposite of the value the row was built with: a row built with true asks for false on every tap
// until a refresh replaces it.
QWidget *CanvasViewOptionsSheet::_canvasViewSwitchTile(const QString &key,
                                                       std::function<void(bool)> onChanged,
                                                       const QString &title, bool value,
                                                       const QString &subtitle) const {
  const auto units = unitsFor(parentWidget());
  auto *row = new TapRow;
  row->setObjectName(key);
  row->setMinimumHeight(qRound(units.h(52)));
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, qRound(units.h(6)), 0, qRound(units.h(6)));
  line->setSpacing(qRound(units.w(12)));
  auto *texts = new QVBoxLayout;
  texts->setSpacing(qRound(units.h(2)));
  auto *titleLabel = textLabel(title, units.sp(15), Qt::white);
  titleLabel->setObjectName(key + QStringLiteral("_title"));
  texts->addWidget(titleLabel);
  if (!subtitle.isEmpty()) {
    auto *sub = textLabel(subtitle, units.sp(12), kHintColor);
    sub->setObjectName(key + QStringLiteral("_subtitle"));
    texts->addWidget(sub);
  }
  line->addLayout(texts, 1);
  auto *toggle = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), value);
  toggle->setObjectName(key + QStringLiteral("_switch"));
  line->addWidget(toggle, 0, Qt::AlignVCenter);
  // Both the row and the switch ask for the other value.
  const auto tap = [onChanged, value] {
    if (onChanged) {
      onChanged(!value);
    }
  };
  toggle->onTap = tap;
  row->onTap = tap;
  return row;
}

void CanvasViewOptionsSheet::refreshPrecisionRows() {
  // Nothing to read the values from, or a sheet on its way out whose rows no longer matter.
  if (!_controller || _closing) {
    return;
  }
  // The rows are made again from the controller's values; the old ones go after the
  // event that changed them (a tap on one of them may be running).
  ui_widgets::clearLayout(_precisionRows);
  MobileLabelContentEditorController &c = *_controller;
  QPointer<MobileLabelContentEditorController> target = _controller;
  const EditorUnit unit = EditorUnitPreference::instance().unit();
  const auto units = unitsFor(parentWidget());
  // Every row at least 52 h high.
  const auto scaled = [&](QWidget *row) {
    // Needed for the grid size row, a plain widget; the switch tiles already set this height
    // themselves.
    row->setMinimumHeight(qRound(units.h(52)));
    return row;
  };
  _precisionRows->addWidget(scaled(_canvasViewSwitchTile(
      QStringLiteral("canvas_snap_to_objects"),
      [target](bool value) {
        if (target) {
          // Names only the preference this row stands for.
          target->editing().updatePrecisionPreferences({.objects = value});
        }
      },
      i18n::tr(QStringLiteral("mobileLabelEditorSnapObjects")), c.editing().snapToObjects(),
      i18n::tr(QStringLiteral("mobileLabelEditorSnapObjectsHint")))));
  _precisionRows->addWidget(scaled(_canvasViewSwitchTile(
      QStringLiteral("canvas_show_grid"),
      [target](bool value) {
        if (target) {
          target->editing().updatePrecisionPreferences({.gridVisible = value});
        }
      },
      i18n::tr(QStringLiteral("mobileLabelEditorShowGrid")), c.editing().gridVisible())));
  // The rows about the grid exist only while it is shown: two precision rows without it, four with
  // it.
  if (c.editing().gridVisible()) {
    // The subtitle and the drop-down both use this normalised value, so they name the same
    // spacing.
    const double spacing = MobileGridSpacingOptions::normalizeMm(c.editing().gridSpacingMm());
    _precisionRows->addWidget(scaled(_canvasViewSwitchTile(
        QStringLiteral("canvas_snap_to_grid"),
        [target](bool value) {
          if (target) {
            target->editing().updatePrecisionPreferences({.gridSnapping = value});
          }
        },
        i18n::tr(QStringLiteral("mobileLabelEditorSnapGrid")), c.editing().gridSnapping(),
        i18n::tr(QStringLiteral("mobileLabelEditorGridSpacing"),
                 {{QStringLiteral("spacing"), MobileGridSpacingOptions::displayText(unit, spacing)}}))));
    auto *sizeRow = new QWidget;
    sizeRow->setObjectName(QStringLiteral("canvas_grid_size_row"));
    auto *line = new QHBoxLayout(sizeRow);
    line->setContentsMargins(0, qRound(units.h(6)), 0, qRound(units.h(6)));
    line->addWidget(textLabel(i18n::tr(QStringLiteral("mobileLabelEditorGridSize")), units.sp(15), Qt::white),
                    1);
    LabelEditorDropdownParams params;
    // Design units: the drop-down scales them itself.
    params.width = unit == EditorUnit::mm ? 110 : 170;
    params.height = 36;
    params.items = MobileGridSpacingOptions::labels(unit);
    params.selectedIndex = MobileGridSpacingOptions::selectedIndex(spacing);
    params.onChanged = [target](int index) {
      // The index comes from the label list but is looked up in kSpacingsMm, so both must have the
      // same order in every unit. The value sent is in millimetres whichever unit is shown; an
      // index outside the list is ignored.
      if (target && index >= 0 && index < int(MobileGridSpacingOptions::kSpacingsMm.size())) {
        target->editing().updatePrecisionPreferences(
            {.spacingMm = MobileGridSpacingOptions::kSpacingsMm[std::size_t(index)]});
      }
    };
    auto *dropdown = new LabelEditorDropdown(std::move(params));
    dropdown->setObjectName(QStringLiteral("canvas_grid_spacing_dropdown"));
    line->addWidget(dropdown, 0, Qt::AlignVCenter);
    _precisionRows->addWidget(scaled(sizeRow));
  }
  // Rows may have come or gone, which changes the height the panel wants.
  placePanel();
}

// Gives the panel the height its rows want, up to a share of the host's height, and sets it on the
// host's bottom edge. With a cap of 600, rows wanting 450 get a panel of 450, and rows wanting 700
// get 600 and scroll.
void CanvasViewOptionsSheet::placePanel() {
  QWidget *host = parentWidget();
  if (!host || !_panel) {
    return;
  }
  const qreal maxHeight = host->height() * kMaxHeightShare;
  const int wanted = _scroll->widget() ? _scroll->widget()->sizeHint().height() : 0;
  const int height = qMax(0, qMin(qRound(maxHeight), wanted));
  _panel->setGeometry(0, host->height() - height, host->width(), height);
  _scroll->setGeometry(_panel->rect());
  // The panel's background belongs to the sheet, so moving the panel alone would leave the old
  // shape painted.
  update();
}

void CanvasViewOptionsSheet::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The barrier goes first, over the whole sheet; the panel is painted on top of it.
  painter.fillRect(rect(), QColor(0, 0, 0, 0x8a));
  const QRectF panel = QRectF(_panel->geometry());
  const qreal radius = unitsFor(parentWidget()).r(16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSheetColor);
  // Extended below the sheet by one radius, so that the lower round corners are cut off and only
  // the upper ones show: a panel 400 high with a radius of 16 is drawn 416 high.
  painter.drawRoundedRect(panel.adjusted(0, 0, 0, radius), radius, radius);
}

// Presses that the panel's children do not accept travel up to here as well, with the position
// mapped to the sheet, so the place has to be tested before closing.
void CanvasViewOptionsSheet::mousePressEvent(QMouseEvent *event) {
  // A tap on the barrier closes the sheet.
  if (!_panel->geometry().contains(event->position().toPoint())) {
    close();
  }
}

bool CanvasViewOptionsSheet::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    // The host already has its new size when this event arrives. The sheet is resized first, then
    // the panel within it.
    setGeometry(parentWidget()->rect());
    placePanel();
  }
  // The event is passed on and not consumed, so the host still handles its own resize.
  return QWidget::eventFilter(watched, event);
}
