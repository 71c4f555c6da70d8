/*
 * Shows the controller's release notes as cards beside a timeline. The first showing starts a
 * fetch, and the controller's changed signal runs rebuild(), which replaces the cards only if the
 * notes differ. Each rebuild sizes the timeline from the controller's measured height and books
 * one call that hands the column back to the controller for measuring. The window may be deleted
 * while a timer or fetch is pending, so delayed work holds QPointers and checks them before
 * touching it.
 */
#include "printers_page/release_notes.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "printers/releasenotes_controller.h"
#include "printers_page/printers_page_tips.h"
#include "printers_page/release_notes_card.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/ui_style.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The timeline: a 1-unit line down the notes column.
class ReleaseNotesTimeline : public QWidget {
 public:
  explicit ReleaseNotesTimeline(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x5C, 0x5B, 0x5A));
  }
};

// The notes column as the controller measures it: its height while it is on screen.
class ReleaseNotesColumnKey : public ReleaseNotesLayoutKey {
 public:
  explicit ReleaseNotesColumnKey(QWidget *column) : _column(column) {}
  std::optional<qreal> heightOnScreen() const override {
    // A column that is deleted or hidden, even through a hidden parent, reports no height at all,
    // which differs from a height of 0.
    if (!_column || !_column->isVisible()) {
      return std::nullopt;
    }
    return qreal(_column->height());
  }

 private:
  QPointer<QWidget> _column;
};

// The locator owns a controller created here, so the controller and its notes outlive the window.
Releasenotescontroller &registeredReleaseNotesController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<Releasenotescontroller>()) {
    return *found;
  }
  return locator.put<Releasenotescontroller>(std::make_unique<Releasenotescontroller>());
}

}  // namespace

ReleaseNotes::ReleaseNotes(shell::OverlayControllers &controllers, Releasenotescontroller *controller,
                           QWidget *parent)
    : PrinterOverlayFrame(controllers, QSize(CardWidth, CardHeight), parent),
      _controller(controller ? controller : &registeredReleaseNotesController()) {
  // Whatever the window around it is styled with, the panel's parts draw no background
  // of their own.
  setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
  _refresh = new shell::RefreshIcon(
      [this] {
        auto task = refresh();
        printer_hooks::runDetached(std::move(task), QStringLiteral("release notes refresh"));
      },
      this);
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { closePressed(); }}, this);
  _close->setFixedSize(40, 20);
  _title = new QLabel(this);
  _title->setTextFormat(Qt::PlainText);
  _title->setAlignment(Qt::AlignCenter);
  _title->setFont(ui_widgets::uiFont(16, 600));
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  _title->setPalette(palette);
  _title->setText(i18n::tr(QStringLiteral("releaseNotes")));

  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content is not fitted to the viewport: rebuild() gives it its size.
  _scroll->setWidgetResizable(false);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #5C5B5A; border-radius: 3px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  _content = new QWidget;
  _content->setAttribute(Qt::WA_TranslucentBackground);
  _line = new ReleaseNotesTimeline(_content);
  _line->setGeometry(TimelineLeft, 0, 1, 0);
  _column = new QWidget(_content);
  _columnLayout = new QVBoxLayout(_column);
  _columnLayout->setContentsMargins(0, 0, 0, 0);
  _columnLayout->setSpacing(0);
  // Holds the column at the size its cards ask for, so it grows and shrinks with them.
  _columnLayout->setSizeConstraint(QLayout::SetFixedSize);
  // Half a dot to the left of the line, so a dot at the column's left edge is centred on it: a
  // DotSize of 10 would give x = 24.
  _column->move(TimelineLeft - ReleaseNotesCard::DotSize / 2, 0);
  _scroll->setWidget(_content);
  // Needed before the first rebuild, whose delayed call dereferences it.
  _columnKey = std::make_unique<ReleaseNotesColumnKey>(_column);

  connect(_controller, &Releasenotescontroller::changed, this, &ReleaseNotes::rebuild);
  // Shows the notes the controller already holds, before any fetch has answered.
  rebuild();
}

// Defined here because the header only declares ReleaseNotesLayoutKey, and the unique_ptr needs
// the full type to delete it.
ReleaseNotes::~ReleaseNotes() = default;

void ReleaseNotes::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  // Qt sends a show event each time the window is shown; the flag keeps the opening and the fetch
  // to the first one.
  if (_opened) {
    return;
  }
  _opened = true;
  QPointer<ReleaseNotes> self(this);
  core::clock().callAfter(OpenDelayMs, this, [self] {
    if (self) {
      self->setVisibleFlag(true);
    }
  });
  // Fetched once per opening; a failure here is silent and the notes stay as they were,
  // but a fetch its deadline ended is said: the window waited that long for nothing.
  auto fetch = [](QPointer<Releasenotescontroller> controller) -> QCoro::Task<> {
    if (controller) {
      auto task = controller->getReleasenotes();
      if (co_await std::move(task) == Releasenotescontroller::TimedOut) {
        printers_page::showCustomTip(false, i18n::tr(QStringLiteral("releaseNotesTookTooLong")));
      }
    }
  };
  // The controller goes in as a parameter, not a capture: a coroutine copies its parameters into
  // its own frame, while captures would die with the lambda when showEvent() returns.
  auto task = fetch(QPointer<Releasenotescontroller>(_controller));
  printer_hooks::runDetached(std::move(task), QStringLiteral("release notes"));
}

void ReleaseNotes::rebuild() {
  const QList<ReleaseNote> &notes = _controller->notes();
  bool same = notes.size() == _cards.size();
  for (int i = 0; same && i < notes.size(); ++i) {
    same = _cards[i]->versionText() == notes[i].version && _cards[i]->dateText() == notes[i].date &&
           _cards[i]->bulletList()->lineLabels().size() == notes[i].lines.size() &&
           (_cards[i]->separator() != nullptr) == (i + 1 < notes.size());
    for (int j = 0; same && j < notes[i].lines.size(); ++j) {
      same = _cards[i]->bulletList()->lineLabels()[j]->text() == notes[i].lines[j];
    }
  }
  // With the same notes the cards stay, and only the line and the content are resized below.
  if (!same) {
    qDeleteAll(_cards);
    _cards.clear();
    for (int i = 0; i < notes.size(); ++i) {
      // Every card but the last gets a separator: of three notes, the first two.
      auto *card = new ReleaseNotesCard(notes[i].version, notes[i].date, notes[i].lines, i + 1 < notes.size(),
                                        _column);
      _columnLayout->addWidget(card);
      _cards.append(card);
    }
    // Runs the layout now instead of at the next event, because the column's height is read just
    // below.
    _columnLayout->activate();
    _column->adjustSize();
  }
  const int lineHeight = qRound(_controller->measuredHeight());
  _line->setGeometry(TimelineLeft, 0, 1, lineHeight);
  // Tall enough for the longer of the two: a column of 480 and a measured height of 495.6, rounded
  // to 496, give 496.
  _content->resize(CardWidth, qMax(_column->height(), lineHeight));
  scheduleAfterLayout();
}

void ReleaseNotes::scheduleAfterLayout() {
  // Measured once the layout has run, as a frame callback would.
  if (_afterLayoutPending) {
    return;
  }
  _afterLayoutPending = true;
  QPointer<ReleaseNotes> self(this);
  core::clock().callAfter(0, this, [self] {
    if (self) {
      // Cleared before the measurement, so a rebuild set off by it can book the next one.
      self->_afterLayoutPending = false;
      self->_controller->afterLayout(*self->_columnKey);
    }
  });
}

QCoro::Task<> ReleaseNotes::refresh() {
  QPointer<ReleaseNotes> self(this);
  QPointer<Releasenotescontroller> controller(_controller);
  auto task = controller->getReleasenotes();
  const std::optional<int> result = co_await std::move(task);
  // Each of these three results ends in a tip and skips the measurement; the tips use nothing of
  // the window, which may be gone by now. Any other result, an empty one included, goes on to the
  // delay.
  if (result == Releasenotescontroller::Unreachable) {
    printers_page::showTip("failedConnectServer");
    co_return;
  }
  if (result == Releasenotescontroller::TooLarge) {
    printers_page::showCustomTip(false, i18n::tr(QStringLiteral("answerTooLarge")));
    co_return;
  }
  if (result == Releasenotescontroller::TimedOut) {
    printers_page::showCustomTip(false, i18n::tr(QStringLiteral("releaseNotesTookTooLong")));
    co_return;
  }
  co_await core::clock().delay(RelayoutAfterRefreshMs);
  // Checked again after the delay, as either object may have been deleted in the meantime.
  if (self && controller) {
    controller->afterLayout(*self->_columnKey);
  }
}

void ReleaseNotes::closePressed() {
  hideSelfAfter(CloseMs);
}

// Clears the visible flag at once and hides after FadeMs, whereas the close button leaves the flag
// alone and waits CloseMs.
void ReleaseNotes::backdropPressed() {
  setVisibleFlag(false);
  hideSelfAfter(FadeMs);
}

void ReleaseNotes::layoutCard(const QRectF &card) {
  const QPoint origin = card.topLeft().toPoint();
  _refresh->move(origin + QPoint(16, 14));
  // The 40 is the button's fixed width: x = 367 - 40 - 8 = 319 within the card. The list below
  // starts at y = 600 - 510 - 12 = 78 and ends 12 above the card's bottom.
  _close->move(origin + QPoint(CardWidth - 40 - 8, 13));
  _title->setGeometry(QRect(origin + QPoint(40, 40), QSize(CardWidth - 80, 24)));
  _scroll->setGeometry(
      QRect(origin + QPoint(0, CardHeight - ScrollHeight - 12), QSize(CardWidth, ScrollHeight)));
}
