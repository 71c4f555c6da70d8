/*
 * Paints one option of a radio group and holds the tables that describe the groups. A click
 * reports the option's value but moves no mark; the owner keeps the choice and passes it to the
 * options through setGroupValue(), which repaints without reporting back. The tables are built on
 * first use and handed out by reference, and optionText() turns an option into the text to show,
 * which a caller can then give to a radio as its caption.
 */
#include "label_editor/views/sidebar/controls/encoding_radio.h"

#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr QRgb radioLight = 0xFFE6E6E6;
constexpr QRgb radioOn = 0xFF8CA1BF;
}  // namespace

EncodingRadio::EncodingRadio(QString caption, int optionValue, int groupValue,
                             std::function<void(int)> onChanged, QWidget *parent)
    : QWidget(parent),
      _caption(std::move(caption)),
      _optionValue(optionValue),
      _groupValue(groupValue),
      _onChanged(std::move(onChanged)) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize EncodingRadio::sizeHint() const {
  // The width is the mark, the gap, the text and 2 spare units, rounded up: a text of 40.3 gives
  // 18 + 4 + 40.3 + 2 = 64.3, so 65. The constructor fixes this size, and the caption does not
  // change afterwards.
  const QFontMetricsF fm(ui_widgets::uiFont(12));
  return QSize(qCeil(MarkBox + CaptionGap + fm.horizontalAdvance(_caption) + 2),
               qRound(MarkBox + MarkTop * 2));
}

void EncodingRadio::setGroupValue(int groupValue) {
  if (groupValue != _groupValue) {
    _groupValue = groupValue;
    update();
  }
}

void EncodingRadio::mouseReleaseEvent(QMouseEvent *event) {
  // The release counts only within the widget, so dragging off the option before letting go
  // cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onChanged) {
    _onChanged(_optionValue);
  }
}

void EncodingRadio::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal side = MarkBox * MarkScale;
  const QRectF mark((MarkBox - side) / 2, MarkTop + (MarkBox - side) / 2, side, side);
  p.setPen(QPen(chosen() ? QColor::fromRgba(radioOn) : QColor::fromRgba(radioLight), 1.3));
  p.setBrush(Qt::NoBrush);
  // Half the pen width of 1.3 is taken off each side, which keeps the ring inside the mark's
  // square.
  p.drawEllipse(mark.adjusted(0.65, 0.65, -0.65, -0.65));
  if (chosen()) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(radioOn));
    // With a side of 13.5 the dot has a radius of 3.375, half that of the mark.
    p.drawEllipse(mark.center(), side * 0.25, side * 0.25);
  }
  p.setPen(QColor::fromRgba(radioLight));
  p.setFont(ui_widgets::uiFont(12));
  p.drawText(QRectF(MarkBox + CaptionGap, MarkTop, width(), MarkBox), Qt::AlignLeft | Qt::AlignVCenter,
             _caption);
}

namespace encoding_radio_groups {

// "GS1" and "HIBC" are marked literal and shown as they stand, while "standard" is looked up as a
// text key. The static is built once, so the returned reference stays valid until the program
// ends.
const Group &code128() {
  static const Group g{
      QStringLiteral("Code 128"),
      QStringLiteral("encodingMode"),
      {{QStringLiteral("standard"), 0}, {QStringLiteral("GS1"), 1, true}, {QStringLiteral("HIBC"), 2, true}}};
  return g;
}

const Group &qrAndDataMatrix() {
  static const Group g{
      QStringLiteral("QR Code, Data Matrix"),
      QStringLiteral("encodingMode"),
      {{QStringLiteral("standard"), 0}, {QStringLiteral("gs1"), 1}, {QStringLiteral("hibc"), 2}}};
  return g;
}

// Values have meaning only within their own group: "hibc" is 1 here but 2 in qrAndDataMatrix(), so
// a stored value must not be carried from one group to the other.
const Group &pdf417() {
  static const Group g{
      QStringLiteral("PDF417"),
      QStringLiteral("encodingMode"),
      {{QStringLiteral("standard"), 0}, {QStringLiteral("hibc"), 1}, {QStringLiteral("compact"), 2}}};
  return g;
}

// The values are the numbers of extra digits, 0, 2 or 5, and not positions in the list.
const Group &digitSupplement() {
  static const Group g{
      QStringLiteral("UPC-E, UPC-A, EAN-13, EAN-8, ISBN"),
      QStringLiteral("addDigitSupplement"),
      {{QStringLiteral("none"), 0}, {QStringLiteral("twoDigit"), 2}, {QStringLiteral("fiveDigit"), 5}}};
  return g;
}

const Group &itf14Border() {
  static const Group g{QStringLiteral("ITF-14"),
                       QStringLiteral("border"),
                       {{QStringLiteral("boundingBox"), 0}, {QStringLiteral("topBottomBorder"), 1}}};
  return g;
}

const Group &labelShape() {
  static const Group g{QStringLiteral("Label details"),
                       QStringLiteral("shape"),
                       {{QStringLiteral("roundedRectangle"), 0},
                        {QStringLiteral("rectangle"), 1},
                        {QStringLiteral("ellipse"), 2}}};
  return g;
}

const std::vector<Group> &all() {
  // The vector holds copies, so its entries equal the groups above but are different objects;
  // compare them by content and not by address.
  static const std::vector<Group> groups{code128(),         qrAndDataMatrix(), pdf417(),
                                         digitSupplement(), itf14Border(),     labelShape()};
  return groups;
}

QString optionText(const Option &option) {
  return option.literal ? option.caption : i18n::tr(option.caption);
}

}  // namespace encoding_radio_groups
