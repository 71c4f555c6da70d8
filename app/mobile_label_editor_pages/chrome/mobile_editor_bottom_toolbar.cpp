/*
 * Builds the tool row and the panel host of the label editor and keeps both in step with the
 * controller. A tap only writes to the editing state; the signals that follow restyle the buttons
 * at once and queue one refresh of the host. That refresh turns the state into a string key and
 * replaces the hosted panel only when the key differs from the last one. The state is therefore
 * the single source: nothing here opens a panel directly, and the key must contain whatever should
 * cause a rebuild.
 */
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_component_list_panel.h"
#include "mobile_label_editor_pages/chrome/mobile_multi_select_panels.h"
#include "mobile_label_editor_pages/chrome/tool_row_drag_scroll.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/image_properties_panel.h"
#include "mobile_label_editor_pages/panels/mobile_component_properties_panel.h"
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"
#include "mobile_label_editor_pages/panels/mobile_position_panel.h"
#include "mobile_label_editor_pages/panels/mobile_settings_scroll_affordance.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/qr_code_properties_panel.h"
#include "mobile_label_editor_pages/panels/rfid_properties_panel.h"
#include "mobile_label_editor_pages/panels/shape_properties_panel.h"
#include "mobile_label_editor_pages/panels/table_properties_panel.h"
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Controller = MobileLabelContentEditorController;

const QColor kToolRowAccent(0x2F, 0x80, 0xED);
const QColor kToolRowIdleInk(0xBD, 0xBD, 0xBD);

struct ToolRowTool {
  const char *textKey;  // "RFID" is shown as it is
  const char *icon;
};
// The position in this table is the tool index used everywhere else. Reordering the rows means
// changing the switch in buildPanel and kRfidTool with them, since RFID has to stay at index 5. A
// null text key selects the untranslated "RFID".
const ToolRowTool kToolRowTools[MobileEditorBottomToolbar::kToolCount] = {
    {"text", "icon_text"},
    {"shape", "icon_rect"},
    {"barcode", "icon_code"},
    {"qrCode", "icon_qrCode"},
    {"mobileLabelEditorToolImage", "icon_image"},
    {nullptr, "tool_rfid"},
    {"table", "tool_table"},
};

QString toolRowToolText(int index) {
  const char *key = kToolRowTools[index].textKey;
  return key ? i18n::tr(QString::fromLatin1(key)) : QStringLiteral("RFID");
}

QIcon toolRowToolIcon(const char *name, int side, QColor tint) {
  return ui_widgets::tintedIcon(
      QStringLiteral("assets/mobile/labelEditor/") + QLatin1String(name) + QStringLiteral(".svg"), side,
      tint);
}

// The grey "not implemented" area of a tool without a panel.
QWidget *toolRowNotImplementedArea(const ui_widgets::DesignUnits &u) {
  // Created without a parent; the layout it is added to later takes it into the widget tree.
  auto *label = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorToolNotImplemented")));
  label->setObjectName(QStringLiteral("mobileEditorToolNotImplemented"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFixedHeight(qRound(u.h(150)));
  label->setStyleSheet(
      QStringLiteral("color: #8E8E93; background: transparent; font-size: %1px;").arg(qRound(u.sp(14))));
  return label;
}

}  // namespace

MobileEditorBottomToolbar::MobileEditorBottomToolbar(Controller &controller, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("mobileEditorBottomToolbar"));
  // This tells Qt not to clear the background before painting, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  const auto u = ui_widgets::DesignUnits::of(parent);
  auto *column = new QVBoxLayout(this);
  // Clear of the system's bottom gesture area (none on a desktop window).
  column->setContentsMargins(0, 0, 0, qRound(bottom_safe_inset::bottomSafeInset(parent)));
  column->setSpacing(0);

  // The tool row scrolls sideways when the seven buttons do not fit.
  auto *rowContent = new QWidget;
  rowContent->setObjectName(QStringLiteral("mobileEditorToolRow"));
  auto *row = new QHBoxLayout(rowContent);
  row->setContentsMargins(qRound(u.w(22)), 0, qRound(u.w(22)), 0);
  row->setSpacing(qRound(u.w(16)));
  for (int i = 0; i < kToolCount; ++i) {
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("mobileEditorTool%1").arg(i));
    button->setText(toolRowToolText(i));
    button->setAccessibleName(button->text());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A tap on a tool leaves the keyboard focus where it is, for instance in a text field of the
    // open panel.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(qRound(u.w(56)), qRound(u.w(50)));
    const int side = qRound(u.w(20));
    button->setIconSize(QSize(side, side));
    // The index is captured by value, because the loop variable is gone when the click arrives.
    connect(button, &QToolButton::clicked, this, [this, i] { tapTool(i); });
    _tools.append(button);
    row->addWidget(button);
  }
  row->addStretch(1);
  _rowScroll = panel_content_frame::scrollBody(QStringLiteral("mobileEditorToolRowScroll"), rowContent);
  _rowScroll->setWidgetResizable(true);
  _rowScroll->setFixedHeight(qRound(u.h(73)));
  // The minimum width keeps the resizable scroll area from squeezing the row. At one pixel per
  // unit that is 7 x 56 for buttons, 6 x 16 for gaps and 2 x 22 for margins, 532 in all; a
  // narrower viewport scrolls and a wider one gives the rest to the stretch.
  rowContent->setMinimumWidth(row->sizeHint().width());
  new ToolRowDragScroll(_rowScroll, QList<QAbstractButton *>(_tools.begin(), _tools.end()));
  column->addWidget(_rowScroll);
  auto *accent = new QWidget;
  accent->setObjectName(QStringLiteral("mobileEditorToolAccentLine"));
  // At a small scale the rounding could reach zero, as 2 units at 0.2 give 0.4 and round to 0, so
  // at least one pixel is kept.
  accent->setFixedHeight(std::max(1, qRound(u.h(2))));
  accent->setStyleSheet(QStringLiteral("background: %1;").arg(kToolRowAccent.name()));
  column->addWidget(accent);

  _host = new QWidget;
  _host->setObjectName(QStringLiteral("mobileEditorPanelHost"));
  _hostColumn = new QVBoxLayout(_host);
  _hostColumn->setContentsMargins(0, 0, 0, 0);
  _hostColumn->setSpacing(0);
  column->addWidget(_host, 1);

  // These three signals match the three values that isToolHighlighted reads. A new condition there
  // needs its signal here, or the buttons go stale.
  connectEach(&controller.editing(),
              {&MobileLabelEditing::activeToolIndexChanged, &MobileLabelEditing::panelModeChanged,
               &MobileLabelEditing::isMultiSelectModeChanged},
              this, &MobileEditorBottomToolbar::refreshTools);
  // The host also depends on the selection, single and multiple, because both enter the panel key.
  // It is refreshed through the queue and not directly.
  connectEach(
      &controller.editing(),
      {&MobileLabelEditing::activeToolIndexChanged, &MobileLabelEditing::panelModeChanged,
       &MobileLabelEditing::isMultiSelectModeChanged, &MobileLabelEditing::multiSelectedIndicesChanged,
       &MobileLabelEditing::selectedShapeIndexChanged},
      this, &MobileEditorBottomToolbar::scheduleHostRefresh);
  // Adding or removing shapes can make the selected index valid or invalid without changing it,
  // and currentPanelKey compares it with the number of shapes.
  connectEach(&controller.document(), {&MobileLabelDocument::shapesChanged}, this,
              &MobileEditorBottomToolbar::scheduleHostRefresh);
  // No signal has reached the new widget yet, so the first state is applied by hand.
  refreshTools();
  refreshHost();
}

QToolButton *MobileEditorBottomToolbar::toolButton(int index) const {
  return index >= 0 && index < _tools.size() ? _tools[index] : nullptr;
}

bool MobileEditorBottomToolbar::isToolHighlighted(int index) const {
  return _controller && _controller->editing().activeToolIndex() == index &&
         _controller->editing().panelMode() != 1 && !_controller->editing().isMultiSelectMode();
}

// Tapping the active tool again returns to panel mode 0 without clearing the selection here; only
// a change of tool clears it. The previous index must therefore be read before the new one is set.
// The setters emit signals one by one, which is why the host refresh is queued.
void MobileEditorBottomToolbar::tapTool(int index) {
  if (!_controller || index < 0 || index >= kToolCount) {
    return;
  }
  panel_callback_guard::run("tool row", [&] {
    Controller &c = *_controller;
    const int previous = c.editing().activeToolIndex();
    c.editing().setActiveToolIndex(index);
    c.editing().setPanelMode(0);
    if (index == kRfidTool) {
      c.codes().ensureRfidActive();
    }
    if (index != previous) {
      c.editing().clearSelection();
    }
  });
}

void MobileEditorBottomToolbar::refreshTools() {
  // The active tool stays in view when the row scrolls, once the row is laid out.
  QMetaObject::invokeMethod(
      this,
      [self = QPointer<MobileEditorBottomToolbar>(this)] {
        // The lambda runs later from the event loop, so the toolbar, its controller and the active
        // index are looked up again at that time. An index outside the row gives no button and no
        // scrolling.
        QToolButton *active = self && self->_controller
                                  ? self->toolButton(self->_controller->editing().activeToolIndex())
                                  : nullptr;
        if (active) {
          QScrollBar *bar = self->_rowScroll->horizontalScrollBar();
          const int viewport = self->_rowScroll->viewport()->width();
          // Scrolls only when the button is partly out of view, and then centres it. With the bar
          // at 0, a viewport of 320 and a button from x 300 to 355, the right edge lies outside,
          // the centre is 327 and the bar moves to 327 - 160 = 167. The scroll bar clamps values
          // beyond its range.
          if (active->x() < bar->value() || active->geometry().right() > bar->value() + viewport) {
            bar->setValue(active->geometry().center().x() - viewport / 2);
          }
        }
      },
      Qt::QueuedConnection);
  for (int i = 0; i < _tools.size(); ++i) {
    const bool lit = isToolHighlighted(i);
    QToolButton *button = _tools[i];
    const auto u = ui_widgets::DesignUnits::of(this);
    button->setIcon(toolRowToolIcon(kToolRowTools[i].icon, button->iconSize().width(),
                                    lit ? QColor(Qt::white) : kToolRowIdleInk));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: %2; "
                                         "color: %3; font-size: %4px; font-weight: 500; }")
                              .arg(qRound(u.r(5)))
                              .arg(lit ? kToolRowAccent.name() : QStringLiteral("transparent"))
                              .arg(lit ? QStringLiteral("white") : kToolRowIdleInk.name())
                              .arg(qRound(u.sp(11))));
  }
}

// Multi-select mode is tested first and overrides the panel mode. The remaining keys carry mode,
// tool and selection, so a change in one of them gives a new key.
QString MobileEditorBottomToolbar::currentPanelKey() const {
  if (!_controller) {
    return {};
  }
  const Controller &c = *_controller;
  if (c.editing().isMultiSelectMode()) {
    // Aligning needs at least two elements, so with none or one selected the hint is shown
    // instead.
    return c.editing().multiSelectedIndices().size() < 2 ? QStringLiteral("multiSelectHintSettings")
                                                         : QStringLiteral("multiSelectSettings");
  }
  const int mode = c.editing().panelMode();
  const int selected = c.editing().selectedShapeIndex();
  const bool selectedValid = selected >= 0 && selected < int(c.document().shapes().size());
  // Mode 3 shows the properties of one element. If its index no longer points at a shape, for
  // example index 4 after the count drops to 4, the component list takes its place.
  if (mode == 2 || (mode == 3 && !selectedValid)) {
    return QStringLiteral("componentList");
  }
  // Mode 3 with tool 0 and shape 4 selected gives "settings_3_0_4".
  return QStringLiteral("settings_%1_%2_%3").arg(mode).arg(c.editing().activeToolIndex()).arg(selected);
}

void MobileEditorBottomToolbar::scheduleHostRefresh() {
  // One tap changes several fields; the host follows once they have all changed.
  if (_hostRefreshQueued) {
    return;
  }
  _hostRefreshQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the refresh runs, so that a change made while a panel is being built
        // queues another pass and is not lost.
        _hostRefreshQueued = false;
        refreshHost();
      },
      Qt::QueuedConnection);
}

// The caller must have checked the controller. The key decides the multi-select and list cases,
// and the rest is read from the state again, so the key has to be computed from that same state
// just before. The wrap flag comes back false only for the component list, which is hosted without
// the scroll area.
QWidget *MobileEditorBottomToolbar::buildPanel(const QString &key, bool &wrap) {
  const Controller &c = *_controller;
  const auto u = ui_widgets::DesignUnits::of(this);
  wrap = true;
  if (key == QStringLiteral("multiSelectHintSettings")) {
    return new MobileMultiSelectHintPanel(*_controller, _host);
  }
  if (key == QStringLiteral("multiSelectSettings")) {
    return new MobileMultiSelectAlignPanel(*_controller, _host);
  }
  if (key == QStringLiteral("componentList")) {
    wrap = false;
    return new MobileComponentListPanel;
  }
  switch (c.editing().panelMode()) {
    case 3:
      // The selected index is valid here, because currentPanelKey has already turned mode 3
      // without a valid selection into the component list.
      return new MobileComponentPropertiesPanel(c.editing().selectedShapeIndex());
    case 1:
      return new MobilePositionPanel;
    default:
      break;
  }
  switch (c.editing().activeToolIndex()) {
    case 0: {
      auto *text = new TextPropertiesPanel;
      text->setObjectName(QStringLiteral("text_%1").arg(c.editing().selectedShapeIndex()));
      return text;
    }
    case 1:
      return new ShapePropertiesPanel;
    case 2:
      return new BarcodePropertiesPanel;
    case 3:
      return new QrCodePropertiesPanel;
    case 4:
      return new ImagePropertiesPanel;
    case kRfidTool:
      return new RfidPropertiesPanel;
    case 6:
      return new TablePropertiesPanel;
    default:
      // A tool index outside the row.
      return toolRowNotImplementedArea(u);
  }
}

void MobileEditorBottomToolbar::refreshHost() {
  if (!_controller) {
    return;
  }
  const QString key = currentPanelKey();
  // The second test covers the first call and a hosted widget that was destroyed elsewhere: the
  // key alone would then wrongly suggest that a panel is on show.
  if (key == _panelKey && _hosted) {
    return;  // the same panel goes on, rebuilding itself
  }
  if (_hosted) {
    _hostColumn->removeWidget(_hosted);
    // Until the deferred deletion the old widget remains a child of the host, so it is hidden to
    // keep it from showing beside the new one.
    _hosted->hide();
    _hosted->deleteLater();  // the control that was tapped may be in it
  }
  _panelKey = key;
  bool wrap = true;
  QWidget *panel = nullptr;
  // The pointer starts as null and the wrap flag as true, so a build that yields no panel ends in
  // the placeholder, wrapped like an ordinary panel.
  panel_callback_guard::run("panel host", [&] { panel = buildPanel(key, wrap); });
  if (!panel) {
    panel = toolRowNotImplementedArea(ui_widgets::DesignUnits::of(this));
  }
  _panel = panel;
  if (!wrap) {
    // The previous affordance may still be waiting for its deletion, so its pointer is cleared by
    // hand; hostedAffordance() would otherwise keep returning it.
    _affordance = nullptr;
    _hosted = panel;
  } else {
    const auto u = ui_widgets::DesignUnits::of(this);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(panel);
    // The prefix matches both multi-select keys, the hint and the align panel.
    if (key.startsWith(QStringLiteral("multiSelect"))) {
      bodyColumn->addSpacing(qRound(u.h(56)));  // free room under the batch tools
    }
    // The stretch takes the spare height, so a short panel stays at the top at its own size.
    bodyColumn->addStretch(1);
    QScrollArea *scroll = panel_content_frame::scrollBody(key, body);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A width of zero hides the bar while it still exists and holds the scroll position. The rule
    // is appended because setStyleSheet replaces the whole sheet, including the one scrollBody may
    // have set.
    scroll->setStyleSheet(scroll->styleSheet() + QStringLiteral(" QScrollBar:vertical { width: 0px; }"));
    _affordance = new MobileSettingsScrollAffordance(scroll, 0);
    _affordance->setObjectName(key);
    _hosted = _affordance;
  }
  _hostColumn->addWidget(_hosted, 1);
  _hosted->show();
}

void MobileEditorBottomToolbar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x1E, 0x1E, 0x1E));
}
