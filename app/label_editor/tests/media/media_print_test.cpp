// The image element's print capture and command: size at the resolution, the colour
// and transparency rules, binarisation, the graphic formats, the position, and the
// failures that stop the print instead of sending an empty graphic.
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/element_command_source.h"
#include "media/media_fixture.h"
#include "testing/huge_png.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace media_print_test {

// Share of the capture's pixels that are black.
double blackShare(const QImage &image) {
  if (image.isNull())
    return -1;
  long long black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      black += qGray(image.pixel(x, y)) < 128;
  return double(black) / (double(image.width()) * image.height());
}

class MediaPrint : public MediaFixture {};

TEST_F(MediaPrint, TheCaptureHasTheElementsSizeInDots) {
  const QString picture = mediaBase64(mediaFilled(300, 100, Qt::black), "JPEG");
  MediaWidgetController *m = addMedia("m", 10, 5, picture);
  struct Row {
    int dpi;
    QSize size;
  };
  for (const Row row : {Row{203, {80, 40}}, Row{300, {118, 59}}, Row{600, {236, 118}}}) {
    SCOPED_TRACE(row.dpi);
    const QImage capture = mediaCapture(*m, row.dpi);
    EXPECT_EQ(capture.size(), row.size);
    EXPECT_DOUBLE_EQ(blackShare(capture), 1.0);
  }
  // The rotated capture lies on white in the turned box.
  // (The shared rotation rounds its box up, which can add one white column.)
  m->setRotationValue(90);
  const QImage turned = mediaCapture(*m, 203);
  EXPECT_EQ(turned.height(), 80);
  EXPECT_NEAR(turned.width(), 40, 1);
}

// Colour, transparency and binarisation, each row one element.
TEST_F(MediaPrint, ColourTransparencyAndBinarisation) {
  const QString transparent = mediaBase64(mediaFilled(40, 20, Qt::transparent));
  const QString white = mediaBase64(mediaFilled(40, 20, Qt::white));
  const QString grey = mediaBase64(mediaFilled(40, 20, QColor(150, 150, 150)));
  struct Row {
    const char *name;
    const QString *picture;
    bool reverse;
    bool invert;
    double rotation;
    int mode;
    double low, high;  // the capture's black share
  };
  const Row rows[] = {
      {"transparent on white", &transparent, false, false, 0, 1, 0, 0},
      {"reverse keeps transparency: black", &transparent, true, false, 0, 1, 1, 1},
      {"reverse, turned on white", &transparent, true, false, 90, 1, 0, 0},
      {"reverse and inverted transparency stays black", &transparent, true, true, 0, 1, 1, 1},
      {"inverted white", &white, false, true, 0, 1, 1, 1},
      {"white", &white, false, false, 0, 1, 0, 0},
      {"grey by threshold", &grey, false, false, 0, 0, 0, 0},
      {"grey dithered", &grey, false, false, 0, 1, 0.3, 0.5},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    MediaWidgetController *m = addMedia(row.name, 10, 5, *row.picture);
    m->updateTextBackReverse(row.reverse, false);
    m->setImageInvertColorsValue(row.invert);
    m->setRotationValue(row.rotation);
    m->setImageProcessingModeValue(row.mode);
    const double share = blackShare(mediaCapture(*m, 203));
    EXPECT_GE(share, row.low);
    EXPECT_LE(share, row.high);
  }
}

TEST_F(MediaPrint, TheMirrorTurnsThePictureBeforeTheRotation) {
  // Left half black, right half white.
  QImage half = mediaFilled(40, 20, Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      half.setPixel(x, y, qRgb(0, 0, 0));
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(half));
  QImage plain = mediaCapture(*m, 203);
  EXPECT_LT(qGray(plain.pixel(5, 20)), 128);
  EXPECT_GT(qGray(plain.pixel(75, 20)), 128);
  m->setIsMirrorHorizontal(true);
  const QImage mirrored = mediaCapture(*m, 203);
  EXPECT_GT(qGray(mirrored.pixel(5, 20)), 128);
  EXPECT_LT(qGray(mirrored.pixel(75, 20)), 128);
  // Mirrored, then turned 90 degrees clockwise: the black half ends at the bottom.
  m->setRotationValue(90);
  const QImage turned = mediaCapture(*m, 203);
  ASSERT_EQ(turned.height(), 80);
  EXPECT_GT(qGray(turned.pixel(20, 5)), 128);
  EXPECT_LT(qGray(turned.pixel(20, 75)), 128);
}

// Without bytes the canvas picture prints: the file at the element's path, else the
// built-in picture.
TEST_F(MediaPrint, WithoutBytesTheCanvasPicturePrints) {
  MediaWidgetController *builtIn = addMedia("b", 30, 20);
  const double builtInShare = blackShare(mediaCapture(*builtIn, 203));
  EXPECT_GT(builtInShare, 0.05);
  EXPECT_LT(builtInShare, 0.95);
  QTemporaryDir dir;
  const QString path = dir.filePath("black.bmp");
  ASSERT_TRUE(mediaFilled(10, 10, Qt::black, QImage::Format_RGB32).save(path, "BMP"));
  MediaWidgetController *file = addMedia("f", 30, 20);
  file->setImagePathValue(path);
  EXPECT_DOUBLE_EQ(blackShare(mediaCapture(*file, 203)), 1.0);
  file->setImagePathValue(dir.filePath("gone.png"));
  EXPECT_DOUBLE_EQ(blackShare(mediaCapture(*file, 203)), builtInShare);
}

TEST_F(MediaPrint, TheCommandPlacesTheGraphicAtItsDots) {
  LabelSettingsManager *s = editor.settingsManager();
  s->offsetLeft = 1;
  s->offsetTop = 0.5;
  s->paperLeftMargin = 0.5;
  s->labelWidth = 40;
  s->colsGaps = 2;
  struct Row {
    double rotation;
    double offsetXMm;  // the turned box's left edge from the anchor
    int dpiIndex;
    long long x, y;
    QSize size;
  };
  // x = (2 + offset + 1 + 0.5 + 42) dpi / 25.4 and y = (3 + 0.5) dpi / 25.4, truncated.
  const Row rows[] = {
      {0, 0, 0, 363, 27, {80, 40}}, {90, -5, 0, 323, 27, {40, 80}}, {0, 0, 2, 1074, 82, {236, 118}}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.rotation);
    profile.index = row.dpiIndex;
    MediaWidgetController *m = addMedia(QStringLiteral("m%1").arg(row.dpiIndex * 360 + row.rotation), 10, 5,
                                        mediaBase64(mediaFilled(20, 10, Qt::black)), 2, 3);
    m->setRotationValue(row.rotation);
    m->setPrintColumnIndex(1);
    m->setPrintElementIndex(3);
    const QByteArray command = finishOnClock(clock, m->generateCommand());
    const std::optional<PrintedGraphic> graphic = findGraphic(command);
    ASSERT_TRUE(graphic) << command.left(60).toStdString();
    EXPECT_EQ(graphic->name, QStringLiteral("G0100300"));
    EXPECT_EQ(graphic->x, row.x);
    EXPECT_EQ(graphic->y, row.y);
    EXPECT_EQ(graphic->image().height(), row.size.height());
    EXPECT_NEAR(graphic->image().width(), row.size.width(), 1);
    EXPECT_TRUE(command.startsWith("GK\"G0100300\"\r\nGM\"G0100300\"" +
                                   QByteArray::number(graphic->bytes.size()) + "\r\n"));
    EXPECT_EQ(editor.tphDpiIndex(), row.dpiIndex);
  }
}

// An older printer or the compatibility mode takes PCX: one 1-bit plane.
TEST_F(MediaPrint, PcxForOlderPrinters) {
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(mediaFilled(20, 10, Qt::black)));
  for (const int legacy : {0, 1, 2}) {
    SCOPED_TRACE(legacy);
    globals::isOldPrinter = legacy == 1;
    globals::compatibilityMode = legacy == 2;
    const QByteArray command = finishOnClock(clock, m->generateCommand());
    const std::optional<PrintedGraphic> graphic = findGraphic(command);
    ASSERT_TRUE(graphic);
    const bool pcx = graphic->bytes.startsWith(char(0x0A));
    EXPECT_EQ(pcx, legacy != 0);
    if (pcx) {
      EXPECT_EQ(quint8(graphic->bytes[3]), 1);   // bits per pixel
      EXPECT_EQ(quint8(graphic->bytes[65]), 1);  // planes
    }
  }
}

// Bytes that do not decode, or a picture larger than Qt's allocation limit allows,
// give no capture; the print stops naming the element rather than sending a graphic
// of no bytes.
TEST_F(MediaPrint, AnUndecodablePictureStopsThePrint) {
  const QString pictures[] = {QString::fromLatin1(QByteArray("not a picture").toBase64()),
                              QString::fromLatin1(testing_support::hugeBlackPng(6000).toBase64())};
  ASSERT_LT(QImageReader::allocationLimit(), 144);
  for (const QString &picture : pictures) {
    LogCapture log;
    MediaWidgetController *m = addMedia("m", 10, 5, picture);
    EXPECT_TRUE(m->getWidgetAreaImage(1.1232).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("生成媒体组件图像失败")));
    EXPECT_FALSE(m->getDisplayBytes() &&
                 !MediaWidgetController::decodePicture(*m->getDisplayBytes(), QSize(80, 40)).isNull());
    try {
      finishOnClock(clock, m->generateCommand());
      ADD_FAILURE() << "no error";
    } catch (const ElementPrintError &error) {
      EXPECT_EQ(error.elementName(), m->name());
    }
  }
}

TEST_F(MediaPrint, TheUnbinarisedCaptureKeepsColour) {
  MediaWidgetController *m = addMedia("m", 10, 5, mediaBase64(mediaFilled(20, 10, Qt::red)));
  const QImage colour = QImage::fromData(m->getWidgetAreaImage(1.1232, CaptureImageFormat::png, false));
  ASSERT_EQ(colour.size(), QSize(80, 40));
  EXPECT_EQ(colour.pixel(40, 20), QColor(Qt::red).rgb());
}

}  // namespace media_print_test
