/*
 * Lays an overlay over its whole parent widget, painting the shading and panel itself and placing
 * the header and scroll area on top as children. place() sets the geometry, once at construction
 * and again from an event filter whenever the parent resizes. Painting and the test for presses
 * outside the panel both read the _panel rectangle that place() stores. The red button, an outside
 * press and Escape all end in closeHelp().
 */
#include "visual_check_pages/help_dialog.h"

#include "i18n/app_localization.h"
#include "shell/popup_hold.h"
#include "visual_check_pages/help_content.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

#include <cmath>

namespace visual_check {

namespace {

constexpr QRgb kHelpPanel = 0xFF2F2E2D;
constexpr QRgb kHelpClose = 0xFFE53935;
constexpr int kCloseSide = 28;

// The header's round red button with a white cross.
class RoundCloseButton : public QWidget {
 public:
  explicit RoundCloseButton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpClose"));
    setFixedSize(kCloseSide, kCloseSide);
    setCursor(Qt::PointingHandCursor);
  }
  std::function<void()> onPressed;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(_hover ? QColor::fromRgba(kHelpClose).lighter(115).rgba() : kHelpClose));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(rect()).center();
    const qreal d = 5.5;
    p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
  }
  // Acts on release, and only if the left button comes up inside the widget, so dragging off the
  // button before letting go cancels the click.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPressed)
      onPressed();
  }
  void enterEvent(QEnterEvent *) override {
    _hover = true;
    update();
  }
  void leaveEvent(QEvent *) override {
    _hover = false;
    update();
  }

 private:
  bool _hover = false;
};

}  // namespace

HelpDialog::HelpDialog(QWidget *window) : QWidget(window) {
  setObjectName(QStringLiteral("visualCheckHelp"));
  setAttribute(Qt::WA_DeleteOnClose);
  shell::PopupHold::instance().holdWhileOpen(this);
  setFocusPolicy(Qt::StrongFocus);
  _header = new QWidget(this);
  auto *title = new QLabel(i18n::tr(QStringLiteral("visualCheckHelpTitle")), _header);
  title->setObjectName(QStringLiteral("helpTitle"));
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 600;"));
  auto *close = new RoundCloseButton(_header);
  close->onPressed = [this] { closeHelp(); };
  _close = close;

  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("helpBody"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea#helpBody, QScrollArea#helpBody > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }"
      "QScrollBar::handle:vertical { background: #5A5A5A; border-radius: 3px; min-height: 40px; }"
      "QScrollBar::handle:vertical:hover { background: #787878; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  auto *holder = new QWidget;
  auto *layout = new QVBoxLayout(holder);
  layout->setContentsMargins(ContentMargin, ContentMargin, ContentMargin, ContentMargin);
  _content = new HelpContent(holder);
  layout->addWidget(_content);
  _scroll->setWidget(holder);

  window->installEventFilter(this);
  // Must come after the children are made, since place() uses _header, _close, _scroll and the
  // title label without null checks.
  place();
  raise();
  show();
  setFocus();
}

void HelpDialog::place() {
  QWidget *w = parentWidget();
  if (!w)
    return;
  // Takes effect at once, so width() and height() below already give the new size. In a 1000 by
  // 700 window the panel becomes 800 by 560 at (100, 70).
  setGeometry(w->rect());
  const int pw = int(std::lround(w->width() * PanelShare));
  const int ph = int(std::lround(w->height() * PanelShare));
  _panel = QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph);
  _header->setGeometry(_panel.left(), _panel.top(), pw, HeaderHeight);
  auto *title = _header->findChild<QLabel *>(QStringLiteral("helpTitle"));
  // In an 800-wide panel the title is 728 wide and ends at 744, 12 pixels before the close button
  // at 756.
  title->setGeometry(16, 0, pw - 16 - kCloseSide - 28, HeaderHeight);
  // A title longer than the header (a narrow window, a long language) ends in "…".
  const QString full = i18n::tr(QStringLiteral("visualCheckHelpTitle"));
  // Applies the style sheet's font first; otherwise the metrics could measure the text in a
  // different font.
  title->ensurePolished();
  // Shortens the full text each time, not the shown one, so a wider window brings the cut letters
  // back.
  title->setText(title->fontMetrics().elidedText(full, Qt::ElideRight, title->width()));
  title->setToolTip(title->text() == full ? QString() : full);
  _close->move(pw - 16 - kCloseSide, (HeaderHeight - kCloseSide) / 2);
  // Inside the panel's 1-pixel border.
  _scroll->setGeometry(_panel.left() + 1, _panel.top() + HeaderHeight, pw - 2, ph - HeaderHeight - 1);
}

void HelpDialog::closeHelp() {
  if (_closed)
    return;
  // Set before the signal, so a slot that calls closeHelp() again returns at once instead of
  // emitting a second time.
  _closed = true;
  emit closed();
  close();
}

bool HelpDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    place();
  return QWidget::eventFilter(watched, event);
}

void HelpDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 110));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 50), 1));
  p.setBrush(QColor::fromRgba(kHelpPanel));
  // Moving in half a pixel on each side centres the 1-pixel border on whole pixels and keeps it
  // inside the panel.
  p.drawRoundedRect(QRectF(_panel).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  // The header's lower edge.
  p.setPen(QPen(QColor(255, 255, 255, 30), 1));
  p.drawLine(QPointF(_panel.left() + 1, _panel.top() + HeaderHeight - 0.5),
             QPointF(_panel.right(), _panel.top() + HeaderHeight - 0.5));
}

void HelpDialog::mousePressEvent(QMouseEvent *event) {
  // The dialog starts at the parent's origin and fills it, so event position and _panel share
  // coordinates. The base handler is not called, so the press stays accepted and does not reach
  // the window underneath.
  if (!_panel.contains(event->position().toPoint()))
    closeHelp();
}

void HelpDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    closeHelp();
    return;
  }
  // The base ignores other keys, which lets them travel on to the parent.
  QWidget::keyPressEvent(event);
}

}  // namespace visual_check
