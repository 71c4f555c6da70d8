/*
 * Shows one maintenance task with its picture, state and controls above a swipeable row of cards,
 * with one pager page for each task in the chosen list. rebuild() creates the whole page from
 * tasks() and _currentIndex, and it runs at construction, when the controller reports a change,
 * when the page is shown under a different design root, and after the pager settles on another
 * task. The chevrons only ask the pager to move; the index follows when the pager reports that it
 * has settled. The card and tutorial buttons check the printer connection at the moment of the
 * click, then open a dialog or the chat route. Child pointers are replaced by each rebuild, so
 * code elsewhere must not hold on to them.
 */
#include "mobile_settings_pages/maintenance_details_page.h"

#include "mobile_settings_pages/maintenance_pager.h"
#include "mobile_settings_pages/maintenance_widgets.h"

#include "assistant/connectivity_controller.h"
#include "assistant/omi_entry_gate.h"
#include "assistant_pages/omi_chat_page.h"
#include "cloud/auth_controller.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_details.h"
#include "maintenance/maintenance_phone_actions.h"
#include "maintenance/maintenance_phone_texts.h"
#include "maintenance/ui/maintenance_forms.h"
#include "mobile/mobile_controller.h"
#include "mobile/phone_notices.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/layout_clear.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantMap>

namespace mobile_maintenance {

namespace {

QString detailsTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Task type code that rebuild() compares against twice: a task with exactly this code gets the
// fixed structures title, and only codes above it get the replace wording on the tutorial button.
constexpr int kStructureCheck = 4;

// The thin remaining-life bar.
class LifeBar : public QWidget {
 public:
  // The share is a fraction of the width and is stored as given, without clamping. The bar is
  // never updated in place; a changed value arrives with a new bar from the next rebuild.
  LifeBar(double share, bool orange, QWidget *parent) : QWidget(parent), _share(share), _orange(orange) {
    setObjectName(QStringLiteral("maintenanceLifeBar"));
    // Six plain pixels, not scaled by the design units as the sizes around it are.
    setFixedHeight(6);
  }
  double share() const { return _share; }
  bool orange() const { return _orange; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half the height gives fully round ends: 3 for the fixed height of 6.
    const qreal radius = height() / 2.0;
    painter.setBrush(maintenance_widgets::kDividerGrey);
    painter.drawRoundedRect(rect(), radius, radius);
    // A share of zero or less leaves just the grey track. Otherwise the fill is laid over it from
    // the left: at width 200, a share of 0.25 paints 50 pixels.
    if (_share > 0) {
      painter.setBrush(_orange ? maintenance_widgets::kAlarmOrange : maintenance_widgets::kHealthyGreen);
      painter.drawRoundedRect(QRectF(0, 0, width() * _share, height()), radius, radius);
    }
  }

 private:
  double _share;
  bool _orange;
};

// Finds the bar on the page now in front, or null when there is no pager, no current page, or the
// page is blank because its task has no parts. LifeBar has no Q_OBJECT, so findChild cannot pick
// it out by type; the object name finds the widget and dynamic_cast confirms it.
const LifeBar *currentLifeBar(const MaintenancePager *pager) {
  QWidget *page = pager ? pager->currentWidget() : nullptr;
  return page
             ? dynamic_cast<const LifeBar *>(page->findChild<QWidget *>(QStringLiteral("maintenanceLifeBar")))
             : nullptr;
}

QLabel *textLine(const QString &text, const QString &name, const QString &style, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setStyleSheet(style);
  return label;
}

// The question handed to the chat page that the route opens next.
QVariant &pendingQuestion() {
  // One slot for the whole process, so a later question overwrites one that has not been collected
  // yet.
  static QVariant arguments;
  return arguments;
}

}  // namespace

MaintenanceDetailsPage::MaintenanceDetailsPage(bool isRoutine, int index, QWidget *parent)
    : QWidget(parent),
      _isRoutine(isRoutine),
      _currentIndex(index),
      _controller(MaintenanceController::registered()),
      _pictureFade(new ui_widgets::ClockAnimation(1, this)) {
  setObjectName(QStringLiteral("maintenanceDetailsPage"));
  // A plain QWidget subclass paints its style sheet background only with this attribute. The id
  // selector below keeps the grey from spreading to the child widgets.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#maintenanceDetailsPage { background: #F5F6F8; } QLabel { background: transparent; }"));
  // The controller may be absent. The page is still built, from the empty list that tasks() then
  // returns.
  if (_controller) {
    connect(_controller, &MaintenanceController::changed, this, &MaintenanceDetailsPage::rebuild);
  }
  // Comes last because the build reads the controller, the index and the fade animation set up
  // above.
  rebuild();
}

void MaintenanceDetailsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Sizes are turned into pixels while building, so a layout built for one root is wrong under
  // another. The constructor may have run before the page was placed in its window; this check
  // catches that on showing and skips the work when the root is the same.
  if (ui_widgets::DesignUnits::of(this).root() != _builtFor) {
    rebuild();
  }
}

const QList<Task> &MaintenanceDetailsPage::tasks() const {
  // The function returns a reference, so the empty list has to outlive the call.
  static const QList<Task> none;
  if (!_controller) {
    return none;
  }
  return _isRoutine ? _controller->routineTasks() : _controller->preventativeTasks();
}

// Tears down the old layout and builds everything again from the current data. Order matters:
// silence the old pager, remove the old layout, null the pointers, then build. When nothing is
// selected it returns early, and the pointers left null make the accessors below give their empty
// answers.
void MaintenanceDetailsPage::rebuild() {
  if (_pager) {
    // The pager on its way out settles nothing any more.
    _pager->disconnect(this);
  }
  // A widget accepts a new layout only when it has none, so the old object itself must be deleted
  // too, not just emptied.
  if (layout()) {
    ui_widgets::clearLayout(layout());
    delete layout();
  }
  // Cleared before building because some of these are set only in certain cases, such as a chevron
  // at the end of the list, and would otherwise keep pointing at widgets of the previous build.
  _left = _right = _tutorial = nullptr;
  _picture = _title = _status = _taskBar = _empty = nullptr;
  _pager = nullptr;
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // Remembered for the comparison in showEvent().
  _builtFor = units.root();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(maintenance_widgets::appBar(this, detailsTr("maintenanceDetails")));

  const QList<Task> &list = tasks();
  const std::optional<maintenance_details::Selection> selection =
      maintenance_details::currentSelection(list, _currentIndex);
  if (!selection) {
    _empty = new QLabel(detailsTr("noMaintenanceItem"), this);
    _empty->setObjectName(QStringLiteral("maintenanceDetailsEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: %1px;").arg(int(units.sp(14))));
    outer->addWidget(_empty, 1);
    return;
  }
  const Task &task = selection->task;
  const Part &part = selection->part;
  // The numeric code drives the choice of title and tutorial button below.
  const int code = task_type::code(task.taskType);

  // The upper area.
  auto *upper = new QVBoxLayout;
  upper->setContentsMargins(int(units.w(16)), int(units.h(8)), int(units.w(16)), int(units.h(6)));
  upper->setSpacing(int(units.h(4)));
  const QString path = maintenance_phone::picturePath(task, part);
  // The box is in design units; it is scaled to pixels only when the picture is loaded and when
  // the label height is set.
  QSize box = maintenance_phone::imageSize(part.imgPath);
  QPixmap pixmap =
      maintenance_widgets::picture(path, QSize(int(units.w(box.width())), int(units.h(box.height()))));
  QString shown = path;
  // When the picture cannot be loaded, the fallback brings its own box, so both the path and the
  // size are replaced before they are stored.
  if (pixmap.isNull()) {
    shown = QString::fromLatin1(maintenance_phone::kFallbackPicture);
    box = maintenance_phone::imageSize(shown);
    pixmap =
        maintenance_widgets::picture(shown, QSize(int(units.w(box.width())), int(units.h(box.height()))));
  }
  // Compared with the path of the previous build, so a rebuild caused by changed data alone does
  // not make the same picture blink.
  if (shown != _picturePath) {
    // A new picture fades in.
    _pictureFade->setValue(0);
    _pictureFade->animateTo(1, kPictureFadeMs, QEasingCurve::OutCubic);
  }
  _picturePath = shown;
  _pictureSize = box;
  _picture = new QLabel(this);
  _picture->setObjectName(QStringLiteral("maintenanceDetailsPicture"));
  _picture->setAlignment(Qt::AlignCenter);
  _picture->setFixedHeight(int(units.h(box.height())));
  // The widest picture nearly fills the screen: it never widens the page.
  _picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  _picture->setPixmap(pixmap);
  // The effect is new in each build while the animation belongs to the page and lives on. Starting
  // from the animation's present value lets a fade that is under way continue on the new label
  // instead of jumping.
  auto *fade = new QGraphicsOpacityEffect(_picture);
  fade->setOpacity(_pictureFade->value());
  _picture->setGraphicsEffect(fade);
  connect(_pictureFade, &ui_widgets::ClockAnimation::valueChanged, fade, &QGraphicsOpacityEffect::setOpacity);
  upper->addWidget(_picture);
  _title = textLine(
      code == kStructureCheck ? detailsTr("mechanicalStructures") : part_type::description(part.partType),
      QStringLiteral("maintenanceDetailsTitle"),
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 700;").arg(int(units.sp(18))), this);
  _title->setAlignment(Qt::AlignCenter);
  upper->addWidget(_title);
  auto *statusRow = new QHBoxLayout;
  statusRow->addStretch(1);
  // The dot appears only for a part in alarm, and its state mark then decides between orange and
  // blue.
  if (part.isAlarm()) {
    auto *mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("maintenanceDetailsDot"));
    const bool orange = maintenance_details::stateMark(part) == maintenance_details::StateMark::orange;
    // Keeps the choice readable on the widget itself, since the pixmap does not reveal it.
    mark->setProperty("orange", orange);
    mark->setPixmap(maintenance_widgets::dot(
        int(units.w(8)), orange ? maintenance_widgets::kAlarmOrange : maintenance_widgets::kMarkerBlue));
    statusRow->addWidget(mark);
  }
  _status = new QLabel(_getStatusText(part), this);
  _status->setObjectName(QStringLiteral("maintenanceDetailsStatus"));
  _status->setStyleSheet(QStringLiteral("color: #4B5563; font-size: %1px;").arg(int(units.sp(12))));
  _status->setMaximumWidth(int(units.w(320)));
  _status->setWordWrap(true);  // the Spanish lengths are longer than the room
  statusRow->addWidget(_status);
  statusRow->addStretch(1);
  upper->addLayout(statusRow);
  auto *total = textLine(maintenance_phone::totalPrintLengthText(), QStringLiteral("maintenanceDetailsTotal"),
                         QStringLiteral("color: #6B7280; font-size: %1px;").arg(int(units.sp(12))), this);
  total->setAlignment(Qt::AlignCenter);
  upper->addWidget(total);
  // Codes from kCount upwards get no tutorial button, and _tutorial stays null. Below that, code 4
  // gives the clean wording and code 5 the replace wording.
  if (code < task_type::kCount) {
    _tutorial = maintenance_widgets::forwardButton(
        detailsTr(code > kStructureCheck ? "replaceTutorial" : "cleanTutorial"), this);
    _tutorial->setObjectName(QStringLiteral("maintenanceTutorial"));
    // Copied out now because task refers to data of this build, while the click comes later.
    const QString question = task_type::description(task.taskType);
    connect(_tutorial, &QPushButton::clicked, this, [this, question] {
      if (!globals::isConnected) {
        phoneNotices().showError(detailsTr("NoPrinterConnected"));
        return;
      }
      _openTutorialInOmi(question);
    });
    upper->addWidget(_tutorial, 0, Qt::AlignHCenter);
  }
  outer->addLayout(upper);

  // The task bar.
  auto *bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("maintenanceTaskBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("#maintenanceTaskBar { background: #FFFFFF; }"));
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(int(units.w(10)), int(units.h(4)), int(units.w(10)), int(units.h(4)));
  // Captures by reference, which is fine because the helper is used only within this call. The
  // click handler inside it outlives the call and therefore copies the step.
  auto chevron = [&](const QString &glyph, const char *name, int step) {
    auto *button = new QPushButton(glyph, bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setFixedWidth(int(units.w(36)));
    button->setStyleSheet(QStringLiteral("QPushButton { color: #111827; border: none; font-size: %1px; }")
                              .arg(int(units.sp(22))));
    connect(button, &QPushButton::clicked, this, [this, step] { moveBy(step); });
    return button;
  };
  // With three tasks, index 0 has no left chevron, shows 1/3 and has a right one; index 2 shows
  // 3/3 and has only the left one.
  const int last = int(list.size()) - 1;
  if (_currentIndex > 0) {
    _left = chevron(QStringLiteral("‹"), "maintenanceChevronLeft", -1);
    barRow->addWidget(_left);
  } else {
    // The gap is as wide as the missing chevron, so the task count stays centred at both ends of
    // the list.
    barRow->addSpacing(int(units.w(36)));
  }
  _taskBar =
      new QLabel(QStringLiteral("☰  ") + detailsTr("task") + QLatin1Char(' ') +
                     QString::number(_currentIndex + 1) + QLatin1Char('/') + QString::number(list.size()),
                 bar);
  _taskBar->setObjectName(QStringLiteral("maintenanceTaskCount"));
  _taskBar->setAlignment(Qt::AlignCenter);
  _taskBar->setStyleSheet(
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 600;").arg(int(units.sp(14))));
  barRow->addWidget(_taskBar, 1);
  if (_currentIndex < last) {
    _right = chevron(QStringLiteral("›"), "maintenanceChevronRight", 1);
    barRow->addWidget(_right);
  } else {
    barRow->addSpacing(int(units.w(36)));
  }
  outer->addWidget(bar);

  // The pager: one card per task.
  _pager = new MaintenancePager(this);
  QList<QWidget *> pages;
  for (const Task &each : list) {
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(maintenance_widgets::kThinScrollBar);
    // A task without parts still gets a page, though a blank one. Leaving it out would shift the
    // later pages, and pager indexes would no longer match task indexes.
    scroll->setWidget(each.parts.isEmpty() ? new QWidget : buildCard(each, scroll));
    pages << scroll;
  }
  // Done before the signal is connected, so nothing emitted while the pages are being set can
  // trigger another rebuild.
  _pager->setPages(pages, _currentIndex);
  // Settling on a page moves the upper area to its task.
  connect(_pager, &MaintenancePager::settled, this, [this](int index) {
    // Coming to rest on the same page, as after a swipe that falls back, needs no rebuild.
    if (index != _currentIndex) {
      settle(index);
    }
  });
  outer->addWidget(_pager, 1);
}

// Builds the card for one task from its first part. The task must have at least one part;
// rebuild() checks this before calling.
QWidget *MaintenanceDetailsPage::buildCard(const Task &task, QWidget *parent) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const Part &part = task.parts.first();
  // Without a controller, time intervals count as switched off, which affects both the interval
  // text and the next point below.
  const bool switchOn = _controller && _controller->isTimeIntervalEnabled();
  auto *holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("maintenanceCardHolder"));
  holder->setStyleSheet(QStringLiteral("#maintenanceCardHolder { background: #F5F6F8; }"));
  auto *holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(int(units.w(12)), int(units.h(8)), int(units.w(12)), int(units.h(12)));
  auto *card = new QWidget(holder);
  card->setObjectName(QStringLiteral("maintenanceCard"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(
      QStringLiteral("#maintenanceCard { background: #FFFFFF; border-radius: %1px; }").arg(int(units.r(12))));
  auto *column = new QVBoxLayout(card);
  column->setContentsMargins(int(units.w(16)), int(units.h(12)), int(units.w(16)), int(units.h(14)));
  column->setSpacing(int(units.h(8)));
  const QString body = QStringLiteral("color: #374151; font-size: %1px;").arg(int(units.sp(13)));
  auto *name = textLine(
      task_type::description(task.taskType), QStringLiteral("cardTask"),
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 700;").arg(int(units.sp(16))), card);
  name->setAlignment(Qt::AlignCenter);
  column->addWidget(name);
  column->addWidget(maintenance_widgets::divider(card));
  column->addWidget(textLine(detailsTr("MaintenanceInterval") + QStringLiteral(" :") + QLatin1Char(' ') +
                                 maintenance_details::intervalText(part, switchOn),
                             QStringLiteral("cardInterval"), body, card));
  column->addWidget(
      textLine(maintenance_phone::generateMaintenanceDescription(task_type::description(task.taskType)),
               QStringLiteral("cardDescription"),
               QStringLiteral("color: #6B7280; font-size: %1px;").arg(int(units.sp(12))), card));
  // The bar is orange for any part in alarm, even where the dot in the upper area is blue.
  column->addWidget(new LifeBar(maintenance_phone::lifeBarShare(part), part.isAlarm(), card));
  auto *points = new QHBoxLayout;
  // The plain name goes to the value and the name with Title added goes to the heading, so
  // cardText("cardLast") returns the value and "cardLastTitle" the heading.
  auto pointColumn = [&](const QString &title, const QString &value, const QString &name) {
    auto *box = new QVBoxLayout;
    box->addWidget(textLine(title, name + QStringLiteral("Title"),
                            QStringLiteral("color: #6B7280; font-size: %1px;").arg(int(units.sp(12))), card));
    box->addWidget(textLine(
        value, name,
        QStringLiteral("color: #111827; font-size: %1px; font-weight: 600;").arg(int(units.sp(14))), card));
    points->addLayout(box, 1);
  };
  pointColumn(detailsTr("maintenanceLast") + QLatin1Char(':'), maintenance_details::previousPointText(part),
              QStringLiteral("cardLast"));
  pointColumn(detailsTr("maintenanceNext") + QStringLiteral(": "),
              maintenance_phone::nextPointText(part, switchOn), QStringLiteral("cardNext"));
  column->addLayout(points);
  auto *controls = new QHBoxLayout;
  controls->setSpacing(int(units.w(12)));
  auto control = [&](const QString &text, const char *name) {
    auto *button = new QPushButton(text, card);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #EEF4FF; color: #1E7BF2; border: none; "
                       "border-radius: %1px; padding: %2px; font-size: %3px; font-weight: 600; }")
            .arg(int(units.r(8)))
            .arg(int(units.h(9)))
            .arg(int(units.sp(14))));
    controls->addWidget(button, 1);
    return button;
  };
  QPushButton *record = control(detailsTr("record"), "maintenanceRecord");
  const int iconSide = int(units.w(18));
  record->setIcon(
      QIcon(maintenance_widgets::tintedSvg(QStringLiteral("assets/mobile/report.svg"),
                                           QSize(iconSide, iconSide), maintenance_widgets::kMarkerBlue)));
  QPushButton *interval = control(detailsTr("interval"), "maintenanceInterval");
  interval->setIcon(QIcon(maintenance_widgets::calendar(iconSide, maintenance_widgets::kMarkerBlue)));
  // The handlers keep only the type and look the task up again on the click, so the dialog opens
  // with the data current at that time. If the type is no longer listed, nothing happens.
  const TaskType taskType = task.taskType;
  connect(record, &QPushButton::clicked, this, [this, taskType] {
    if (!globals::isConnected) {
      phoneNotices().showError(detailsTr("NoPrinterConnected"));
      return;
    }
    for (const Task &each : tasks()) {
      if (each.taskType == taskType) {
        _showRecordDialog(each);
        return;
      }
    }
  });
  connect(interval, &QPushButton::clicked, this, [this, taskType] {
    if (!globals::isConnected) {
      phoneNotices().showError(detailsTr("NoPrinterConnected"));
      return;
    }
    for (const Task &each : tasks()) {
      // The parts are checked again here because first() on an empty list is invalid.
      if (each.taskType == taskType && !each.parts.isEmpty()) {
        _showIntervalDialog(each.parts.first(), each);
        return;
      }
    }
  });
  column->addLayout(controls);
  holderColumn->addWidget(card);
  holderColumn->addStretch(1);
  return holder;
}

// Starts the animation without touching _currentIndex, which changes only in settle(). A second
// tap before settling therefore aims at the same target: from index 1, two quick steps of 1 both
// ask for page 2.
void MaintenanceDetailsPage::moveBy(int step) {
  const int target = _currentIndex + step;
  if (target < 0 || target >= tasks().size() || !_pager) {
    return;
  }
  _pager->animateTo(target);
}

// The index must be set before the rebuild, which reads it for the upper area, the task count and
// the pager's starting page.
void MaintenanceDetailsPage::settle(int index) {
  _currentIndex = index;
  rebuild();
}

QString MaintenanceDetailsPage::_getStatusText(const Part &part) const {
  return maintenance_details::statusText(part);
}

// The part is needed only to fill the dialog. What the accepted handler uses later is copied,
// because the list may change while the dialog is open.
void MaintenanceDetailsPage::_showIntervalDialog(const Part &part, const Task &task) {
  auto *dialog =
      new maintenance_ui::MaintenanceIntervalDialog(part.maintenanceInterval(), part.intervalDate, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  const TaskType taskType = task.taskType;
  const bool preventative = !_isRoutine;
  connect(dialog, &QDialog::accepted, this, [dialog, taskType, preventative] {
    // Read while the dialog is emitting accepted, so it still exists here. An empty result ends
    // the matter without sending anything.
    const std::optional<maintenance_interval::IntervalResult> result = dialog->intervalResult();
    if (!result) {
      return;
    }
    printer_hooks::runDetached(
        maintenance_phone::setTaskInterval(taskType, preventative, result->seconds, result->length),
        QStringLiteral("MaintenanceDetailsPage/_showIntervalDialog"));
  });
  // Returns at once; the outcome arrives only through accepted, and cancelling sends nothing.
  dialog->open();
}

void MaintenanceDetailsPage::_showRecordDialog(const Task &task) {
  AuthController *auth = AuthController::registered();
  // Only preventative tasks require a login. A missing auth controller counts as logged out, while
  // routine tasks go straight to the record dialog.
  if (!_isRoutine && !(auth && auth->isLoggedIn())) {
    // The lambda captures nothing and takes its texts by value, because coroutine parameters are
    // copied into the coroutine's frame while captures stay in the lambda object, which is gone
    // once this function returns.
    auto warning = [](QString confirmText, QString message) -> QCoro::Task<> {
      auto showing = phoneNotices().showWarningDialog(std::move(confirmText), std::move(message), [] {
        // The shell is looked up when the callback runs, so no pointer to it is held while the
        // warning is open.
        if (auto *shell = core::ServiceLocator::instance().tryFind<MobileController>()) {
          shell->showAccountTab();
        }
      });
      co_await std::move(showing);
    };
    printer_hooks::runDetached(
        warning(detailsTr("goToLoginPage"), detailsTr("preventiveMaintenanceLoginRequired")),
        QStringLiteral("MaintenanceDetailsPage/_showRecordDialog"));
    return;
  }
  auto *dialog = new maintenance_ui::MaintenanceRecordDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  // The whole task is copied, since the caller's reference points into a list that may change
  // before the user accepts.
  connect(dialog, &QDialog::accepted, this, [dialog, task] {
    const std::optional<maintenance_ui::MaintenanceRecordDialog::Values> values = dialog->values();
    if (!values) {
      return;
    }
    // Task and values go in as parameters, not captures, for the same lifetime reason as in the
    // warning above.
    auto recording = [](Task task, maintenance_ui::MaintenanceRecordDialog::Values values) -> QCoro::Task<> {
      auto sending = maintenance_phone::recordTask(std::move(task), values.operatorName, values.contactInfo,
                                                   values.annotation);
      co_await std::move(sending);
    };
    printer_hooks::runDetached(recording(task, *values),
                               QStringLiteral("MaintenanceDetailsPage/_showRecordDialog"));
  });
  dialog->open();
}

void MaintenanceDetailsPage::_openTutorialInOmi(const QString &question) {
  // The guarded action may outlive the page, so it holds a pointer that turns null when the page
  // is destroyed.
  QPointer<MaintenanceDetailsPage> self(this);
  MobileEntryGuard::Action action = [self, question]() -> QCoro::Task<> {
    AuthController *auth = AuthController::registered();
    const bool loggedIn = auth && auth->isLoggedIn();
    // A missing connectivity controller counts as no internet, just as a missing auth controller
    // counts as logged out.
    auto *connectivity = core::ServiceLocator::instance().tryFind<ConnectivityController>();
    const OmiEntryVerdict verdict =
        omiEntryVerdict(loggedIn, globals::isConnected, connectivity && connectivity->hasInternet);
    // Handed over as a callback so that the gate can leave this page; it does nothing if the page
    // is already gone.
    auto popToFirst = [self] {
      if (self) {
        maintenance_widgets::popToFirst(self);
      }
    };
    // A false answer ends the action before a question is stored or a route opened.
    if (!OmiEntryGate::reactOnMobile(verdict, popToFirst)) {
      co_return;
    }
    // Stored before the route is opened, so the chat page finds it when it asks for its arguments.
    pendingQuestion() = QVariantMap{{QStringLiteral("question"), question}};
    // Taking the question also empties the slot, so a second read gets an invalid QVariant instead
    // of the same question again. The source captures nothing and does not depend on this page
    // staying alive.
    OmiChatPage::setRouteArgumentsSource([] { return std::exchange(pendingQuestion(), QVariant()); });
    if (auto *shell = core::ServiceLocator::instance().tryFind<MobileController>()) {
      shell->openRoute(QStringLiteral("/omi"));
    }
    co_return;
  };
  auto running = MobileEntryGuard::run(QStringLiteral("maintenance.tutorial"), std::move(action));
  printer_hooks::runDetached(std::move(running), QStringLiteral("MaintenanceDetailsPage/_openTutorialInOmi"));
}

// Searches only the current page, because the cards share the same object names. The result is
// null for a blank page and stops being valid at the next rebuild.
QPushButton *MaintenanceDetailsPage::recordButton() const {
  return _pager && _pager->currentWidget()
             ? _pager->currentWidget()->findChild<QPushButton *>(QStringLiteral("maintenanceRecord"))
             : nullptr;
}

QPushButton *MaintenanceDetailsPage::intervalButton() const {
  return _pager && _pager->currentWidget()
             ? _pager->currentWidget()->findChild<QPushButton *>(QStringLiteral("maintenanceInterval"))
             : nullptr;
}

QWidget *MaintenanceDetailsPage::pager() const {
  return _pager;
}

QString MaintenanceDetailsPage::titleText() const {
  return _title ? _title->text() : QString();
}

QString MaintenanceDetailsPage::statusText() const {
  return _status ? _status->text() : QString();
}

QString MaintenanceDetailsPage::taskBarText() const {
  return _taskBar ? _taskBar->text() : QString();
}

// The role is the object name given in buildCard(), such as "cardInterval". An unknown name or a
// blank page gives an empty string.
QString MaintenanceDetailsPage::cardText(const char *role) const {
  if (!_pager || !_pager->currentWidget()) {
    return QString();
  }
  auto *label = _pager->currentWidget()->findChild<QLabel *>(QString::fromLatin1(role));
  return label ? label->text() : QString();
}

// Returns -1 when the current page has no bar, which keeps that case apart from a share of 0.
double MaintenanceDetailsPage::lifeBarShare() const {
  const LifeBar *bar = currentLifeBar(_pager);
  return bar ? bar->share() : -1;
}

// False means either no bar or a bar that is not orange; lifeBarShare() tells the two apart.
bool MaintenanceDetailsPage::lifeBarOrange() const {
  const LifeBar *bar = currentLifeBar(_pager);
  return bar && bar->orange();
}

}  // namespace mobile_maintenance
