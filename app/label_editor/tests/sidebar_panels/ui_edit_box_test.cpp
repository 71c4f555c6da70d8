// The numeric box: what typing leaves, when it commits, its fallback value, the
// read-only form and the drag handle.
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "sidebar_panels_fixture.h"

#include <QLineEdit>

#include <cmath>

namespace {

// Exercises a numeric edit box by sending key, mouse and focus events to it and recording what it
// reports back. The harness holds the text model the box edits and collects its callbacks, and
// makeEditBox wires the two together. typeInto and leave give and take the focus, the point on
// which committing turns: typing only changes the text, and losing the focus either commits it or
// brings the last valid value back. A separate table test covers the strict number reader on its
// own.
struct EditBoxHarness {
  ui_widgets::TextModel text{QStringLiteral("7")};
  QStringList commits;
  QStringList calls;  // focus changes and commits in their order
  std::vector<qreal> pans;
  int panStarts = 0;
};

// The callbacks hold the harness by reference, so it must outlive the box. The three callbacks set
// here replace those in the given options; other settings, such as isInt, editable or focusNode,
// pass through.
UIEditBox *makeEditBox(EditBoxHarness &h, UIEditBoxOptions options = {}) {
  options.onFocusChange = [&h] { h.calls << QStringLiteral("focus"); };
  options.onPan = [&h](qreal d) { h.pans.push_back(d); };
  options.onPanStart = [&h] { ++h.panStarts; };
  return new UIEditBox(
      QStringLiteral("X Position"),
      [&h](const QString &t) {
        h.commits << t;
        h.calls << QStringLiteral("commit ") + t;
      },
      &h.text, QStringLiteral("X"), options);
}

// Clears the old text and then sends the keys one by one, so each character is judged against what
// the earlier ones left. Empty keys leave the field cleared.
void typeInto(UIEditBox *box, const QString &keys) {
  box->field()->setFocus();
  QApplication::processEvents();
  box->field()->selectAll();
  QTest::keyClick(box->field(), Qt::Key_Backspace);
  QTest::keyClicks(box->field(), keys);
}

// Events are processed after the focus is dropped, so that its effects have arrived before the
// caller checks them.
void leave(UIEditBox *box) {
  box->field()->clearFocus();
  QApplication::processEvents();
}

}  // namespace

TEST(StrictDecimalReader, TakesPlainNumbersOnly) {
  struct Case {
    const char *text;
    std::optional<double> value;
  };
  // An empty optional marks text that must be refused. Signs and a missing digit on one side of
  // the point are fine; exponents, hex, grouping commas, blanks and digits of other scripts are
  // not.
  const Case cases[] = {{"12.5", 12.5}, {"-0.5", -0.5}, {"+3", 3},         {"5.", 5},   {".25", 0.25},
                        {"nan", {}},    {"inf", {}},    {"-infinity", {}}, {"1e3", {}}, {"0x10", {}},
                        {"1,000", {}},  {" 4", {}},     {"-", {}},         {".", {}},   {"", {}},
                        {"1.2.3", {}},  {"١٢", {}}};
  for (const Case &c : cases) {
    const auto read = label_editor::readStrictDecimal(QString::fromUtf8(c.text));
    EXPECT_EQ(read.has_value(), c.value.has_value()) << c.text;
    // EXPECT does not stop the test, so both values are checked before they are read.
    if (read && c.value) {
      EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
    }
  }
  EXPECT_EQ(label_editor::readStrictInteger(QStringLiteral("-42")), -42);
  EXPECT_FALSE(label_editor::readStrictInteger(QStringLiteral("4.0")));
  // Twenty digits are more than a 64-bit integer can hold, so the reader must report failure and
  // not a wrapped value.
  EXPECT_FALSE(label_editor::readStrictInteger(QStringLiteral("99999999999999999999")));
}

TEST_F(SidebarPanelsTest, TypingKeepsTheLongestValidBeginningOfAtMostFiveCharacters) {
  struct Case {
    bool isInt;
    const char *keys;
    const char *left;
  };
  // A refused character is skipped and later ones still count: in "1.2.3" the second point is
  // dropped and the 3 is kept, giving "1.23". The limit of five includes the point, so "100.25"
  // ends as "100.2". Integer boxes drop the minus sign and the point, which turns "4.5" into "45".
  const Case cases[] = {{false, "12.345", "12.34"},
                        {false, "3a", "3"},
                        {false, "-0.5", "-0.5"},
                        {false, "100.25", "100.2"},
                        {false, "1.2.3", "1.23"},
                        {true, "-5", "5"},
                        {true, "123456", "12345"},
                        {true, "4.5", "45"},
                        // A comma is the decimal mark too; the box keeps a point.
                        {false, "1,25", "1.25"},
                        {false, "-0,5", "-0.5"},
                        {false, "1,2,3", "1.23"}};
  for (const Case &c : cases) {
    EditBoxHarness h;
    UIEditBoxOptions options;
    options.isInt = c.isInt;
    UIEditBox *box = mount(makeEditBox(h, options));
    typeInto(box, QString::fromLatin1(c.keys));
    EXPECT_EQ(box->field()->text(), QString::fromLatin1(c.left)) << c.keys;
    EXPECT_EQ(h.text.text(), QString::fromLatin1(c.left)) << c.keys;
    EXPECT_TRUE(h.commits.isEmpty()) << "no commit while focused: " << c.keys;
    // Deleted inside the loop, because the harness it refers to ends with each pass.
    delete box;
  }
}

TEST_F(SidebarPanelsTest, LeavingTheBoxCommitsAValidValueAndRestoresTheLastOneOtherwise) {
  struct Case {
    const char *keys;  // nullptr: leave the text as it is
    QStringList commits;
    const char *after;
  };
  const Case cases[] = {
      {"", {}, "7"},                               // cleared: the previous value comes back
      {"-", {}, "7"},                              // a lone minus sign is no number
      {nullptr, {QStringLiteral("7")}, "7"},       // the same valid text commits again
      {"12.5", {QStringLiteral("12.5")}, "12.5"},  // a new value
  };
  for (const Case &c : cases) {
    EditBoxHarness h;
    UIEditBox *box = mount(makeEditBox(h));
    // Only nullptr means no typing. The empty string is a valid pointer and goes through typeInto,
    // which clears the field.
    if (c.keys) {
      typeInto(box, QString::fromLatin1(c.keys));
    } else {
      box->field()->setFocus();
      QApplication::processEvents();
    }
    leave(box);
    EXPECT_EQ(h.commits, c.commits) << (c.keys ? c.keys : "(unchanged)");
    EXPECT_EQ(h.text.text(), QString::fromLatin1(c.after)) << (c.keys ? c.keys : "(unchanged)");
    delete box;
  }
}

TEST_F(SidebarPanelsTest, EnterGivesUpTheFocusAndCommitsOnce) {
  EditBoxHarness h;
  UIEditBox *box = mount(makeEditBox(h));
  typeInto(box, QStringLiteral("8.25"));
  QTest::keyClick(box->field(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(box->field()->hasFocus());
  // Return commits by way of the lost focus. A list of one entry shows that the key and the focus
  // loss do not each commit.
  EXPECT_EQ(h.commits, QStringList{QStringLiteral("8.25")});
}

TEST_F(SidebarPanelsTest, AnOwnerWriteWhileUnfocusedBecomesTheFallback) {
  EditBoxHarness h;
  UIEditBox *box = mount(makeEditBox(h));
  h.text.setText(QStringLiteral("3.5"));  // e.g. moved on the canvas
  // The owner's write replaces "7" as the fallback, so the lone minus sign below brings back 3.5.
  EXPECT_EQ(box->lastValidText(), QStringLiteral("3.5"));
  typeInto(box, QStringLiteral("-"));
  leave(box);
  EXPECT_EQ(h.text.text(), QStringLiteral("3.5"));
  EXPECT_TRUE(h.commits.isEmpty());

  // Another text model: its value is followed, the old fallback forgotten.
  ui_widgets::TextModel other{QStringLiteral("abc")};
  // "abc" is shown as it is but is no number, so there is no fallback at all, not even 3.5.
  box->setTextModel(&other);
  EXPECT_EQ(box->field()->text(), QStringLiteral("abc"));
  EXPECT_FALSE(box->lastValidText().has_value());
  // A write to the former model must no longer reach the field.
  h.text.setText(QStringLiteral("1"));
  EXPECT_EQ(box->field()->text(), QStringLiteral("abc"));
}

TEST_F(SidebarPanelsTest, AReadOnlyBoxCannotBeFocusedNorCommitsButItsHandleStillDrags) {
  EditBoxHarness h;
  UIEditBoxOptions options;
  options.editable = false;
  UIEditBox *box = mount(makeEditBox(h, options));
  click(box->field());
  // Focus is tried both by mouse and through the node; neither may succeed.
  box->focusNode()->requestFocus();
  QApplication::processEvents();
  EXPECT_FALSE(box->field()->hasFocus());
  EXPECT_TRUE(box->field()->isReadOnly());
  EXPECT_NE(box->field()->palette().color(QPalette::Text), QColor(Qt::white));
  const QImage shot = box->grab().toImage();
  // The digit is drawn grey: no bright pixel in the field.
  bool bright = false;
  const QRect field = box->field()->geometry();
  // The geometry is in logical pixels and the image in device pixels, hence the scaling by the
  // device pixel ratio.
  for (int y = field.top(); y <= field.bottom(); ++y)
    for (int x = field.left(); x <= field.right(); ++x)
      bright = bright || qGray(shot.pixel(x * shot.devicePixelRatio(), y * shot.devicePixelRatio())) > 200;
  EXPECT_FALSE(bright);
  EXPECT_TRUE(h.commits.isEmpty());

  QWidget *handle = box->dragHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->size(), QSize(UIEditBox::HandleWidth, UIEditBox::BoxHeight));
  EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(handle, QPoint(10, 16));  // straight down
  QTest::mouseMove(handle, QPoint(13, 20));  // diagonal: the horizontal part only
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(13, 20));
  EXPECT_EQ(h.panStarts, 1);
  // The first move has no horizontal part, so its 6 down counts. The second goes 3 across and 4
  // down, and only the 3 is reported.
  EXPECT_EQ(h.pans, (std::vector<qreal>{6, 3}));
}

TEST_F(SidebarPanelsTest, AnOwnersFocusNodeReportsGainAndLossBeforeTheCommit) {
  EditBoxHarness h;
  PanelFocusNode node;
  UIEditBoxOptions options;
  options.focusNode = &node;
  UIEditBox *box = mount(makeEditBox(h, options));
  EXPECT_EQ(box->dragHandle()->cursor().shape(), Qt::SizeHorCursor);
  node.requestFocus();
  QApplication::processEvents();
  EXPECT_TRUE(node.hasFocus());
  // Typed without selecting first, so the 1 joins the existing "7" and "71" is committed.
  QTest::keyClicks(box->field(), QStringLiteral("1"));
  node.unfocus();
  QApplication::processEvents();
  // The owner hears of the focus loss before the value arrives, so its focus handler runs while
  // the commit is still to come.
  EXPECT_EQ(h.calls,
            (QStringList{QStringLiteral("focus"), QStringLiteral("focus"), QStringLiteral("commit 71")}));
  delete box;
  // The node outlives the box and must let go of the field, or it would keep a dangling pointer.
  EXPECT_EQ(node.boundField(), nullptr);
}
