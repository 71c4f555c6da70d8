/*
 * Builds the page's top bar, with the title at the left and a scrolling, right-aligned row of
 * buttons for fetching, sending, regions and settings. Presses and menu picks are passed on to
 * _state, and the changes it, the controller and the printers report come back through rebuild,
 * which sets the widgets anew from current values. The width of the row decides whether the
 * buttons are compact: resizeEvent keeps that flag and rebuild applies it. The constructor must
 * have made the widgets before the first rebuild, as that uses them unchecked.
 */
#include "visual_check_pages/visual_check_top_bar.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "shell/widgets/responsive_function_button.h"
#include "shell/widgets/topbar_text.h"
#include "shell/widgets/ui_style.h"
#include "visual_check/plc_service.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/send_settings_button.h"
#include "visual_check_pages/settings_menu.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace visual_check {

namespace {

constexpr int kTitleGap = 12;
constexpr int kAfterTitleGap = 5;
// Room after the last button, inside the scrolled content, so it is also there when the row is
// scrolled to its right end.
constexpr int kRightEndGap = 60;

}  // namespace

Topbar::Topbar(QWidget *parent) : QWidget(parent) {
  setFixedHeight(Height);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(kTitleGap, 0, 0, 0);
  layout->setSpacing(kAfterTitleGap);
  _title = new ui_widgets::TopbarText(
      {.title = QStringLiteral("Cortalis"),
       .subtitle = QStringLiteral("ZANTOR Online Visual Inspection System V1.0.0")},
      this);
  _title->setCursor(Qt::PointingHandCursor);
  // The title has no click signal of its own; its mouse events are watched in eventFilter.
  _title->installEventFilter(this);
  layout->addWidget(_title);

  _row = new QScrollArea(this);
  _row->setFrameShape(QFrame::NoFrame);
  _row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _row->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The content grows with the row, which gives the stretch below room to push the buttons to the
  // right. When the buttons need more than the row has, the content stays wider and the scroll bar
  // appears.
  _row->setWidgetResizable(true);
  // The row stands on the bar's dark background.
  QPalette dark = _row->palette();
  dark.setColor(QPalette::Window, QColor::fromRgba(ui_widgets::colors::topbarBack));
  _row->setPalette(dark);
  // The viewport and the content each paint their own background, so the dark palette is set on
  // both as well as on the scroll area.
  _row->viewport()->setPalette(dark);
  _row->viewport()->setAutoFillBackground(true);
  // Made without a parent; setWidget takes ownership of it further down.
  _rowContent = new QWidget;
  _rowContent->setPalette(dark);
  _rowContent->setAutoFillBackground(true);
  auto *row = new QHBoxLayout(_rowContent);
  row->setContentsMargins(0, 0, kRightEndGap, 0);
  row->setSpacing(15);
  row->addStretch(1);  // right-aligned
  _fetch = new ui_widgets::ResponsiveFunctionBtn({}, _rowContent);
  row->addWidget(_fetch, 0, Qt::AlignVCenter);
  // The service may not be registered. The send button then starts disabled, and there is no
  // signal to enable it.
  PlcService *plc = core::ServiceLocator::instance().tryFind<PlcService>();
  _send = new SendSettingsButton(plc && plc->isSendEnabled(), _rowContent);
  _send->onPressed = [this] { _state._showSendSettingsDialog(); };
  row->addWidget(_send, 0, Qt::AlignVCenter);
  // The button is the context of the connection, so the lambda that uses it is cut off when the
  // button is destroyed.
  if (plc)
    connect(plc, &PlcService::changed, _send, [this, plc] { _send->setSendEnabled(plc->isSendEnabled()); });
  _regions =
      new SettingsButton(_rowContent, SettingsButton::Glyph::layers, QStringLiteral("visualCheckRegions"));
  _regions->onPressed = [this] { openRegionsMenu(); };
  row->addWidget(_regions, 0, Qt::AlignVCenter);
  _settings = new SettingsButton(_rowContent);
  _settings->onPressed = [this] { openSettingsMenu(); };
  row->addWidget(_settings, 0, Qt::AlignVCenter);
  _row->setWidget(_rowContent);
  layout->addWidget(_row, 1);

  if (auto *controller = core::ServiceLocator::instance().tryFind<VisualCheckController>())
    connect(controller, &VisualCheckController::changed, this, &Topbar::rebuild);
  if (auto *printers = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"))) {
    _printers = printers;
    connect(printers, &PrintersController::changed, this, &Topbar::rebuild);
  }
  // Connected before initState, so that a change reported while the state starts already rebuilds
  // the bar.
  connect(&_state, &TopbarState::changed, this, &Topbar::rebuild);
  // Both are set before initState runs, so that work started there finds its host and knows that
  // the bar is up.
  _state.mounted = true;
  _state.host = this;
  rebuild();
  _state.initState();
}

Topbar::~Topbar() {
  // Cleared while the child widgets still exist; code in the state that looks at the flag then
  // knows that the bar is going.
  _state.mounted = false;
}

void Topbar::rebuild() {
  // Requests of labels reported meanwhile, also while the page was closed: handed to
  // the pipeline after this frame, building never waits for them.
  if (auto *controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
      controller && controller->hasPendingImageStorageRequests) {
    // The requests are taken out of the controller now, when the capture is made, and only their
    // handling is queued. With _state as context, Qt drops the call if the state is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        &_state,
        [state = &_state, requests = controller->takeImageStorageRequests()] {
          state->_onImageStorageRequestsTaken(requests);
        },
        Qt::QueuedConnection);
  }
  const QString label = i18n::tr(QStringLiteral("visualCheckFetchInspectionData"));
  ui_widgets::FunctionButtonBase::Params base;
  base.label = label;
  base.iconAsset = QStringLiteral("assets/pages/visualcheck/initialize.svg");
  base.iconPadding = QMarginsF(4, 4, 4, 4);
  // A snapshot of the connection; a later change shows in the button at the next rebuild.
  base.active = globals::isConnected;
  base.onPressed = [this]() -> QCoro::Task<void> { return _state._fetchInspectionData(); };
  _fetch->setParams({.base = base, .compact = _compact});
  _send->setCompact(_compact);
  _settings->setCompact(_compact);
  _regions->setCompact(_compact);
  // The content gets its new size before the scroll position is set, as the compact form and the
  // label change the width that the range depends on.
  _rowContent->adjustSize();
  // The row starts at its right end.
  _row->horizontalScrollBar()->setValue(_row->horizontalScrollBar()->maximum());
}

void Topbar::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Measured on the row, not on the bar, since the title takes its part first. Rebuilding only
  // when the answer changes spares the work on other resizes.
  const bool compact = _row->width() < CompactBelowWidth;
  if (compact != _compact) {
    _compact = compact;
    rebuild();
  }
  // Needed without a rebuild too: a new width moves the maximum, and the old value would no longer
  // be the right end.
  _row->horizontalScrollBar()->setValue(_row->horizontalScrollBar()->maximum());
}

// Acts on the release and only if it is still over the title, so a press that is dragged off does
// nothing. The position is in the title's coordinates, as the event was sent to it. The event is
// passed on afterwards, so the title still gets it.
bool Topbar::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _title && event->type() == QEvent::MouseButtonRelease) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton && _title->rect().contains(mouse->position().toPoint()))
      _state._handleVisionOsrClick();
  }
  return QWidget::eventFilter(watched, event);
}

void Topbar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(ui_widgets::colors::topbarBack));
}

// The menu is a child of the top-level window, so that it can reach below the bar; the button's
// corner is therefore mapped to that window. The entries are those that hold at the moment of
// opening.
SettingsMenu *Topbar::openSettingsMenu() {
  QWidget *top = window();
  if (!top)
    return nullptr;
  const QPoint corner = _settings->mapTo(top, QPoint(0, SettingsMenu::BelowButtonTop));
  auto *menu = new SettingsMenu(top, settings_menu::offeredEntries(_state, globals::isConnected), corner);
  // The menu belongs to the window and can outlive the bar. The guarded pointer turns null in that
  // case, and a late pick does nothing.
  QPointer<Topbar> self(this);
  menu->onPicked = [self](const QString &value) {
    if (self)
      self->_state._onSettingsMenuSelected(value);
  };
  return menu;
}

// Works like openSettingsMenu, with the area entries and its own handler in the state, and hangs
// below the regions button.
SettingsMenu *Topbar::openRegionsMenu() {
  QWidget *top = window();
  if (!top)
    return nullptr;
  const QPoint corner = _regions->mapTo(top, QPoint(0, SettingsMenu::BelowButtonTop));
  auto *menu = new SettingsMenu(top, _state._areaMenuEntries(globals::isConnected), corner);
  QPointer<Topbar> self(this);
  menu->onPicked = [self](const QString &value) {
    if (self)
      self->_state._onAreaMenuSelected(value);
  };
  return menu;
}

int Topbar::rowScrollValue() const {
  return _row->horizontalScrollBar()->value();
}

// Zero when the whole row fits, so there is nothing to scroll.
int Topbar::rowScrollMaximum() const {
  return _row->horizontalScrollBar()->maximum();
}

}  // namespace visual_check
