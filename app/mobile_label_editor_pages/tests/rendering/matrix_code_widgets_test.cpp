// 2D codes on the canvas: the zint settings each kind asks for, the per-kind vector
// caches, the drawing in its box, the fallbacks, and the codes read back.

#include "barcode_readback/barcode_readback.h"
#include "mobile_label_editor/codes/mobile_qr_encoding.h"
#include "mobile_label_editor_pages/rendering/mobile_datamatrix_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_hanxin_code_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_pdf417_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_qrcode_widget.h"
#include "testing/saved_screens.h"
#include "zint/zint_api.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The default box of 30 mm is 240 px wide at this scale. The pixel areas checked below are worked
// out from it and have to change with it.
constexpr double kCodePxPerMm = 8;

// Works on a copy and sets only the data, the box and the scale, so options already set on the
// widget passed in are kept.
template <class W>
W sized(W w, const QString &data, double widthMm = 30, double heightMm = 30) {
  w.data = data;
  w.widthMm = widthMm;
  w.heightMm = heightMm;
  w.scale = kCodePxPerMm;
  return w;
}

// The content alone in a transparent image of the box's size.
template <class W>
QImage content(const W &w) {
  const QSize box = w.boxPx().toSize();
  QImage image(box, QImage::Format_ARGB32);
  // What the widget leaves unpainted keeps alpha 0, which is how the tests tell a transparent box
  // from one painted white.
  image.fill(Qt::transparent);
  QPainter p(&image);
  w.paint(p);
  return image;
}

// The whole view (frame included, turned as set) on white, turned back by the view's
// rotation so that the reader sees it upright.
template <class W>
QImage onWhite(W w) {
  // 40 mm is 320 px from the image's corner. That leaves room for a turned box: 80 x 40 mm turned
  // by 90 degrees about its centre (640, 480) reaches from y 160 to 800.
  w.leftMm = 40;
  w.topMm = 40;
  CanvasGestureStateTable table;
  const auto node = w.build(table, std::make_shared<int>(0));
  QImage image(1400, 1400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that it has let go of the image before the image is
    // turned and read.
    QPainter p(&image);
    p.setTransform(node->toParent(), true);
    node->paint(p);
  }
  // The opposite angle undoes the view's rotation. What is tested is thus the turned drawing, not
  // the reader's skill with turned codes.
  const QImage upright = w.rotation == 0 ? image : image.transformed(QTransform().rotate(-w.rotation));
  // Cut to the ink with a quiet zone: the Data Matrix detector loses a small symbol in
  // a large white field.
  QRect ink;
  for (int y = 0; y < upright.height(); ++y) {
    for (int x = 0; x < upright.width(); ++x) {
      if (qGray(upright.pixel(x, y)) < 128) {
        // The rectangle starts out null, and uniting a null rectangle with a pixel gives that
        // pixel, so the first dark pixel needs no special case.
        ink |= QRect(x, y, 1, 1);
      }
    }
  }
  // An image without ink is returned uncut. The margin of 40 px has to stay inside the image,
  // because QImage::copy fills what lies beyond the edge with transparent pixels and not with
  // white.
  return ink.isEmpty() ? upright : upright.copy(ink.adjusted(-40, -40, 40, 40));
}

// The alpha test is needed because a transparent pixel has the colour value of black and would
// count as ink by its grey alone. The area's last row and column are included, so it must lie
// inside the image.
bool hasInk(const QImage &image, QRect area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 128) {
        return true;
      }
    }
  }
  return false;
}

// Counts opaque, strongly red pixels; the condition adds 0 or 1. The tests use the count to
// recognise the box with the error icon.
int redPixels(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.alpha() == 255 && c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  }
  return n;
}

// The caches are reached through static calls and outlive the widgets, so entries of one test
// would be hits in the next. Emptying them first is what lets the tests compare made() with fixed
// numbers.
class MatrixCodeWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    MobileQrCodeWidget::_zintVectorCache().clear();
    MobileQrCodeWidget::_barcodeCache().clear();
    MobileDataMatrixWidget::_vectorCache().clear();
    MobilePdf417Widget::_vectorCache().clear();
    MobileHanxinCodeWidget::_vectorCache().clear();
  }
};

}  // namespace

// The settings are compared as a whole, in the order in which the struct takes them. An empty pair
// of braces means that a setting is left unset, which is not the same as 0.
TEST_F(MatrixCodeWidgets, SettingsReachingZint) {
  // QR: HIBC for mode 2, GS1 input for mode 1, level + 1 within 1..4, version and mask ranges.
  const struct {
    // The level is clamped after adding 1: -3 gives 1 and 7 gives 4. A mask from 1 to 8 is passed
    // as 256 times its number, so 3 becomes 768 and 8 becomes 2048; masks 0 and 9 leave the
    // setting unset.
    int mode, level, mask;
    // Version 40 is passed on. Both 0 and 41 are dropped rather than clamped, as if no version had
    // been given.
    std::optional<int> version;
    MatrixCodeZintSettings want;
  } qr[] = {
      {0, 0, 0, std::nullopt, {58, 1, {}, {}, 0, {}, {}}},
      {1, 3, 8, 40, {58, 4, 40, 2048, 2, {}, {}}},
      {2, 7, 9, 41, {104, 4, {}, {}, 0, {}, {}}},
      {0, -3, 3, 0, {58, 1, {}, 768, 0, {}, {}}},
  };
  for (const auto &k : qr) {
    EXPECT_EQ(MobileQrEncoding::settings(k.mode, k.level, k.mask, k.version), k.want) << k.mode << k.level;
  }
  // PDF417: rows 1 and 2 become 3, 200 becomes 90; ratio 0 -> 1, 9 -> 5; level - 1 for 1..9.
  const struct {
    // Level 1 is passed as a real 0, while levels 0 and 10 stay unset. Columns go through up to 30
    // and are dropped at 31, and 0 rows stay unset. The size is clamped instead: 0 becomes 1 and
    // 100 becomes 99.
    int mode, level, columns, rows, size, ratio;
    MatrixCodeZintSettings want;
  } pdf[] = {
      {0, 0, 0, 0, 6, 3, {55, {}, {}, {}, 64, 3, 6}},
      {1, 1, 30, 1, 0, 0, {106, 0, 30, 3, 64, 1, 1}},
      {2, 9, 31, 2, 100, 9, {56, 8, {}, 3, 64, 5, 99}},
      {0, 10, 4, 200, 3, 2, {55, {}, 4, 90, 64, 2, 3}},
  };
  for (const auto &k : pdf) {
    MobilePdf417Widget w;
    w.qrEncodingMode = k.mode;
    w.qrErrorCorrectLevel = k.level;
    w.pdf417Columns = k.columns;
    w.pdf417Rows = k.rows;
    w.qrSize = k.size;
    w.pdf417RowHeightRatio = k.ratio;
    EXPECT_EQ(w.zintSettings(), k.want) << k.rows << " rows, ratio " << k.ratio;
  }
  // Data Matrix: a fixed size ignores square-only and DMRE.
  const struct {
    int mode, size;
    // Square-only wins when both flags are set: the first row expects 100, and 101 comes only once
    // square is off. With neither flag, the setting stays unset.
    bool square, dmre;
    // Clamped to 1..99, as the rows with 0 and 120 show.
    int x;
    MatrixCodeZintSettings want;
  } dm[] = {
      {0, 0, true, true, 12, {71, {}, {}, 100, 0, {}, 12}},
      {1, 0, false, true, 0, {71, {}, {}, 101, 2, {}, 1}},
      {2, 0, false, false, 120, {102, {}, {}, {}, 0, {}, 99}},
      {0, 10, true, true, 5, {71, {}, 10, {}, 0, {}, 5}},
      {0, 48, false, true, 5, {71, {}, 48, {}, 0, {}, 5}},
  };
  for (const auto &k : dm) {
    MobileDataMatrixWidget w;
    w.dataMatrixEncodingMode = k.mode;
    w.dataMatrixSize = k.size;
    w.dataMatrixSquareOnly = k.square;
    w.dataMatrixDmre = k.dmre;
    w.dataMatrixXDimension = k.x;
    EXPECT_EQ(w.zintSettings(), k.want) << "size " << k.size;
  }
  // Han Xin: the input mode is left alone.
  MobileHanxinCodeWidget hx;
  // Version 84, level 4 and mask 4 are the highest values accepted, the mask going out as 4 x 256
  // = 1024. One more of each, further down, leaves all three unset instead of clamping them.
  hx.qrVersionNumber = 84;
  hx.qrErrorCorrectLevel = 4;
  hx.qrMaskMode = 4;
  hx.qrSize = 0;
  EXPECT_EQ(hx.zintSettings(), (MatrixCodeZintSettings{116, 4, 84, 1024, {}, {}, 1}));
  hx.qrVersionNumber = 85;
  hx.qrErrorCorrectLevel = 5;
  hx.qrMaskMode = 5;
  EXPECT_EQ(hx.zintSettings(), (MatrixCodeZintSettings{116, {}, {}, {}, {}, {}, 1}));
}

TEST_F(MatrixCodeWidgets, CachesKeyOnDataAndSettingsNeverOnTheBox) {
  MobilePdf417Widget pdf = sized(MobilePdf417Widget{}, QStringLiteral("PDF417 DATA"), 60, 20);
  ASSERT_TRUE(pdf._cachedVector());
  // The box and the rotation matter only when the symbol is drawn, so resizing or turning a widget
  // reuses the encoded symbol and the count stays at 1.
  pdf.widthMm = 80;
  pdf.heightMm = 40;
  pdf.rotation = 90;
  ASSERT_TRUE(pdf._cachedVector());
  EXPECT_EQ(MobilePdf417Widget::_vectorCache().made(), 1);
  // The columns change the symbol itself, so they are part of the key and cause a second encoding.
  pdf.pdf417Columns = 4;
  ASSERT_TRUE(pdf._cachedVector());
  EXPECT_EQ(MobilePdf417Widget::_vectorCache().made(), 2);

  // The seventeenth Data Matrix drops the first, which then encodes again; a hit does
  // not refresh an entry.
  auto &dmCache = MobileDataMatrixWidget::_vectorCache();
  for (int i = 0; i < 17; ++i) {
    ASSERT_TRUE(sized(MobileDataMatrixWidget{}, QString::number(1000 + i))._cachedVector());
    // Asking for the first entry again is a hit and adds nothing to made(). It is still the oldest
    // by insertion, so it is the one dropped at i = 16, when the seventeenth code arrives in a
    // cache of sixteen.
    if (i == 5) {
      ASSERT_TRUE(sized(MobileDataMatrixWidget{}, QStringLiteral("1000"))._cachedVector());
    }
  }
  EXPECT_EQ(dmCache.size(), 16);
  EXPECT_EQ(dmCache.made(), 17);
  ASSERT_TRUE(sized(MobileDataMatrixWidget{}, QStringLiteral("1000"))._cachedVector());
  EXPECT_EQ(dmCache.made(), 18);
  // Encoding "1000" again needed a place in the full cache, and by then "1001" was the oldest
  // entry.
  EXPECT_FALSE(dmCache.contains(sized(MobileDataMatrixWidget{}, QStringLiteral("1001")).cacheKey()));

  // Han Xin without a version and with 0: two keys.
  MobileHanxinCodeWidget hx = sized(MobileHanxinCodeWidget{}, QStringLiteral("HX"));
  // The key spells out the widget's default options after the data, so a changed default shows up
  // here as well.
  EXPECT_EQ(hx.cacheKey(), QStringLiteral("HX|null|0|6|0"));
  hx.qrVersionNumber = 0;
  // Setting the version to 0 is not the same as leaving it absent, so the same data can occupy two
  // entries.
  EXPECT_EQ(hx.cacheKey(), QStringLiteral("HX|0|0|6|0"));
  // QR: an absent version keys as 0.
  EXPECT_EQ(sized(MobileQrCodeWidget{}, QStringLiteral("Q")).cacheKey(), QStringLiteral("Q|0|0|0|0"));
  EXPECT_EQ(sized(MobileDataMatrixWidget{}, QStringLiteral("D")).cacheKey(),
            QStringLiteral("D|12|0|0|true|false"));

  // A failed encoding is not kept: tried again at the next build.
  MobileDataMatrixWidget bad = sized(MobileDataMatrixWidget{}, QStringLiteral("NOT GS1"));
  // Mode 1 asks for GS1 input, and this text has no bracketed element, so the encoding fails.
  bad.dataMatrixEncodingMode = 1;
  const int before = dmCache.made();
  EXPECT_FALSE(bad._cachedVector());
  EXPECT_FALSE(bad._cachedVector());
  // made() counts attempts, failed ones included. Two calls that both fail therefore add 2, which
  // shows that the failure itself isn't remembered.
  EXPECT_EQ(dmCache.made(), before + 2);
  EXPECT_FALSE(dmCache.contains(bad.cacheKey()));
}

TEST_F(MatrixCodeWidgets, SymbolScaledFromTheTopLeftWithTheRestEmpty) {
  // 20 x 30 mm: the symbol is 20 mm wide, the lower third empty.
  const QImage tall = content(sized(MobileQrCodeWidget{}, QStringLiteral("HELLO"), 20, 30));
  ASSERT_EQ(tall.size(), QSize(160, 240));
  // A QR code has finder patterns in three of its corners. Ink at the top left, the top right and
  // the bottom left at y 152 shows that the symbol fills a square of 160 px from the box's
  // top-left corner.
  EXPECT_TRUE(hasInk(tall, QRect(0, 0, 8, 8)));
  EXPECT_TRUE(hasInk(tall, QRect(152, 0, 8, 8)));
  EXPECT_TRUE(hasInk(tall, QRect(0, 152, 8, 8)));
  EXPECT_FALSE(hasInk(tall, QRect(0, 161, 160, 79)));
  // The ink check would also accept white, so the alpha is read as well, down one column through
  // the middle of the empty part.
  for (int y = 161; y < 240; ++y) {
    ASSERT_EQ(qAlpha(tall.pixel(80, y)), 0) << y;  // QR's box is transparent
  }
  // A wide box keeps the right empty; other kinds stand on white.
  const QImage wide = content(sized(MobileDataMatrixWidget{}, QStringLiteral("12345678"), 30, 10));
  EXPECT_FALSE(hasInk(wide, QRect(81, 0, 159, 80)));
  EXPECT_EQ(QColor(wide.pixel(200, 40)), QColor(Qt::white));
}

TEST_F(MatrixCodeWidgets, EmptyDataAndFailuresShowTheirBoxes) {
  // No data: "No Data Available", transparent for QR, white for the others; nothing encoded.
  const QImage qrEmpty = content(sized(MobileQrCodeWidget{}, QString()));
  EXPECT_EQ(qAlpha(qrEmpty.pixel(2, 2)), 0);
  // The message is looked for in a strip across the middle of the 240 px box, rows 100 to 139.
  EXPECT_TRUE(hasInk(qrEmpty, QRect(0, 100, 240, 40)));
  for (const QImage &white :
       {content(sized(MobileDataMatrixWidget{}, QString())), content(sized(MobilePdf417Widget{}, QString())),
        content(sized(MobileHanxinCodeWidget{}, QString()))}) {
    EXPECT_EQ(QColor(white.pixel(2, 2)), QColor(Qt::white));
  }
  // Since failed attempts count too, 0 means that empty data is turned away before any encoding is
  // tried.
  EXPECT_EQ(MobileQrCodeWidget::_zintVectorCache().made(), 0);

  // QR data beyond version 40 at level H: zint refuses, so does the older encoder with
  // the same version and level: the icon box.
  MobileQrCodeWidget full = sized(MobileQrCodeWidget{}, QString(5000, QLatin1Char('A')));
  full.qrVersionNumber = 40;
  full.qrErrorCorrectLevel = 3;
  const QImage icon = content(full);
  EXPECT_GT(redPixels(icon), 20);
  EXPECT_EQ(QColor(icon.pixel(2, 2)), QColor(Qt::white));
  EXPECT_EQ(MobileQrCodeWidget::_barcodeCache().made(), 1);
  // The older encoder's cache is keyed on version and level alone, without the data. Its entry is
  // kept even though this data could not be drawn.
  EXPECT_TRUE(MobileQrCodeWidget::_barcodeCache().contains(QStringLiteral("40|3")));
  // GS1 input that is no element string: zint refuses, the older encoder draws it.
  MobileQrCodeWidget fallback = sized(MobileQrCodeWidget{}, QStringLiteral("FALLBACK"));
  fallback.qrEncodingMode = 1;
  // This has to fail first: only then does the code read back below come from the older encoder
  // and not from zint.
  EXPECT_FALSE(fallback._zintVector());
  const auto read = barcode_readback::read(onWhite(fallback));
  EXPECT_EQ(read.format, QStringLiteral("QRCode"));
  EXPECT_EQ(read.text, QStringLiteral("FALLBACK"));
  // Data Matrix, PDF417 and Han Xin refusing data show the icon box.
  MobileDataMatrixWidget dm = sized(MobileDataMatrixWidget{}, QString(100, QLatin1Char('9')));
  dm.dataMatrixSize = 1;
  MobileHanxinCodeWidget hx = sized(MobileHanxinCodeWidget{}, QString(200, QLatin1Char('9')));
  hx.qrVersionNumber = 1;
  // PDF417 beyond its largest symbol.
  MobilePdf417Widget pdf = sized(MobilePdf417Widget{}, QString(3000, QLatin1Char('x')));
  for (const QImage &failed : {content(dm), content(hx), content(pdf)}) {
    EXPECT_GT(redPixels(failed), 20);
  }
}

// Encodes, paints, turns back and decodes, so a wrong setting, a wrong scale or a wrong rotation
// shows up as a failed read or a different text.
TEST_F(MatrixCodeWidgets, CodesReadBackUprightAndTurned) {
  struct Case {
    const char *name;
    // The drawing is kept as a function so that one case can be painted at several rotations.
    std::function<QImage(double rotation)> draw;
    QString format;
    QString text;
  };
  const auto qr = [](int level, std::optional<int> version, int mask) {
    // The options are captured by value because the inner function is called after the outer one
    // has returned; references to its parameters would dangle.
    return [=](double rotation) {
      MobileQrCodeWidget w = sized(MobileQrCodeWidget{}, QStringLiteral("QR level test 123"));
      w.qrErrorCorrectLevel = level;
      w.qrVersionNumber = version;
      w.qrMaskMode = mask;
      w.rotation = rotation;
      return onWhite(w);
    };
  };
  const auto dm = [](int mode, int size, bool square, bool dmre, QString data) {
    return [=](double rotation) {
      MobileDataMatrixWidget w = sized(MobileDataMatrixWidget{}, data, 40, 30);
      w.dataMatrixEncodingMode = mode;
      w.dataMatrixSize = size;
      w.dataMatrixSquareOnly = square;
      w.dataMatrixDmre = dmre;
      w.rotation = rotation;
      return onWhite(w);
    };
  };
  const auto pdf = [](int mode) {
    return [=](double rotation) {
      // The box is wide and the columns are fixed at 4 for both modes, so the two PDF417 cases
      // differ only in the mode.
      MobilePdf417Widget w = sized(MobilePdf417Widget{}, QStringLiteral("PDF417 read back"), 80, 40);
      w.qrEncodingMode = mode;
      w.pdf417Columns = 4;
      w.qrSize = 2;
      w.rotation = rotation;
      return onWhite(w);
    };
  };
  const QString qrText = QStringLiteral("QR level test 123");
  const Case cases[] = {
      {"QR level 0", qr(0, std::nullopt, 0), "QRCode", qrText},
      {"QR level 1", qr(1, std::nullopt, 0), "QRCode", qrText},
      {"QR level 2", qr(2, std::nullopt, 0), "QRCode", qrText},
      {"QR level 3", qr(3, std::nullopt, 0), "QRCode", qrText},
      {"QR version 5", qr(1, 5, 0), "QRCode", qrText},
      {"QR mask 3", qr(1, std::nullopt, 3), "QRCode", qrText},
      {"DM automatic", dm(0, 0, true, false, QStringLiteral("12345678")), "DataMatrix", "12345678"},
      {"DM size 10", dm(0, 10, true, false, QStringLiteral("12345678")), "DataMatrix", "12345678"},
      {"DM DMRE", dm(0, 0, false, true, QStringLiteral("DMRE RECTANGLE 1234567890")), "DataMatrix",
       "DMRE RECTANGLE 1234567890"},
      {"PDF417", pdf(0), "PDF417", "PDF417 read back"},
      {"compact PDF417", pdf(2), "PDF417", "PDF417 read back"},
  };
  for (const Case &k : cases) {
    // The angles are in degrees. A quarter turn swaps the sides of the box, which matters most for
    // the long PDF417 one.
    for (const double rotation : {0.0, 90.0}) {
      const auto read = barcode_readback::read(k.draw(rotation));
      EXPECT_EQ(read.format, k.format) << k.name << " at " << rotation;
      EXPECT_EQ(read.text, k.text) << k.name << " at " << rotation;
    }
  }
  // GS1 Data Matrix reads as GS1.
  const auto gs1 = barcode_readback::read(dm(1, 0, true, false, QStringLiteral("[01]09501101530003"))(0));
  EXPECT_EQ(gs1.format, QStringLiteral("DataMatrix"));
  // The identifier ]d2 marks a Data Matrix that carries GS1 data. A plain one with the same digits
  // would read as well, but with another identifier.
  EXPECT_EQ(gs1.symbologyIdentifier, QStringLiteral("]d2"));
  // The brackets belong to the input notation only and are not encoded, so 01 and the fourteen
  // digits stand together in the text.
  EXPECT_TRUE(gs1.text.contains(QStringLiteral("0109501101530003"))) << gs1.text.toStdString();
}

// With no reader for this kind, the check is on structure: the width in modules and the number of
// rectangles, compared with an encoding made directly with the same version and scale.
TEST_F(MatrixCodeWidgets, HanXinModuleGridMatchesZint) {
  // ZXing reads no Han Xin: the symbol's modules (21 + 2v) against zint's own run.
  for (const int version : {1, 3, 10}) {
    MobileHanxinCodeWidget w = sized(MobileHanxinCodeWidget{}, QStringLiteral("汉信码 123"));
    w.qrVersionNumber = version;
    w.qrSize = 2;
    const auto vector = w._cachedVector();
    ASSERT_TRUE(vector) << version;
    // The vector's width is scaled, two units per module for each step of the size. At size 2,
    // version 1 has 21 + 2 = 23 modules and a width of 92. The width of the direct result further
    // down is in modules already.
    EXPECT_DOUBLE_EQ(vector->width / (2.0 * w.qrSize), 21 + 2 * version);
    zint::Barcode own;
    own.setBarcode(116);
    own.setOption2(version);
    own.setScale(2);
    const zint::BarcodeResult direct = own.encodeAndBufferVector(w.data);
    own.dispose();
    ASSERT_TRUE(direct.success && direct.vectorOutput);
    EXPECT_EQ(direct.width, 21 + 2 * version);
    EXPECT_EQ(direct.vectorOutput->rectangles.size(), vector->rectangles.size());
  }
}

TEST_F(MatrixCodeWidgets, Screens) {
  QImage scene(390, 844, QImage::Format_ARGB32);
  scene.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&scene);
  // Replaces the scale that sized() sets, so 30 mm takes 150 px here instead of 240.
  const double s = 5;
  // Takes the position in scene pixels and turns it into the label's millimetres: (20, 20) at
  // scale 5 is (4, 4) mm. The view is copied, so the one passed in keeps its own scale and place.
  const auto place = [&](const auto &view, QPointF at) {
    auto w = view;
    w.scale = s;
    w.leftMm = at.x() / s;
    w.topMm = at.y() / s;
    CanvasGestureStateTable table;
    const auto node = w.build(table, std::make_shared<int>(0));
    // The node's transform is combined with the painter's, so without save and restore the next
    // view would be shifted by this one.
    p.save();
    p.setTransform(node->toParent(), true);
    node->paint(p);
    p.restore();
  };
  place(sized(MobileQrCodeWidget{}, QStringLiteral("https://example.com/qr"), 30, 30), QPointF(20, 20));
  place(sized(MobileDataMatrixWidget{}, QStringLiteral("DATA MATRIX 123"), 30, 30), QPointF(210, 20));
  MobilePdf417Widget pdf = sized(MobilePdf417Widget{}, QStringLiteral("PDF417 on the phone"), 66, 25);
  pdf.qrSize = 2;
  place(pdf, QPointF(20, 200));
  MobileHanxinCodeWidget hx = sized(MobileHanxinCodeWidget{}, QStringLiteral("汉信码"), 30, 30);
  hx.isSelected = true;
  place(hx, QPointF(210, 330));
  place(sized(MobileQrCodeWidget{}, QStringLiteral("TALL"), 20, 34), QPointF(20, 360));
  MobileQrCodeWidget failed = sized(MobileQrCodeWidget{}, QString(5000, QLatin1Char('A')), 24, 24);
  // The same version and level that make the data too long in the failure test, so the icon box
  // appears in the picture too.
  failed.qrVersionNumber = 40;
  failed.qrErrorCorrectLevel = 3;
  place(failed, QPointF(20, 580));
  MobileQrCodeWidget fallback = sized(MobileQrCodeWidget{}, QStringLiteral("FALLBACK"), 24, 24);
  fallback.qrEncodingMode = 1;
  place(fallback, QPointF(180, 580));
  place(sized(MobileDataMatrixWidget{}, QString(), 30, 16), QPointF(20, 740));
  // The painter has to finish on the scene before the image is saved.
  p.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene, QStringLiteral("mobile_qrcode_widget")));
}
