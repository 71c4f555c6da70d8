/*
 * Draws and operates the small controls shared by the account screens: a message line, a text link
 * and an action button, helped by two painted widgets for the icon and the progress ring. Clicks
 * on the link and the button pass through their press() methods, which drop them while the control
 * is unusable. The button's setters store one value and call apply(), which derives the whole
 * appearance from the stored state, so they may be called in any order.
 */
#include "cloud_pages/account_parts.h"

#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace cloud_pages {

namespace {

// The round icon ahead of a message line: "!" for errors, "i" for notices.
class LineIcon : public QWidget {
 public:
  LineIcon(QColor color, QChar glyph, QWidget *parent) : QWidget(parent), _color(color), _glyph(glyph) {
    setFixedSize(14, 14);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_color, 1.3));
    // Inset by 1 on each side, because the 1.3 wide pen reaches 0.65 beyond the outline and would
    // be cut off at the widget's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    painter.setFont(ui_widgets::uiFont(10, 700, 0));
    painter.drawText(rect(), Qt::AlignCenter, QString(_glyph));
  }

 private:
  QColor _color;
  QChar _glyph;
};

// The small progress ring of a busy button, drawn over it.
class BusyRing : public QWidget {
 public:
  explicit BusyRing(QWidget *parent) : QWidget(parent) {
    // The ring covers the whole button, so mouse events have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(parent->size());
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree: the arc starts at the top and runs 270 degrees
    // clockwise, leaving the upper left quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
  }
};

}  // namespace

MessageLine::MessageLine(Kind kind, int width, QWidget *parent)
    : QWidget(parent), _kind(kind), _text(new QLabel(this)) {
  setFixedWidth(width);
  const QColor color = QColor::fromRgba(kind == Kind::Error ? kErrorRed : kNoticeGrey);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto *icon = new LineIcon(color, kind == Kind::Error ? QLatin1Char('!') : QLatin1Char('i'), this);
  row->addWidget(icon, 0, Qt::AlignTop);
  _text->setWordWrap(true);
  _text->setFont(ui_widgets::uiFont(12));
  _text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  row->addWidget(_text, 1);
  hide();
}

void MessageLine::setMessage(const std::optional<QString> &text) {
  _text->setText(text.value_or(QString()));
  // A wrapped text takes the lines it needs: the panel's column does not ask for them.
  // A little narrower than the label: the measure must never promise a line too few.
  const int textWidth = width() - 14 - 6 - 12;
  const QRect wrapped = QFontMetrics(_text->font())
                            .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, _text->text());
  // At least 16, so the 14 high icon fits beside a short text; a text measured at 30 gives 34.
  setFixedHeight(qMax(16, wrapped.height() + 4));
  setVisible(text.has_value());
}

QString MessageLine::text() const {
  // Asks about visibility relative to the parent, so a message already set is reported even before
  // the window is shown.
  return isVisibleTo(parentWidget()) ? _text->text() : QString();
}

TextLink::TextLink(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : QLabel(text, parent), _onPressed(std::move(onPressed)) {
  setFont(ui_widgets::uiFont(12));
  setUsable(true);
}

void TextLink::setUsable(bool usable) {
  _usable = usable;
  setCursor(usable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setStyleSheet(usable ? QStringLiteral("color: #2F80ED;") : QStringLiteral("color: #5A5A5A;"));
}

void TextLink::press() {
  if (_usable && _onPressed) {
    _onPressed();
  }
}

void TextLink::mousePressEvent(QMouseEvent *event) {
  // Accepted so that the click does not travel on to the parent widget. The link acts on the
  // press, not on the release.
  event->accept();
  press();
}

AccountActionButton::AccountActionButton(const QString &label, std::function<void()> onPressed, QSize size,
                                         QWidget *parent)
    : QWidget(parent), _label(label), _designedSize(size), _onPressed(std::move(onPressed)) {
  setFixedSize(size);
  setCursor(Qt::PointingHandCursor);
  ui_widgets::Button::Params params;
  params.width = size.width();
  params.height = size.height();
  _button = new ui_widgets::Button(params, this);
  _ring = new BusyRing(this);
  _ring->hide();
  // Needs both children, since it reads the button's parameters and resizes the ring.
  apply();
}

void AccountActionButton::setLabel(const QString &label) {
  _label = label;
  apply();
}

void AccountActionButton::setBusy(bool busy) {
  _busy = busy;
  apply();
}

void AccountActionButton::setUsable(bool usable) {
  _usable = usable;
  apply();
}

// The two states are kept apart, so the end of a busy phase does not enable a button that
// setUsable(false) has disabled.
bool AccountActionButton::isUsable() const {
  return _usable && !_busy;
}

void AccountActionButton::press() {
  if (isUsable() && _onPressed) {
    _onPressed();
  }
}

void AccountActionButton::apply() {
  ui_widgets::Button::Params params = _button->params();
  // The width follows the label even while busy, so the button does not jump.
  const int width = int(ui_widgets::Button::widthFor(_label, _designedSize.width()));
  setFixedSize(width, _designedSize.height());
  // The ring is centred from its own size, so it has to follow the new width.
  _ring->resize(size());
  params.width = width;
  params.label = _busy ? QString() : _label;
  params.enabled = isUsable();
  params.onPressed = [this] { press(); };
  _button->setParams(params);
  _ring->setVisible(_busy);
  // Ring and inner button are siblings; raising the ring keeps it on top.
  _ring->raise();
}

}  // namespace cloud_pages
