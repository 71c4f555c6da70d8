/*
 * Drives copy, cut and paste of label elements through a real editor and checks what lands in the
 * registry, the undo list, the tips and the log. A test adds elements, names the source either as
 * the current element or through the colliding set, then calls the clipboard. Pasted copies are
 * found by predictable ids, because the fixture supplies the id source. The clipboard belongs to
 * the editor rather than to one document, so content copied in one tab can be pasted after another
 * is added.
 */
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/utils/clipboard_editor.h"
#include "support/editor_fixture.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace clipboard_test {

using Json = nlohmann::ordered_json;

class ClipboardTest : public EditorFixture {
 protected:
  ClipboardTest() {
    // Ids "n1", "n2", ... for the copies.
    clipboard().setUuidSource([this] { return QStringLiteral("n%1").arg(++_nextId); });
    label_editor_notices::setTipHandler(
        [this](const QString &, bool, const QString &message) { tips.append(message); });
  }
  // The handler set in the constructor captures this fixture and is not held by it, so it has to
  // be cleared before the fixture goes; a later tip would otherwise write into a destroyed list.
  ~ClipboardTest() override { label_editor_notices::setTipHandler({}); }

  ClipboardEditor &clipboard() { return *editor.clipboardEditor(); }
  // Looked up on each call, not cached, so after a tab is added these helpers read the new
  // document.
  WidgetManager &registry() { return *editor.widgetManager(); }

  // Returns a raw pointer that outlives the local shared_ptr, so it is usable only while the
  // editor keeps the element.
  TextWidgetController *addRealText(const QString &uuid, double x = 4700, double y = 4800) {
    auto element = std::make_shared<TextWidgetController>(&editor, uuid);
    editor.addLabelItem(element, element->returnCopyValues());
    // Placed by its fields: a stored text is put back inside the label.
    element->setXPos(x);
    element->setYPos(y);
    return element.get();
  }
  RfidWidgetController *addRfid(const QString &uuid) {
    auto element = std::make_shared<RfidWidgetController>(&editor, uuid);
    return static_cast<RfidWidgetController *>(editor.addLabelItem(element, element->returnCopyValues()));
  }
  // Each id must already be registered, since the lookup result is used without a null check.
  // Every member stores the full list, itself included.
  void group(const QStringList &ids) {
    for (const QString &id : ids) {
      registry().element(id)->setIsGrouped(true);
      registry().element(id)->setGroupWith(ids);
    }
  }
  void makeCurrent(const QString &id) { editor.setCurrentWidgetController(registry().element(id)); }
  // Null for an id that is not registered; tests use this to see that a cut removed its source.
  WidgetSpecificController *element(const QString &id) { return registry().element(id); }
  QStringList ids() { return registry().labelItems.keys(); }
  int undoSteps() { return int(editor.undoRedoController()->undoList().size()); }

  QStringList tips;

 private:
  // GoogleTest builds a new fixture for each test, so numbering restarts at "n1" every time.
  int _nextId = 0;
};

TEST_F(ClipboardTest, EachPasteLiesTenUnitsFurtherAndIsOneUndoStep) {
  addRealText("a", 4700, 4850);
  makeCurrent("a");
  clipboard().copy();
  // Counted after the copy, so only the pastes are measured.
  const int before = undoSteps();
  for (int paste = 1; paste <= 3; ++paste) {
    clipboard().paste();
    const QString id = QStringLiteral("n%1").arg(paste);
    ASSERT_NE(element(id), nullptr) << paste;
    // The offset grows with the paste count: the third paste lies at 4700 + 30 = 4730 and 4850 +
    // 30 = 4880.
    EXPECT_DOUBLE_EQ(element(id)->xPos(), 4700 + 10 * paste);
    EXPECT_DOUBLE_EQ(element(id)->yPos(), 4850 + 10 * paste);
    EXPECT_EQ(undoSteps(), before + paste);
  }
  // The source stays where it was; one undo takes back only the last paste.
  EXPECT_DOUBLE_EQ(element("a")->xPos(), 4700);
  editor.undoRedoController()->undo();
  EXPECT_EQ(ids(), (QStringList{"a", "n1", "n2"}));
}

TEST_F(ClipboardTest, ANewCopyStartsTheOffsetAgain) {
  addRealText("a", 4700, 4800);
  makeCurrent("a");
  clipboard().copy();
  clipboard().paste();
  clipboard().copy();
  EXPECT_EQ(clipboard().pasteCount(), 0);
  clipboard().paste();
  // The count went back from 1 to 0, so this is 4700 + 10 again, right on top of "n1". It also
  // needs "a" to be still the copied element: a copy of "n1" would land at 4720.
  EXPECT_DOUBLE_EQ(element("n2")->xPos(), 4710);
  EXPECT_DOUBLE_EQ(element("n2")->yPos(), 4810);
}

TEST_F(ClipboardTest, AMemberOfAGroupCopiesTheWholeGroupAsANewGroup) {
  addRealText("a", 4700, 4800);
  addRealText("b", 4740, 4800);
  addRealText("c", 4760, 4800);
  group({"a", "b", "c"});
  makeCurrent("b");
  clipboard().copy();
  // Only "b" is current, yet its two partners are taken as well.
  ASSERT_EQ(clipboard().snapshots().size(), 3u);
  clipboard().paste();
  for (const QString id : {"n1", "n2", "n3"}) {
    ASSERT_NE(element(id), nullptr) << id.toStdString();
    EXPECT_TRUE(element(id)->isGrouped());
    // The ids in the group list are translated to those of the copies; keeping "a", "b", "c" would
    // tie the copies to their sources.
    EXPECT_EQ(element(id)->groupWith(), (QStringList{"n1", "n2", "n3"}));
  }
  for (const QString id : {"a", "b", "c"})
    EXPECT_EQ(element(id)->groupWith(), (QStringList{"a", "b", "c"}));
}

TEST_F(ClipboardTest, TwoMembersOfAGroupAndAThirdElementAreCopiedOnceEach) {
  addRealText("a", 4700, 4800);
  addRealText("b", 4740, 4800);
  addRealText("c", 4760, 4800);
  group({"a", "b"});
  // "b" already brings in its whole group, so "a", named next, must not be taken a second time.
  registry().collidingWidgets = {"b", "a", "c"};
  clipboard().copy();
  QStringList sources;
  for (const ClipboardSnapshot &snapshot : clipboard().snapshots())
    sources.append(snapshot.sourceUuid);
  EXPECT_EQ(sources, (QStringList{"a", "b", "c"}));
  clipboard().paste();
  EXPECT_EQ(ids().size(), 6);
  // Snapshots in the order a, b, c become n1, n2, n3, so the new pair is n1 with n2, and the
  // ungrouped "c" becomes n3.
  EXPECT_EQ(element("n1")->groupWith(), (QStringList{"n1", "n2"}));
  EXPECT_FALSE(element("n3")->isGrouped());
}

TEST_F(ClipboardTest, AGroupMemberPastedWithoutItsGroupIsNoLongerGrouped) {
  addRealText("a");
  // Its group names an element that is gone.
  element("a")->setIsGrouped(true);
  element("a")->setGroupWith({"a", "gone"});
  makeCurrent("a");
  clipboard().copy();
  // The missing partner yields no snapshot, which leaves a group of one; the paste dissolves it.
  ASSERT_EQ(clipboard().snapshots().size(), 1u);
  clipboard().paste();
  EXPECT_FALSE(element("n1")->isGrouped());
  EXPECT_TRUE(element("n1")->groupWith().isEmpty());
}

TEST_F(ClipboardTest, ACutIsPastedOnce) {
  addRealText("a", 4700, 4800);
  makeCurrent("a");
  clipboard().cut();
  EXPECT_EQ(element("a"), nullptr);
  EXPECT_TRUE(clipboard().isCut());
  clipboard().paste();
  clipboard().paste();
  EXPECT_EQ(ids(), QStringList{"n1"});
  // The first paste after a cut is shifted like any other, although the source place is free.
  EXPECT_DOUBLE_EQ(element("n1")->xPos(), 4710);
  EXPECT_FALSE(clipboard().hasContent());
  EXPECT_FALSE(clipboard().isCut());
}

TEST_F(ClipboardTest, CutWithoutACurrentElementDoesNothingEvenWithASelection) {
  addRealText("a");
  registry().collidingWidgets = {"a"};
  // Cleared explicitly so that only the colliding set names an element. A copy would accept that
  // set; a cut goes by the current element alone.
  editor.setCurrentWidgetController(nullptr);
  clipboard().cut();
  EXPECT_NE(element("a"), nullptr);
  EXPECT_FALSE(clipboard().hasContent());
  EXPECT_FALSE(clipboard().isCut());
}

TEST_F(ClipboardTest, AnEmptyClipboardPastesNothingAndKeepsItsCount) {
  addRealText("a");
  editor.setCurrentWidgetController(nullptr);
  clipboard().copy();
  EXPECT_FALSE(clipboard().hasContent());
  const int steps = undoSteps();
  clipboard().paste();
  EXPECT_EQ(clipboard().pasteCount(), 0);
  EXPECT_EQ(ids(), QStringList{"a"});
  EXPECT_EQ(undoSteps(), steps);
}

TEST_F(ClipboardTest, AnEditOfTheSourceAfterTheCopyDoesNotReachThePaste) {
  TextWidgetController *source = addRealText("a", 4700, 4800);
  makeCurrent("a");
  clipboard().copy();
  source->setXPos(4900);
  // Changes both the live field and the stored values, so a snapshot sharing either with its
  // source would show it.
  source->updateAllValues(Json{{"xPos", 4900}, {"width", 99}});
  clipboard().paste();
  EXPECT_DOUBLE_EQ(element("n1")->xPos(), 4710);
  EXPECT_NE(element("n1")->width(), 99);
  // Two pastes of one snapshot share nothing either.
  clipboard().paste();
  element("n1")->setXPos(5);
  // Second paste: 4700 + 20. Moving "n1" to 5 leaves it alone.
  EXPECT_DOUBLE_EQ(element("n2")->xPos(), 4720);
}

TEST_F(ClipboardTest, AnRfidElementIsNotPastedBesideAnotherButIntoALabelWithoutOne) {
  addRfid("r");
  makeCurrent("r");
  clipboard().copy();
  clipboard().paste();
  EXPECT_EQ(ids(), QStringList{"r"});
  ASSERT_EQ(tips.size(), 1);
  EXPECT_EQ(tips[0],
            "This label already contains an RFID element, so it was not pasted. The clipboard content is "
            "kept — switch to another label to paste it there.");
  EXPECT_TRUE(clipboard().hasContent());

  // Another tab: an empty document with the same clipboard.
  editor.tabManager()->addTab();
  ASSERT_TRUE(ids().isEmpty());
  clipboard().paste();
  // The id is read from the registry rather than assumed, so the test does not depend on whether
  // the refused paste drew one.
  ASSERT_EQ(ids().size(), 1);
  EXPECT_NE(dynamic_cast<RfidWidgetController *>(element(ids()[0])), nullptr);
  EXPECT_EQ(tips.size(), 1);
}

TEST_F(ClipboardTest, ACutWhosePasteSkippedAnRfidKeepsItsContentAndFlag) {
  addRfid("r");
  makeCurrent("r");
  clipboard().cut();
  addRfid("r2");
  clipboard().paste();
  EXPECT_EQ(ids(), QStringList{"r2"});
  EXPECT_TRUE(clipboard().hasContent());
  EXPECT_TRUE(clipboard().isCut());
  // Once the label has no RFID element the cut is pasted, and only once.
  makeCurrent("r2");
  editor.removeCurrentWidget();
  clipboard().paste();
  clipboard().paste();
  EXPECT_EQ(ids().size(), 1);
  EXPECT_FALSE(clipboard().hasContent());
  EXPECT_FALSE(clipboard().isCut());
  // Still the one tip from the refused paste. Had the last paste still held content, it would have
  // met the pasted RFID element and raised a second.
  EXPECT_EQ(tips.size(), 1);
}

TEST_F(ClipboardTest, ACopyBetweenACutAndItsPasteLeavesTheCutFlag) {
  addRealText("a");
  addRealText("b");
  makeCurrent("a");
  clipboard().cut();
  makeCurrent("b");
  clipboard().copy();
  EXPECT_TRUE(clipboard().isCut());
  clipboard().paste();
  // The flag left by the cut makes this paste empty the clipboard, although the last content came
  // from a copy.
  EXPECT_FALSE(clipboard().hasContent());
}

TEST_F(ClipboardTest, PasteIntoAnotherTabAddsTheCopies) {
  addRealText("a", 4700, 4800);
  addRealText("b", 4720, 4800);
  registry().collidingWidgets = {"a", "b"};
  clipboard().copy();
  editor.tabManager()->addTab();
  ASSERT_TRUE(ids().isEmpty());
  clipboard().paste();
  EXPECT_EQ(ids(), (QStringList{"n1", "n2"}));
  // Both copies move by the same 10 units (4720 to 4730), so their distance of 20 is kept.
  EXPECT_DOUBLE_EQ(element("n2")->xPos(), 4730);
  // One step for the two.
  ASSERT_FALSE(editor.undoRedoController()->undoList().isEmpty());
  EXPECT_EQ(editor.undoRedoController()->undoList().front().type(), "multiAddition");
}

TEST_F(ClipboardTest, ACopyTheFactoryCannotMakeIsSkippedWithItsLogLine) {
  LogCapture log;
  addRealText("a", 4700, 4800);
  addRealText("b", 4720, 4800);
  registry().collidingWidgets = {"a", "b"};
  clipboard().copy();
  int calls = 0;
  clipboard().setFactory(
      [&](LabelWidgetType kind, LabelEditorController *owner, const QString &uuid,
          const std::optional<QString> &path) -> std::shared_ptr<WidgetSpecificController> {
        // Only the first call fails; the rest go to the real factory, so the paste has to carry on
        // past the gap.
        if (++calls == 1)
          return nullptr;
        return ElementFactory::create(kind, owner, uuid, path);
      });
  clipboard().paste();
  EXPECT_TRUE(log.has("ERROR",
                      "[ClipboardEditor] ElementFactory 未能构造副本，已跳过：type=Text, sourceUuid=a, "
                      "newUuid=n1"))
      << log.text().toStdString();
  // "n1" was drawn before the factory was asked and is not reused, so the surviving copy is "n2".
  EXPECT_EQ(ids(), (QStringList{"a", "b", "n2"}));
  EXPECT_DOUBLE_EQ(element("n2")->xPos(), 4730);
}

TEST_F(ClipboardTest, AFailingPasteClosesTheUndoBatchAndReachesTheCaller) {
  addRealText("a", 4700, 4800);
  addRealText("b", 4720, 4800);
  registry().collidingWidgets = {"a", "b"};
  clipboard().copy();
  int calls = 0;
  clipboard().setFactory(
      [&](LabelWidgetType kind, LabelEditorController *owner, const QString &uuid,
          const std::optional<QString> &path) -> std::shared_ptr<WidgetSpecificController> {
        // The first copy is already in the label when the second one throws.
        if (++calls == 2)
          throw std::runtime_error("broken");
        return ElementFactory::create(kind, owner, uuid, path);
      });
  const int steps = undoSteps();
  EXPECT_THROW(clipboard().paste(), std::runtime_error);
  // That first copy is recorded as one closed step even though the paste did not finish.
  EXPECT_EQ(undoSteps(), steps + 1);
  // Not left in a batch: the next addition is a step of its own.
  addRealText("c");
  EXPECT_EQ(undoSteps(), steps + 2);
}

TEST_F(ClipboardTest, AnImageCopyIsMadeWithItsImagePath) {
  auto media = std::make_shared<MediaWidgetController>(&editor, "m", QStringLiteral("/pictures/a.png"));
  editor.addLabelItem(media, media->returnCopyValues());
  // A text beside the image gives the contrast: it must reach the factory with no path at all.
  addRealText("t");
  registry().collidingWidgets = {"m", "t"};
  clipboard().copy();
  std::vector<std::pair<LabelWidgetType, std::optional<QString>>> made;
  clipboard().setFactory(
      [&](LabelWidgetType kind, LabelEditorController *, const QString &,
          const std::optional<QString> &path) -> std::shared_ptr<WidgetSpecificController> {
        made.emplace_back(kind, path);
        // Nothing needs to be built here; a null result is skipped, and only the recorded
        // arguments matter.
        return nullptr;
      });
  clipboard().paste();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].first, LabelWidgetType::media);
  EXPECT_EQ(made[0].second, std::optional<QString>("/pictures/a.png"));
  EXPECT_EQ(made[1].second, std::nullopt);
}

}  // namespace clipboard_test
