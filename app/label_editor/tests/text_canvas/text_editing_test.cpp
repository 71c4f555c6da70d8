// Editing a text in place on the canvas: which texts open the field, how it commits or
// cancels, the growing multi-line box, and what the drag area does while it is open.
#include "text_canvas/text_canvas_support.h"

#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/models/data_link/linker_type.h"

namespace {

using TextEditingTest = TextCanvasFixture;

// A text opens its field only if it has exactly one link and that link is a constant. The cases
// break one condition each: a single link of another kind, then two constants. Selection and
// highlight must follow the double click in all three.
TEST_F(TextEditingTest, DoubleTapEditsOnlyATextOfOneConstantLink) {
  struct Case {
    const char *name;
    std::function<void(TextWidgetController *)> links;
    bool edits;
  };
  const Case cases[] = {
      {"one constant", [](TextWidgetController *) {}, true},
      {"a date link",
       [this](TextWidgetController *t) {
         // The constant is removed before the date link is added, so the text still has a single
         // link and only its kind can be the reason for the refusal.
         t->removeDataLinker(t->dataLinkers().front().get());
         editor.dataLinker()->addLinker(t, LinkInformation::createDefault(LinkerType::DateTime));
       },
       false},
      {"two constants",
       [this](TextWidgetController *t) {
         editor.dataLinker()->addLinker(t, std::make_shared<ConstDataLinkInformation>(QStringLiteral("B")));
       },
       false},
  };
  int n = 0;
  for (const Case &c : cases) {
    // Each text gets its own row, 120 units below the last, because the earlier ones stay on the
    // canvas and must not lie under the next double click.
    TextWidgetController *text = addText(QString("t%1").arg(n), QPointF(20, 20 + 120 * n), "Hello");
    ++n;
    c.links(text);
    // Brings the text up to date with its new links before openEditor works out the click point
    // from its width and height.
    text->updateData(false);
    // Starts from an empty selection, so the checks below can only be met by the double click
    // itself.
    editor.clearSelection();
    openEditor(text);
    EXPECT_EQ(text->isEditing(), c.edits) << c.name;
    EXPECT_EQ(viewOf(text)->inlineEditor() != nullptr, c.edits) << c.name;
    // Selected either way.
    EXPECT_EQ(editor.currentWidgetController(), text) << c.name;
    EXPECT_TRUE(viewOf(text)->isHighlighted()) << c.name;
    // Closes an open field without committing, so the next case does not begin with an edit still
    // running. It is called for the refused cases too.
    text->stopEditing(false);
  }
}

TEST_F(TextEditingTest, TheFieldOpensWithTheWholeTextSelectedAndFocused) {
  TextWidgetController *text = addText("t", QPointF(20, 20), "Hello");
  openEditor(text);
  QGraphicsTextItem *field = viewOf(text)->inlineEditor();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->textCursor().selectedText(), "Hello");
  // Typing replaces the selection.
  typeKeys("World");
  // Typed text lives in the field's own controller until the edit ends. The link's constant still
  // reads "Hello" at this point.
  EXPECT_EQ(text->inlineTextController()->text(), "World");
  EXPECT_EQ(constantOf(text)->constData(), "Hello");
}

// How an edit ends: the key or the click, and whether the typed text is kept.
TEST_F(TextEditingTest, EndingAnEditCommitsOrCancels) {
  struct Case {
    const char *name;
    std::function<void()> end;
    bool commits;
  };
  // The ends are stored as functions and run later, once a field is open. The point (410, 420)
  // lies inside the 40 by 40 box placed at (400, 400) below, while (600, 500) is clear of it and
  // of the text.
  const Case cases[] = {
      {"Escape", [this] { pressKey(Qt::Key_Escape); }, false},
      {"Enter", [this] { pressKey(Qt::Key_Return); }, true},
      {"click elsewhere", [this] { click(atOffset(QPointF(600, 500))); }, true},
      {"click another element", [this] { click(atOffset(QPointF(410, 420))); }, true},
  };
  FillBoxesController *other = addBox("other", QPointF(400, 400), 40, 40, 0, 0xFF000000);
  for (const Case &c : cases) {
    TextWidgetController *text = addText(QString("t-%1").arg(c.name), QPointF(20, 20), "Hello");
    // Taken after the text is added and before its field opens, so the difference counts only what
    // the edit records.
    const int undoBefore = int(editor.undoRedoController()->undoList().size());
    openEditor(text);
    ASSERT_TRUE(text->isEditing()) << c.name;
    typeKeys("Wide");
    c.end();
    QApplication::processEvents();
    EXPECT_FALSE(text->isEditing()) << c.name;
    EXPECT_EQ(viewOf(text)->inlineEditor(), nullptr) << c.name;
    // The link's constant and the text on display are checked separately, since a commit has to
    // reach both and a cancel neither.
    EXPECT_EQ(constantOf(text)->constData(), c.commits ? "Wide" : "Hello") << c.name;
    EXPECT_EQ(text->displayCharTemplateData(), c.commits ? "Wide" : "Hello") << c.name;
    // A commit is one undo step holding the edited text.
    const int added = int(editor.undoRedoController()->undoList().size()) - undoBefore;
    // Four typed letters still make a single step, because nothing is recorded per key.
    EXPECT_EQ(added, c.commits ? 1 : 0) << c.name;
    // Every case places its text at the same spot, so the old one must go before the next is
    // clicked.
    editor.removeAWidget(text);
  }
  (void)other;
}

TEST_F(TextEditingTest, MultiLineEnterBreaksTheLineAndGrowsControlEnterCommits) {
  TextWidgetController *text = addText("t", QPointF(20, 20), "One", true);
  const double oneLine = text->height();
  const double width = text->width();
  openEditor(text);
  ASSERT_TRUE(text->isEditing());
  // The field opens with its whole text selected. End drops that selection and puts the cursor
  // behind "One"; without it, Return would replace the word.
  pressKey(Qt::Key_End);
  pressKey(Qt::Key_Return);
  typeKeys("Two");
  EXPECT_TRUE(text->isEditing());
  EXPECT_EQ(text->inlineTextController()->text(), "One\nTwo");
  // Two lines need not be exactly twice as high as one, so 1.8 leaves some room. The width must
  // not change at all, as only the height follows the typing.
  EXPECT_GT(text->height(), 1.8 * oneLine);
  EXPECT_EQ(text->width(), width);
  const double twoLines = text->height();
  pressKey(Qt::Key_Return);
  typeKeys("Three");
  EXPECT_GT(text->height(), twoLines);
  // Plain Return is taken by the line break here, so Control is what turns it into a commit.
  pressKey(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(text->isEditing());
  EXPECT_EQ(constantOf(text)->constData(), "One\nTwo\nThree");
}

TEST_F(TextEditingTest, WhileEditingTheTextNeitherMovesNorShowsHandles) {
  TextWidgetController *text = addText("t", QPointF(20, 20), "Hello");
  openEditor(text);
  ASSERT_TRUE(text->isEditing());
  TextWidget *item = viewOf(text);
  // Both kinds of handle are switched off, but they are hidden differently: corners by a scale of
  // 0, sides by an empty bounding rectangle.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(item->cornerHandle(i)->isActive()) << i;
    EXPECT_EQ(item->cornerHandle(i)->scale(), 0) << i;
    EXPECT_FALSE(item->borderHandle(i)->isActive()) << i;
    EXPECT_TRUE(item->borderHandle(i)->boundingRect().isEmpty()) << i;
  }
  const QPointF before(text->xPos(), text->yPos());
  // A drag on the body selects text in the field and moves nothing.
  dragFrom(middleOf(text), QPoint(40, 30));
  EXPECT_EQ(QPointF(text->xPos(), text->yPos()), before);
  EXPECT_TRUE(text->isEditing());
  pressKey(Qt::Key_Escape);
  // Closed, the handles are back and the text moves again.
  EXPECT_TRUE(item->cornerHandle(2)->isActive());
  EXPECT_GT(item->cornerHandle(2)->scale(), 0);
  // The same gesture that moved nothing before now moves the text. The exact comparison relies on
  // one screen pixel being one canvas unit in this fixture.
  dragFrom(middleOf(text), QPoint(30, 10));
  EXPECT_EQ(QPointF(text->xPos(), text->yPos()), before + QPointF(30, 10));
}

TEST_F(TextEditingTest, ALockedTextIsSelectedButNotEdited) {
  TextWidgetController *text = addText("t", QPointF(20, 20), "Hello");
  // Locked before the double click, since the lock has to stop the field from opening, not close
  // one that is already open.
  text->updateIsLocked(true, false);
  openEditor(text);
  EXPECT_FALSE(text->isEditing());
  // The first click of the double click still selected it.
  EXPECT_EQ(editor.currentWidgetController(), text);
}

TEST_F(TextEditingTest, TheFieldLiesOverThePaintedTextWhenMirroredAndStretched) {
  struct Case {
    const char *name;
    bool mirrorH;
    bool mirrorV;
    double ratio;
    double rotation;
  };
  const Case cases[] = {{"plain", false, false, 1.0, 0},
                        {"mirrored stretched", true, false, 2.0, 0},
                        {"both mirrors", true, true, 0.5, 0},
                        {"mirrored stretched turned", true, false, 2.0, 90}};
  int n = 0;
  for (const Case &c : cases) {
    TextWidgetController *text = addText(QString("t%1").arg(n++), QPointF(40, 60), "Hello");
    text->setAspectRatio(c.ratio);
    text->setIsMirrorHorizontal(c.mirrorH);
    text->setIsMirrorVertical(c.mirrorV);
    text->setRotationValue(c.rotation);
    // Stretch, mirrors and rotation are all set before this one notification, so the field opens
    // on the final geometry.
    text->notifyListeners();
    // Opened directly and not by a double click: middleOf ignores rotation, so for the turned case
    // its point would miss the text's centre.
    text->startEditing();
    QApplication::processEvents();
    QGraphicsTextItem *field = viewOf(text)->inlineEditor();
    ASSERT_NE(field, nullptr) << c.name;
    // The field's text, mapped to the canvas, covers the painted box.
    const QRectF fieldText = field->mapRectToScene(field->boundingRect());
    // QTransform applies the later call first, so the box is turned about its own top-left corner
    // and then moved into place. At 90 degrees the point (width, 0) lands at (x, y + width), and
    // the box reaches from x - height to x.
    QTransform box;
    box.translate(text->xPos(), text->yPos());
    box.rotate(text->rotation());
    const QRectF painted = box.mapRect(QRectF(0, 0, text->width(), text->height()));
    EXPECT_NEAR(fieldText.left(), painted.left(), 3.0) << c.name;
    EXPECT_NEAR(fieldText.right(), painted.right(), 3.0) << c.name;
    EXPECT_NEAR(fieldText.top(), painted.top(), 3.0) << c.name;
    EXPECT_NEAR(fieldText.bottom(), painted.bottom(), 3.0) << c.name;
    // Mirrored: the field's own left edge is drawn at the box's right.
    const QPointF fieldOrigin = field->mapToScene(QPointF(0, 0));
    // The mirrors move the field's origin to the opposite edge before the box is turned: (width,
    // 0) for a horizontal mirror, (width, height) for both. The position must match almost
    // exactly, while the edges above may differ by 3 units.
    const QPointF expected = box.map(QPointF(c.mirrorH ? text->width() : 0, c.mirrorV ? text->height() : 0));
    EXPECT_NEAR(fieldOrigin.x(), expected.x(), 1e-6) << c.name;
    EXPECT_NEAR(fieldOrigin.y(), expected.y(), 1e-6) << c.name;
    // The counter has already been raised for this case, so 2 means the second one, mirrored and
    // stretched.
    if (n == 2)
      grabScreen("text_inline_editor_mirrored_stretched");
    text->stopEditing(false);
    editor.removeAWidget(text);
  }
}

}  // namespace
