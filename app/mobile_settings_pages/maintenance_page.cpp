/*
 * Draws the phone's maintenance centre from its state object: a spinner, a failure text with
 * Retry, or the two task sections under a floating log button. The first show starts the load, and
 * the state's changed signal makes the page tear itself down and build again, so no widget is
 * updated in place. While building, each section records its summary, marker colour and items,
 * which the accessors read until the next pass. The fade that carries the log button lies outside
 * the layout, so it is removed and positioned by hand.
 */
#include "mobile_settings_pages/maintenance_page.h"

#include "mobile_settings_pages/maintenance_item.h"
#include "mobile_settings_pages/maintenance_routes.h"
#include "mobile_settings_pages/maintenance_widgets.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_phone_texts.h"
#include "mobile/phone_notices.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include "shell/widgets/bottom_fade.h"
#include "shell/widgets/layout_clear.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

QString maintenanceTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// A ring with a gap, standing for the busy spinner.
class Spinner : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 6 pixels taken off keep the stroke inside the widget: at 40 by 40 the ring is 34 wide
    // and starts at 3, and a pen 4 wide reaches 2 beyond it.
    const int side = std::min(width(), height()) - 6;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(maintenance_widgets::kMarkerBlue, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at the top and runs 270 degrees clockwise to nine o'clock, which leaves the upper left
    // quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
  }
};

}  // namespace

MobileMaintenancePage::MobileMaintenancePage(QWidget *parent)
    : QWidget(parent), _state(new MobileMaintenancePageState(this)) {
  setObjectName(QStringLiteral("mobileMaintenancePage"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#mobileMaintenancePage { background: #F5F6F8; } QLabel { background: transparent; }"));
  connect(_state, &MobileMaintenancePageState::changed, this, &MobileMaintenancePage::rebuild);
  // Gives the page its content at once, from the state as it is before any load has been started
  // here.
  rebuild();
}

void MobileMaintenancePage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_started) {
    return;
  }
  // Set before the load is scheduled, so hiding and showing the page again does not start another
  // one; after that, the load is repeated here through Retry.
  _started = true;
  // The load starts after the first frame, and only while the page still exists.
  core::clock().callAfter(0, this, [this] {
    printer_hooks::runDetached(_state->_loadMaintenanceData(), QStringLiteral("MobileMaintenancePage.load"));
  });
}

void MobileMaintenancePage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // No layout manages the fade, so it has to be moved whenever the page changes size.
  placeFade();
}

void MobileMaintenancePage::rebuild() {
  // The whole page is drawn again from the state, like the widgets it stands for.
  if (layout()) {
    ui_widgets::clearLayout(layout());
    delete layout();
  }
  // Clearing the layout does not reach the fade, which is a direct child of the page. The log
  // button is a child of the fade and goes with it, so both pointers are dropped together.
  if (_fade) {
    _fade->deleteLater();
    _fade = nullptr;
    _viewLog = nullptr;
  }
  // The accessors report what is shown by testing these pointers, so whatever this pass does not
  // build has to read as null.
  _retry = nullptr;
  _spinner = nullptr;
  _failure = nullptr;
  // Both sections start from scratch because buildSection() appends to the items and sets
  // emptyShown to true without ever setting it back to false.
  _routine = {};
  _preventative = {};
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  _menu = new QPushButton(this);
  _menu->setObjectName(QStringLiteral("maintenanceMenu"));
  _menu->setFlat(true);
  _menu->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
  {
    const int side = int(units.w(22));
    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/assets/dropdownmenu.svg"));
    QPainter painter(&icon);
    svg.render(&painter);
    // A second copy of the icon at 30 percent opacity is registered for the disabled state, so
    // that Qt uses it instead of generating its own disabled look. The inner block ends its
    // painter before the copy is handed to the icon.
    QPixmap faded(icon.size());
    faded.fill(Qt::transparent);
    {
      QPainter fade(&faded);
      fade.setOpacity(0.3);
      fade.drawPixmap(0, 0, icon);
    }
    QIcon menuIcon(icon);
    menuIcon.addPixmap(faded, QIcon::Disabled);
    _menu->setIcon(menuIcon);
    _menu->setIconSize(QSize(side, side));
  }
  _menu->setEnabled(_state->menuEnabled());
  outer->addWidget(maintenance_widgets::appBar(this, maintenanceTr("maintenanceCenter"), _menu));

  // While loading or after a failure the page ends here, with neither list nor fade; _fade stays
  // null, which placeFade() allows for.
  if (_state->isLoading() || _state->loadFailed()) {
    auto *column = new QVBoxLayout;
    buildLoadState(column);
    outer->addLayout(column, 1);
    return;
  }
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("maintenanceScroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(maintenance_widgets::kThinScrollBar);
  _body = new QWidget(_scroll);
  _body->setObjectName(QStringLiteral("maintenanceBody"));
  _body->setStyleSheet(QStringLiteral("#maintenanceBody { background: #F5F6F8; }"));
  auto *list = new QVBoxLayout(_body);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  MaintenanceController *controller = _state->controller();
  // Stands in for both lists when there is no controller, so each section shows its empty text.
  static const QList<Task> none;
  buildSection(list, controller ? controller->routineTasks() : none, true);
  list->addSpacing(int(units.h(14)));
  buildSection(list, controller ? controller->preventativeTasks() : none, false);
  // Free space so that the last row can scroll above the fade.
  list->addSpacing(int(units.h(110)));
  list->addStretch(1);
  _scroll->setWidget(_body);
  outer->addWidget(_scroll, 1);

  _fade = new ui_widgets::BottomFade(QColor(245, 246, 248), 0.55, this);  // under the log control
  auto *fadeRow = new QHBoxLayout(_fade);
  fadeRow->setContentsMargins(0, int(units.h(30)), 0, int(units.h(14)));
  _viewLog = maintenance_widgets::forwardButton(maintenanceTr("viewLog"), _fade);
  _viewLog->setObjectName(QStringLiteral("maintenanceViewLog"));
  _viewLog->setStyleSheet(QStringLiteral("QPushButton { color: #1E7BF2; border: none; font-size: %1px; "
                                         "font-weight: 600; padding: 6px 12px; }")
                              .arg(int(units.sp(15))));
  connect(_viewLog, &QPushButton::clicked, this, &MobileMaintenancePage::viewLog);
  fadeRow->addWidget(_viewLog, 0, Qt::AlignHCenter | Qt::AlignBottom);
  // The fade is placed by hand before it is shown, and then raised above the scroll area it
  // overlaps.
  placeFade();
  _fade->show();
  _fade->raise();
}

void MobileMaintenancePage::placeFade() {
  // Resize events also arrive while the spinner or the failure text is up, when there is no fade
  // to place.
  if (!_fade) {
    return;
  }
  // The height of 90 has to stay below the 110 of free space that rebuild() leaves at the end of
  // the list; the difference of 20 is what lets the last row scroll clear of the fade.
  const int height = int(ui_widgets::DesignUnits::of(this).h(90));
  _fade->setGeometry(0, this->height() - height, width(), height);
}

void MobileMaintenancePage::buildLoadState(QVBoxLayout *into) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // With one part of stretch above and two below, the content sits a little above the middle: of
  // 300 spare pixels, 100 go above it and 200 below.
  into->addStretch(1);
  // A failure takes precedence: if the state reports loading and failed together, the failure text
  // and Retry are shown.
  if (_state->isLoading() && !_state->loadFailed()) {
    _spinner = new Spinner(this);
    _spinner->setObjectName(QStringLiteral("maintenanceSpinner"));
    _spinner->setFixedSize(int(units.w(40)), int(units.w(40)));
    into->addWidget(_spinner, 0, Qt::AlignHCenter);
  } else {
    _failure = new QLabel(maintenanceTr("RetrieveFailTips"), this);
    _failure->setObjectName(QStringLiteral("maintenanceFailure"));
    _failure->setAlignment(Qt::AlignCenter);
    _failure->setWordWrap(true);
    _failure->setStyleSheet(QStringLiteral("color: #4B5563; font-size: %1px;").arg(int(units.sp(15))));
    into->addWidget(_failure);
    into->addSpacing(int(units.h(16)));
    _retry = new QPushButton(maintenanceTr("retry"), this);
    _retry->setObjectName(QStringLiteral("maintenanceRetry"));
    _retry->setCursor(Qt::PointingHandCursor);
    _retry->setStyleSheet(QStringLiteral("QPushButton { background: #1E7BF2; color: white; border: none; "
                                         "border-radius: %1px; padding: %2px %3px; font-size: %4px; }")
                              .arg(int(units.r(8)))
                              .arg(int(units.h(8)))
                              .arg(int(units.w(28)))
                              .arg(int(units.sp(15))));
    // Runs the same load as the first show. The handler changes no widget itself; the page is
    // redrawn when the state emits changed.
    connect(_retry, &QPushButton::clicked, this, [this] {
      printer_hooks::runDetached(_state->_loadMaintenanceData(),
                                 QStringLiteral("MobileMaintenancePage.retry"));
    });
    into->addWidget(_retry, 0, Qt::AlignHCenter);
  }
  into->addStretch(2);
}

void MobileMaintenancePage::buildSection(QVBoxLayout *into, const QList<Task> &tasks, bool routine) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // A reference, so that what is recorded below lands in the member the accessors read.
  Section &section = routine ? _routine : _preventative;
  if (routine) {
    into->addWidget(maintenance_widgets::divider(_body, 1));
    _routineLeadDivider = true;
  }
  auto *sectionBox = new QWidget(_body);
  sectionBox->setObjectName(QStringLiteral("maintenanceSection"));
  sectionBox->setAttribute(Qt::WA_StyledBackground);
  sectionBox->setStyleSheet(QStringLiteral("#maintenanceSection { background: #FFFFFF; }"));
  auto *column = new QVBoxLayout(sectionBox);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *header = new QHBoxLayout;
  header->setContentsMargins(int(units.w(16)), int(units.h(14)), int(units.w(16)), int(units.h(10)));
  auto *title =
      new QLabel(maintenanceTr(routine ? "routineMaintenance" : "preventativeMaintenance"), sectionBox);
  title->setObjectName(QStringLiteral("maintenanceSectionTitle"));
  title->setStyleSheet(
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 700;").arg(int(units.sp(16))));
  header->addWidget(title, 1);
  section.summary = maintenance_phone::sectionSummary(tasks);
  // One task in alarm is enough to turn the section's marker blue; with none it is green.
  section.markerBlue = maintenance_phone::alarmedTaskCount(tasks) > 0;
  auto *summary = new QLabel(section.summary, sectionBox);
  summary->setObjectName(QStringLiteral("maintenanceSectionSummary"));
  summary->setStyleSheet(QStringLiteral("color: #6B7280; font-size: %1px;").arg(int(units.sp(13))));
  header->addWidget(summary);
  auto *marker = new QLabel(sectionBox);
  const int side = int(units.w(10));
  marker->setPixmap(maintenance_widgets::dot(
      side, section.markerBlue ? maintenance_widgets::kMarkerBlue : maintenance_widgets::kHealthyGreen));
  header->addWidget(marker);
  column->addLayout(header);
  if (tasks.isEmpty()) {
    auto *empty = new QLabel(maintenanceTr("noMaintenanceItem"), sectionBox);
    empty->setObjectName(QStringLiteral("maintenanceSectionEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: %1px; padding: %2px;")
                             .arg(int(units.sp(13)))
                             .arg(int(units.h(18))));
    column->addWidget(empty);
    section.emptyShown = true;
  }
  for (int i = 0; i < tasks.size(); ++i) {
    const int count = int(tasks.size());
    // Captures the index by value, since the loop variable is gone when the row is tapped. It is
    // the task's position within its own section, so it has to travel together with the routine
    // flag.
    auto open = [this, routine, i] { maintenance_routes::openDetails(this, routine, i); };
    auto *item =
        new MaintenanceItem(tasks.at(i), open, maintenance_phone::hidesBottomDivider(i, count, routine),
                            maintenance_phone::hasTopDivider(i), sectionBox);
    column->addWidget(item);
    section.items << item;
  }
  into->addWidget(sectionBox);
}

void MobileMaintenancePage::viewLog() {
  // Without a connected printer the tap ends in an error notice, and the log page is not opened.
  if (!globals::isConnected) {
    phoneNotices().showError(maintenanceTr("NoPrinterConnected"));
    return;
  }
  maintenance_routes::openLog(this);
}

bool MobileMaintenancePage::spinnerShown() const {
  return _spinner != nullptr;
}

bool MobileMaintenancePage::failureShown() const {
  return _failure != nullptr && _retry != nullptr;
}

QList<MaintenanceItem *> MobileMaintenancePage::items(bool routine) const {
  // Returns a copy of the list, but the items still belong to the page; the pointers should not be
  // kept beyond the next rebuild.
  return (routine ? _routine : _preventative).items;
}

QString MobileMaintenancePage::sectionSummary(bool routine) const {
  return (routine ? _routine : _preventative).summary;
}

bool MobileMaintenancePage::sectionMarkerBlue(bool routine) const {
  return (routine ? _routine : _preventative).markerBlue;
}

bool MobileMaintenancePage::sectionEmptyShown(bool routine) const {
  return (routine ? _routine : _preventative).emptyShown;
}
