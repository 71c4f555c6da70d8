// The controller's own rules for results: the category lines in both languages, the
// PNG header size, the image size line, and the preferences it loads at start.
#include "visual_check/visual_check_controller.h"
#include "visual_check/visual_passthrough_codec.h"

#include "core/memory_preferences.h"
#include "link/globals.h"
#include "testing/log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using visual_passthrough_codec::CategoryReport;

// The language flag is global, so the old value is put back in the destructor, which also runs
// when an assertion leaves the test early.
class LanguageScope {
 public:
  explicit LanguageScope(bool english) : _old(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = english;
  }
  ~LanguageScope() { globals::isNonChineseLanguage = _old; }

 private:
  bool _old;
};

// Lines follow a fixed table and not the order in which the counts were set: text comes before
// OCR. The count is appended from two upwards, and a kind with a count of zero gives no line.
TEST(VisualCategoryLines, TableOrderSuffixesAndBothLanguages) {
  struct Case {
    const char *name;
    CategoryReport report;
    QStringList english;
    QStringList chinese;
  };
  CategoryReport textAndOcr;
  textAndOcr.ocrMismatch = 3;
  textAndOcr.textMissing = 1;
  CategoryReport single;
  single.ocrMissing = 1;
  CategoryReport unreadable;
  unreadable.barcode1dMissing = 1;
  // Both flags are set to show that the unreadable wording takes precedence over the readable one.
  unreadable.barcode1dUnreadable = 1;
  unreadable.barcode1dReadable = 1;
  CategoryReport readable;
  readable.code2dStained = 2;
  readable.code2dReadable = 1;
  CategoryReport offset;
  offset.offsetExceeded = 1;
  offset.offsetX = 12;
  offset.offsetY = -3;
  offset.offsetTolX = 10;
  offset.offsetTolY = 5;
  CategoryReport content;
  content.contentMissingExceeded = 1;
  // Percentages are held in hundredths: 1234 is printed as 12.34% and 500 as 5.00%, with both
  // decimals kept.
  content.contentMissingPctX100 = 1234;
  content.contentMissingThresholdPctX100 = 500;
  const Case cases[] = {
      {"text then OCR",
       textAndOcr,
       {"Text missing / ink break", "OCR: data mismatch ×3"},
       {"文字缺失/断墨", "数据对比结果不一致 ×3"}},
      {"a count of one", single, {"OCR: data missing"}, {"数据对比结果缺失"}},
      {"1D unreadable wins",
       unreadable,
       {"1D barcode missing (no-ink / broken bar / white hole) — undecodable / bar count mismatch "
        "(unreadable)"},
       {"一维条码缺失(缺墨/断条/白洞)，打印码不可解码/条数不符(不可读)"}},
      {"2D readable only",
       readable,
       {"QR code stained — still decodable (readable)"},
       {"二维码沾污，打印码仍可解码(可读)"}},
      {"offset",
       offset,
       {"Position offset exceeds threshold X=12 Y=-3 (tol 10/5)"},
       {"位置偏移大于阈值 X=12 Y=-3（容差 10/5）"}},
      {"content",
       content,
       {"Print content missing exceeds threshold 12.34% > 5.00%"},
       {"印刷内容缺失大于阈值 12.34% > 阈值 5.00%"}},
      {"nothing counted", CategoryReport{}, {}, {}},
  };
  for (const Case &c : cases) {
    {
      // The inner block ends the English scope before the Chinese one begins, so each scope
      // restores the value it found.
      LanguageScope english(true);
      EXPECT_EQ(VisualCheckController::_buildCategoryDescriptions(c.report), c.english) << c.name;
    }
    LanguageScope chinese(false);
    EXPECT_EQ(VisualCheckController::_buildCategoryDescriptions(c.report), c.chinese) << c.name;
  }
}

// The literal is 16 bytes long: the PNG signature, the length 13 of the first chunk and its name.
// Width and height follow as big-endian numbers and end at byte 24. QByteArrayLiteral takes the
// length from the array, so the zero bytes inside do not cut it short.
QByteArray pngHead(quint32 width, quint32 height) {
  QByteArray head = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
  char bytes[4];
  qToBigEndian(width, bytes);
  head.append(bytes, 4);
  qToBigEndian(height, bytes);
  head.append(bytes, 4);
  return head + QByteArray(13, '\0');
}

TEST(VisualPngSize, ReadsTheHeaderOrGivesNone) {
  QTemporaryDir dir;
  struct Case {
    const char *name;
    QByteArray bytes;
    std::optional<QSize> size;
  };
  // A cut at 20 bytes keeps the width and loses the height. The last row replaces the first six
  // bytes and leaves the chunk name in place, so the signature itself has to be checked. A width
  // of 0 counts as no size.
  const Case cases[] = {
      {"a PNG", pngHead(640, 480), QSize(640, 480)},
      {"width 0", pngHead(0, 480), std::nullopt},
      {"20 bytes", pngHead(640, 480).left(20), std::nullopt},
      {"not a PNG", QByteArray("GIF89a") + pngHead(1, 1).mid(6), std::nullopt},
  };
  for (const Case &c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    EXPECT_EQ(VisualCheckController::_pngSizeOf(path), c.size) << c.name;
  }
  EXPECT_EQ(VisualCheckController::_pngSizeOf(dir.filePath(QStringLiteral("missing.png"))), std::nullopt);
}

// The ratio is a floating-point division: 640 / 0 is logged as inf and 0 / 0 as nan, where an
// integer division would stop the program.
TEST(VisualImageDims, AHeightOfZeroIsLoggedNotTrapped) {
  VisualCheckController controller;
  QStringList lines;
  controller.debugListener = [&lines](const QString &line) { lines << line; };
  controller.setImageDims(640, 0);
  controller.setImageDims(0, 0);
  controller.setImageDims(1040, 520);
  EXPECT_EQ(controller.imageSize, QSize(1040, 520));
  EXPECT_EQ(lines, (QStringList{QStringLiteral("setImageDims: 640x0 ratio=inf realRatio=0"),
                                QStringLiteral("setImageDims: 0x0 ratio=nan realRatio=0"),
                                QStringLiteral("setImageDims: 1040x520 ratio=2 realRatio=1")}));
}

// The preferences are in place before the controller is built, and their scope ends before the
// store it refers to is destroyed.
class VisualPreferences : public ::testing::Test {
 protected:
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
  VisualCheckController controller;
};

// Stored 7 is binary 111, and its low two bits give 3, a valid number of quarter turns.
TEST_F(VisualPreferences, RotationKeepsTheLowTwoBits) {
  prefs.setInt(VisualCheckController::RotationKey, 7);
  controller.onInit();
  EXPECT_EQ(controller.rotationQuarterTurns, 3);
  // A second controller is needed because the first one already holds 3, which would hide whether
  // a missing key gives 0.
  VisualCheckController fresh;
  prefs.remove(VisualCheckController::RotationKey);
  fresh.onInit();
  EXPECT_EQ(fresh.rotationQuarterTurns, 0);
}

TEST_F(VisualPreferences, PortOutsideItsRangeStaysTheDefault) {
  for (qint64 stored : {qint64(0), qint64(70000), qint64(-1)}) {
    // A new controller per value, so that the port is compared with an untouched default. 70000
    // does not fit in a 16-bit port and must be refused, not cut down to its low bits.
    VisualCheckController c;
    prefs.setInt(VisualCheckController::ProductSwitchPortKey, stored);
    c.onInit();
    EXPECT_EQ(c.productSwitchPort, 10066) << stored;
  }
  prefs.setInt(VisualCheckController::ProductSwitchPortKey, 8080);
  controller.onInit();
  EXPECT_EQ(controller.productSwitchPort, 8080);
}

// An empty stored name counts as no name and must not overwrite one set before loading. The order
// stored next to it is still loaded.
TEST_F(VisualPreferences, EmptyStoredNameLeavesANameSetMeanwhile) {
  prefs.setString(VisualCheckController::ProductNameKey, QString());
  prefs.setString(VisualCheckController::ProductOrderKey, QStringLiteral("PO-7"));
  controller.currentProductName = QStringLiteral("set meanwhile");
  controller.onInit();
  EXPECT_EQ(controller.currentProductName, QStringLiteral("set meanwhile"));
  EXPECT_EQ(controller.currentProductOrder, QStringLiteral("PO-7"));
}

// A text where a number is expected must not escape from the start as an exception; it ends up as
// a log line. The capture has to exist before onInit to see it.
TEST_F(VisualPreferences, WrongTypeIsLoggedAndLeavesTheDefaults) {
  LogCapture log;
  prefs.setString(VisualCheckController::RotationKey, QStringLiteral("north"));
  controller.onInit();
  EXPECT_EQ(controller.rotationQuarterTurns, 0);
  EXPECT_TRUE(log.contains(QStringLiteral("加载旋转角度失败: "))) << log.text().toStdString();
}

TEST_F(VisualPreferences, GoldenPathOnlyWhenTheFileExists) {
  QTemporaryDir dir;
  const QString kept = dir.filePath(QStringLiteral("golden.png"));
  // The path is stored before the file exists, so the first controller has to ignore it.
  prefs.setString(VisualCheckController::OffsetGoldenPathKey, kept);
  controller.onInit();
  EXPECT_FALSE(controller.offsetGoldenPath.has_value());  // the file is gone
  QFile file(kept);
  // Opening for writing creates an empty file. That is enough, since the check is for existence
  // and not for a readable picture.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  VisualCheckController again;
  again.onInit();
  EXPECT_EQ(again.offsetGoldenPath, kept);
}

}  // namespace
