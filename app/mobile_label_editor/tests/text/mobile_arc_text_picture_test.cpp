#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// Draws each glyph as a whoever-draws-it would: translate to its centre, turn by its
// angle, draw the one-character paragraph centred there (with its box, to see it).
void drawArc(QPainter &painter, const MobileArcTextLayoutResult &result, const MobileTextStyle &style,
             const QString &text, QPointF topLeft) {
  const QString rendered = MobileTextLayoutPolicy::arcRenderText(text);
  const QList<uint> points = rendered.toUcs4();
  painter.setPen(QColor(200, 200, 200));
  painter.drawRect(QRectF(topLeft, result.size));
  for (const auto &glyph : result.glyphs) {
    painter.save();
    painter.translate(topLeft + glyph.center);
    painter.rotate(glyph.angle * 180 / M_PI);
    const QRectF box(-glyph.width / 2, -glyph.height / 2, glyph.width, glyph.height);
    painter.setPen(QColor(80, 140, 230));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.setFont(style.font());
    const char32_t point = char32_t(points[glyph.index]);
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&point, 1));
    painter.restore();
  }
}
}  // namespace

TEST(MobileArcTextPicture, ReadsOverTheTopAndUprightAlongTheBottom) {
  const QString text = QStringLiteral("ZANTOR LABEL");
  const MobileTextStyle style = MobileTextLayoutPolicy::textStyle(QStringLiteral("思源黑体"), 5, true, false,
                                                                  false, false, false, 0, 1);
  const auto over = MobileTextLayoutPolicy::arcLayout(true, false, style, text, 0, 200, 0);
  const auto under = MobileTextLayoutPolicy::arcLayout(false, true, style, text, 180, 200, 0);
  ASSERT_TRUE(over.isLaidOut);
  ASSERT_TRUE(under.isLaidOut);

  // Over the top the glyphs run left to right; along the bottom too, each turned
  // upright (its angle a whole turn away from none, less the arc's own slope).
  ASSERT_EQ(over.glyphs.size(), 12u);
  EXPECT_LT(over.glyphs.front().center.x(), over.glyphs.back().center.x());
  EXPECT_LT(under.glyphs.front().center.x(), under.glyphs.back().center.x());
  for (const auto &glyph : under.glyphs) {
    EXPECT_LT(std::abs(std::remainder(glyph.angle, 2 * M_PI)), M_PI / 2) << glyph.index;
  }

  const QSize size(int(over.size.width() + under.size.width()) + 60,
                   int(std::max(over.size.height(), under.size.height())) + 40);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawArc(painter, over, style, text, QPointF(20, 20));
    drawArc(painter, under, style, text, QPointF(over.size.width() + 40, 20));
  }
  EXPECT_TRUE(testing_support::saveScreenImage(image, QStringLiteral("arc_text_layout")));
}
