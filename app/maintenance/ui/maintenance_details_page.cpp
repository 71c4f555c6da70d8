/*
 * Shows one maintenance task at a time in a card over a dimmed backdrop, with buttons for the
 * tutorial, the record form, the interval form and the neighbouring tasks. rebuild() turns the
 * task list and current index into a View of ready-made texts and flags, and the content widget
 * lays out and paints only from that View. Index moves and controller changes both go through
 * rebuild(). The content's height depends on its text, so a resize of the content makes the page
 * place its card again. Forms open in a second overlay slot, and showMaintenanceDetails keeps the
 * overlay owner alive until the page is removed.
 */
#include "maintenance/ui/maintenance_details_page.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/ui/maintenance_action_button.h"
#include "maintenance/ui/maintenance_forms.h"
#include "maintenance/ui/maintenance_table.h"

#include "cloud/auth_controller.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/utility_controller_interface.h"
#include "printer_files/ui/fresh_overlay.h"
#include "printer_files/ui/users_login.h"
#include "printer_files/user_login_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/fade_effect.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>

namespace maintenance_ui {

namespace {

constexpr QRgb kDetailsCardBack = 0xFF2F2E2D;
constexpr QRgb kDetailsInnerBack = 0xFF383736;
constexpr QRgb kDetailsOrange = 0xFFE77D1F;
constexpr QRgb kDetailsBlue = 0xFF5292F7;
constexpr QRgb kDetailsGreen = 0xFF33CC33;
constexpr QRgb kDetailsTrack = 0xFF4A4948;
constexpr int kDetailsPad = 20;
constexpr int kDetailsInnerPad = 16;

QString detailsPageText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// A picture asset from the program's resources or the working directory; an SVG is
// kept as its renderer.
struct DetailsPicture {
  QPixmap pixmap;
  std::shared_ptr<QSvgRenderer> svg;
  // An SVG counts only if its renderer parsed the file.
  bool isNull() const { return pixmap.isNull() && !(svg && svg->isValid()); }
};

DetailsPicture loadDetailsPicture(const QString &path) {
  DetailsPicture picture;
  // The resource is tried before the plain path, so a file in the working directory is used only
  // when no resource of that name loads. If both fail, the picture returned is null and the caller
  // chooses a substitute.
  for (const QString &candidate : {QStringLiteral(":/") + path, path}) {
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
      auto svg = std::make_shared<QSvgRenderer>(candidate);
      if (svg->isValid()) {
        picture.svg = svg;
        return picture;
      }
    } else if (picture.pixmap.load(candidate)) {
      return picture;
    }
  }
  return picture;
}

std::function<void(const QString &)> &omiOpener() {
  // Created on first use and shared by setOpener and openDesktopOmiWithQuestion. It is empty until
  // an opener is set.
  static std::function<void(const QString &)> opener;
  return opener;
}

}  // namespace

namespace omi_desktop_launcher {

void setOpener(std::function<void(const QString &question)> opener) {
  omiOpener() = std::move(opener);
}

void openDesktopOmiWithQuestion(const QString &question) {
  // Without an opener the question is only written to the log.
  if (omiOpener()) {
    omiOpener()(question);
    return;
  }
  sdk_func::info(QStringLiteral("[omi_desktop_launcher] no assistant in this build; question not asked: ") +
                 question);
}

}  // namespace omi_desktop_launcher

// The scrolling content of the details page, drawn from the page's view.
class MaintenanceDetailsContent : public QWidget {
 public:
  // The content sits inside the page's scroll area, so the page outlives it, and the two step
  // buttons may capture the page pointer directly. The other three buttons are built without label
  // or callback because both depend on the task; present() fills them in.
  explicit MaintenanceDetailsContent(MaintenanceDetailsPage *page) : QWidget(nullptr), _page(page) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kDetailsCardBack));
    setPalette(palette);
    // Each step of the cross-fade needs a repaint, since paintEvent reads its current value.
    connect(&_crossFade, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _previous = new MaintenanceActionButton(
        QString(), [page] { page->goPrevious(); }, this);
    _previous->setGlyph(MaintenanceActionButton::Glyph::back);
    _next = new MaintenanceActionButton(
        QString(), [page] { page->goNext(); }, this);
    _next->setGlyph(MaintenanceActionButton::Glyph::forward);
    _tutorial = new MaintenanceActionButton(QString(), {}, this);
    _record = new MaintenanceActionButton(QString(), {}, this);
    _record->setIcon(QStringLiteral("assets/mobile/report.svg"));
    _interval = new MaintenanceActionButton(QString(), {}, this);
    _interval->setGlyph(MaintenanceActionButton::Glyph::calendar);
  }

  // Takes over a new view: picture, labels, callbacks, visibility and then layout. indexChanged is
  // true when the user moved to another task and decides whether the card fades in.
  void present(const std::optional<MaintenanceDetailsPage::View> &view,
               const std::optional<maintenance_details::Selection> &selection, bool indexChanged) {
    _view = view;
    for (QWidget *child :
         {static_cast<QWidget *>(_previous), static_cast<QWidget *>(_next), static_cast<QWidget *>(_tutorial),
          static_cast<QWidget *>(_record), static_cast<QWidget *>(_interval)}) {
      child->setVisible(view.has_value());
    }
    if (!view || !selection) {
      // With nothing selected the content collapses to no height, and the card around it shrinks
      // with it.
      setFixedHeight(0);
      update();
      return;
    }
    // Controller changes call this often, so the picture is loaded again only when its path
    // differs or nothing could be loaded last time. Once a substitute has loaded, the same missing
    // path is not tried again.
    if (_shownPicture != view->picture || _picture.isNull()) {
      _shownPicture = view->picture;
      _picture = loadDetailsPicture(view->picture);
      _drawnPicture = view->picture;
      if (_picture.isNull()) {
        _picture = loadDetailsPicture(MaintenanceDetailsPage::FallbackPicture);
        // Stays at the fallback's path even if the logo below is what gets drawn.
        _drawnPicture = MaintenanceDetailsPage::FallbackPicture;
        if (_picture.isNull()) {
          // The maker's logo as the program ships it stands in for the fallback.
          _picture = loadDetailsPicture(QStringLiteral("assets/mobile/logo.svg"));
        }
      }
    }
    // The callbacks keep their own copies of part and task, so a press acts on the task that was
    // shown when they were set, whatever happens to the selection.
    const Part part = selection->part;
    const Task task = selection->task;
    // A guarded pointer, because a callback may start work that outlasts the page.
    QPointer<MaintenanceDetailsPage> page(_page);
    _tutorial->setLabel(view->tutorial);
    _tutorial->setOnPressed([page, part] {
      if (page) {
        page->_openTutorialInOmi(part);
      }
    });
    _record->setLabel(detailsPageText("record"));
    _record->setOnPressed([page, task] {
      if (page) {
        // The coroutine starts running at the call and carries on by itself after the task object
        // is dropped; nothing here waits for the form.
        QCoro::Task<> opening = page->_showRecordDialog(task);
        Q_UNUSED(opening);
      }
    });
    _interval->setLabel(detailsPageText("interval"));
    _interval->setOnPressed([page, part, task] {
      if (page) {
        QCoro::Task<> opening = page->_showIntervalDialog(part, task);
        Q_UNUSED(opening);
      }
    });
    // Overrides the loop above, which made both step buttons visible: the first task has no
    // previous one and the last has no next.
    _previous->setVisible(view->hasPrevious);
    _next->setVisible(view->hasNext);
    if (indexChanged) {
      // Starts from transparent. A plain refresh of the same task leaves the fade value alone, so
      // the card does not flicker when the controller reports a change.
      _crossFade.setValue(0);
      _crossFade.animateTo(1, MaintenanceDetailsPage::CrossFadeMs, ui_widgets::easeOutCubic());
    }
    relayout();
  }

  MaintenanceActionButton *previousButton() const { return _previous; }
  MaintenanceActionButton *nextButton() const { return _next; }
  MaintenanceActionButton *tutorialButton() const { return _tutorial; }
  MaintenanceActionButton *recordButton() const { return _record; }
  MaintenanceActionButton *intervalButton() const { return _interval; }
  const QString &drawnPicture() const { return _drawnPicture; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    // A new width changes how the description wraps. relayout() sets the height, which can bring
    // another resize event, but its result depends only on the width and the view, so it settles.
    relayout();
  }

  // The vertical steps here must match the sums in relayout(), which places the child buttons and
  // sets the total height. Change a row height in both places.
  void paintEvent(QPaintEvent *) override {
    if (!_view) {
      return;
    }
    const MaintenanceDetailsPage::View &v = *_view;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal w = width() - 2 * kDetailsPad;
    // The picture, scaled to fit its box.
    const QSizeF wanted =
        QSizeF(v.pictureSize).scaled(QSizeF(w, MaintenanceDetailsPage::PictureBox), Qt::KeepAspectRatio);
    // Centres the wanted size in the picture box, both ways.
    const QRectF pictureRect(kDetailsPad + (w - wanted.width()) / 2,
                             _pictureTop + (MaintenanceDetailsPage::PictureBox - wanted.height()) / 2,
                             wanted.width(), wanted.height());
    if (_picture.svg) {
      // The loaded picture keeps its own proportions inside the wanted size, so a substitute of
      // another shape is not stretched.
      const QSizeF fitted = QSizeF(_picture.svg->defaultSize()).scaled(wanted, Qt::KeepAspectRatio);
      _picture.svg->render(
          &painter, QRectF(pictureRect.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted));
    } else if (!_picture.pixmap.isNull()) {
      const QSizeF fitted = QSizeF(_picture.pixmap.size()).scaled(wanted, Qt::KeepAspectRatio);
      painter.drawPixmap(QRectF(pictureRect.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                         _picture.pixmap, QRectF(_picture.pixmap.rect()));
    } else {
      // Nothing could be loaded, not even the logo: a dashed frame marks the place.
      painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::menuBorder), 1, Qt::DashLine));
      painter.drawRoundedRect(pictureRect, 8, 8);
    }
    qreal y = _nameTop;
    painter.setPen(Qt::white);
    painter.setFont(ui_widgets::uiFont(17, 600));
    painter.drawText(QRectF(kDetailsPad, y, w, 26), Qt::AlignHCenter | Qt::AlignVCenter, v.name);
    y += 28;
    // The state row, with its mark while in alarm.
    painter.setFont(ui_widgets::uiFont(13));
    const QFontMetricsF metrics(painter.font());
    const qreal statusWidth = metrics.horizontalAdvance(v.status);
    // The mark is a dot 8 wide followed by a gap of 6. The 14 is part of the centred width, so dot
    // and text are centred together.
    const qreal markSpace = v.mark == maintenance_details::StateMark::none ? 0 : 14;
    qreal x = kDetailsPad + (w - statusWidth - markSpace) / 2;
    if (markSpace > 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(
          QColor::fromRgba(v.mark == maintenance_details::StateMark::orange ? kDetailsOrange : kDetailsBlue));
      painter.drawEllipse(QPointF(x + 4, y + 11), 4, 4);
      x += markSpace;
    }
    painter.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
    // The 2 extra pixels keep rounding of the measured width from clipping the last letter.
    painter.drawText(QRectF(x, y, statusWidth + 2, 22), Qt::AlignLeft | Qt::AlignVCenter, v.status);
    y += 24;
    painter.drawText(QRectF(kDetailsPad, y, w, 22), Qt::AlignHCenter | Qt::AlignVCenter, v.totalPrintLength);

    // The navigation row: the list icon, "Task n/m".
    const QRectF nav = navigationRect();
    painter.setPen(Qt::white);
    painter.setFont(ui_widgets::uiFont(14, 500));
    const qreal navTextWidth = QFontMetricsF(painter.font()).horizontalAdvance(v.position);
    // The icon is 14 wide with a gap of 8 before the text, hence 22.
    const qreal iconLeft = nav.center().x() - (navTextWidth + 22) / 2;
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
      const qreal ly = nav.center().y() - 5 + i * 5;
      painter.drawLine(QPointF(iconLeft, ly), QPointF(iconLeft + 14, ly));
    }
    painter.setPen(Qt::white);
    painter.drawText(QRectF(iconLeft + 22, nav.top(), navTextWidth + 4, nav.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, v.position);

    // The details card, cross-faded when the task changes.
    painter.setOpacity(_crossFade.value());
    const QRectF card(kDetailsPad, _cardTop, w, _cardHeight);
    QPainterPath outline;
    outline.addRoundedRect(card, 10, 10);
    painter.fillPath(outline, QColor::fromRgba(kDetailsInnerBack));
    const qreal ix = card.left() + kDetailsInnerPad;
    const qreal iw = card.width() - 2 * kDetailsInnerPad;
    y = card.top() + kDetailsInnerPad;
    painter.setPen(Qt::white);
    painter.setFont(ui_widgets::uiFont(16, 600));
    painter.drawText(QRectF(ix, y, iw, 24), Qt::AlignLeft | Qt::AlignVCenter, v.title);
    y += 30;
    painter.setFont(ui_widgets::uiFont(13));
    painter.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
    painter.drawText(QRectF(ix, y, iw, 20), Qt::AlignLeft | Qt::AlignVCenter, v.intervalLabel);
    y += 20;
    painter.setPen(Qt::white);
    painter.setFont(ui_widgets::uiFont(15, 500));
    painter.drawText(QRectF(ix, y, iw, 22), Qt::AlignLeft | Qt::AlignVCenter, v.interval);
    y += 28;
    painter.setFont(ui_widgets::uiFont(12));
    painter.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
    // Uses the height measured in relayout() with the same font size and width; a different font
    // here would cut the text or leave a gap.
    painter.drawText(QRectF(ix, y, iw, _descriptionHeight), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     v.description);
    y += _descriptionHeight + 12;
    // The life bar.
    const QRectF track(ix, y, iw, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kDetailsTrack));
    painter.drawRoundedRect(track, 3, 3);
    painter.setBrush(QColor::fromRgba(v.lifeAlarm ? kDetailsOrange : kDetailsGreen));
    // The filled part is the share of the track's width: with lifeShare 0.25 a track 200 wide is
    // filled for 50.
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * v.lifeShare, track.height()), 3,
                            3);
    y += 18;
    // Previous and next points, side by side.
    const qreal half = iw / 2;
    painter.setFont(ui_widgets::uiFont(12));
    painter.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
    painter.drawText(QRectF(ix, y, half, 18), Qt::AlignLeft | Qt::AlignVCenter, v.previousLabel);
    painter.drawText(QRectF(ix + half, y, half, 18), Qt::AlignLeft | Qt::AlignVCenter, v.nextLabel);
    y += 18;
    painter.setPen(Qt::white);
    painter.setFont(ui_widgets::uiFont(14, 500));
    painter.drawText(QRectF(ix, y, half, 22), Qt::AlignLeft | Qt::AlignVCenter, v.previous);
    painter.drawText(QRectF(ix + half, y, half, 22), Qt::AlignLeft | Qt::AlignVCenter, v.next);
  }

 private:
  QRectF navigationRect() const {
    // Shared by paintEvent and relayout(), so the drawn text and the two step buttons stay on one
    // row.
    return QRectF((width() - MaintenanceDetailsPage::NavigationWidth) / 2.0, _navigationTop,
                  MaintenanceDetailsPage::NavigationWidth, 36);
  }

  // Computes the positions from top to bottom, each from the one before, and finishes by fixing
  // the widget's height. Without a view there is nothing to place, and present() has already set
  // the height to 0.
  void relayout() {
    if (!_view) {
      return;
    }
    const qreal w = width() - 2 * kDetailsPad;
    _pictureTop = 12;
    _nameTop = _pictureTop + MaintenanceDetailsPage::PictureBox + 8;
    // The name, status and total length rows take 28, 24 and 22 as painted, plus a gap of 10.
    const qreal tutorialTop = _nameTop + 28 + 24 + 22 + 10;
    _tutorial->setGeometry(kDetailsPad, int(tutorialTop), int(w), 32);
    _navigationTop = tutorialTop + 32 + 10;
    const QRectF nav = navigationRect();
    // A button of 32 in a row of 36 leaves 2 above and below.
    _previous->setGeometry(int(nav.left()), int(nav.top()) + 2, 32, 32);
    _next->setGeometry(int(nav.right()) - 32, int(nav.top()) + 2, 32, 32);
    _cardTop = _navigationTop + 36 + 12;
    const qreal iw = w - 2 * kDetailsInnerPad;
    const QFontMetricsF small(ui_widgets::uiFont(12));
    // The 1000 is only the starting rectangle; the result is the height the wrapped text needs at
    // this width.
    _descriptionHeight =
        small.boundingRect(QRectF(0, 0, iw, 1000), Qt::TextWordWrap | Qt::AlignLeft, _view->description)
            .height();
    // Repeats the steps of the card in paintEvent, from the inner padding to the row of previous
    // and next points, plus a gap of 14. Without the description they add up to 178, so a
    // description 45 high puts the buttons 223 below the card's top.
    const qreal buttonsTop = kDetailsInnerPad + 30 + 20 + 28 + _descriptionHeight + 12 + 18 + 18 + 22 + 14;
    // Two equal buttons with 10 between them; an inner width of 300 gives 145 each.
    const int buttonWidth = int((iw - 10) / 2);
    _record->setGeometry(int(kDetailsPad + kDetailsInnerPad), int(_cardTop + buttonsTop), buttonWidth, 50);
    _interval->setGeometry(int(kDetailsPad + kDetailsInnerPad) + buttonWidth + 10, int(_cardTop + buttonsTop),
                           buttonWidth, 50);
    // With the buttons at 223 the card is 223 + 50 + 16 = 289 high.
    _cardHeight = buttonsTop + 50 + kDetailsInnerPad;
    // A changed height sends a resize event, which the page's event filter uses to place the card
    // again.
    setFixedHeight(int(_cardTop + _cardHeight + kDetailsPad));
    update();
  }

  MaintenanceDetailsPage *_page;
  std::optional<MaintenanceDetailsPage::View> _view;
  // The path asked for, compared in present() to decide on loading. _drawnPicture is the path
  // reported as drawn, which differs when the fallback is used.
  QString _shownPicture;
  QString _drawnPicture;
  DetailsPicture _picture;
  // Starts at 1, so the first card is fully visible without a cross-fade.
  ui_widgets::ClockAnimation _crossFade{1};
  MaintenanceActionButton *_previous;
  MaintenanceActionButton *_next;
  MaintenanceActionButton *_tutorial;
  MaintenanceActionButton *_record;
  MaintenanceActionButton *_interval;
  qreal _pictureTop = 0;
  qreal _nameTop = 0;
  qreal _navigationTop = 0;
  qreal _cardTop = 0;
  qreal _cardHeight = 0;
  qreal _descriptionHeight = 0;
};

// Builds the widgets, connects to the controller if one is registered, and fills the page before
// its first frame. The overlay controllers are held by reference together with a token that tells
// later callbacks whether they still exist.
MaintenanceDetailsPage::MaintenanceDetailsPage(QList<Task> tasks, int initialIndex,
                                               shell::OverlayControllers &overlayControllers,
                                               bool isPreventative, QWidget *parent)
    : QWidget(parent),
      _tasks(std::move(tasks)),
      _overlayControllers(overlayControllers),
      _controllersAlive(overlayControllers.aliveToken()),
      _isPreventative(isPreventative),
      _controller(MaintenanceController::registered()) {
  // The page paints its own translucent backdrop, so Qt must not fill the background first.
  setAttribute(Qt::WA_NoSystemBackground);
  ui_widgets::fadeWithEffect(this, _fade);
  _card = new QWidget(this);
  _card->setAttribute(Qt::WA_TranslucentBackground);
  _scroll = columnScrollArea(_card, kDetailsCardBack);
  _scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #5c5b5a; border-radius: 4px; min-height: 30px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  _content = new MaintenanceDetailsContent(this);
  _scroll->setWidget(_content);
  // The card's height follows its contents': whenever they take their height (also
  // after their own layout, later than a rebuild), the card is placed anew, so the
  // drawn card, its title band and its widgets stay one.
  _content->installEventFilter(this);
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { _animateOutAndHide(); }}, _card);
  // Without a registered controller the page still shows the tasks it was given, but gets no
  // updates and treats the time interval as off.
  if (_controller) {
    connect(_controller, &MaintenanceController::changed, this,
            &MaintenanceDetailsPage::refreshFromController);
  }
  // The index has to be set before rebuild(), which selects the task by it.
  _currentIndex = initialIndex;
  rebuild();
  // Fades in after its first frame.
  core::clock().callAfter(0, this, [this] { _animateIn(); });
}

MaintenanceDetailsPage::~MaintenanceDetailsPage() = default;

MaintenanceActionButton *MaintenanceDetailsPage::previousButton() const {
  return _content->previousButton();
}
MaintenanceActionButton *MaintenanceDetailsPage::nextButton() const {
  return _content->nextButton();
}
MaintenanceActionButton *MaintenanceDetailsPage::tutorialButton() const {
  return _content->tutorialButton();
}
MaintenanceActionButton *MaintenanceDetailsPage::recordButton() const {
  return _content->recordButton();
}
MaintenanceActionButton *MaintenanceDetailsPage::intervalButton() const {
  return _content->intervalButton();
}
QString MaintenanceDetailsPage::drawnPicture() const {
  return _content->drawnPicture();
}

std::optional<maintenance_details::Selection> MaintenanceDetailsPage::_currentSelection() {
  return maintenance_details::currentSelection(_tasks, _currentIndex);
}

// Every change of what is shown passes through here: select the task, build the View, hand it to
// the content, then place the card around the new height.
void MaintenanceDetailsPage::rebuild(bool indexChanged) {
  _selection = _currentSelection();
  // No task at this index: view and content are cleared, and only the title band of the card is
  // left.
  if (!_selection) {
    _view.reset();
    _content->present(_view, _selection, false);
    placeCard();
    update();
    return;
  }
  // Both refer into _selection, so they are valid only until it is assigned again.
  const Task &task = _selection->task;
  const Part &part = _selection->part;
  const bool timeOn = _controller && _controller->isTimeIntervalEnabled();
  View v;
  v.picture = maintenance_details::picturePath(task, part);
  v.pictureSize = maintenance_details::imageSize(part.imgPath);
  v.name = maintenance_details::partName(task, part);
  v.mark = maintenance_details::stateMark(part);
  v.status = maintenance_details::statusText(part);
  v.totalPrintLength = maintenance_details::totalPrintLengthText();
  v.tutorial = maintenance_details::tutorialLabel(part);
  // Counts from 1 for the reader: index 1 of 4 tasks gives 2/4.
  v.position = detailsPageText("task") + QLatin1Char(' ') + QString::number(_currentIndex + 1) +
               QLatin1Char('/') + QString::number(_tasks.size());
  v.hasPrevious = _currentIndex > 0;
  v.hasNext = _currentIndex < _tasks.size() - 1;
  v.title = task_type::description(part.taskType);
  v.intervalLabel = detailsPageText("MaintenanceInterval") + QStringLiteral(" :");
  v.interval = maintenance_details::intervalText(part, timeOn);
  v.description = maintenance_details::maintenanceDescription(part);
  v.lifeShare = maintenance_details::lifeBarShare(part);
  v.lifeAlarm = maintenance_details::lifeBarAlarm(part);
  v.previousLabel = detailsPageText("maintenanceLast") + QLatin1Char(':');
  v.previous = maintenance_details::previousPointText(part);
  v.nextLabel = detailsPageText("maintenanceNext") + QStringLiteral(": ");
  v.next = maintenance_details::nextPointText(part, timeOn);
  _view = v;
  _content->present(_view, _selection, indexChanged);
  // The event filter places the card only when the content's size changes, so it is also placed
  // here for a view of the same height.
  placeCard();
  update();
}

void MaintenanceDetailsPage::refreshFromController() {
  // The table's tasks as the controller holds them now, at the same position.
  if (_controller) {
    // Takes the fresh list from the side, preventative or routine, that the page was opened for.
    // The index is kept, so the reader stays at the same position.
    _tasks = _isPreventative ? _controller->preventativeTasks() : _controller->routineTasks();
  }
  rebuild();
}

void MaintenanceDetailsPage::goPrevious() {
  // The button is hidden at the first task, but the check also covers direct calls.
  if (_currentIndex > 0) {
    --_currentIndex;
    rebuild(true);
  }
}

void MaintenanceDetailsPage::goNext() {
  // Stops at the last task. With an empty list the bound is -1, so nothing moves.
  if (_currentIndex < _tasks.size() - 1) {
    ++_currentIndex;
    rebuild(true);
  }
}

QWidget *MaintenanceDetailsPage::contentArea() const {
  return _scroll;
}

// The single source for the card's place: painting, widget placement and the click test all use
// it, so they cannot drift apart. The card is centred and as high as its content, up to a share of
// the page's height; beyond that the content scrolls.
QRectF MaintenanceDetailsPage::cardRect() const {
  const qreal maxHeight = height() * MaxHeightShare;
  // The extra 1 is the line under the title band.
  const qreal contentHeight = _view ? _content->height() + 1 : 0;
  const qreal h = std::min(maxHeight, TitleBand + contentHeight);
  return QRectF((width() - CardWidth) / 2.0, (height() - h) / 2.0, CardWidth, h);
}

void MaintenanceDetailsPage::placeCard() {
  const QRectF card = cardRect();
  _card->setGeometry(card.toRect());
  // Begins below the title band and its line. The max keeps the height from going negative when
  // there is no content or the page is very small.
  _scroll->setGeometry(0, int(TitleBand + 1), CardWidth, std::max(0, int(card.height() - TitleBand - 1)));
  _scroll->setVisible(_view.has_value());
  _close->setGeometry(CardWidth - 30 - 10, 10, 30, 30);
  // The close button and the scroll area share a parent, so it is raised to stay on top.
  _close->raise();
}

bool MaintenanceDetailsPage::eventFilter(QObject *watched, QEvent *event) {
  // Catches height changes that come after rebuild(), for example when a new width wraps the
  // description differently. The event is only observed and goes on to the base class.
  if (watched == _content && event->type() == QEvent::Resize) {
    placeCard();
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void MaintenanceDetailsPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeCard();
}

void MaintenanceDetailsPage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The backdrop covers the whole page. The card's background is painted here too, because the
  // _card widget itself is transparent.
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * BackdropOpacity)));
  const QRectF card = cardRect();
  QPainterPath outline;
  outline.addRoundedRect(card, 12, 12);
  painter.fillPath(outline, QColor::fromRgba(kDetailsCardBack));
  painter.setPen(Qt::white);
  painter.setFont(ui_widgets::uiFont(18, 600));
  painter.drawText(QRectF(card.left(), card.top(), card.width(), TitleBand), Qt::AlignCenter,
                   detailsPageText("maintenanceDetails"));
  if (_view) {
    painter.fillRect(QRectF(card.left(), card.top() + TitleBand, card.width(), 1),
                     QColor::fromRgba(ui_widgets::colors::disabledFill));
  }
}

void MaintenanceDetailsPage::mousePressEvent(QMouseEvent *event) {
  // A press on the backdrop closes the page; one inside the card is handled as usual.
  if (!cardRect().contains(event->position())) {
    _animateOutAndHide();
    return;
  }
  QWidget::mousePressEvent(event);
}

void MaintenanceDetailsPage::_animateIn() {
  _isVisible = true;
  _fade.animateTo(1, FadeMs, ui_widgets::easeOutCubic());
}

void MaintenanceDetailsPage::_animateOutAndHide() {
  // A second press during the fade must not start another fade or ask for a second hide.
  if (_hiding) {
    return;
  }
  _hiding = true;
  _isVisible = false;
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  // Read before the timer starts and passed along with the hide request, so the request carries
  // the generation set on this very page. If the property was never set, no generation is given.
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  // The callback holds only a plain pointer to the overlay controllers, so it checks this token
  // before using it.
  std::weak_ptr<bool> alive = _controllersAlive;
  shell::OverlayControllers *owner = &_overlayControllers;
  // Waits as long as the fade takes, so the page is removed once it is transparent.
  core::clock().callAfter(FadeMs, this, [alive, owner, generation] {
    if (auto a = alive.lock(); a && *a) {
      owner->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                              : std::nullopt);
    }
  });
}

void MaintenanceDetailsPage::_openTutorialInOmi(const Part &part) {
  // Needs a connected printer; otherwise a tip is shown and no question is asked. The question is
  // simply the task type's description.
  if (!globals::isConnected) {
    shell::ShowDialogTips(shell::Tips().noPrinterConnected(), QStringLiteral("tips")).show();
    return;
  }
  omi_desktop_launcher::openDesktopOmiWithQuestion(task_type::description(part.taskType));
}

void MaintenanceDetailsPage::showConnectFail() {
  // The callbacks hold the token and the owner but not the page, so they do not depend on the page
  // still being there when a button is pressed.
  std::weak_ptr<bool> alive = _controllersAlive;
  shell::OverlayControllers *owner = &_overlayControllers;
  // Either button closes the details page at once.
  auto hidePage = [alive, owner] {
    if (auto a = alive.lock(); a && *a) {
      // Unlike _animateOutAndHide, this hides without a fade and names no generation.
      owner->hideOverlay();
    }
  };
  shell::ShowDialogTips(shell::Tips().connectFail(), QStringLiteral("connectFail"), hidePage, hidePage)
      .show();
}

// Lets the user through to a preventative task. A cloud sign-in is enough; otherwise the login
// form is shown and its outcome is read from UserLoginController. The page comes in as a guarded
// pointer because it may be closed while the login is open.
QCoro::Task<bool> MaintenanceDetailsPage::passPreventativeLogin(QPointer<MaintenanceDetailsPage> self) {
  // The settings are read again beside the login; nothing waits for it.
  if (auto *settings = core::ServiceLocator::instance().tryFind<::UtilityFunctionController>()) {
    // Started and left to run; its result is not used.
    QCoro::Task<bool> reading = settings->retrieveFromPrinter();
    Q_UNUSED(reading);
  }
  const AuthController *auth = AuthController::registered();
  if (auth && auth->isLoggedIn()) {
    co_return true;
  }
  auto login = printer_files_ui::showInFreshOverlay<printer_files_ui::UsersLogin>();
  // Suspends until the login overlay is done, however the user left it.
  co_await std::move(login);
  // The page went away during the login, so there is nothing left to open a form on.
  if (!self) {
    co_return false;
  }
  const auto *users = core::ServiceLocator::instance().tryFind<UserLoginController>();
  // Closing the login without passing gives false, as does a missing login controller.
  co_return users && users->passStatus();
}

// Part and task are taken by value because the coroutine may be suspended at the login, and
// references to the caller's objects could be gone by the time it resumes.
QCoro::Task<> MaintenanceDetailsPage::_showIntervalDialog(Part part, Task task) {
  QPointer<MaintenanceDetailsPage> self(this);
  if (!globals::isConnected) {
    showConnectFail();
    co_return;
  }
  if (_isPreventative) {
    auto passing = passPreventativeLogin(self);
    const bool passed = co_await std::move(passing);
    // The page must be checked before any member is used after the wait. A refused login ends here
    // without a message.
    if (!self || !passed) {
      co_return;
    }
  }
  openIntervalOverlay(part, task);
}

QCoro::Task<> MaintenanceDetailsPage::_showRecordDialog(Task task) {
  QPointer<MaintenanceDetailsPage> self(this);
  if (!globals::isConnected) {
    showConnectFail();
    co_return;
  }
  // Routine tasks need no login: the record form opens at once, without an email field and with no
  // operator name filled in.
  if (!_isPreventative) {
    openRecordOverlay(task, false, std::nullopt, false);
    co_return;
  }
  const AuthController *auth = AuthController::registered();
  // Read before the wait, so the choice of form below depends on how the user was signed in when
  // the button was pressed, not on what happened during the login.
  const bool cloudSignedIn = auth && auth->isLoggedIn();
  auto passing = passPreventativeLogin(self);
  const bool passed = co_await std::move(passing);
  if (!self || !passed) {
    co_return;
  }
  // A cloud user gets the email field and an operator name that can be edited.
  if (cloudSignedIn) {
    openRecordOverlay(task, true, std::nullopt, false);
    co_return;
  }
  const auto *users = core::ServiceLocator::instance().tryFind<UserLoginController>();
  // After a local login the name of that user is filled in and locked. Without a login controller
  // there is no name to fill in.
  openRecordOverlay(task, true, users ? std::optional<QString>(users->userName()) : std::nullopt, true);
}

// Opens the form with the values of the shown part, but a confirmation writes the new interval to
// all parts of the task.
void MaintenanceDetailsPage::openIntervalOverlay(const Part &part, const Task &task) {
  const bool showTimeField = _controller && _controller->isTimeIntervalEnabled();
  QList<Part> parts = task.parts;
  QPointer<MaintenanceController> controller = _controller;
  // Captures the controller and a copy of the parts, not the page, so the write does not depend on
  // the page. If the controller is gone, the confirmation does nothing.
  auto onConfirm = [controller, parts](double length, qint64 days) {
    if (!controller) {
      return;
    }
    QCoro::Task<bool> writing =
        controller->setPartsIntervalBatch(parts, days * MaintenanceController::kSecondsPerDay, length);
    Q_UNUSED(writing);
  };
  // A form that cannot be built or shown is logged, and the details page stays usable.
  try {
    _overlayControllers.showOverlay1(std::make_unique<MaintenanceIntervalOverlay>(
        _overlayControllers, maintenance_part::roundTo(part.intervalLen, 2), part.intervalDate, onConfirm,
        showTimeField));
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[MaintenanceDetailsPage] the interval form could not be shown: ") +
                      QString::fromUtf8(e.what()));
  }
}

// The operator name and its read-only flag come from _showRecordDialog, which knows how the user
// signed in. A failure is logged as for the interval form.
void MaintenanceDetailsPage::openRecordOverlay(const Task &task, bool showEmail,
                                               std::optional<QString> defaultOperatorName,
                                               bool operatorNameReadOnly) {
  try {
    _overlayControllers.showOverlay1(std::make_unique<MaintenanceRecordOverlay>(
        _overlayControllers, task, showEmail, std::move(defaultOperatorName), operatorNameReadOnly));
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[MaintenanceDetailsPage] the record form could not be shown: ") +
                      QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> showMaintenanceDetails(QList<Task> tasks, int initialIndex, bool isPreventative) {
  // The page keeps a reference to these controllers. The coroutine holds them in its frame, so
  // they live until the page has been removed and the second slot cleared.
  auto controllers = std::make_shared<shell::OverlayControllers>();
  try {
    shell::Completion removed = controllers->showOverlay(std::make_unique<MaintenanceDetailsPage>(
        std::move(tasks), initialIndex, *controllers, isPreventative));
    // Resumes once the page's overlay is removed, so a caller that waits for this coroutine
    // continues after the page has closed.
    co_await removed;
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[MaintenancePage] the details page could not be shown: ") +
                      QString::fromUtf8(e.what()));
  }
  // The forms of the second slot go with the page.
  controllers->hideOverlay1();
}

}  // namespace maintenance_ui
