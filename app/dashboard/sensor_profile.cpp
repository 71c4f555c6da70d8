/*
 * Shows a dimmed overlay with a centred panel for picking a sensor, reading its data and viewing
 * the chart. The controller holds the sensor type, the loading flag, the thresholds and the
 * maximised state; user actions go to it, and its updated signal brings them back through
 * rebuildControls, which ends in layoutPanel. A missing controller is tolerated by the code here:
 * the panel is then laid out as maximised and the actions do nothing. Closing goes through _slot,
 * which removes the window after a wait.
 */
#include "dashboard/sensor_profile.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "dashboard/dashboard_card.h"
#include "dashboard/line_zone.h"
#include "i18n/app_localization.h"
#include "shell/printer_overlay_frame.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/topbar_icons_helper.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"
#include "sidebar_model/sensor_profile_controller.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScroller>

namespace {

// Spans from the left edge of the size toggle to the right edge of the close button. In a panel
// 800 wide the toggle starts at 726 and the close button covers 768 to 788, leaving 12 at the
// side.
constexpr int kSensorTopGroupWidth = 62;
// The rows are stacked by hand: the sensor row is centred on a height of 30 and ends at 82, the
// threshold row runs from 92 to 128, and the chart starts at 136. Changing one height means moving
// what lies below it.
constexpr int kSensorRowTop = 52;
constexpr int kThresholdRowTop = 92;
constexpr int kThresholdRowHeight = 36;
constexpr int kChartTop = 136;

// The position in this array is the sensor type handed to the controller, and the controller's
// type selects the list entry, so reordering the names would make a choice read another sensor.
const char *const kSensorNameKeys[] = {"mediaSensor", "ribbonLeftSensor", "mediaLeftSensor", "ribbonSensor"};

// The spinning ring beside the title while a reading is loading.
class SensorSpinner : public QWidget {
 public:
  explicit SensorSpinner(QWidget *parent) : QWidget(parent) {
    setFixedSize(14, 14);
    _turn.setInterval(50);
    connect(&_turn, &core::Timer::timeout, this, [this] {
      // Twelve steps of 30 degrees make one turn; the modulo keeps the angle from growing without
      // end.
      _angle = (_angle + 30) % 360;
      update();
    });
  }
  void setSpinning(bool on) {
    setVisible(on);
    // rebuildControls calls this on each controls update, so a timer that already runs is left
    // alone instead of being started again.
    if (on && !_turn.isActive()) {
      _turn.start();
    } else if (!on) {
      _turn.stop();
    }
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::orange), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the negative start
    // turns the three-quarter arc clockwise. The inset of 1.5 keeps the pen, 2 wide, inside the
    // widget.
    painter.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -_angle * 16, 270 * 16);
  }

 private:
  core::Timer _turn;
  int _angle = 0;
};

QStringList sensorNames() {
  QStringList names;
  for (const char *key : kSensorNameKeys) {
    names << i18n::tr(QString::fromLatin1(key));
  }
  return names;
}

}  // namespace

SensorProfile::SensorProfile(shell::OverlayControllers &controllers, SensorProfileController *controller,
                             QWidget *parent)
    : QWidget(parent),
      _slot(*this, controllers),
      _controller(controller ? controller
                             : core::ServiceLocator::instance().tryFind<SensorProfileController>()) {
  setAttribute(Qt::WA_NoSystemBackground);
  // The window's own style sheet (a background) must not paint under every label here.
  setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
  // A graphics effect covers the widget together with its children, so one value fades the
  // backdrop and the panel alike. The widget owns the effect.
  auto *effect = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(effect);
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this, [this, effect](qreal v) {
    effect->setOpacity(v);
    update();
  });

  QColor border = QColor::fromRgba(BorderColor);
  border.setAlphaF(0.75);
  _panel = new DashboardCard(QColor::fromRgba(PanelColor), border, this);
  _sizeToggle = new ui_widgets::TopbarIconsHelper(
      QString(),
      [this] {
        if (_controller) {
          _controller->update_maxWindow(!_controller->maximised());
        }
      },
      _panel);
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { _slot.hideAfter(FadeMs); }}, _panel);
  _close->resize(20, 20);
  _title = new QLabel(i18n::tr(QStringLiteral("sensorProfile")), _panel);
  _title->setTextFormat(Qt::PlainText);
  _title->setFont(ui_widgets::uiFont(16, 600));
  _title->setStyleSheet(QStringLiteral("color: white"));
  _title->adjustSize();
  _spinner = new SensorSpinner(_panel);
  _typeLabel = new ui_widgets::WidgetText(
      {.text = i18n::tr(QStringLiteral("type")) + QStringLiteral(":"), .active = true}, _panel);
  _list = new ui_widgets::WidgetList(
      {.items = sensorNames(),
       .onChanged = [this](int index, const QString &text,
                           const std::optional<QString> &) { onChange(index, text); },
       .active = true,
       .selectedIndex = _controller ? _controller->sensorType() : 0},
      _panel);
  _thresholdRow = new QWidget(_panel);
  _thresholdLabel = new QLabel(_thresholdRow);
  _thresholdLabel->setTextFormat(Qt::PlainText);
  _thresholdLabel->setFont(ui_widgets::uiFont(12));
  _thresholdLabel->setStyleSheet(QStringLiteral("color: white"));
  _refresh = new ui_widgets::FunctionIconsHelper({.iconAsset = QStringLiteral("assets/sidebar/refresh.svg"),
                                                  .onPressed =
                                                      [this] {
                                                        if (_controller) {
                                                          // The task isn't awaited here; the controls follow
                                                          // when the controller reports an update with
                                                          // ControlsId.
                                                          auto task = _controller->getAD_Data(
                                                              _controller->sensorType());
                                                          Q_UNUSED(task);
                                                        }
                                                      },
                                                  .enabled = true});
  auto *tip = new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("refresh")), _refresh, _thresholdRow);
  // The tooltip isn't kept in a field: layoutPanel finds it by this name, so both places must use
  // the same one.
  tip->setObjectName(QStringLiteral("refreshTooltip"));

  _viewport = new QScrollArea(_panel);
  _viewport->setFrameShape(QFrame::NoFrame);
  // With both scroll bars off, the chart is moved by dragging, which the QScroller grab below
  // provides for the left mouse button.
  _viewport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _viewport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _viewport->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  _viewport->viewport()->setAutoFillBackground(false);
  _chart = new LineZone(_controller);
  // The scroll area takes ownership of the chart, which is why it was created without a parent.
  // Its size isn't adapted automatically; layoutPanel sets it.
  _viewport->setWidget(_chart);
  QScroller::grabGesture(_viewport->viewport(), QScroller::LeftMouseButtonGesture);

  if (_controller) {
    connect(_controller, &SensorProfileController::updated, this, [this](const QStringList &ids) {
      // The signal names the parts that changed; updates without ControlsId leave the controls as
      // they are.
      if (ids.contains(QString::fromLatin1(SensorProfileController::ControlsId))) {
        rebuildControls();
      }
    });
    // The first frame is drawn at full opacity: no fade on opening.
    _shown = true;
    _opacity.setValue(VisibleOpacity);
    // Set directly as well, so the effect has the right opacity even if setValue causes no
    // valueChanged.
    effect->setOpacity(VisibleOpacity);
    auto task = _controller->getAD_Data(_controller->sensorType());
    Q_UNUSED(task);
  }
  // Must come after all child widgets exist, because the layout at its end uses them without null
  // checks. It also runs without a controller, to set the initial icon and hide the threshold row.
  rebuildControls();
}

// The controller isn't owned by this window and can go on living, so a reading still under way is
// cancelled here.
SensorProfile::~SensorProfile() {
  if (_controller) {
    _controller->cancelPendingRequest();
  }
}

void SensorProfile::open() {
  // The builder receives the controllers of the slot that will show the window; the window keeps
  // them in _slot so it can later remove itself.
  shell::showInOwnSlot(
      [](shell::OverlayControllers &controllers) { return std::make_unique<SensorProfile>(controllers); });
}

// Maximised leaves Margin in total per direction, half of it on either side; otherwise the panel
// has the fixed WindowedPanel size. Both are centred.
QRect SensorProfile::panelRect() const {
  const bool maximised = !_controller || _controller->maximised();
  const QSize size = maximised ? QSize(width() - Margin, height() - Margin) : WindowedPanel;
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QSize SensorProfile::viewportSize() const {
  const bool maximised = !_controller || _controller->maximised();
  return maximised ? QSize(width() - Margin, height() - ViewportHeightCut) : WindowedViewport;
}

// When maximised this equals viewportSize, so there is nothing to drag; in windowed mode the chart
// has a size of its own.
QSize SensorProfile::canvasSize() const {
  const bool maximised = !_controller || _controller->maximised();
  return maximised ? QSize(width() - Margin, height() - ViewportHeightCut) : WindowedCanvas;
}

QString SensorProfile::thresholdText() const {
  // isVisible is also false while the window itself isn't on screen, so the text is then empty
  // even if the row is switched on. spinnerShown uses isHidden instead, which doesn't depend on
  // the window being shown.
  return _thresholdRow->isVisible() ? _thresholdLabel->text() : QString();
}

bool SensorProfile::spinnerShown() const {
  return !_spinner->isHidden();
}

void SensorProfile::onChange(int index, const QString &itemText) {
  // An entry with the text "modified" isn't treated as a choice of sensor.
  if (itemText == QLatin1String("modified") || !_controller) {
    return;
  }
  // The type is stored before the reading starts, since the list selection and the refresh button
  // both take it from the controller.
  _controller->updateSensorType(index);
  auto task = _controller->getAD_Data(index);
  Q_UNUSED(task);
}

void SensorProfile::rebuildControls() {
  const bool maximised = !_controller || _controller->maximised();
  // The icon shows what a press will do: min while maximised, max while windowed.
  _sizeToggle->setIcon(maximised ? QStringLiteral("assets/pages/qv_script/min.svg")
                                 : QStringLiteral("assets/pages/qv_script/max.svg"));
  static_cast<SensorSpinner *>(_spinner)->setSpinning(_controller && _controller->loading());
  // Passing the controller's type again keeps the selection in step with it, also when the type
  // was changed elsewhere.
  _list->setParams({.items = sensorNames(),
                    .onChanged = [this](int index, const QString &text,
                                        const std::optional<QString> &) { onChange(index, text); },
                    .active = true,
                    .selectedIndex = _controller ? _controller->sensorType() : 0});
  const bool threshold = _controller && _controller->thresholdShown();
  _thresholdRow->setVisible(threshold);
  if (threshold) {
    // Levels of 20 and 80 give "20% - 80%" after the translated word.
    _thresholdLabel->setText(i18n::tr(QStringLiteral("Threshold")) + QStringLiteral(":  ") +
                             QString::number(_controller->levelEdgeL()) + QStringLiteral("% - ") +
                             QString::number(_controller->levelEdgeH()) + QStringLiteral("%"));
    // The label needs its new size before layoutPanel runs, because the refresh button is placed
    // 10 to the right of it.
    _thresholdLabel->adjustSize();
  }
  layoutPanel();
}

// Places everything from the current window size and label sizes, so it must run again after
// either changes; rebuildControls and resizeEvent both do so.
void SensorProfile::layoutPanel() {
  const QRect panel = panelRect();
  _panel->setGeometry(panel);
  const int w = panel.width();
  _sizeToggle->move(w - kSensorTopGroupWidth - 12, 12);
  _close->move(w - 12 - 20, 12);
  _title->move(20, 14);
  // Centres the spinner, 14 high, on the title: a title 24 high puts it at 14 + 5 = 19.
  _spinner->move(20 + _title->width() + 8, 14 + (_title->height() - 14) / 2);
  _typeLabel->adjustSize();
  _typeLabel->move(20, kSensorRowTop + (30 - _typeLabel->height()) / 2);
  _list->move(20 + _typeLabel->width() + 10, kSensorRowTop);
  _thresholdRow->setGeometry(20, kThresholdRowTop, w - 40, kThresholdRowHeight);
  _thresholdLabel->move(0, (kThresholdRowHeight - _thresholdLabel->height()) / 2);
  if (auto *tip = _thresholdRow->findChild<QWidget *>(QStringLiteral("refreshTooltip"))) {
    tip->adjustSize();
    tip->move(_thresholdLabel->width() + 10, (kThresholdRowHeight - tip->height()) / 2);
  }
  const QSize view = viewportSize();
  // When maximised, panel and viewport are equally wide and the left offset is 0; in windowed mode
  // the viewport is centred in the panel.
  _viewport->setGeometry((w - view.width()) / 2, kChartTop, view.width(), view.height());
  _chart->resize(canvasSize());
}

void SensorProfile::closeByBackdrop() {
  // Cleared first, so further presses during the fade don't start another closing.
  _shown = false;
  _opacity.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  // Uses the same time as the fade, so the window stays in its slot while it fades out.
  _slot.hideAfter(FadeMs);
}

void SensorProfile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Black at alpha 89 (255 * 0.35, cut to an integer); the opacity effect is applied on top of it.
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35)));
}

void SensorProfile::mousePressEvent(QMouseEvent *event) {
  // Accepting the event stops Qt from passing the press on to the parent widget, even while the
  // fade is already running.
  event->accept();
  if (_shown) {
    closeByBackdrop();
  }
}

void SensorProfile::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutPanel();
}
