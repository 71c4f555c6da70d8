/*
 * Shows a maintenance log as a column of fading cards over a timeline line whose length follows
 * the laid-out cards. The page hands its log to the controller, builds a card for each entry it
 * gets back, and on a later clock callback reports the summed card heights. If that sum moved by
 * more than half a pixel, the controller emits changed and the build runs again, until the height
 * settles. Closing fades the page out before the overlay holder is asked to drop it, and
 * showViewLogWindow keeps that holder alive until the removal completes.
 */
#include "maintenance/ui/view_log_page.h"

#include "maintenance/maintenance_registration.h"
#include "maintenance/ui/maintenance_table.h"
#include "maintenance/view_log_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/fade_effect.h"
#include "shell/widgets/ui_style.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace maintenance_ui {

namespace {

// The separator is painted at this offset and the scroll area starts 1 px below it: 61 + 510 ends
// at 571 of the panel's 600 px.
constexpr int kViewLogTitleHeight = 60;
// The marker reaches from 21 to 39 px, so text starting here leaves 17 px beside it.
constexpr int kViewLogTextLeft = 56;
constexpr int kViewLogLineHeight = 24;
constexpr qreal kViewLogTextSize = 14;
// The layout insets the cards by this much on both sides, so a card-local x needs it added to
// become a column x; the card width hint of PanelWidth - 40 takes off the same two margins.
constexpr int kViewLogColumnMargin = 20;

// The column of cards over the timeline, a 4 px line as tall as the column measured last.
class ViewLogTimeline : public QWidget {
 public:
  explicit ViewLogTimeline(QPointer<ViewLogController> controller) : _controller(std::move(controller)) {
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    if (!_controller) {
      return;
    }
    QPainter painter(this);
    // Column x is 20 + 30 - 2 = 48, which puts the 4 px line under the centre of the card markers.
    painter.fillRect(
        QRectF(kViewLogColumnMargin + ViewLogCard::LineX - 2, 0, 4, _controller->contentHeight()),
        QColor::fromRgba(ViewLogCard::Rim));
  }

 private:
  // Turns null when the controller is destroyed, after which the line is simply not painted.
  QPointer<ViewLogController> _controller;
};

ViewLogController &viewLogController() {
  maintenance_registration::registerViewLogController();
  return core::ServiceLocator::instance().find<ViewLogController>();
}

}  // namespace

// Parsing reads _entry after the parameter was moved into it, so _entry has to stay declared
// before _view in the class.
ViewLogCard::ViewLogCard(nlohmann::ordered_json entry, bool isLast, QWidget *parent)
    : QWidget(parent),
      _entry(std::move(entry)),
      _view(maintenance_log_view::parseMaintenanceLogEntry(_entry)),
      _isLast(isLast) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Needs _view to be parsed already, because the height follows from the number of lines. These
  // fixed heights are what the page later adds up.
  setFixedHeight(sizeHint().height());
  connect(&_fade, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  _fade.animateTo(1, ViewLogPage::FadeMs, ui_widgets::easeOutCubic());
}

// Both the height hint and the painting use this list, so a line added here also makes the card
// taller. It yields three lines, or up to five with contact info and annotation.
QStringList ViewLogCard::lines() const {
  const QString separator = QStringLiteral(": ");
  QStringList shown;
  shown << i18n::tr(QStringLiteral("task")) + separator +
               (_view.task ? task_type::description(*_view.task) : i18n::tr(QStringLiteral("unknownTask")));
  shown << i18n::tr(QStringLiteral("performed")) + separator + _view.operatorName;
  // The value counts seconds since the epoch: 0 and negative numbers show as "--", while 1 is
  // already formatted as a local time.
  const QString date = _view.lastResetDate < 1
                           ? QStringLiteral("--")
                           : QDateTime::fromSecsSinceEpoch(_view.lastResetDate, Qt::LocalTime)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  shown << i18n::tr(QStringLiteral("maintenanceDate")) + separator + date;
  if (!_view.contactInfo.isEmpty()) {
    shown << i18n::tr(QStringLiteral("contactInfo")) + separator + _view.contactInfo;
  }
  if (!_view.annotation.isEmpty()) {
    shown << i18n::tr(QStringLiteral("annotation")) + separator + _view.annotation;
  }
  return shown;
}

QColor ViewLogCard::markerColour() const {
  // Code 4 gives green and code 5 blue; an entry whose task is unknown falls back to green.
  const bool replacement = _view.task && task_type::code(*_view.task) >= 5;
  return QColor::fromRgba(replacement ? ReplacementBlue : CleaningGreen);
}

QSize ViewLogCard::sizeHint() const {
  // Three lines give 3 * 24 + 20 = 92 px, five give 140 px. The gap is part of the card, so the
  // layout spacing stays 0 and the timeline runs on between cards.
  return QSize(ViewLogPage::PanelWidth - 40, int(lines().size()) * kViewLogLineHeight + Gap);
}

void ViewLogCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  _measuredHeight = height();
}

void ViewLogCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(_fade.value());
  // Spans y 3 to 21, so its centre at 12 matches the middle of the first 24 px text line.
  const QRectF marker(LineX - Marker / 2.0, 3, Marker, Marker);
  if (_isLast && _measuredHeight > 0) {
    // Covers the timeline below the last marker.
    painter.fillRect(QRectF(LineX - 2, marker.center().y(), 4, _measuredHeight), QColor::fromRgba(CoverBar));
  }
  painter.setPen(QPen(QColor::fromRgba(Rim), 3));
  painter.setBrush(markerColour());
  // A 3 px pen straddles its path, so insetting by half of it keeps the rim inside the 18 px
  // marker.
  painter.drawEllipse(marker.adjusted(1.5, 1.5, -1.5, -1.5));
  painter.setPen(Qt::white);
  painter.setFont(ui_widgets::uiFont(kViewLogTextSize));
  qreal y = 0;
  for (const QString &line : lines()) {
    const QRectF box(kViewLogTextLeft, y, width() - kViewLogTextLeft - 10, kViewLogLineHeight);
    // Text is cut with an ellipsis, not wrapped, since the card's height allows exactly one row
    // per line.
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(line, Qt::ElideRight, int(box.width())));
    y += kViewLogLineHeight;
  }
}

ViewLogPage::ViewLogPage(shell::OverlayControllers &overlayControllers, nlohmann::ordered_json maintenanceLog,
                         QWidget *parent)
    : QWidget(parent),
      _overlayControllers(overlayControllers),
      _controllersAlive(overlayControllers.aliveToken()),
      _maintenanceLog(std::move(maintenanceLog)),
      _controller(&viewLogController()) {
  setAttribute(Qt::WA_NoSystemBackground);
  ui_widgets::fadeWithEffect(this, _fade);

  _panel = new QWidget(this);
  _panel->setAttribute(Qt::WA_TranslucentBackground);
  _scroll = columnScrollArea(_panel, PanelBack);
  _column = new ViewLogTimeline(_controller);
  _columnLayout = new QVBoxLayout(_column);
  _columnLayout->setContentsMargins(kViewLogColumnMargin, 0, kViewLogColumnMargin, 0);
  _columnLayout->setSpacing(0);
  _columnLayout->setAlignment(Qt::AlignTop);
  // Ties the column's minimum and maximum size to its layout, so it grows and shrinks with the
  // cards inside the scroll area.
  _columnLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
  _scroll->setWidget(_column);
  // Must follow setWidget, which switches the background fill on for the widget it takes.
  _column->setAutoFillBackground(false);
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { close(); }}, _panel);

  connect(_controller, &ViewLogController::changed, this, &ViewLogPage::rebuild);
  rebuild();
  // Fades in right after it is made.
  core::clock().callAfter(0, this, [this] { _fade.animateTo(1, FadeMs, ui_widgets::easeOutCubic()); });
}

// Centres the panel in page coordinates: a 1280 x 800 page gives left 282 and top 100. Painting,
// child placement and the outside-click test share this result and so stay aligned.
QRect ViewLogPage::panelRect() const {
  return QRect((width() - PanelWidth) / 2, (height() - PanelHeight) / 2, PanelWidth, PanelHeight);
}

// Runs once from the constructor and again whenever the controller announces a new height. It
// replaces all cards, so pointers obtained from cards() do not survive it.
void ViewLogPage::rebuild() {
  if (!_controller) {
    return;
  }
  _controller->setEntriesFromLog(_maintenanceLog);
  for (ViewLogCard *card : _cards) {
    // Deleting a card also takes it out of the layout, so no separate removal is needed.
    delete card;
  }
  _cards.clear();
  const nlohmann::ordered_json &entries = _controller->entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    auto *card = new ViewLogCard(entries[i], i + 1 == entries.size(), _column);
    _columnLayout->addWidget(card);
    // A child created under a parent that is already visible starts hidden, as happens when a
    // rebuild follows the first show.
    card->show();
    _cards.append(card);
  }
  // The line reads its length from the controller when painted, so a new height needs a repaint of
  // the column.
  _column->update();
  // Measures the laid-out column once this build is on screen.
  core::clock().callAfter(0, this, [this] { measure(); });
}

// Cards of 92 and 116 px report 208. Against a stored 0 that triggers one rebuild, whose own
// measurement finds 208 again and ends the cycle.
void ViewLogPage::measure() {
  if (!_controller) {
    return;
  }
  // The column's height is its cards' (each as tall as its lines and the gap).
  std::optional<double> height;
  // Off screen the height stays empty and the controller ignores it, whereas a visible column
  // without cards reports a real 0.
  if (isVisible() && _column->isVisibleTo(this)) {
    double total = 0;
    for (const ViewLogCard *card : _cards) {
      total += card->height();
    }
    height = total;
  }
  // Can emit changed and so re-enter rebuild, which deletes the cards; nothing may use them after
  // this call.
  _controller->afterLayout(height);
}

void ViewLogPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The measurement queued during construction is dropped if the page is not visible by then, so
  // showing the page queues another.
  core::clock().callAfter(0, this, [this] { measure(); });
}

void ViewLogPage::placePanel() {
  const QRect panel = panelRect();
  _panel->setGeometry(panel);
  // These are panel coordinates, not page coordinates, as both widgets are children of the panel.
  _scroll->setGeometry(0, kViewLogTitleHeight + 1, PanelWidth, ScrollHeight);
  _close->setGeometry(PanelWidth - 30 - 14, 14, 30, 30);
}

void ViewLogPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placePanel();
}

void ViewLogPage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35)));
  const QRectF panel = panelRect();
  QPainterPath outline;
  outline.addRoundedRect(panel, 12, 12);
  // The page paints the panel's background itself; the panel widget on top is translucent and only
  // carries the children.
  painter.fillPath(outline, QColor::fromRgba(PanelBack));
  painter.setPen(Qt::white);
  painter.setFont(ui_widgets::uiFont(18, 600));
  painter.drawText(QRectF(panel.left(), panel.top(), panel.width(), kViewLogTitleHeight), Qt::AlignCenter,
                   i18n::tr(QStringLiteral("logs")));
  painter.fillRect(QRectF(panel.left(), panel.top() + kViewLogTitleHeight, panel.width(), 1),
                   QColor::fromRgba(ui_widgets::colors::disabledFill));
}

void ViewLogPage::mousePressEvent(QMouseEvent *event) {
  // A click on the dimming layer closes the window.
  if (!panelRect().contains(event->position().toPoint())) {
    close();
    return;
  }
  QWidget::mousePressEvent(event);
}

void ViewLogPage::close() {
  // Further clicks during the 450 ms fade must not restart it or queue a second removal.
  if (_closing) {
    return;
  }
  _closing = true;
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  // Read now and captured by value, so the delayed callback works without touching the page's
  // members.
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  std::weak_ptr<bool> alive = _controllersAlive;
  shell::OverlayControllers *owner = &_overlayControllers;
  core::clock().callAfter(FadeMs, this, [alive, owner, generation] {
    // The raw owner pointer does not keep the holder alive, so the token is checked first; an
    // expired or false token skips the call.
    if (auto a = alive.lock(); a && *a) {
      owner->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                              : std::nullopt);
    }
  });
}

// The coroutine's frame shares ownership of the holder across the wait, which the page relies on
// because it keeps just a reference. Standard exceptions end here as a logged warning, so the
// caller sees a normal completion.
QCoro::Task<> showViewLogWindow(nlohmann::ordered_json maintenanceLog) {
  auto controllers = std::make_shared<shell::OverlayControllers>();
  try {
    shell::Completion removed =
        controllers->showOverlay(std::make_unique<ViewLogPage>(*controllers, std::move(maintenanceLog)));
    co_await removed;
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[MaintenancePage] the log window could not be shown: ") +
                      QString::fromUtf8(e.what()));
  }
}

}  // namespace maintenance_ui
