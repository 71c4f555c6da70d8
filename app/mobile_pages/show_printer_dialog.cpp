/*
 * Draws a dimmed layer with a centred box and paints the icon, title, message and hairlines
 * itself, while the buttons are child widgets. The constructor builds the buttons that the content
 * calls for; their presence and text widths then decide between one row and a stack. boxRect()
 * derives the box from the widget size, the text and the row count, and both layoutContent() and
 * paintEvent() work from it. Geometry is recomputed on each call, so a changed spacing must be
 * changed in the measuring and the painting code alike.
 */
#include "mobile_pages/show_printer_dialog.h"

#include "link/globals.h"
#include "shell/widgets/icon_asset.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {

// An upper limit: the box shrinks once the widget is narrower than 318 (270 plus two margins of
// 24). At 300 it is 252 wide.
constexpr int kBoxWidth = 270;
constexpr int kSideMargin = 24;
constexpr int kPadding = 16;
constexpr int kIconSize = 20;
constexpr int kIconGap = 6;
constexpr int kButtonHeight = 44;
const QColor kBox(0x2C, 0x2C, 0x2E);
const QColor kHairline(0x48, 0x48, 0x4A);
// This and kRed must stay above kIconRows, whose initialisers read them; within one file such
// objects are initialised in order of definition.
const QColor kBlue(0x0A, 0x84, 0xFF);
const QColor kRed(0xFF, 0x45, 0x3A);

struct IconRow {
  DialogIconType type;
  const char *asset;
  QRgb title;
  QRgb confirm;
};

// Icon, title colour and confirm colour of each icon type.
const IconRow kIconRows[] = {
    {DialogIconType::warning, "assets/notification_center/warning.svg", 0xFFE77D1F, kBlue.rgba()},
    {DialogIconType::info, "assets/notification_center/info.svg", kBlue.rgba(), kBlue.rgba()},
    {DialogIconType::error, "assets/notification_center/error.svg", kRed.rgba(), kRed.rgba()},
};

const IconRow &rowOf(DialogIconType type) {
  for (const IconRow &row : kIconRows) {
    if (row.type == type) {
      return row;
    }
  }
  // A type without a row falls back to the first one, warning.
  return kIconRows[0];
}

// The transparent background matters: the buttons lie over the parent's painting, and an opaque
// one would hide the box and the hairlines.
QString buttonStyle(const QColor &color) {
  return QStringLiteral(
             "QPushButton { background: transparent; border: none; color: %1; font-size: 17px; }"
             "QPushButton:pressed { background: rgba(255, 255, 255, 20); }")
      .arg(color.name());
}

// The icon in the colour, weighted by how white each pixel is: white parts take the
// colour, dark or coloured marks fade, so the glyph keeps its marks.
QImage tintedIcon(const QString &asset, int size, qreal dpr, const QColor &color) {
  // Device pixels, rounded up: size 20 at a ratio of 2.625 gives 52.5, so 53. Setting the ratio on
  // the image at the end brings it back to about 20 when drawn.
  const int pixels = qCeil(size * dpr);
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The block ends the painter before the image is converted and replaced.
    QPainter p(&image);
    ui_widgets::paintIcon(p, asset, QRectF(0, 0, pixels, pixels), QColor());
  }
  // Straight alpha is needed for the weighting. In premultiplied form a half-transparent white
  // pixel holds 128 in each channel and would be dimmed twice, to an alpha of 64 instead of 128.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = line[x];
      // The smallest channel measures whiteness: opaque white gives 255 and keeps its alpha, mid
      // grey 128 gives alpha 128, and pure red gives 0 and vanishes.
      const int light = qMin(qRed(px), qMin(qGreen(px), qBlue(px)));
      const int alpha = qAlpha(px) * light / 255;
      line[x] = qRgba(color.red(), color.green(), color.blue(), alpha);
    }
  }
  image.setDevicePixelRatio(dpr);
  return image;
}

}  // namespace

QString ShowPrinterDialog::iconAsset(DialogIconType type) {
  return QString::fromLatin1(rowOf(type).asset);
}
QColor ShowPrinterDialog::titleColor(DialogIconType type) {
  return QColor::fromRgba(rowOf(type).title);
}
QColor ShowPrinterDialog::confirmColor(DialogIconType type) {
  return QColor::fromRgba(rowOf(type).confirm);
}

ShowPrinterDialog::ShowPrinterDialog(Content content, QWidget *parent)
    : QWidget(parent), _content(std::move(content)) {
  // The widget gets no background fill of its own, so what lies below shows through the
  // half-transparent black that paintEvent() lays down.
  setAttribute(Qt::WA_NoSystemBackground);
  auto makeButton = [this](const QString &text, const QColor &color, const char *name,
                           std::function<void()> action) {
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(color));
    QFont font = button->font();
    font.setFamily(globals::fontFamily());
    // Repeats the size in the style sheet because buttonsStacked() measures with the button's
    // font; the two must stay equal.
    font.setPixelSize(17);
    button->setFont(font);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
      if (action) {
        action();
      }
    });
    return button;
  };
  _confirm = makeButton(_content.confirmText, confirmColor(_content.iconType), "confirm", _content.onConfirm);
  // Layout and row counting test the button pointers, not the content, so what is created here
  // fixes the arrangement.
  if (_content.onMiddle) {
    _middle = makeButton(_content.middleText, Qt::white, "middle", _content.onMiddle);
  }
  if (!_content.cancelText.isEmpty()) {
    _cancel = makeButton(_content.cancelText, kRed, "cancel", _content.onCancel);
  }
  layoutContent();
}

QFont ShowPrinterDialog::titleFont() const {
  QFont font(globals::fontFamily());
  font.setPixelSize(17);
  font.setWeight(QFont::Medium);
  return font;
}

QFont ShowPrinterDialog::messageFont() const {
  QFont font(globals::fontFamily());
  font.setPixelSize(13);
  return font;
}

// Breaks the title into at most two lines for the space beside the icon: 270 - 32 - 20 - 6 = 212
// at full width. titleHeight() and paintEvent() both use the result, so the measured and painted
// lines agree.
QStringList ShowPrinterDialog::titleLines() const {
  const int width =
      std::min(kBoxWidth, std::max(0, this->width() - 2 * kSideMargin)) - 2 * kPadding - kIconSize - kIconGap;
  const QFont font = titleFont();
  QTextLayout layout(_content.title, font);
  QStringList lines;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      break;
    }
    // In a very narrow widget the width goes negative, so it is held at 1.
    line.setLineWidth(std::max(width, 1));
    if (lines.size() == 1) {
      // The second line takes the rest of the text, cut with an ellipsis.
      const QString rest = _content.title.mid(line.textStart());
      lines << QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, std::max(width, 1));
      break;
    }
    lines << _content.title.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// Never less than the icon, and an empty title still counts as one line. With a line spacing of
// 22, two lines give 44.
int ShowPrinterDialog::titleHeight() const {
  const int lines = std::max<int>(1, static_cast<int>(titleLines().size()));
  return std::max(kIconSize, lines * QFontMetrics(titleFont()).lineSpacing());
}

// Calls boxRect(), so boxRect() must not call this in return or the two would recurse without end.
// That is why the measurement stands in both places, and font, width and flags must match.
int ShowPrinterDialog::messageHeight() const {
  const int width = boxRect().width() - 2 * kPadding;
  if (_content.message.isEmpty()) {
    return 0;
  }
  return QFontMetrics(messageFont())
      .boundingRect(QRect(0, 0, width, 10000), Qt::AlignHCenter | Qt::TextWordWrap, _content.message)
      .height();
}

QRect ShowPrinterDialog::boxRect() const {
  const int width = std::min(kBoxWidth, std::max(0, this->width() - 2 * kSideMargin));
  const int buttons = buttonRows() * kButtonHeight;
  // Measured without the box: the widths above do not depend on it.
  const int messageWidth = width - 2 * kPadding;
  const int message = _content.message.isEmpty()
                          ? 0
                          : QFontMetrics(messageFont())
                                .boundingRect(QRect(0, 0, messageWidth, 10000),
                                              Qt::AlignHCenter | Qt::TextWordWrap, _content.message)
                                .height();
  // The 4 and the 6 are repeated as offsets in paintEvent(). With a title of 20, a message of 32
  // and one button row: 20 + 20 + 6 + 32 + 20 + 44 = 142.
  const int height = kPadding + 4 + titleHeight() + 6 + message + kPadding + 4 + buttons;
  return QRect((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

int ShowPrinterDialog::buttonRows() const {
  if (_middle) {
    return _cancel ? 3 : 2;
  }
  return buttonsStacked() ? 2 : 1;
}

bool ShowPrinterDialog::buttonsStacked() const {
  if (_middle) {
    return true;
  }
  if (!_cancel) {
    return false;
  }
  // A text is never cut: each needs its own width and a margin on both sides.
  const int half = std::min(kBoxWidth, std::max(0, width() - 2 * kSideMargin)) / 2;
  for (const QPushButton *button : {_confirm, _cancel}) {
    if (QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * kPadding > half) {
      return true;
    }
  }
  return false;
}

void ShowPrinterDialog::layoutContent() {
  const QRect box = boxRect();
  if (buttonsStacked()) {
    // The buttons stand one under the other.
    int y = box.bottom() + 1 - buttonRows() * kButtonHeight;
    for (QPushButton *button : {_confirm, _middle, _cancel}) {
      if (button) {
        button->setGeometry(box.left(), y, box.width(), kButtonHeight);
        y += kButtonHeight;
      }
    }
  } else if (!_cancel) {
    _confirm->setGeometry(box.left(), box.bottom() + 1 - kButtonHeight, box.width(), kButtonHeight);
  } else {
    const int y = box.bottom() + 1 - kButtonHeight;
    const int half = box.width() / 2;
    _confirm->setGeometry(box.left(), y, half, kButtonHeight);
    // Takes what is left rather than half again, so an odd width leaves no gap: 251 splits into
    // 125 and 126.
    _cancel->setGeometry(box.left() + half, y, box.width() - half, kButtonHeight);
  }
}

// The constructor lays the buttons out before the widget has its final size, so they must be
// placed again here.
void ShowPrinterDialog::resizeEvent(QResizeEvent *) {
  layoutContent();
}

void ShowPrinterDialog::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, 128));
  const QRect box = boxRect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBox);
  painter.drawRoundedRect(box, 14, 14);

  // Title row: icon and title, centred together.
  const QStringList lines = titleLines();
  const QFont title = titleFont();
  const QFontMetrics titleMetrics(title);
  int textWidth = 0;
  for (const QString &line : lines) {
    textWidth = std::max(textWidth, titleMetrics.horizontalAdvance(line));
  }
  // Uses the widest line, so the icon stands next to it. A text width of 100 makes a row of 126,
  // which starts 72 from the left of a 270 box.
  const int rowWidth = kIconSize + kIconGap + textWidth;
  const int rowLeft = box.left() + (box.width() - rowWidth) / 2;
  const int rowTop = box.top() + kPadding + 4;
  const int rowHeight = titleHeight();
  const QColor color = titleColor(_content.iconType);
  painter.drawImage(QPoint(rowLeft, rowTop + (rowHeight - kIconSize) / 2),
                    tintedIcon(iconAsset(_content.iconType), kIconSize, devicePixelRatioF(), color));
  painter.setFont(title);
  painter.setPen(color);
  // Centres the block of lines in the row, which matters when a single line is lower than the
  // icon.
  int y = rowTop + (rowHeight - static_cast<int>(lines.size()) * titleMetrics.lineSpacing()) / 2;
  for (const QString &line : lines) {
    painter.drawText(QRect(rowLeft + kIconSize + kIconGap, y, textWidth, titleMetrics.lineSpacing()),
                     Qt::AlignHCenter | Qt::AlignVCenter, line);
    y += titleMetrics.lineSpacing();
  }

  // Message.
  painter.setFont(messageFont());
  painter.setPen(Qt::white);
  const QRect message(box.left() + kPadding, rowTop + rowHeight + 6, box.width() - 2 * kPadding,
                      messageHeight());
  painter.drawText(message, Qt::AlignHCenter | Qt::TextWordWrap, _content.message);

  // Hairlines above and between the buttons.
  painter.setPen(QPen(kHairline, 1));
  const int rows = buttonRows();
  const int buttonsTop = box.bottom() + 1 - rows * kButtonHeight;
  painter.drawLine(box.left(), buttonsTop, box.right(), buttonsTop);
  if (buttonsStacked()) {
    // Starts at 1 because the line above the first button is already drawn; three rows add lines
    // at 44 and 88 below it.
    for (int row = 1; row < rows; ++row) {
      painter.drawLine(box.left(), buttonsTop + row * kButtonHeight, box.right(),
                       buttonsTop + row * kButtonHeight);
    }
  } else if (_cancel) {
    // Must use the same halving as layoutContent(), so that the line falls where the cancel button
    // begins.
    const int x = box.left() + box.width() / 2;
    painter.drawLine(x, buttonsTop, x, box.bottom());
  }
}
