/*
 * Tests a barcode scanner that takes its camera frames from picture files in a folder. The fixture
 * saves generated symbols into a temporary folder and records the scanner's three signals in
 * lists, while a manual clock lets captures fall due only when a test advances it. Further tests
 * decode a composed frame directly, take the folder from the configuration, and check the format
 * mapping and the factory lookup. The configuration and the service locator are process-wide, so
 * the tests that change them reset them at the end.
 */
#include "platform/camera_scanner/picture_folder_scanner.h"

#include "barcode_readback/barcode_readback.h"
#include "core/app_config.h"
#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "platform/camera_scanner/scripted_camera_scanner.h"
#include "zint/barcode_generation_service.h"

#include <ZXing/BarcodeFormat.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kCode128 = 20;  // zint's BARCODE_CODE128
constexpr int kQrCode = 58;   // zint's BARCODE_QRCODE

// A failed generation is recorded as a test failure but doesn't stop the test; without vector
// output the result is a null image, which can't be saved.
QImage symbol(int symbology, const QString &data) {
  const auto result = BarcodeGenerationService::instance().generate({.symbology = symbology, .data = data});
  EXPECT_TRUE(result.success) << result.toString().toStdString();
  return result.vectorOutput ? barcode_readback::render(*result.vectorOutput, 2.0, 4) : QImage();
}

class PictureScanner : public ::testing::Test {
 protected:
  // Several passes give work that one handler queues for later a chance to run before the test
  // looks at the lists.
  void flush() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
    }
  }
  void advance(qint64 ms) {
    clock.advance(ms);
    flush();
  }
  // A folder holding the Code 128 "ABC-123" (first by name) and the QR "Hello 世界".
  void writePictures() {
    // ASSERT macros return from the enclosing function, so this helper has to return void.
    ASSERT_TRUE(
        symbol(kCode128, QStringLiteral("ABC-123")).save(folder.filePath(QStringLiteral("a_code128.png"))));
    ASSERT_TRUE(
        symbol(kQrCode, QStringLiteral("Hello 世界")).save(folder.filePath(QStringLiteral("b_qr.png"))));
  }
  // Call this before start(): the tests expect the first frame, or the start-up error, as soon as
  // start() returns, with no events run in between.
  void watch(PictureFolderScanner &scanner) {
    QObject::connect(&scanner, &CameraBarcodeScanner::detected,
                     [this](const Capture &c) { captures.append(c); });
    QObject::connect(&scanner, &CameraBarcodeScanner::failed,
                     [this](const ScannerError &e) { errors.append(e); });
    QObject::connect(&scanner, &CameraBarcodeScanner::previewFrame,
                     [this](const QImage &f) { frames.append(f); });
  }

  // Must stay above scopedClock, which is built from it; members are constructed in this order and
  // destroyed in reverse.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  QTemporaryDir folder;
  QList<Capture> captures;
  QList<ScannerError> errors;
  QList<QImage> frames;
};

}  // namespace

TEST_F(PictureScanner, EachPictureIsACameraAndEveryIntervalDeliversItsCodes) {
  writePictures();
  PictureFolderScanner scanner(folder.path());
  watch(scanner);
  scanner.start();
  ASSERT_TRUE(errors.isEmpty());
  ASSERT_EQ(frames.size(), 1);
  EXPECT_FALSE(frames.first().isNull());
  EXPECT_TRUE(captures.isEmpty());  // not before the first interval
  // One millisecond short of the interval must give nothing and the next millisecond must give the
  // capture, which pins the boundary exactly.
  advance(PictureFolderScanner::kCaptureIntervalMs - 1);
  EXPECT_TRUE(captures.isEmpty());
  advance(1);
  ASSERT_EQ(captures.size(), 1);
  ASSERT_EQ(captures.first().codes.size(), 1);
  EXPECT_EQ(captures.first().codes.first().text, QStringLiteral("ABC-123"));
  EXPECT_EQ(captures.first().codes.first().format, MobileScanFormat::code128);
  // The same picture is captured again: a code that was already reported isn't suppressed.
  advance(PictureFolderScanner::kCaptureIntervalMs);
  EXPECT_EQ(captures.size(), 2);

  scanner.toggleTorch();
  EXPECT_TRUE(scanner.torchOn());
  // The switch shows the new picture at once, hence the second frame; its code is expected after
  // the next interval.
  scanner.switchCamera();
  EXPECT_EQ(frames.size(), 2);
  advance(PictureFolderScanner::kCaptureIntervalMs);
  ASSERT_EQ(captures.size(), 3);
  ASSERT_EQ(captures.last().codes.size(), 1);
  EXPECT_EQ(captures.last().codes.first().text, QStringLiteral("Hello 世界"));
  EXPECT_EQ(captures.last().codes.first().format, MobileScanFormat::qrCode);
  // With two pictures, switching from index 1 wraps round to 0.
  scanner.switchCamera();  // back to the first
  EXPECT_EQ(scanner.currentIndex(), 0);

  scanner.stop();
  scanner.stop();  // a second release does nothing
  // Five more intervals leave the count at 3, so stopping left no capture scheduled.
  advance(5 * PictureFolderScanner::kCaptureIntervalMs);
  EXPECT_EQ(captures.size(), 3);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PictureScanner, NoFolderAnEmptyFolderOrAnUnreadablePictureFail) {
  PictureFolderScanner none(QString{});
  watch(none);
  none.start();
  // The scanners in this test share one errors list, so the expected count grows by one with each
  // failed start, from 1 to 4.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.last().kind, ScannerError::Kind::other);

  PictureFolderScanner empty(folder.path());
  watch(empty);
  empty.start();
  ASSERT_EQ(errors.size(), 2);
  EXPECT_FALSE(empty.isRunning());

  QFile broken(folder.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  // Constructed before a_huge.png is written, yet the error from start() names that file, so the
  // folder can't be listed at construction.
  PictureFolderScanner unreadable(folder.path());
  // A picture claiming 60000 x 60000 pixels (14 GB as ARGB) is refused by Qt's
  // allocation limit before anything is allocated.
  QFile huge(folder.filePath(QStringLiteral("a_huge.png")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  huge.write(
      QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea60080600000080d27542000000"
                          "0c49444154789c6360a00c000000400001b7347cef0000000049454e44ae426082"));
  huge.close();
  watch(unreadable);
  unreadable.start();
  ASSERT_EQ(errors.size(), 3);
  EXPECT_EQ(errors.last().kind, ScannerError::Kind::other);
  // a_huge.png sorts before broken.png, and the error names it: the first picture by name is the
  // one that start() tries.
  EXPECT_TRUE(errors.last().detail.contains(QStringLiteral("a_huge.png")))
      << errors.last().detail.toStdString();
  EXPECT_FALSE(unreadable.isRunning());
  unreadable.switchCamera();  // not running: nothing
  ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("a_huge.png"))));
  unreadable.start();  // now the broken one is first
  ASSERT_EQ(errors.size(), 4);
  EXPECT_TRUE(errors.last().detail.contains(QStringLiteral("broken.png")));
  advance(PictureFolderScanner::kCaptureIntervalMs);
  EXPECT_TRUE(captures.isEmpty());
  EXPECT_TRUE(frames.isEmpty());
}

TEST_F(PictureScanner, ALinearCodeInACameraLikeFrameIsReadWithoutTrouble) {
  const QImage symbolImage = symbol(kCode128, QStringLiteral("ABC-123"));
  QImage picture(720, 960, QImage::Format_RGB32);
  picture.fill(QColor(0x8A, 0x84, 0x7A));
  QPainter painter(&picture);
  // The card reaches 24 pixels past the symbol on each side, which gives the bars a white margin
  // against the darker background. A symbol 200 pixels wide, for instance, gets a card 248 wide
  // that starts at (720 - 200) / 2 - 24 = 236, and drawing it 24 further in puts it back in the
  // centre at 260.
  const QRect card((picture.width() - symbolImage.width()) / 2 - 24,
                   (picture.height() - symbolImage.height()) / 2 - 24, symbolImage.width() + 48,
                   symbolImage.height() + 48);
  painter.fillRect(card, Qt::white);
  painter.drawImage(card.topLeft() + QPoint(24, 24), symbolImage);
  painter.end();
  const Capture capture = PictureFolderScanner::decode(picture);
  ASSERT_EQ(capture.codes.size(), 1);
  EXPECT_EQ(capture.codes.first().text, QStringLiteral("ABC-123"));
  EXPECT_EQ(capture.codes.first().format, MobileScanFormat::code128);
}

TEST_F(PictureScanner, TheFolderComesFromTheConfiguration) {
  writePictures();
  EXPECT_EQ(core::AppConfig::environmentName(QStringLiteral("scannerPictureDir")),
            QStringLiteral("ZANTOR_SCANNER_PICTURE_DIR"));
  // The order matters: the variable is set before the configuration is built, and that
  // configuration is installed before the scanner without a folder argument is constructed.
  qputenv("ZANTOR_SCANNER_PICTURE_DIR", folder.path().toUtf8());
  core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(core::AppConfig::Sources{}));
  PictureFolderScanner scanner;
  EXPECT_EQ(scanner.folder(), folder.path());
  watch(scanner);
  scanner.start();
  EXPECT_EQ(scanner.pictures().size(), 2);
  EXPECT_TRUE(errors.isEmpty());
  scanner.stop();
  qunsetenv("ZANTOR_SCANNER_PICTURE_DIR");
  core::AppConfig::setCurrent(nullptr);
}

TEST(ScanFormats, EveryZxingFormatMapsOneToOne) {
  using ZXing::BarcodeFormat;
  // Formats without a counterpart share unknown, so the mapping can't be reversed for them.
  const std::pair<BarcodeFormat, MobileScanFormat> table[] = {
      {BarcodeFormat::Aztec, MobileScanFormat::aztec},
      {BarcodeFormat::Codabar, MobileScanFormat::codabar},
      {BarcodeFormat::Code39, MobileScanFormat::code39},
      {BarcodeFormat::Code93, MobileScanFormat::code93},
      {BarcodeFormat::Code128, MobileScanFormat::code128},
      {BarcodeFormat::DataBar, MobileScanFormat::unknown},
      {BarcodeFormat::DataBarExpanded, MobileScanFormat::unknown},
      {BarcodeFormat::DataMatrix, MobileScanFormat::dataMatrix},
      {BarcodeFormat::EAN8, MobileScanFormat::ean8},
      {BarcodeFormat::EAN13, MobileScanFormat::ean13},
      // ZXing reads ITF-14 as ITF: a scanned ITF-14 is reported as itf.
      {BarcodeFormat::ITF, MobileScanFormat::itf},
      {BarcodeFormat::MaxiCode, MobileScanFormat::unknown},
      {BarcodeFormat::PDF417, MobileScanFormat::pdf417},
      {BarcodeFormat::QRCode, MobileScanFormat::qrCode},
      {BarcodeFormat::UPCA, MobileScanFormat::upcA},
      {BarcodeFormat::UPCE, MobileScanFormat::upcE},
      {BarcodeFormat::MicroQRCode, MobileScanFormat::unknown},
      {BarcodeFormat::None, MobileScanFormat::unknown},
  };
  for (const auto &[zxing, ours] : table) {
    EXPECT_EQ(PictureFolderScanner::formatOfZxing(int(zxing)), ours) << int(zxing);
  }
  // Must keep the order of allMobileScanFormats(): the loop compares by position and then converts
  // each text back. A new format needs its text here and both counts of 15 raised.
  const QStringList texts = {"code128", "code39",     "code93", "itf",   "itf14",
                             "ean8",    "ean13",      "upcA",   "upcE",  "codabar",
                             "qrCode",  "dataMatrix", "pdf417", "aztec", "unknown"};
  ASSERT_EQ(allMobileScanFormats().size(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(mobileScanFormatText(allMobileScanFormats()[i]), texts[i]);
    EXPECT_EQ(mobileScanFormatFromText(texts[i]), allMobileScanFormats()[i]);
  }
  EXPECT_EQ(mobileScanFormatFromText(QStringLiteral("nonsense")), MobileScanFormat::unknown);
}

TEST(ScannerFactory, TheRegisteredFactoryChoosesTheSource) {
  struct Factory : CameraBarcodeScannerFactory {
    std::unique_ptr<CameraBarcodeScanner> create() override {
      return std::make_unique<ScriptedCameraScanner>();
    }
  };
  // Expects that no factory is registered yet, so the default source is chosen. The temporary
  // scanner lives until the end of the full expression, long enough for the cast to be checked.
  EXPECT_NE(dynamic_cast<PictureFolderScanner *>(createCameraBarcodeScanner().get()), nullptr);
  core::ServiceLocator::instance().put<CameraBarcodeScannerFactory>(std::make_unique<Factory>());
  EXPECT_NE(dynamic_cast<ScriptedCameraScanner *>(createCameraBarcodeScanner().get()), nullptr);
  core::ServiceLocator::instance().remove<CameraBarcodeScannerFactory>();
}
