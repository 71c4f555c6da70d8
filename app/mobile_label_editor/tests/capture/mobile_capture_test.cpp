/*
 * Checks label capture and the draft thumbnail built on it, along with the committed snapshot, the
 * rules for sending and printing, and the share picture's width. A fake card stands in for the
 * drawn label: the controller finds it through a registered key, waits for a frame and then asks
 * it for an image. The tests pump that frame by hand, so they can change the selection, the
 * content or the request between the start of a capture and its end. Thumbnails also depend on the
 * open draft holding the same content as the controller.
 */
#include "../lifecycle/mobile_lifecycle_fixture.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "testing/config_defaults.h"

#include "core/app_config.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QImage>

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;

// The debug lines written while it lives.
class CaptureDebugLines {
 public:
  CaptureDebugLines() {
    lines().clear();
    // The handler must be a plain function pointer, so the lambda cannot capture anything; that is
    // why the lines live in a static list. Messages are not passed on to the previous handler
    // meanwhile.
    _previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { lines().append(text); });
  }
  ~CaptureDebugLines() { qInstallMessageHandler(_previous); }
  // Shared by all instances and emptied by the constructor, so two collectors must not be alive at
  // once.
  static QStringList &lines() {
    static QStringList all;
    return all;
  }

 private:
  QtMessageHandler _previous = nullptr;
};

// A card of a given size that paints one colour and remembers what it was asked, and
// what the editor's selection was at that moment.
class CaptureFakeCard : public LabelCaptureTarget {
 public:
  CaptureFakeCard(const Controller &controller, QSizeF size) : _controller(controller), size(size) {}
  QSizeF captureSize() const override { return size; }
  QImage captureLabel(qreal ratio) const override {
    ratios.push_back(ratio);
    selectionSeen = _controller.editing().selectedShapeIndex();
    guidesSeen = int(_controller.editing().snappingLines().size());
    // A 100 x 50 card at ratio 3.2 gives an image of 320 x 160, which lets tests read the ratio
    // back from the PNG's width.
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
  }

  const Controller &_controller;
  QSizeF size;
  // Mutable because captureLabel is const but has to record its calls.
  mutable std::vector<qreal> ratios;
  // Starts at a value other than -1, which means no selection, so a card that was never drawn
  // cannot pass for one drawn with the selection cleared.
  mutable int selectionSeen = -2;
  mutable int guidesSeen = -1;
};
}  // namespace

// A controller on a draft whose stored content is the controller's own, a card of
// 100 x 50 pixels attached, frames by hand and a documents folder for the thumbnails.
class MobileLabelCapture : public MobileLifecycleFixture {
 protected:
  MobileLabelCapture() {
    // The configuration comes first because it names the documents folder. EXPECT is used since
    // ASSERT returns from the function and cannot be used in a constructor.
    EXPECT_TRUE(
        testing_support::installDefaultsConfig(documents.filePath(QStringLiteral("zantor.json")),
                                               {{"phoneDocumentsDir", documents.path().toStdString()}}));

    store().openDraft(QStringLiteral("d1"));
    controller.setFrameScheduler(frames);
    controller.onInit();
    controller.editing().addRectShape(0xFF000000u, false, 0, 0);
    // Makes the draft's content equal to the controller's after the shape is added; without it a
    // thumbnail would be refused from the start.
    commitCurrentContent();
    // The registry gets the address of a member, so the destructor must take it out before the
    // card is destroyed.
    label_capture_targets::add(kKey, &card);
    controller.document().attachLabelCaptureKey(kKey);
  }
  ~MobileLabelCapture() override {
    label_capture_targets::remove(kKey);
    controller.onClose();
    core::AppConfig::setCurrent(nullptr);
  }

  void commitCurrentContent() { store().saveContentSnapshot(controller.document().createContentSnapshot()); }
  // Runs the task, pumping frames until it has ended.
  template <typename T>
  T finish(QCoro::Task<T> task) {
    // Stops when the task is done or no frame is pending. If the task still waits for something
    // else, waitFor runs the event loop until it ends.
    while (!task.isReady() && frames->pendingCount() > 0) {
      frames->pump();
    }
    return QCoro::waitFor(std::move(task));
  }
  // The result of the lookup is dereferenced, so draft d1 must still exist when this is called.
  std::optional<QString> thumbOfDraft() const { return store().draft(QStringLiteral("d1"))->thumbPath; }

  static inline const QString kKey = QStringLiteral("card-1");
  QTemporaryDir documents;
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  Controller controller;
  // Declared after the controller because it holds a reference to it; members are destroyed in
  // reverse order, so the card goes first.
  CaptureFakeCard card{controller, QSizeF(100, 50)};
};

TEST_F(MobileLabelCapture, TheRatioMakesTheTargetWidthWithinHalfToEight) {
  const struct {
    double target;
    double ratio;
    int pngWidth;
  } cases[] = {{320, 3.2, 320}, {2000, 8.0, 800}, {20, 0.5, 50}, {100, 1.0, 100}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    card.ratios.clear();
    const auto png = finish(controller.document().captureLabelPng(c.target));
    ASSERT_TRUE(png);
    // The list is cleared in each round, so this also shows that one capture draws the card
    // exactly once.
    ASSERT_EQ(card.ratios.size(), 1u);
    EXPECT_DOUBLE_EQ(card.ratios[0], c.ratio);
    const QImage decoded = QImage::fromData(*png, "PNG");
    EXPECT_EQ(decoded.width(), c.pngWidth);
  }
}

TEST_F(MobileLabelCapture, SelectionAndGuidesGoBeforeTheFrameIsAwaited) {
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().setSnappingLines({QLineF(0, 0, 10, 0)});
  // The task runs at once up to its first wait, so the state below can be checked before any frame
  // is pumped.
  auto task = controller.document().captureLabelPng(320);
  // Cleared at once; the card is drawn only once the frame has ended.
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
  EXPECT_TRUE(controller.editing().snappingLines().isEmpty());
  EXPECT_TRUE(card.ratios.empty());
  EXPECT_FALSE(task.isReady());
  EXPECT_GE(frames->framesRequested, 1);
  frames->pump();
  EXPECT_TRUE(QCoro::waitFor(std::move(task)));
  EXPECT_EQ(card.selectionSeen, -1);
  EXPECT_EQ(card.guidesSeen, 0);
}

TEST_F(MobileLabelCapture, NoCardOrAnEmptyOneGivesNoneWithItsDebugLine) {
  CaptureDebugLines debug;
  // A card with no width is still found by its key, but it is refused before drawing.
  card.size = QSizeF(0, 50);
  EXPECT_FALSE(finish(controller.document().captureLabelPng(320)));
  EXPECT_TRUE(debug.lines().contains(QStringLiteral("[CAPTURE] 画布尺寸为空: Size(0, 50)")))
      << debug.lines().join('\n').toStdString();

  // The fixture's destructor removes this key a second time, so removing an absent key has to be
  // accepted.
  label_capture_targets::remove(kKey);  // attached but no longer mounted
  EXPECT_FALSE(finish(controller.document().captureLabelPng(320)));
  EXPECT_TRUE(debug.lines().contains(QStringLiteral("[CAPTURE] 当前画布 Key 未挂载或类型不符: card-1")));

  controller.document().detachLabelCaptureKey(kKey);
  EXPECT_FALSE(finish(controller.document().captureLabelPng(320)));
  EXPECT_TRUE(debug.lines().contains(QStringLiteral("[CAPTURE] 当前画布 Key 未挂载或类型不符: null")));
  EXPECT_TRUE(card.ratios.empty());
}

TEST_F(MobileLabelCapture, AThumbnailIsStoredOnlyForTheDraftsOwnContent) {
  ASSERT_TRUE(finish(controller.document().saveDraftThumbnail()));
  ASSERT_TRUE(thumbOfDraft());
  // Thumbnails are captured for a width of 320 px, which is ratio 3.2 on the 100 px card.
  EXPECT_EQ(card.ratios, std::vector<qreal>{3.2});
  QFile written(*thumbOfDraft());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(QImage::fromData(written.readAll(), "PNG").width(), 320);

  // The label differs from what the draft holds: the old picture goes, nothing is drawn.
  controller.editing().addLineShape();
  card.ratios.clear();
  EXPECT_FALSE(finish(controller.document().saveDraftThumbnail()));
  EXPECT_FALSE(thumbOfDraft());
  EXPECT_TRUE(card.ratios.empty());
}

TEST_F(MobileLabelCapture, TheLaterOfTwoRequestsWinsAndTheEarlierTouchesNothing) {
  // Both requests are waiting for a frame before either can finish. The first returns false but
  // must not clear the path, since that would undo the second one's result.
  auto first = controller.document().saveDraftThumbnail();
  auto second = controller.document().saveDraftThumbnail();
  frames->pump();  // both captures end; the first finds a newer request
  EXPECT_FALSE(QCoro::waitFor(std::move(first)));
  EXPECT_TRUE(QCoro::waitFor(std::move(second)));
  EXPECT_TRUE(thumbOfDraft());
}

TEST_F(MobileLabelCapture, AnEditDuringTheCaptureRemovesTheThumbnail) {
  // A thumbnail is stored first, so its removal can be seen afterwards.
  ASSERT_TRUE(finish(controller.document().saveDraftThumbnail()));
  ASSERT_TRUE(thumbOfDraft());
  auto task = controller.document().saveDraftThumbnail();
  // The content matched when the task began, so the edit can be noticed only by comparing again
  // after the frame.
  controller.editing().addLineShape();  // while the frame is awaited
  frames->pump();
  EXPECT_FALSE(QCoro::waitFor(std::move(task)));
  EXPECT_FALSE(thumbOfDraft());
}

TEST_F(MobileLabelCapture, NoOpenPageOrNoDraftGivesFalse) {
  ASSERT_TRUE(finish(controller.document().saveDraftThumbnail()));
  // Without a card no new picture can be made, and the old one is dropped instead of being kept.
  controller.document().detachLabelCaptureKey(kKey);
  EXPECT_FALSE(finish(controller.document().saveDraftThumbnail()));
  EXPECT_FALSE(thumbOfDraft());

  store().deleteDraft(QStringLiteral("d1"));
  ASSERT_EQ(store().currentDraftId(), QString());
  EXPECT_FALSE(finish(controller.document().saveDraftThumbnail()));
}

// Changing the object after handing it over, or changing a returned copy, must not reach the
// stored snapshot. Each call returns a separate object, and committing null clears the snapshot.
TEST_F(MobileLabelCapture, TheCommittedSnapshotIsACopyEachWayRound) {
  auto handed = std::make_shared<Json>(labelWithText("one"));
  controller.document().markContentSnapshotCommitted(handed);
  (*handed)["shapes"][0]["textContent"] = "changed after";
  auto copy = controller.committedContentSnapshot();
  ASSERT_TRUE(copy);
  EXPECT_EQ((*copy)["shapes"][0]["textContent"], "one");
  (*copy)["shapes"] = Json::array();
  auto again = controller.committedContentSnapshot();
  EXPECT_NE(copy.get(), again.get());
  EXPECT_EQ((*again)["shapes"][0]["textContent"], "one");
  controller.document().markContentSnapshotCommitted(nullptr);
  EXPECT_FALSE(controller.committedContentSnapshot());
}

TEST_F(MobileLabelCapture, SomethingToSendIsAVisibleShapeTheTextLayerOrRfidData) {
  const auto rect = controller.document().shapes()[0];
  EXPECT_TRUE(controller.document().hasSendableContent());
  rect->isVisible = false;  // its only shape hidden
  EXPECT_FALSE(controller.document().hasSendableContent());
  // Text made of spaces, line breaks and tabs alone does not count as content.
  controller.document().setTextContent(QStringLiteral(" \n\t"));
  EXPECT_FALSE(controller.document().hasSendableContent());
  controller.document().setTextContent(QStringLiteral("a"));
  EXPECT_TRUE(controller.document().hasSendableContent());
  // The text is emptied again, so with the shape still hidden the RFID data is the one thing left
  // to send.
  controller.document().setTextContent(QString());
  controller.codes().restoreRfidText(QStringLiteral("E200"));
  EXPECT_TRUE(controller.document().hasSendableContent());
  EXPECT_TRUE(controller.document().canPrintCurrentLabel());
}

TEST_F(MobileLabelCapture, OneUnsupportedElementBlocksPrintingAndIsNamedOnce) {
  ASSERT_TRUE(controller.document().canPrintCurrentLabel());
  // The label combines widgetType and name with outer spaces trimmed, so the first two entries
  // become the same "Chart (Sales)" and appear once. A type given as text is used when values is
  // not an object, then the name alone, and an entry with neither is shown as unknown; the number
  // 12 is not shown.
  controller.document().setUnsupportedDocumentWidgets({
      Json::parse(R"({"type": 12, "values": {"widgetType": " Chart ", "name": "Sales"}})"),
      Json::parse(R"({"type": 12, "values": {"widgetType": "Chart", "name": "Sales "}})"),
      Json::parse(R"({"type": "Shape3D", "values": []})"),
      Json::parse(R"({"values": {"name": "Only a name"}})"),
      Json::parse(R"({"values": {}})"),
  });
  EXPECT_TRUE(controller.document().hasUnsupportedZnteWidgets());
  // The rectangle is still there, so the label has something to send; printing is blocked by the
  // unsupported elements alone.
  EXPECT_TRUE(controller.document().hasSendableContent());
  EXPECT_FALSE(controller.document().canPrintCurrentLabel());
  EXPECT_EQ(controller.document().unsupportedZnteWidgetDetails(),
            QStringLiteral("Chart (Sales), Shape3D, Only a name, ") + i18n::tr(QStringLiteral("unknown")));
}

TEST_F(MobileLabelCapture, TheSharePictureIsEightPixelsAMillimetreWithinItsBounds) {
  const struct {
    double widthMm;
    // 50 mm gives 400 px and is raised to 600, 100 mm gives 800 unchanged, and 600 mm gives 4800
    // and is cut to 4096.
    double px;
  } cases[] = {{50, 600}, {100, 800}, {600, 4096}};
  for (const auto &c : cases) {
    controller.document().setLabelWidth(c.widthMm);
    EXPECT_EQ(controller.document().sharePictureWidthPx(), c.px) << c.widthMm;
  }
}
