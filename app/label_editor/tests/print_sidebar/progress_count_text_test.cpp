// The progress row's count drawn from glyphs looked up once per font: it must leave
// exactly the pixels QPainter::drawText leaves for every count of a job.
#include "label_editor/views/printing/progress_count_text.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRect kTextRect(4, 3, 120, 18);
const QColor kBackground(0x2B, 0x2B, 0x2B);
const QColor kText(0xE6, 0xE6, 0xE6);

QImage blank(QImage::Format format) {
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

QImage byCountText(const ProgressCountText &count, const QString &text, QImage::Format format) {
  QImage image = blank(format);
  QPainter painter(&image);
  painter.setPen(kText);
  count.draw(painter, kTextRect, text);
  return image;
}

QFont pixelFont(const QString &family, int pixels) {
  QFont font = family.isEmpty() ? QApplication::font() : QFont(family);
  font.setPixelSize(pixels);
  return font;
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
    const ProgressCountText count(c.font);
    QStringList texts;
    for (int current = 0; current <= 1000; ++current)
      texts << QString::number(current) + QStringLiteral(" / 1000");
    texts << QStringLiteral("0 / 0") << QStringLiteral("3 / 3") << QStringLiteral("12345 / 99999");
    for (const QString &text : texts) {
      ASSERT_EQ(byCountText(count, text, c.format), byDrawText(c.font, text, c.format))
          << c.what << ": " << text.toStdString();
    }
  }
}

TEST(ProgressCountText, TextBeyondTheCountsCharactersIsLaidOutAsUsual) {
  const QFont font = pixelFont({}, 12);
  const ProgressCountText count(font);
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
  EXPECT_NE(byCountText(count, QStringLiteral("7 / 9"), QImage::Format_RGB32),
            byDrawText(pixelFont({}, 12), QStringLiteral("7 / 9"), QImage::Format_RGB32));
}

}  // namespace
