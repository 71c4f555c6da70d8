// The image element's property panel: its data area (keep ratio, crop, media linking,
// source path), the page selector while the element holds PDF pages, and the crop
// action's undo step.
#include "media_panel_fixture.h"

#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/elements/media_crop_dialog.h"
#include "label_editor/views/elements/media_pdf_page_selector.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/element_panel_builder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace media_panel_test {

using media_crop_dialog::MediaCropDialog;

// Drives the property panel of an image element with clicks and file picks and checks what panel
// and element hold afterwards. A test first sets the answer the file dialog, and for a PDF the
// page dialog, will give, then starts a pick by button or by calling the element directly. Picks
// run as coroutines and the panel refreshes through the event loop, so a test must finish or pump
// the task and let the panel settle before it reads widgets. The crop test runs its cases in a
// fixed order on one element, since each case starts from the crop the previous one left.
class MediaPanelTest : public MediaPanelFixture {
 protected:
  // Gives null when the factory builds another kind of panel; only a matching panel is mounted.
  MediaPanel *panelFor(MediaWidgetController *media) {
    auto *panel = qobject_cast<MediaPanel *>(SidebarPanelFactory::build(*media));
    if (panel)
      mount(panel);
    return panel;
  }
  // Several rounds, because handling one event can queue another that a single round may not
  // reach.
  static void settleRefresh() {
    for (int i = 0; i < 4; ++i)
      QCoreApplication::processEvents();
  }
  // The label's text can carry zero-width spaces (U+200B); they are taken out so that it compares
  // equal to the plain path. A missing label gives an empty string.
  static QString pathText(const QLabel *label) {
    return label ? label->text().remove(QChar(0x200B)) : QString();
  }

  // Looks up to five times with an event round between looks, so a search that finds nothing also
  // runs the event loop. Hidden dialogs are skipped, because a closed one may still be among the
  // top-level widgets. The answer is null when none shows up.
  static MediaCropDialog *openCropDialog() {
    for (int i = 0; i < 5; ++i) {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<MediaCropDialog *>(w); dialog && dialog->isVisible())
          return dialog;
      QCoreApplication::processEvents();
    }
    return nullptr;
  }
};

TEST_F(MediaPanelTest, TheCropButtonComesWithThePicture) {
  MediaWidgetController *media = addMedia("m1");
  MediaPanel *panel = panelFor(media);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->dataArea()->cropButton(), nullptr);
  EXPECT_EQ(panel->dataArea()->sourcePathLabel(), nullptr);
  EXPECT_EQ(panel->pageSelector(), nullptr);

  // The answer has to be set before the click: until then the test dialog reports a cancelled
  // pick.
  answerFile(writePicture("pic.png", 200, 100));
  QTest::mouseClick(panel->dataArea()->mediaLinkingButton(), Qt::LeftButton);
  pumpUntil([&] { return !media->imageData2base64().isEmpty(); });
  // The element has its data by now, but the panel still has to rebuild before the button and the
  // path label exist.
  settleRefresh();
  ASSERT_NE(panel->dataArea()->cropButton(), nullptr);
  EXPECT_EQ(pathText(panel->dataArea()->sourcePathLabel()), dir.filePath("pic.png"));
}

TEST_F(MediaPanelTest, TheKeepRatioTickShowsAtOnceAndFollowsANewValue) {
  MediaWidgetController *media = addMedia("m1");
  MediaPanel *panel = panelFor(media);
  CheckboxRow *box = panel->dataArea()->keepRatioBox();
  ASSERT_TRUE(box->value());
  QTest::mouseClick(box, Qt::LeftButton);
  // The setter announces nothing: the box shows its own state.
  EXPECT_FALSE(panel->dataArea()->keepRatioBox()->value());
  EXPECT_FALSE(media->isRatioed());
  EXPECT_DOUBLE_EQ(media->lockedAspectRatio(), 0.0);

  // A rebuild with the same value leaves the shown state; another value is taken.
  media->setIsRatioed(true);
  media_data_area::SideBarDataAreaView view = panel->dataAreaView();
  // False is what the box already shows, so this view must change nothing although the element
  // itself was just set to true. The true that follows differs and must show without a click.
  view.initialKeepRatio = false;
  panel->dataArea()->setView(view);
  EXPECT_FALSE(panel->dataArea()->isRatioedLocal());
  view.initialKeepRatio = true;
  panel->dataArea()->setView(view);
  EXPECT_TRUE(panel->dataArea()->isRatioedLocal());
}

TEST_F(MediaPanelTest, APdfElementShowsThePdfPathAndThePageSelector) {
  MediaWidgetController *media = addMedia("m1");
  const QString pdf = writePdf("doc.pdf", {QSizeF(200, 280), QSizeF(280, 200), QSizeF(200, 200)});
  answerFile(pdf);
  answerPages(std::vector<int>{1, 2, 3});
  // The pick is complete before the panel is built, so the selector has to come from the element's
  // state and not from a later refresh.
  ASSERT_TRUE(finish(media->_pickFile(true)));
  MediaPanel *panel = panelFor(media);
  ASSERT_NE(panel->pageSelector(), nullptr);
  EXPECT_EQ(pathText(panel->dataArea()->sourcePathLabel()), pdf);
  // The expected order of pieces comes from the builder itself; the flag is true with PDF pages
  // and false once a picture replaces them.
  EXPECT_EQ(panel->elementPanel()->pieces(), ElementPanelBuilder::stackingFor(LabelWidgetType::media, true));
  media->selectPdfPage(1);
  settleRefresh();
  window->resize(300, 760);
  saveScreen("media_panel_pdf_pages", window.get());

  // A picture in its place takes the selector away.
  answerFile(writePicture("pic.png", 100, 100));
  ASSERT_TRUE(finish(media->_pickFile(true)));
  settleRefresh();
  EXPECT_EQ(panel->pageSelector(), nullptr);
  EXPECT_EQ(panel->elementPanel()->pieces(), ElementPanelBuilder::stackingFor(LabelWidgetType::media, false));
}

TEST_F(MediaPanelTest, TheCropDialogsAnswerBecomesTheCropAndCancelKeepsAnUndoStep) {
  MediaWidgetController *media = addMedia("m1");
  answerFile(writePicture("pic.png", 200, 100));
  ASSERT_TRUE(finish(media->_pickFile(true)));
  MediaPanel *panel = panelFor(media);
  // Taken while there is no crop, so it can only be compared in the cancel round, before confirm
  // sets one.
  const nlohmann::ordered_json before = media->returnCopyValues();

  struct Case {
    const char *button;
    std::optional<MediaCropRect> crop;
  };
  // The edges are fractions of the picture: on 200 x 100 pixels this crop runs from x 20 to 120
  // and from y 20 to 70.
  const MediaCropRect chosen{0.1, 0.2, 0.6, 0.7};
  // The order matters: cancel needs the untouched element, and reset needs the crop that confirm
  // has stored.
  for (const Case &c : {Case{"cancel", std::nullopt}, Case{"confirm", chosen}, Case{"reset", std::nullopt}}) {
    SCOPED_TRACE(c.button);
    // Read again in each round, because the cancel round undoes its step while the other rounds
    // leave theirs behind.
    const qsizetype undo = undoCount();
    panel->dataArea()->cropButton()->click();
    MediaCropDialog *dialog = openCropDialog();
    ASSERT_NE(dialog, nullptr);
    settleRefresh();
    // The snapshot is taken before the dialog opens.
    EXPECT_EQ(undoCount(), undo + 1);
    const QString button = c.button;
    if (button == "cancel") {
      dialog->cancelButton()->click();
    } else if (button == "reset") {
      // The dialog opens with the crop of the confirm round, so there is something to reset.
      EXPECT_TRUE(dialog->workingCrop().has_value());
      dialog->resetButton()->click();
    } else {
      // A new crop dragged from (0.1, 0.2) to (0.6, 0.7) of the picture.
      const QRectF r = dialog->area()->imgRect();
      // Scaling by the shown rectangle keeps the drag independent of the display size: in a
      // picture shown 400 wide, it starts 40 from the left edge and ends at 240.
      dialog->area()->_onPanStart(r.topLeft() + QPointF(0.1 * r.width(), 0.2 * r.height()));
      dialog->area()->_onPanUpdate(r.topLeft() + QPointF(0.6 * r.width(), 0.7 * r.height()));
      dialog->area()->_onPanEnd();
      dialog->confirmButton()->click();
    }
    // The answer arrives once the dialog's close has gone through the event loop.
    pumpUntil([&] { return !openCropDialog() && media->cropRect().has_value() == c.crop.has_value(); });
    // For cancel the crop half of the wait above holds from the start, so it is the closing dialog
    // that counts; confirm also waits for the crop to appear and reset for it to go.
    settleRefresh();
    if (c.crop) {
      ASSERT_TRUE(media->cropRect().has_value());
      // The crop went from fractions to widget positions and back, so rounding in the last digits
      // is allowed.
      EXPECT_NEAR(media->cropRect()->left, c.crop->left, 1e-9);
      EXPECT_NEAR(media->cropRect()->top, c.crop->top, 1e-9);
      EXPECT_NEAR(media->cropRect()->right, c.crop->right, 1e-9);
      EXPECT_NEAR(media->cropRect()->bottom, c.crop->bottom, 1e-9);
    } else {
      EXPECT_FALSE(media->cropRect().has_value());
    }
    if (button == "cancel") {
      // Undoing the cancelled step gives the same state back.
      EXPECT_EQ(media->returnCopyValues(), before);
      editor.undoRedoController()->undo();
      nlohmann::ordered_json undone = media->returnCopyValues();
      // The undo puts the anchor back through the display geometry.
      EXPECT_NEAR(undone["values"]["yPos"].get<double>(), before["values"]["yPos"].get<double>(), 1e-9);
      // The height was compared with a tolerance just before; JSON equality is exact, so the value
      // is levelled out for the comparison of all the rest.
      undone["values"]["yPos"] = before["values"]["yPos"];
      EXPECT_EQ(undone, before);
    }
  }
}

}  // namespace media_panel_test
