// The image element's fields, stored keys and restore rules, its decode and crop
// caches, its pages and its duplicate.
#include "label_editor/elements/element_factory.h"
#include "label_editor/utils/barcode_editor.h"
#include "media/media_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace media_values_test {

using json = nlohmann::ordered_json;

class MediaValues : public MediaFixture {};

TEST_F(MediaValues, ANewElementHasItsKindNameAndInitialFields) {
  for (const bool nonChinese : {true, false}) {
    // The guard takes true for Chinese, hence the negation. It lives for one pass of the loop, so
    // the creation and the name check below run under the same interface language.
    ScopedInterfaceLanguage language(!nonChinese);
    auto media =
        ElementFactory::create(LabelWidgetType::media, &editor, "m", QStringLiteral("/pictures/a.png"));
    auto *m = qobject_cast<MediaWidgetController *>(media.get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), nonChinese ? QStringLiteral("Imported Media") : QStringLiteral("本机导入图片"));
    EXPECT_EQ(m->icon(), QStringLiteral("assets/pages/lab_editor/icon_media.svg"));
    EXPECT_EQ(m->labelWidgetType(), LabelWidgetType::media);
    EXPECT_EQ(m->imagePath(), QStringLiteral("/pictures/a.png"));
    EXPECT_EQ(m->imageProcessingMode(), 1);
    EXPECT_TRUE(m->isRatioed());
    EXPECT_EQ(m->lockedAspectRatio(), 0.0);
    EXPECT_FALSE(m->cropRect());
    EXPECT_TRUE(m->imageData2base64().isEmpty());
  }
  EXPECT_TRUE(MediaWidgetController(&editor, "n").imagePath().isEmpty());
}

TEST_F(MediaValues, TheOwnKeysFollowTheCommonOnesInOrder) {
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(mediaFilled(4, 2, Qt::red)));
  m->setCropRectValue(MediaCropRect{0.25, 0.25, 0.75, 0.75});
  const json values = m->returnCopyValues().at("values");
  std::vector<std::string> own;
  bool afterCommon = false;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (afterCommon)
      own.push_back(it.key());
    // Set after the push above, so textAlign, the last common key, is not collected itself;
    // collection starts with the key that follows it.
    afterCommon = afterCommon || it.key() == "textAlign";
  }
  EXPECT_EQ(own, (std::vector<std::string>{"imagePath", "imgWidth", "imgHeight", "ratio", "isRatioed",
                                           "imageData2base64", "imageInvertColors", "imageProcessingMode",
                                           "pdfPages", "currentPdfPageIndex", "pdfFilePath",
                                           "selectedPdfPageIndices", "cropRect"}));
  // Stored as left, top, width and height, while MediaCropRect holds left, top, right and bottom:
  // 0.75 - 0.25 gives the 0.5 in the last two places.
  EXPECT_EQ(values.at("cropRect"), json::parse("[0.25,0.25,0.5,0.5]"));
  EXPECT_EQ(values.at("widgetType"), "Imported Media");
  EXPECT_EQ(m->returnCopyValues().at("type"), "update");
}

// Each row restores one values map into a fresh element and checks what it left.
TEST_F(MediaValues, RestoreRules) {
  struct Row {
    const char *name;
    const char *values;
    std::function<void(const MediaWidgetController &)> check;
    // Mode held before the restore. The row with a text mode starts at 0, because from 1 a text
    // that was read as 1 would look the same as one that was ignored.
    int startMode = 1;
  };
  const std::vector<Row> rows = {
      {"crop quarter", R"({"cropRect":[0.25,0.25,0.5,0.5]})",
       [](const MediaWidgetController &m) {
         ASSERT_TRUE(m.cropRect());
         EXPECT_EQ(*m.cropRect(), (MediaCropRect{0.25, 0.25, 0.75, 0.75}));
         EXPECT_EQ(m.returnCopyValues()["values"]["cropRect"], json::parse("[0.25,0.25,0.5,0.5]"));
       }},
      {"crop all zero", R"({"cropRect":[0,0,0,0]})",
       [](const MediaWidgetController &m) {
         EXPECT_FALSE(m.returnCopyValues()["values"].contains("cropRect"));
       }},
      {"crop null", R"({"cropRect":null})",
       [](const MediaWidgetController &m) { EXPECT_FALSE(m.cropRect()); }},
      {"crop extra items", R"({"cropRect":[0.1,0.2,0.3,0.4,9]})",
       [](const MediaWidgetController &m) {
         // The fifth number is dropped, not treated as an error. The sums are spelled out because
         // 0.2 + 0.4 is not the same double as 0.6.
         EXPECT_EQ(*m.cropRect(), (MediaCropRect{0.1, 0.2, 0.1 + 0.3, 0.2 + 0.4}));
       }},
      {"mode 5", R"({"imageProcessingMode":5})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.imageProcessingMode(), 1); }},
      {"mode -2", R"({"imageProcessingMode":-2})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.imageProcessingMode(), 0); }},
      {"mode 0.7", R"({"imageProcessingMode":0.7})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.imageProcessingMode(), 0); }},
      {"mode text ignored", R"({"imageProcessingMode":"1"})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.imageProcessingMode(), 0); }, 0},
      {"crop absent clears", R"({})", [](const MediaWidgetController &m) { EXPECT_FALSE(m.cropRect()); }},
      {"ratio without isRatioed", R"({"ratio":1.5})",
       [](const MediaWidgetController &m) {
         // Without the isRatioed key the ratio is stored but the lock is left as it was:
         // lockedAspectRatio stays at 0, although isRatioed is true from creation.
         EXPECT_EQ(m.ratio(), 1.5);
         EXPECT_EQ(m.lockedAspectRatio(), 0.0);
         EXPECT_TRUE(m.isRatioed());
       }},
      {"isRatioed follows ratio", R"({"isRatioed":true,"ratio":2.5})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.lockedAspectRatio(), 2.5); }},
      {"isRatioed off", R"({"ratio":2.5,"isRatioed":false})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.lockedAspectRatio(), 0.0); }},
      {"integers for reals", R"({"imgWidth":300,"imgHeight":200,"ratio":2})",
       [](const MediaWidgetController &m) {
         EXPECT_EQ(m.imgWidth(), 300.0);
         EXPECT_EQ(m.imgHeight(), 200.0);
         EXPECT_EQ(m.ratio(), 2.0);
       }},
      {"invert only for true", R"({"imageInvertColors":1})",
       [](const MediaWidgetController &m) { EXPECT_FALSE(m.imageInvertColors()); }},
      {"pages", R"({"pdfPages":["QQ==","Qg=="],"currentPdfPageIndex":1,"pdfFilePath":"/d/a.pdf",
                    "selectedPdfPageIndices":[2,5]})",
       [](const MediaWidgetController &m) {
         EXPECT_EQ(m.pdfPages(), (QStringList{"QQ==", "Qg=="}));
         EXPECT_EQ(m.currentPdfPageIndex(), 1);
         EXPECT_EQ(m.pdfFilePath(), QStringLiteral("/d/a.pdf"));
         // The selected indices are taken as written: 5 stays although two pages are stored, so
         // they are no index into pdfPages.
         EXPECT_EQ(m.selectedPdfPageIndices(), (std::vector<int>{2, 5}));
       }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    MediaWidgetController m(&editor, "r");
    m.setImageProcessingModeValue(row.startMode);
    // Mode and crop are set before the restore, so the rows with a null and an absent cropRect
    // show it clearing an existing crop rather than finding none.
    m.setCropRectValue(MediaCropRect{0.1, 0.1, 0.2, 0.2});
    m.updateAllValues(json::parse(row.values));
    row.check(m);
  }
}

// A value of the wrong type stops the restore there: the keys before it (in the order
// of the stored keys) stay, the rest is not read, the error is logged and the
// listeners still hear of it.
TEST_F(MediaValues, AWrongTypeStopsTheRestoreAndStillNotifies) {
  struct Row {
    const char *values;
    std::function<void(const MediaWidgetController &)> check;
  };
  // In the first four rows a good key follows the wrong value and must not arrive. A page index of
  // 1.5 counts as a wrong type here, while RestoreRules has a mode of 0.7 cut to 0.
  const std::vector<Row> rows = {
      {R"({"imagePath":"/a.png","ratio":"1.5","imageData2base64":"QQ=="})",
       [](const MediaWidgetController &m) { EXPECT_TRUE(m.imageData2base64().isEmpty()); }},
      {R"({"imagePath":"/a.png","isRatioed":"yes","imageData2base64":"QQ=="})",
       [](const MediaWidgetController &m) { EXPECT_TRUE(m.imageData2base64().isEmpty()); }},
      {R"({"imagePath":"/a.png","imageData2base64":"QQ==","pdfPages":["QQ==",3],"pdfFilePath":"/a.pdf"})",
       [](const MediaWidgetController &m) {
         // The list is taken whole or not at all: the number 3 in second place also discards the
         // good first page. The picture data, read before the list, stays.
         EXPECT_EQ(m.imageData2base64(), QStringLiteral("QQ=="));
         EXPECT_TRUE(m.pdfPages().isEmpty());
         EXPECT_TRUE(m.pdfFilePath().isEmpty());
       }},
      {R"({"imagePath":"/a.png","currentPdfPageIndex":1.5,"pdfFilePath":"/a.pdf"})",
       [](const MediaWidgetController &m) { EXPECT_TRUE(m.pdfFilePath().isEmpty()); }},
      {R"({"imagePath":"/a.png","selectedPdfPageIndices":[1],"cropRect":[0.1,0.2,0.3]})",
       [](const MediaWidgetController &m) {
         // Three numbers are too few for a crop and end the restore, while a fifth one in
         // RestoreRules is ignored. The indices come before cropRect in the key order and are
         // kept.
         EXPECT_EQ(m.selectedPdfPageIndices(), std::vector<int>{1});
         EXPECT_FALSE(m.cropRect());
       }},
      {R"({"imagePath":"/a.png","isLocked":"no","imgWidth":3})",
       [](const MediaWidgetController &m) { EXPECT_EQ(m.imgWidth(), 0.0); }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.values);
    LogCapture log;
    MediaWidgetController m(&editor, "w");
    QSignalSpy changed(&m, &WidgetSpecificController::changed);
    m.updateAllValues(json::parse(row.values));
    // isLocked is not one of the element's own keys but is read ahead of them, so in that row the
    // path cannot be expected to have arrived.
    if (std::string(row.values).find("isLocked") == std::string::npos) {
      EXPECT_EQ(m.imagePath(), QStringLiteral("/a.png"));
    }
    row.check(m);
    EXPECT_TRUE(log.contains(QStringLiteral("媒体组件属性更新失败")));
    EXPECT_GE(changed.count(), 1);
  }
}

TEST_F(MediaValues, Base64ThatDoesNotDecodeIsLoggedOnEveryAttempt) {
  LogCapture log;
  MediaWidgetController *m = addMedia("m", 10, 5, QStringLiteral("not*base64!"));
  EXPECT_FALSE(m->getCachedImageBytes());
  EXPECT_FALSE(m->getCachedImageBytes());
  // A failed decode is not cached, so two calls log two errors. The count of exactly 2 also shows
  // that addMedia, which sets the text while the log is captured, does not log this error itself.
  EXPECT_EQ(QString(log.text()).count(QStringLiteral("Error decoding base64 image data")), 2);
  // A good text is decoded once: the second call hands back the same bytes object.
  m->setImageData(QStringLiteral("QUJD"));
  const std::optional<QByteArray> first = m->getCachedImageBytes();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, QByteArray("ABC"));
  // Equal addresses mean a shared buffer, as copies of a QByteArray share their data. The first
  // copy has to stay alive until here: with its buffer freed, a new decode could land at the same
  // address and pass by chance.
  EXPECT_EQ(m->getCachedImageBytes()->constData(), first->constData());
  m->setImageData(QString());
  EXPECT_FALSE(m->getCachedImageBytes());
}

// Crops of a 200 x 100 picture whose columns carry their own number in red and whose
// rows carry theirs in green, so the cut shows where it came from.
TEST_F(MediaValues, CropMath) {
  // 200 columns and 100 rows keep both numbers within a colour byte. The picture goes in as PNG,
  // the default of mediaBase64, since a lossy format would alter the numbers.
  QImage picture(200, 100, QImage::Format_RGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      picture.setPixel(x, y, qRgb(x, y, 0));
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(picture));
  struct Row {
    MediaCropRect crop;
    QRect cut;  // in the picture; the whole picture for no usable crop
    bool error;
  };
  // Positions and sizes are fractions times the picture's size, rounded: 0.0625 x 200 = 12.5
  // becomes 13, and the width (0.1875 - 0.0625) x 200 is 25. A side past the picture is cut back:
  // 0.5 to 2.0 would be 300 wide and gives 100. From 0.999 only 0.2 of a column is left, too
  // little for a cut, and an error is logged, as for a negative left. The zero rectangle and a
  // right side before the left count as no crop and log nothing.
  const Row rows[] = {
      {{0.995, 0, 1.0, 1.0}, QRect(199, 0, 1, 100), false},
      {{0.25, 0.25, 0.75, 0.75}, QRect(50, 25, 100, 50), false},
      {{0.0625, 0.125, 0.1875, 0.625}, QRect(13, 13, 25, 50), false},  // 12.5 rounds away from zero
      {{0.5, 0.5, 2.0, 2.0}, QRect(100, 50, 100, 50), false},
      {{0.999, 0, 1.0, 1.0}, QRect(0, 0, 200, 100), true},
      {{0, 0.999, 1.0, 1.0}, QRect(0, 0, 200, 100), true},
      {{-0.5, 0, 1.0, 1.0}, QRect(0, 0, 200, 100), true},
      {{0, 0, 0, 0}, QRect(0, 0, 200, 100), false},
      {{0.5, 0, 0.4, 1.0}, QRect(0, 0, 200, 100), false},  // width not above 0
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                     .arg(row.crop.left)
                     .arg(row.crop.top)
                     .arg(row.crop.right)
                     .arg(row.crop.bottom)
                     .toStdString());
    LogCapture log;
    m->setCropRectValue(row.crop);
    // Even a crop that fails gives bytes: the whole picture is the fallback, so the assertion
    // below holds for the error rows too.
    const std::optional<QByteArray> bytes = m->getDisplayBytes();
    ASSERT_TRUE(bytes);
    const QImage shown = QImage::fromData(*bytes);
    ASSERT_EQ(shown.size(), row.cut.size());
    EXPECT_EQ(qRed(shown.pixel(0, 0)), row.cut.left());
    EXPECT_EQ(qGreen(shown.pixel(0, 0)), row.cut.top());
    // QRect::right() is the last column inside, left + width - 1: for the cut at 50 with width 100
    // it is 149, the red of the last pixel.
    EXPECT_EQ(qRed(shown.pixel(shown.width() - 1, 0)), row.cut.right());
    EXPECT_EQ(log.contains(QStringLiteral("crop error: ")), row.error);
  }
}

TEST_F(MediaValues, TheCropCacheIsKeyedByTheCropAndThePicture) {
  const QString red = mediaBase64(mediaFilled(20, 10, Qt::red));
  MediaWidgetController *m = addMedia("m", 10, 5, red);
  m->setCropRectValue(MediaCropRect{0.5, 0, 1, 1});
  const QByteArray first = *m->getDisplayBytes();
  EXPECT_EQ(m->getDisplayBytes()->constData(), first.constData());
  ASSERT_TRUE(m->cropKey());
  // Left, top, width and height of the crop, so the 0.5 in third place is 1 - 0.5. What follows
  // the last underscore is left unchecked.
  EXPECT_TRUE(m->cropKey()->startsWith(QStringLiteral("0.5_0_0.5_1_")));
  // Another picture under the same crop is cut anew.
  m->setImageData(mediaBase64(mediaFilled(20, 10, Qt::blue)));
  const QImage blue = QImage::fromData(*m->getDisplayBytes());
  EXPECT_EQ(blue.size(), QSize(10, 10));
  EXPECT_EQ(blue.pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(MediaValues, PagesForLabelsAndThePageSelector) {
  const QStringList pages{mediaBase64(mediaFilled(4, 4, Qt::red)), mediaBase64(mediaFilled(4, 4, Qt::green)),
                          mediaBase64(mediaFilled(4, 4, Qt::blue))};
  MediaWidgetController *m = addMedia("m", 10, 5, pages[0]);
  m->setPdfPagesValue(pages, 0);
  m->setCropRectValue(MediaCropRect{0, 0, 0.5, 0.5});
  m->setRatioValue(1.0);
  const double width = m->width();
  struct Row {
    int page;
    int shown;
  };
  // pageIndex keeps the record number as given, while the shown page is held within the list: 7
  // becomes 2 and -3 becomes 0. The last row must leave page 2 shown, since the selector checks
  // further down start from it.
  for (const Row row : {Row{7, 2}, Row{1, 1}, Row{-3, 0}, Row{2, 2}}) {
    SCOPED_TRACE(row.page);
    m->updatePageIndex(row.page);
    EXPECT_EQ(m->pageIndex(), row.page);
    EXPECT_EQ(m->currentPdfPageIndex(), row.shown);
    EXPECT_EQ(m->imageData2base64(), pages[row.shown]);
    EXPECT_TRUE(m->cropRect());
    EXPECT_EQ(QImage::fromData(*m->getDisplayBytes()).size(), QSize(2, 2));
  }
  EXPECT_EQ(m->width(), width);
  EXPECT_EQ(m->ratio(), 1.0);

  // The page selector: out of range does nothing, not even an undo entry; a page in
  // range takes one, also when it is already shown.
  UndoRedoController &undo = *editor.undoRedoController();
  // Compared by difference, because the setup above may have left entries of its own.
  const qsizetype entries = undo.undoList().size();
  m->selectPdfPage(3);
  m->selectPdfPage(-1);
  EXPECT_EQ(undo.undoList().size(), entries);
  EXPECT_EQ(m->currentPdfPageIndex(), 2);
  m->selectPdfPage(2);
  EXPECT_EQ(undo.undoList().size(), entries + 1);
  m->selectPdfPage(0);
  EXPECT_EQ(m->currentPdfPageIndex(), 0);
  EXPECT_EQ(m->imageData2base64(), pages[0]);
  EXPECT_TRUE(m->cropRect());

  // Without pages only the record index moves.
  MediaWidgetController *plain = addMedia("p", 10, 5, pages[1]);
  plain->updatePageIndex(7);
  EXPECT_EQ(plain->pageIndex(), 7);
  EXPECT_EQ(plain->imageData2base64(), pages[1]);
  EXPECT_EQ(plain->currentPdfPageIndex(), 0);
}

TEST_F(MediaValues, ADuplicateCarriesThePictureUnderANewId) {
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(mediaFilled(4, 2, Qt::red)));
  m->setImagePathValue(QStringLiteral("/pictures/red.png"));
  m->setCropRectValue(MediaCropRect{0.25, 0.25, 0.75, 0.75});
  m->setImageInvertColorsValue(true);
  m->copyCurrentWidget();
  const QStringList ids = editor.widgetManager()->labelItems.keys();
  ASSERT_EQ(ids.size(), 2);
  // The copy is taken to be the last key. If labelItems put the source there, the uuid check below
  // would fail, so the comparisons cannot pass by comparing the element with itself.
  auto *copy = qobject_cast<MediaWidgetController *>(editor.widgetManager()->element(ids.back()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->uuid(), m->uuid());
  EXPECT_EQ(copy->imagePath(), m->imagePath());
  EXPECT_EQ(copy->imageData2base64(), m->imageData2base64());
  EXPECT_EQ(copy->cropRect(), m->cropRect());
  EXPECT_TRUE(copy->imageInvertColors());
}

// A stored entry of the kind loads as an image element with every own key as written.
TEST_F(MediaValues, AStoredEntryLoadsBackAsWritten) {
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(mediaFilled(4, 2, Qt::red)));
  m->setImagePathValue(QStringLiteral("/pictures/red.png"));
  m->setCropRectValue(MediaCropRect{0.25, 0.25, 0.75, 0.5});
  m->setPdfPagesValue({QStringLiteral("QQ=="), QStringLiteral("Qg==")}, 1);
  m->setSelectedPdfPageIndicesValue({1, 3});
  m->setRatioValue(2.0);
  // Lock off and mode 0 differ from what a new element starts with, so a key lost on the way would
  // show up in the comparison.
  m->setIsRatioed(false);
  m->setImageProcessingModeValue(0);
  json entry = m->returnCopyValues();
  // The source element stays in the editor, so the entry needs an id of its own for the loaded
  // element to be found by.
  entry["uuid"] = "loaded";
  const WidgetLoadOutcome outcome =
      finishOnClock(clock, BarcodeManager::generateWidgetFromFile(entry, &editor));
  EXPECT_EQ(outcome, WidgetLoadOutcome::loaded);
  auto *loaded = qobject_cast<MediaWidgetController *>(editor.widgetManager()->element("loaded"));
  ASSERT_TRUE(loaded);
  json written = loaded->returnCopyValues().at("values");
  json original = m->returnCopyValues().at("values");
  // The ids differ on purpose, and the description is left out of the comparison as well. Both are
  // erased from copies of the values, not from the elements.
  for (json *values : {&written, &original})
    for (const char *key : {"uuid", "description"})
      values->erase(key);
  // ordered_json keeps the order of insertion, so comparing the text also checks the order of the
  // keys and how the numbers are written.
  EXPECT_EQ(written.dump(), original.dump());
  EXPECT_EQ(loaded->lockedAspectRatio(), 0.0);
}

}  // namespace media_values_test
