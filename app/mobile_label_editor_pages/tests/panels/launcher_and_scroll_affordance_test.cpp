/*
 * Tests two pieces of the settings panels: the box that shows a value and opens an editor when
 * tapped, and the wrapper that shows that a settings area can scroll. The first part follows text
 * from the keyboard sheet into the field, including what happens when the field is replaced while
 * the sheet is open. The second part builds areas of known heights and compares the thumb, the
 * hint and the redraw count with numbers worked out from those heights.
 */
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/mobile_settings_scroll_affordance.h"
#include "panels/panel_gallery.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class LauncherFieldTest : public PanelGallery {
 protected:
  // Each tap that reaches the callback is counted, so a test can also show that a tap went
  // elsewhere.
  LauncherFieldParams params(const QString &hint) {
    LauncherFieldParams p;
    p.hint = hint;
    p.onTap = [this] { ++taps; };
    return p;
  }
  int taps = 0;
};

// A settings area of a chosen content height in a viewport of a chosen height, as the
// bottom toolbar wraps a panel.
class ScrollAffordance : public PanelGallery {
 protected:
  // Makes the scroll range predictable: the content keeps its fixed height while its width follows
  // the area, so the range is content - viewport. The scroll bars are hidden but still hold range
  // and value, which is what the tests read and set.
  MobileSettingsScrollAffordance *wrap(int viewport, int content) {
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setFixedHeight(content);
    area->setWidget(inner);
    area->setWidgetResizable(true);
    // Kept so that a test can change the content's height or put widgets into it after the area
    // has been built.
    contentWidget = inner;
    auto *affordance = new MobileSettingsScrollAffordance(area);
    affordance->setFixedHeight(viewport);
    addRow(QString(), affordance);
    endColumn();
    return affordance;
  }
  static QScrollBar *bar(MobileSettingsScrollAffordance *affordance) {
    return affordance->child()->verticalScrollBar();
  }
  QWidget *contentWidget = nullptr;
};

}  // namespace

TEST_F(LauncherFieldTest, AnEmptyTextShowsTheHintAndAControllerIsFollowedLive) {
  auto *plain = addRow(QString(), new LauncherField(params(QStringLiteral("Enter content"))));
  EXPECT_TRUE(plain->showsHint());
  EXPECT_EQ(plain->shownLines(), QStringList{QStringLiteral("Enter content")});

  MobileTextEditingController name(QStringLiteral("Box 1"));
  LauncherFieldParams p = params(QStringLiteral("Component Name"));
  // With a controller set, the field shows the controller's text and ignores p.text.
  p.controller = &name;
  p.text = QStringLiteral("not shown");
  auto *named = addRow(QString(), new LauncherField(p));
  EXPECT_EQ(named->shownText(), QStringLiteral("Box 1"));

  // The keyboard sheet edits the same text holder; the field follows at once.
  MobileLabelContentEditorController &controller = editor();
  MobileTextSheetOptions options;
  // The sheet writes into the same object the field watches, so no step in between has to copy the
  // text over.
  options.controller = &name;
  controller.editing().openTextSheet(MobileKeyboardType::text, options);
  controller.editing().onTextSheetChanged(QStringLiteral("Box 12"));
  EXPECT_EQ(named->shownText(), QStringLiteral("Box 12"));
  controller.editing().onTextSheetChanged(QString());
  // Deleting all the text brings the hint back, just as for a field that never had one.
  EXPECT_TRUE(named->showsHint());
  controller.editing().commitTextSheet();
}

TEST_F(LauncherFieldTest, TheWholeBoxTakesTapsAndLongTextIsCutAfterMaxLines) {
  LauncherFieldParams p = params(QStringLiteral("Constant"));
  p.multiline = true;
  p.maxLines = 6;
  p.minHeight = 140;
  p.text = QStringLiteral(
      "line one\nline two\nline three\nline four\nline five\nline six\nline seven\nline eight");
  auto *multi = addRow(QString(), new LauncherField(p));
  endColumn();
  const QStringList lines = multi->shownLines();
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines.first(), QStringLiteral("line one"));
  // Eight lines against a limit of six: the sixth line shown has to end in an ellipsis (U+2026) to
  // tell that more follows.
  EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
  EXPECT_GE(multi->height(), qRound(ui_widgets::DesignUnits::of(multi).h(140)));

  // A tap in the empty bottom right corner counts too.
  QTest::mouseClick(multi, Qt::LeftButton, {}, QPoint(multi->width() - 3, multi->height() - 3));
  EXPECT_EQ(taps, 1);

  LauncherFieldParams single = params(QStringLiteral("Name"));
  single.text = QStringLiteral("one line only, even when it is much longer than the field is wide, and more");
  single.maxLines = 4;  // without multiline: one line
  // Made without a parent, so the test sets its size itself and has to delete it.
  auto *one = new LauncherField(single);
  one->resize(200, 40);
  EXPECT_EQ(one->shownLines().size(), 1);
  EXPECT_TRUE(one->shownLines().first().endsWith(QChar(0x2026)));
  delete one;
}

// A field edited in the keyboard sheet opens it on a tap; a field built under the same
// key while the sheet is open (its panel rebuilt by the typing) receives what follows,
// a field of another key does not, and the opening goes on unchanged.
TEST_F(LauncherFieldTest, AFieldBuiltUnderTheOpenSheetsKeyTakesTheTypingOver) {
  MobileLabelContentEditorController &controller = editor();
  std::vector<std::string> received;
  // Builds a field whose key is also its hint. Each edit is recorded with the name of the field
  // whose callback received it, so the order of the records shows who was listening when.
  const auto sheetField = [&](const QString &key, const char *who) {
    LauncherFieldParams p = params(key);
    p.sheetController = &controller.editing();
    p.sheetKey = key;
    // The callback captures the list and the name, not the field, so it can still be called after
    // that field has been deleted.
    p.sheetOptions = [&received, who] {
      MobileTextSheetOptions options;
      options.initialText = QStringLiteral("0");
      options.onChanged = [&received, who](const QString &text) {
        received.push_back(std::string(who) + ":" + text.toStdString());
      };
      return options;
    };
    return addRow(QString(), new LauncherField(p));
  };
  LauncherField *first = sheetField(QStringLiteral("rows"), "first");
  QTest::mouseClick(first, Qt::LeftButton);
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(taps, 0) << "the sheet opens in place of onTap";
  EXPECT_EQ(controller.editing().textSheetFieldKey(), QStringLiteral("rows"));
  controller.editing().onTextSheetChanged(QStringLiteral("2"));
  // The sheet stays open without its field, as when a rebuild removes it in the middle of typing.
  delete first;
  LauncherField *other = sheetField(QStringLiteral("columns"), "other");
  controller.editing().onTextSheetChanged(QStringLiteral("2-"));
  // Same key as the open sheet, so from here on the edits go to this field, although it was never
  // tapped itself.
  LauncherField *second = sheetField(QStringLiteral("rows"), "second");
  controller.editing().onTextSheetChanged(QStringLiteral("2-4"));
  // The first opening's receiver stays until a field of its key comes (a real one
  // guards its own view and drops what comes after the view is gone).
  EXPECT_EQ(received, (std::vector<std::string>{"first:2", "first:2-", "second:2-4"}));
  EXPECT_EQ(controller.editing().initialText(), QStringLiteral("0")) << "the opening went on";
  // Cancelling reports the text the sheet was opened with, "0", to whoever listens now. The typed
  // text has already been sent out through onChanged, so without this the owner would be left with
  // it.
  controller.editing().cancelTextSheet();
  EXPECT_EQ(received.back(), "second:0") << "cancel puts the opening's text back through the new field";
  delete other;
  delete second;
}

TEST_F(LauncherFieldTest, Screens) {
  addRow(QStringLiteral("Hint"), new LauncherField(params(QStringLiteral("Tap to enter the content"))));
  LauncherFieldParams text = params(QStringLiteral("Component Name"));
  text.text = QStringLiteral("Price label");
  addRow(QStringLiteral("Text"), new LauncherField(text));
  // Seven lines, the third long enough to wrap, in a field limited to six.
  LauncherFieldParams multi = params(QStringLiteral("Constant"));
  multi.multiline = true;
  multi.maxLines = 6;
  multi.minHeight = 140;
  multi.text = QStringLiteral(
      "Line 1 of the constant text\nLine 2\nLine 3 is a rather longer one that wraps onto the next line of "
      "the "
      "field\nLine 4\nLine 5\nLine 6\nLine 7 is not shown");
  addRow(QStringLiteral("Six lines"), new LauncherField(multi));
  endColumn();
  saveScreen(QStringLiteral("launcher_field"));
}

// The limit is on the overflow, not on the height: 258 - 250 = 8 pixels still counts as fitting, 9
// does not. The range of the scroll bar is 8 all the same, so a test for a range above zero would
// not be enough.
TEST_F(ScrollAffordance, AnOverflowOfEightOrLessShowsNothing) {
  MobileSettingsScrollAffordance *affordance = wrap(250, 258);
  EXPECT_EQ(bar(affordance)->maximum(), 8);
  EXPECT_FALSE(affordance->canScroll());
  EXPECT_FALSE(affordance->thumb()->isVisible());
  EXPECT_FALSE(affordance->hint()->isVisible());
  contentWidget->setFixedHeight(259);  // one more: it scrolls
  flush();
  EXPECT_TRUE(affordance->canScroll());
  EXPECT_TRUE(affordance->thumb()->isVisible());
}

// The thumb runs in a track that leaves 8 free at the top and at the bottom, 250 - 16 = 234 high.
// A quarter of the content is visible, so the thumb is about 58.5 high, and the tolerance of 1
// allows for rounding.
TEST_F(ScrollAffordance, TheThumbShowsTheVisibleShareAndTheHintWhatLiesBelow) {
  MobileSettingsScrollAffordance *affordance = wrap(250, 1000);
  ASSERT_TRUE(affordance->canScroll());
  EXPECT_DOUBLE_EQ(affordance->thumbFraction(), 0.25);
  QWidget *thumb = affordance->thumb();
  EXPECT_EQ(thumb->objectName(), QStringLiteral("mobileSettingsScrollThumb"));
  EXPECT_NEAR(thumb->height(), 0.25 * (250 - 16), 1);
  EXPECT_EQ(thumb->y(), 8);
  EXPECT_EQ(thumb->width(), 3);
  // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the edge. The
  // thumb ends 3 pixels short of the wrapper's right side.
  EXPECT_EQ(thumb->geometry().right() + 1, affordance->width() - 3);
  QWidget *hint = affordance->hint();
  EXPECT_EQ(hint->objectName(), QStringLiteral("mobileSettingsScrollHint"));
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->geometry().bottom() + 1, affordance->height());
  EXPECT_EQ(hint->height(), qRound(ui_widgets::DesignUnits::of(affordance).h(52)));

  // The range is 1000 - 250 = 750, so this is 742. The hint follows the same limit of 8 as the
  // overflow, but counts only what is left below.
  bar(affordance)->setValue(bar(affordance)->maximum() - 8);  // 8 left below: no hint
  EXPECT_FALSE(hint->isVisible());
  bar(affordance)->setValue(bar(affordance)->maximum());
  // At the end the hint is gone but the thumb stays, since the area can still scroll back up.
  EXPECT_TRUE(thumb->isVisible());
  EXPECT_EQ(thumb->geometry().bottom() + 1, 8 + (250 - 16));  // the bottom of the track

  // Lifts the hint off the bottom edge by a distance in design units, hence the scaling in the
  // check.
  affordance->setHintBottom(20);
  bar(affordance)->setValue(0);
  EXPECT_EQ(hint->geometry().bottom() + 1,
            affordance->height() - qRound(ui_widgets::DesignUnits::of(affordance).h(20)));
}

TEST_F(ScrollAffordance, AShortThumbKeepsItsLeastLength) {
  MobileSettingsScrollAffordance *affordance = wrap(250, 20000);
  // The visible share alone would give 234 * 250 / 20000, about 3 pixels, too little to see, so 24
  // is the lower bound.
  EXPECT_EQ(affordance->thumb()->height(), 24);
}

TEST_F(ScrollAffordance, OnlyTheChildsOwnVerticalScrollingCounts) {
  MobileSettingsScrollAffordance *affordance = wrap(250, 10000);
  // Lies inside the scrolled content and has scroll bars of its own. Its movements must not be
  // taken for those of the settings area.
  auto *nested = new QScrollArea(contentWidget);
  auto *wide = new QWidget;
  wide->setFixedSize(2000, 2000);
  nested->setWidget(wide);
  nested->setGeometry(0, 0, 300, 100);
  flush();
  // Read after flush(), so the redraws caused by the layout are already counted and only those
  // from scrolling add to it.
  const int redraws = affordance->redrawCount();
  nested->horizontalScrollBar()->setValue(500);
  nested->verticalScrollBar()->setValue(500);
  EXPECT_EQ(affordance->redrawCount(), redraws);
  EXPECT_EQ(affordance->scrollFraction(), 0);

  // A move of less than 0.001 of the range is not worth a redraw; a larger one is.
  bar(affordance)->setValue(4);  // 4 / 9750
  EXPECT_EQ(affordance->redrawCount(), redraws);
  // The range is 10000 - 250 = 9750. 4 is about 0.0004 of it and draws nothing; 15 is about 0.0015
  // and draws once.
  bar(affordance)->setValue(15);
  EXPECT_EQ(affordance->redrawCount(), redraws + 1);
}

TEST_F(ScrollAffordance, NeitherDecorationTakesATouchAndTheStripIsHiddenFromScreenReaders) {
  MobileSettingsScrollAffordance *affordance = wrap(250, 1000);
  // Both lie on top of the settings, so without this attribute they would swallow taps meant for
  // the controls beneath them.
  EXPECT_TRUE(affordance->thumb()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(affordance->hint()->testAttribute(Qt::WA_TransparentForMouseEvents));
  QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(affordance->hint());
  ASSERT_NE(strip, nullptr);
  // The hint is visible on the screen, so the accessibility layer has to report it as invisible by
  // itself.
  EXPECT_TRUE(strip->state().invisible);
}

TEST_F(ScrollAffordance, Screens) {
  auto *area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #262626; }"));
  auto *inner = new QWidget;
  auto *rows = new QVBoxLayout(inner);
  // Enough rows to exceed the height of 360 set below, so the picture shows both the thumb and the
  // hint.
  for (int i = 1; i <= 14; ++i) {
    LauncherFieldParams p;
    p.hint = QStringLiteral("Setting %1").arg(i);
    rows->addWidget(new LauncherField(p));
  }
  area->setWidget(inner);
  area->setWidgetResizable(true);
  auto *affordance = new MobileSettingsScrollAffordance(area);
  affordance->setFixedHeight(360);
  // The stretch takes up the free space above, which pushes the wrapped panel to the bottom of the
  // window.
  column->addStretch(1);
  addRow(QStringLiteral("A panel that scrolls"), affordance);
  flush();
  EXPECT_TRUE(affordance->showsHint());
  saveScreen(QStringLiteral("scroll_affordance"));
}
