// The progress row's count drawn from glyphs looked up once per font: it must leave
// exactly the pixels QPainter::drawText leaves for every count of a job, and so must a
// repaint of just the box of the glyphs a new count changes.
#include "label_editor/views/printing/progress_count_text.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Compares images pixel by pixel: one painted by QPainter::drawText as the reference, one by
// ProgressCountText, and one where only the changed box is painted over an older count. All of
// them share the rectangle, background and pen below, so a difference can only come from how the
// glyphs are placed or blended. The last test looks at the size of the changed box instead, since
// a box that is too large would still give the right pixels.
constexpr QRect kTextRect(4, 3, 120, 18);
const QColor kBackground(0x2B, 0x2B, 0x2B);
const QColor kText(0xE6, 0xE6, 0xE6);

QImage blank(QImage::Format format) {
  // Larger than the text rectangle on every side, so ink that lands outside it is compared too.
  QImage image(QSize(130, 26), format);
  image.fill(kBackground);
  return image;
}

QImage byDrawText(const QFont &font, const QString &text, QImage::Format format) {
  QImage image = blank(format);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(kText);
  painter.drawText(kTextRect, Qt::AlignLeft | Qt::AlignVCenter, text);
  return image;
}

// The painter is given no font, because the count draws in the one it holds; the reference has to
// set the same font itself.
QImage byCountText(const ProgressCountText &count, const QString &text, QImage::Format format) {
  QImage image = blank(format);
  QPainter painter(&image);
  painter.setPen(kText);
  count.draw(painter, kTextRect, text);
  return image;
}

// An empty family stands for the application's font. The pixel size replaces whatever size that
// font had.
QFont pixelFont(const QString &family, int pixels) {
  QFont font = family.isEmpty() ? QApplication::font() : QFont(family);
  font.setPixelSize(pixels);
  return font;
}

// before on screen, then only the box changedRect gives repainted as the progress row
// repaints it: the background under the box, and the glyphs the box reaches.
QImage repaintedFrom(const ProgressCountText &count, const QString &before, const QString &after,
                     QImage::Format format, QRect *box) {
  QImage image = byCountText(count, before, format);
  *box = count.changedRect(kTextRect, before, after);
  // Nothing is painted for an empty box, so the old image itself must already match the new count.
  if (box->isEmpty())
    return image;
  QPainter painter(&image);
  // Keeps the repaint inside the box. If the box is too small, remains of the old glyphs stay
  // visible and the comparison fails.
  painter.setClipRect(*box);
  // The old glyphs have to go first, as smoothed edges drawn over them would blend with the old
  // ink.
  painter.fillRect(*box, kBackground);
  painter.setPen(kText);
  count.draw(painter, kTextRect, after, *box);
  return image;
}

TEST(ProgressCountText, EveryCountOfAJobLooksAsDrawTextDrawsIt) {
  struct Case {
    const char *what;
    QFont font;
    QImage::Format format;
  };
  const Case cases[] = {
      {"the row's own font on an opaque store", pixelFont({}, 12), QImage::Format_RGB32},
      {"the row's own font on a translucent store", pixelFont({}, 12), QImage::Format_ARGB32_Premultiplied},
      {"a larger size of another family", pixelFont(QStringLiteral("DejaVu Sans"), 15), QImage::Format_RGB32},
      {"a point-sized font", QFont(QStringLiteral("DejaVu Serif"), 9), QImage::Format_RGB32},
  };
  for (const Case &c : cases) {
    // One object serves all 1004 texts of a case, so glyphs kept from one count are used again for
    // the next.
    const ProgressCountText count(c.font);
    QStringList texts;
    for (int current = 0; current <= 1000; ++current)
      texts << QString::number(current) + QStringLiteral(" / 1000");
    texts << QStringLiteral("0 / 0") << QStringLiteral("3 / 3") << QStringLiteral("12345 / 99999");
    for (const QString &text : texts) {
      // Stops at the first difference; otherwise one wrong glyph would be reported for hundreds of
      // counts.
      ASSERT_EQ(byCountText(count, text, c.format), byDrawText(c.font, text, c.format))
          << c.what << ": " << text.toStdString();
    }
  }
}

TEST(ProgressCountText, TextBeyondTheCountsCharactersIsLaidOutAsUsual) {
  const QFont font = pixelFont({}, 12);
  const ProgressCountText count(font);
  // Each text has a character that a count does not use, or none at all. The escapes are UTF-8
  // bytes, hence fromUtf8 below.
  for (const char *text : {"\xEF\xBC\x91 / 3", "1 - 3", "\xE5\x8D\xB0 1 / 3", ""}) {
    const QString shown = QString::fromUtf8(text);
    EXPECT_EQ(byCountText(count, shown, QImage::Format_RGB32), byDrawText(font, shown, QImage::Format_RGB32))
        << text;
  }
}

TEST(ProgressCountText, ANewFontIsTheOneDrawn) {
  ProgressCountText count(pixelFont({}, 12));
  const QFont larger = pixelFont({}, 16);
  count.setFont(larger);
  EXPECT_EQ(count.font(), larger);
  EXPECT_EQ(byCountText(count, QStringLiteral("7 / 9"), QImage::Format_RGB32),
            byDrawText(larger, QStringLiteral("7 / 9"), QImage::Format_RGB32));
  // Shows that the two sizes really differ in pixels, without which the check above could pass
  // with the old glyphs.
  EXPECT_NE(byCountText(count, QStringLiteral("7 / 9"), QImage::Format_RGB32),
            byDrawText(pixelFont({}, 12), QStringLiteral("7 / 9"), QImage::Format_RGB32));
}

TEST(ProgressCountText, RepaintingOnlyTheChangedBoxLeavesTheFullDrawsPixels) {
  struct Case {
    const char *what;
    QFont font;
    QImage::Format format;
  };
  QFont italic = pixelFont(QStringLiteral("DejaVu Serif"), 14);
  italic.setItalic(true);
  QFont bold = pixelFont(QStringLiteral("DejaVu Sans"), 13);
  bold.setBold(true);
  const Case cases[] = {
      {"the row's own font on an opaque store", pixelFont({}, 12), QImage::Format_RGB32},
      {"the row's own font on a translucent store", pixelFont({}, 12), QImage::Format_ARGB32_Premultiplied},
      {"a point-sized font", QFont(QStringLiteral("DejaVu Serif"), 9), QImage::Format_RGB32},
      {"an italic whose ink leans past its advances", italic, QImage::Format_RGB32},
      {"a bold face", bold, QImage::Format_RGB32},
  };
  // Every step of a job, then the steps that move or reshape the text.
  std::vector<std::pair<QString, QString>> steps;
  // Goes from 0 to 1 up to 999 to 1000. At 9, 99 and 999 the count gains a digit and everything
  // after it moves.
  for (int current = 0; current < 1000; ++current)
    steps.emplace_back(QString::number(current) + QStringLiteral(" / 1000"),
                       QString::number(current + 1) + QStringLiteral(" / 1000"));
  // Covers a text that appears, vanishes, gets shorter, gets longer or stays the same, and one
  // that leaves the glyphs for the usual layout.
  for (const auto &[before, after] :
       std::initializer_list<std::pair<const char *, const char *>>{{"", "0 / 5"},
                                                                    {"0 / 5", ""},
                                                                    {"12 / 30", "7 / 30"},
                                                                    {"7 / 9", "0 / 12"},
                                                                    {"3 / 3", "3 / 3"},
                                                                    {"1 / 3", "\xEF\xBC\x91 / 3"}})
    steps.emplace_back(QString::fromUtf8(before), QString::fromUtf8(after));
  for (const Case &c : cases) {
    const ProgressCountText count(c.font);
    // Without glyphs the text would be repainted whole, and the steps below would pass without
    // testing any smaller box.
    ASSERT_TRUE(count.drawsFromGlyphs()) << c.what;
    for (const auto &[before, after] : steps) {
      QRect box;
      // The box is filled while the operands are evaluated, so the failure message can already
      // print it.
      ASSERT_EQ(repaintedFrom(count, before, after, c.format, &box), byCountText(count, after, c.format))
          << c.what << ": " << before.toStdString() << " to " << after.toStdString() << " in box " << box.x()
          << "," << box.width();
    }
  }
}

TEST(ProgressCountText, ANewCountRepaintsTheGlyphsThatChangeAlone) {
  const QFont font = pixelFont({}, 12);
  const ProgressCountText count(font);
  const QFontMetricsF metrics(font);
  const qreal digit = metrics.horizontalAdvance(QLatin1Char('8'));
  const auto widthOf = [&](const char *before, const char *after) {
    return count.changedRect(kTextRect, QString::fromLatin1(before), QString::fromLatin1(after)).width();
  };
  // One digit with room for its ink to spread.
  EXPECT_LE(widthOf("41 / 1000", "42 / 1000"), digit + 6);
  EXPECT_LE(widthOf("1 / 3", "2 / 3"), digit + 6);
  // Both the 3 and the 9 change, to 4 and 0, so the box spans two digits; the 6 pixels leave room
  // for ink beyond the advances.
  EXPECT_LE(widthOf("139 / 1000", "140 / 1000"), 2 * digit + 6);
  // A longer count moves everything after it.
  EXPECT_GT(widthOf("9 / 1000", "10 / 1000"), 7 * digit);
  // Equal texts give a box without width, the case in which repaintedFrom paints nothing.
  EXPECT_EQ(widthOf("3 / 3", "3 / 3"), 0);
  // Text laid out as usual is repainted whole.
  EXPECT_EQ(count.changedRect(kTextRect, QStringLiteral("1 / 3"), QString::fromUtf8("\xEF\xBC\x91 / 3")),
            kTextRect);
}

}  // namespace
