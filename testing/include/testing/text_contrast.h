#pragma once

// For screen tests: whether the text a page shows stands out from what lies under it.
// A text's colour is the one its widget draws with (its palette, style sheets
// included); what lies under it is read from a picture of the window, so a card, a
// bar or the page behind the label counts as it is drawn.

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace testing_support {

// The least contrast ratio a text may have against its background.
inline constexpr double kLeastTextContrast = 3.0;

// The relative luminance of a colour (sRGB).
inline double relativeLuminance(const QColor &colour) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

// 1 for the same luminance, 21 for black on white.
inline double contrastRatio(const QColor &a, const QColor &b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the rectangle have in the picture.
inline QColor mostCommonColour(const QImage &picture, const QRect &area) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QRect inside = area.intersected(image.rect());
  QHash<QRgb, int> counts;
  QRgb best = 0;
  int bestCount = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const int count = ++counts[line[x]];
      if (count > bestCount) {
        bestCount = count;
        best = line[x];
      }
    }
  }
  return QColor::fromRgb(best);
}

// The texts under root that are on screen (labels with text, buttons with text) and
// stand out from their background by less than the least contrast, as "name 'text':
// ratio"; shown is a picture of root's window (QWidget::grab of the window, or what
// the X server shows of it).
inline QStringList textsHardToRead(QWidget &root, const QImage &shown, double least = kLeastTextContrast) {
  QStringList found;
  QWidget *window = root.window();
  const qreal ratio = shown.devicePixelRatio() > 0 ? shown.devicePixelRatio() : 1.0;
  for (QWidget *widget : root.findChildren<QWidget *>()) {
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
      // Rich text carries colours of its own.
      if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
        continue;
      }
      text = label->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
      text = button->text();
    }
    if (text.trimmed().isEmpty() || !widget->isVisible()) {
      continue;
    }
    // What of it is on screen: inside every parent (a scroll area's view among them).
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.width() < 4 || visible.height() < 4) {
      continue;
    }
    const QRect inWindow(widget->mapTo(window, visible.topLeft()), visible.size());
    const QRect inPicture(qRound(inWindow.x() * ratio), qRound(inWindow.y() * ratio),
                          qRound(inWindow.width() * ratio), qRound(inWindow.height() * ratio));
    const QPalette::ColorGroup group = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor foreground = widget->palette().color(group, widget->foregroundRole());
    const QColor background = mostCommonColour(shown, inPicture);
    const double contrast = contrastRatio(foreground, background);
    if (contrast < least) {
      found << QStringLiteral("%1 '%2': %3 on %4, %5")
                   .arg(widget->objectName().isEmpty()
                            ? QString::fromLatin1(widget->metaObject()->className())
                            : widget->objectName(),
                        text.left(40), foreground.name(), background.name())
                   .arg(contrast, 0, 'f', 2);
    }
  }
  return found;
}

}  // namespace testing_support
