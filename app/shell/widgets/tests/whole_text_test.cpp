// A text laid into a box whole: one line when it fits, else wrapped and made smaller
// until it fits, and a box too small for it said so.
#include "shell/widgets/whole_text.h"
#include "shell/widgets/ui_style.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

struct WholeTextCase {
  const char *name;
  const char *text;
  QSizeF box;
  bool oneLine;
  bool whole;
};

TEST(WholeText, OneLineThenTwoSmallerThenTooSmall) {
  const WholeTextCase cases[] = {
      {"a short label stays on one line", "Logs", {82, 32}, true, true},
      {"a long one takes two lines", "Formatos de etiqueta", {82, 32}, false, true},
      {"one long word in a tiny box cannot fit", "Wartungsanleitung", {20, 10}, false, false},
  };
  const QFont font = ui_widgets::uiFont(12);
  for (const WholeTextCase &c : cases) {
    const ui_widgets::PlacedText drawn = ui_widgets::wholeTextIn(
        QString::fromUtf8(c.text), QRectF(QPointF(36, 0), c.box), font, Qt::AlignLeft | Qt::AlignVCenter, 9);
    EXPECT_EQ(bool(drawn.flags & Qt::TextSingleLine), c.oneLine) << c.name;
    EXPECT_EQ(ui_widgets::showsWhole(drawn), c.whole) << c.name;
    EXPECT_GE(QFontInfo(drawn.font).pixelSize(), 9) << c.name;
    if (c.oneLine) {
      EXPECT_EQ(QFontInfo(drawn.font).pixelSize(), 12) << c.name;
    }
  }
}

}  // namespace
