// A linear barcode's geometry in the editor: the per-shape cache of the encoder's layout,
// the unit width at the printer's resolution, the readable text and its width, and the
// widths and heights the controller keeps.
#include "mobile_label_editor/codes/mobile_barcode_geometry.h"
#include "link/globals.h"
#include "mobile_label_editor/codes/mobile_barcode_font_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_geometry_cache.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "testing/bench_timing.h"
#include "zint/zint_api.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <vector>

namespace {
using Controller = MobileLabelContentEditorController;
constexpr double kUnitsPerMm = 185.0 / 26.0;

class MobileBarcodeGeometryOfShapes : public testing::Test {
 protected:
  MobileShapePtr add(const char *type, const char *data, double x = 40, double width = 10) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, x, 20, width, 10);
    shape->barcodeType = QString::fromLatin1(type);
    shape->barcodeData = QString::fromLatin1(data);
    auto shapes = writableShapesOf(controller.document());
    shapes.push_back(shape);
    controller.document().setShapes(shapes);
    return shape;
  }
  // A resolver that counts its calls and answers what the test sets.
  void countCalls() {
    controller.codes().setBarcodeGeometryResolver([this](const MobileBarcodeZintSettings &) {
      ++calls;
      return answer;
    });
  }

  Controller controller;
  int calls = 0;
  std::optional<MobileBarcodeGeometry> answer = MobileBarcodeGeometry{50, QStringLiteral("X")};
};

// The reference measure of a readable text: the font on a 72-dpi picture, so a point is a
// logical unit.
double referenceWidthMm(const QString &qtFamily, QFont::Weight weight, const QString &text, double fontMm) {
  QImage device(1, 1, QImage::Format_ARGB32);
  device.setDotsPerMeterX(2835);
  device.setDotsPerMeterY(2835);
  QFont font(qtFamily);
  font.setWeight(weight);
  font.setPointSizeF(fontMm * kUnitsPerMm);
  return QFontMetricsF(font, &device).horizontalAdvance(text) / kUnitsPerMm;
}

// How a layout pass reads the three numbers of a code: a call each, or one call for the three.
enum class Reads { aCallEach, oneCall };
constexpr std::array kBothReads = {Reads::aCallEach, Reads::oneCall};

const char *nameOf(Reads reads) {
  return reads == Reads::oneCall ? "one call for the three" : "a call each";
}

// The three numbers a layout pass reads of a code.
std::array<double, 3> numbersOf(const Controller &c, const MobileShape &s, Reads reads = Reads::aCallEach) {
  if (reads == Reads::oneCall) {
    const MobileBarcodeLayoutNumbers n = c.codes().barcodeLayoutNumbers(s);
    return {n.minimumWidthMm, n.barsWidthMm, n.barsOffsetXMm};
  }
  return {c.codes().minimumBarcodeWidthMm(s), c.codes().barcodeBarsWidthMm(s),
          c.codes().barcodeBarsOffsetXMm(s)};
}
}  // namespace

TEST_F(MobileBarcodeGeometryOfShapes, AnEqualSpecIsAnsweredFromTheCacheEvenWhenItFailed) {
  countCalls();
  const auto code = add("CODE128", "12345678");
  EXPECT_EQ(controller.codes().barcodeGeometryForShape(*code)->moduleCount, 50);
  EXPECT_EQ(controller.codes().barcodeGeometryForShape(*code)->hrtText, QStringLiteral("X"));
  EXPECT_EQ(calls, 1);

  answer.reset();
  const auto failing = add("CODE128", "failing");
  EXPECT_FALSE(controller.codes().barcodeGeometryForShape(*failing));
  EXPECT_FALSE(controller.codes().barcodeGeometryForShape(*failing));
  EXPECT_EQ(calls, 2);  // a failure is kept like a success

  // A change of what is encoded asks again: data, type, an option, the previewed record.
  const std::pair<const char *, std::function<void()>> changes[] = {
      {"data", [&] { code->barcodeData = QStringLiteral("87654321"); }},
      {"type", [&] { code->barcodeType = QStringLiteral("CODE93"); }},
      {"option", [&] { code->code93ShowCheck = !code->code93ShowCheck; }},
  };
  for (const auto &[name, change] : changes) {
    const int before = calls;
    change();
    controller.codes().barcodeGeometryForShape(*code);
    controller.codes().barcodeGeometryForShape(*code);
    EXPECT_EQ(calls, before + 1) << name;
  }
  // A loose copy is not a shape of the document: resolved, never cached.
  const MobileShape copy = *code;
  controller.codes().barcodeGeometryForShape(copy);
  controller.codes().barcodeGeometryForShape(copy);
  EXPECT_EQ(calls, 7);
}

TEST_F(MobileBarcodeGeometryOfShapes, ANewPreviewRecordIsANewSpec) {
  countCalls();
  const auto code = add("CODE128", "");
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("001");
  code->dataLinkers = {serial};
  controller.document().setPrintAmount(5);
  const QString first = controller.codes().previewDataForShape(*code);
  controller.codes().barcodeGeometryForShape(*code);
  controller.codes().setPreviewRecordIndex(1);
  ASSERT_NE(controller.codes().previewDataForShape(*code), first);
  controller.codes().barcodeGeometryForShape(*code);
  controller.codes().barcodeGeometryForShape(*code);
  EXPECT_EQ(calls, 2);
}

TEST_F(MobileBarcodeGeometryOfShapes, UndoCopiesStartUncachedAndDeletedShapesLeaveTheCache) {
  countCalls();
  const auto code = add("CODE128", "12345678");
  controller.codes().barcodeGeometryForShape(*code);
  controller.document().pushUndoState();
  controller.document().undo();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  const MobileShapePtr restored = writableShapesOf(controller.document())[0];
  ASSERT_NE(restored.get(), code.get());
  controller.codes().barcodeGeometryForShape(*restored);
  EXPECT_EQ(calls, 2);

  // The old object is gone from the document: its entry is weak and goes at the next store.
  std::weak_ptr<MobileShape> old = code;
  const_cast<MobileShapePtr &>(code).reset();
  EXPECT_TRUE(old.expired());
  add("CODE128", "other");
  controller.codes().barcodeGeometryForShape(*writableShapesOf(controller.document()).back());
  EXPECT_EQ(controller.codes().barcodeGeometryCache().size(), 2u);
  EXPECT_TRUE(std::none_of(controller.codes().barcodeGeometryCache().begin(),
                           controller.codes().barcodeGeometryCache().end(),
                           [](const auto &entry) { return entry.second.owner.expired(); }));
}

// Many codes, half of them deleted: the store that drops their entries leaves every other code
// found (answered without an encode, with its own geometry), as do later stores and finds.
TEST_F(MobileBarcodeGeometryOfShapes, TheCodesLeftWhenOthersAreDeletedAreStillFound) {
  controller.codes().setBarcodeGeometryResolver([this](const MobileBarcodeZintSettings &spec) {
    ++calls;
    return MobileBarcodeGeometry{double(spec.data.toInt()), spec.data};
  });
  constexpr int kCodes = 64;
  std::vector<MobileShapePtr> codes;
  for (int i = 1; i <= kCodes; ++i) {
    codes.push_back(add("CODE128", std::to_string(i).c_str()));
    controller.codes().barcodeGeometryForShape(*codes.back());
  }
  ASSERT_EQ(calls, kCodes);
  MobileShapeList kept;
  for (int i = 0; i < kCodes; ++i) {
    if (i % 2 == 0) {
      codes[std::size_t(i)].reset();
    } else {
      kept.push_back(codes[std::size_t(i)]);
    }
  }
  controller.document().setShapes(kept);
  // A store in place of a kept entry drops the gone codes' entries; so does a store of a new one.
  codes[3]->barcodeData = QStringLiteral("3000");
  EXPECT_EQ(controller.codes().barcodeGeometryForShape(*codes[3])->moduleCount, 3000);
  EXPECT_EQ(controller.codes().barcodeGeometryCache().size(), std::size_t(kCodes / 2));
  codes[3]->barcodeData = QStringLiteral("4");
  const auto added = add("CODE128", "1000");
  controller.codes().barcodeGeometryForShape(*added);
  EXPECT_EQ(controller.codes().barcodeGeometryCache().size(), std::size_t(kCodes / 2 + 1));
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i < kCodes; i += 2) {
      SCOPED_TRACE(i);
      const auto geometry = controller.codes().barcodeGeometryForShape(*codes[std::size_t(i)]);
      ASSERT_TRUE(geometry);
      EXPECT_EQ(geometry->moduleCount, i + 1);
    }
    codes[1]->barcodeData = QStringLiteral("2000");  // one store of an entry in place
    EXPECT_EQ(controller.codes().barcodeGeometryForShape(*codes[1])->moduleCount, 2000);
    codes[1]->barcodeData = QStringLiteral("2");
  }
  // The added code; one code's data changed twice, another's three times.
  EXPECT_EQ(calls, kCodes + 1 + 2 + 3);
}

// A shape made where a gone one stood (its storage is reused) never gets the gone shape's
// entry, whichever step drops that entry: a find of the address, a store in place of another
// shape's entry, a store of a new shape. The other shapes keep their own entries.
TEST(MobileBarcodeGeometryCacheOfAddresses, ANewShapeAtAGoneShapesAddressStartsWithoutAnEntry) {
  enum class Drop { byTheFind, byAStoreInPlace, byAStoreOfANewShape };
  const std::pair<Drop, const char *> drops[] = {{Drop::byTheFind, "the find of the address"},
                                                 {Drop::byAStoreInPlace, "a store in place"},
                                                 {Drop::byAStoreOfANewShape, "a store of a new shape"}};
  const auto entryFor = [](const MobileShapePtr &shape, double modules) {
    CachedMobileBarcodeGeometry entry;
    entry.owner = shape;
    entry.geometry = MobileBarcodeGeometry{modules, {}};
    return entry;
  };
  for (const auto &[drop, name] : drops) {
    SCOPED_TRACE(name);
    alignas(MobileShape) unsigned char place[sizeof(MobileShape)];
    const auto makeAtPlace = [&place] {
      return MobileShapePtr(new (place) MobileShape(MobileShapeType::barcode, 40, 20, 10, 10),
                            [](MobileShape *shape) { shape->~MobileShape(); });
    };
    MobileBarcodeGeometryCache cache;
    std::vector<MobileShapePtr> others;
    for (int i = 0; i < 40; ++i) {
      others.push_back(std::make_shared<MobileShape>(MobileShapeType::barcode, 40, 20, 10, 10));
      cache.store(*others.back(), entryFor(others.back(), 100 + i));
    }
    MobileShapePtr gone = makeAtPlace();
    cache.store(*gone, entryFor(gone, 1));
    ASSERT_NE(cache.find(*others[0]), nullptr);  // the last entry found is another's
    gone.reset();
    if (drop == Drop::byAStoreInPlace) {
      cache.store(*others[5], entryFor(others[5], 105));
    } else if (drop == Drop::byAStoreOfANewShape) {
      others.push_back(std::make_shared<MobileShape>(MobileShapeType::barcode, 40, 20, 10, 10));
      cache.store(*others.back(), entryFor(others.back(), 140));
    }
    const MobileShapePtr reborn = makeAtPlace();
    EXPECT_EQ(cache.find(*reborn), nullptr);
    EXPECT_EQ(cache.size(), others.size());
    for (std::size_t i = 0; i < others.size(); ++i) {
      const CachedMobileBarcodeGeometry *entry = cache.find(*others[i]);
      ASSERT_NE(entry, nullptr) << i;
      EXPECT_EQ(entry->geometry->moduleCount, 100 + double(i)) << i;
    }
    cache.store(*reborn, entryFor(reborn, 7));
    EXPECT_EQ(cache.find(*reborn)->geometry->moduleCount, 7);
  }
}

TEST_F(MobileBarcodeGeometryOfShapes, Code128AtThreeHundredDpiWithZint) {
  const auto code = add("CODE128", "12345678");
  const auto geometry = controller.codes().barcodeGeometryForShape(*code);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->moduleCount, 79);
  EXPECT_EQ(geometry->hrtText, QStringLiteral("12345678"));
  EXPECT_NEAR(controller.codes().barcodeUnitWidthMmForShape(*code, {}, 300), 6.688667, 1e-6);
  // Its own 3 dots per module with the text hidden.
  code->showHumanReadableText = false;
  controller.codes().snapBarcodeWidthForShape(*code, 300);
  EXPECT_NEAR(code->width, 20.066, 1e-9);
  EXPECT_EQ(code->multiplier, 3);
  EXPECT_DOUBLE_EQ(controller.codes().barcodeBarsWidthMm(*code), code->width);
  EXPECT_EQ(controller.codes().barcodeBarsOffsetXMm(*code), 0);
  // The left edge stays unless the box grows from its centre.
  EXPECT_NEAR(code->x - code->width / 2, 40 - 10.0 / 2, 1e-9);
  code->width = 10;
  code->expandFromCenter = true;
  const double centre = code->x;
  controller.codes().snapBarcodeWidthForShape(*code, 300);
  EXPECT_NEAR(code->width, 20.066, 1e-9);
  EXPECT_EQ(code->x, centre);

  // Snapping requests of 2.5, 0.4 and 31 unit widths.
  const double unit = 79 * 25.4 / 300;
  const std::pair<double, int> snaps[] = {{2.5, 3}, {0.4, 1}, {31, 30}};
  for (const auto &[units, multiplier] : snaps) {
    controller.codes().applyBarcodeSnapFromWidth(*code, units * unit, {}, 300);
    EXPECT_EQ(code->code128Size, multiplier) << units;
    EXPECT_EQ(code->multiplier, multiplier) << units;
    EXPECT_NEAR(code->width, multiplier * unit, 1e-9) << units;
  }
}

TEST_F(MobileBarcodeGeometryOfShapes, TextWiderThanTheBarsWidensTheBoxExceptForFixedLayouts) {
  const auto code = add("CODE128", "1234");
  code->barcodeFontSize = 4;
  code->code128Size = 1;
  const double unit = controller.codes().barcodeUnitWidthMmForShape(*code, {}, 300);
  controller.codes().applyBarcodeSnapFromWidth(*code, unit, {}, 300);
  const double text = controller.codes().barcodeHrtTextWidthMm(*code);
  ASSERT_GT(text, unit);
  EXPECT_DOUBLE_EQ(code->width, text);
  EXPECT_NEAR(controller.codes().minimumBarcodeWidthMm(*code), text, 1e-9);
  EXPECT_NEAR(controller.codes().barcodeBarsOffsetXMm(*code), (text - unit) / 2, 1e-9);

  const std::pair<const char *, const char *> fixed[] = {{"EAN13", "590123412345"},
                                                         {"EAN8", "9638507"},
                                                         {"UPCA", "01234567890"},
                                                         {"UPCE", "0123456"},
                                                         {"ISBN", "9780306406157"}};
  for (const auto &[type, data] : fixed) {
    const auto ean = add(type, data);
    ean->barcodeFontSize = 6;  // far wider text than bars at one module
    ean->multiplier = 1;
    EXPECT_EQ(controller.codes().barcodeHrtTextWidthMm(*ean), 0) << type;
    const double eanUnit = controller.codes().barcodeUnitWidthMmForShape(*ean);
    ASSERT_GT(eanUnit, 0) << type;
    EXPECT_NEAR(controller.codes().minimumBarcodeWidthMm(*ean), eanUnit, 1e-9) << type;
  }
}

TEST_F(MobileBarcodeGeometryOfShapes, StartAndStopCharactersAreShownOnlyWhenAsked) {
  const auto code39 = add("CODE39", "ABC");
  EXPECT_EQ(controller.codes().barcodeGeometryForShape(*code39)->hrtText, QStringLiteral("*ABC*"));
  EXPECT_EQ(controller.codes().barcodeHrtTextForShape(*code39), QStringLiteral("ABC"));
  code39->code39ShowStartStopChar = true;
  EXPECT_EQ(controller.codes().barcodeHrtTextForShape(*code39), QStringLiteral("*ABC*"));

  // Without a geometry the data stands in; Codabar drops one A-D at each end.
  controller.codes().setBarcodeGeometryResolver(
      [](const MobileBarcodeZintSettings &) { return std::nullopt; });
  const auto codabar = add("CODABAR", "a123D");
  EXPECT_EQ(controller.codes().barcodeHrtTextForShape(*codabar), QStringLiteral("123"));
  EXPECT_EQ(controller.codes().barcodeHrtTextForShape(*codabar, QStringLiteral("AB12CD")),
            QStringLiteral("B12C"));
  codabar->codabarShowStartStopChar = true;
  EXPECT_EQ(controller.codes().barcodeHrtTextForShape(*codabar), QStringLiteral("a123D"));
}

TEST_F(MobileBarcodeGeometryOfShapes, WithoutGeometryTheOlderEncodersGiveTheUnitWidth) {
  controller.codes().setBarcodeGeometryResolver(
      [](const MobileBarcodeZintSettings &) { return std::nullopt; });
  const struct {
    const char *type;
    const char *data;
    double factor;
  } cases[] = {{"CODE128", "12345678", 1},
               {"CODE39", "ABC", 0.99245},
               {"ITF", "1234", 0.79029},
               {"ITF14", "1234567890123", 0.79029},
               {"CODABAR", "12345678", 1.00011}};
  for (const auto &c : cases) {
    const auto code = add(c.type, c.data);
    const int count = controller.codes().barcodeBitLengthForShape(*code, code->barcodeData);
    ASSERT_GT(count, 0) << c.type;
    EXPECT_NEAR(controller.codes().barcodeUnitWidthMmForShape(*code, {}, 203), 25.4 / 203 * count * c.factor,
                1e-12)
        << c.type;
  }
  const auto empty = add("CODE128", "");
  EXPECT_EQ(controller.codes().barcodeUnitWidthMmForShape(*empty), 0);
}

TEST_F(MobileBarcodeGeometryOfShapes, ReadableTextWidthsFollowTheFamilyMapping) {
  const double fontMm = 16 / kUnitsPerMm;  // 2.2486 mm
  const struct {
    const char *family;
    const char *qtFamily;
    QFont::Weight weight;
  } cases[] = {{"系统字体", "Inter", QFont::Normal},
               {"Inter-Bold", "Inter", QFont::Bold},
               {"noto serif", "Noto Serif", QFont::Normal},
               {"zantor-chn", "Noto Sans", QFont::Normal},
               {"Unknown Family", "Noto Sans", QFont::Normal}};
  const auto code = add("CODE128", "12345678");
  code->barcodeFontSize = fontMm;
  for (const auto &c : cases) {
    code->barcodeFontFamily = QString::fromUtf8(c.family);
    const double expected = referenceWidthMm(QString::fromLatin1(c.qtFamily), c.weight, "12345678", fontMm);
    EXPECT_NEAR(controller.codes().barcodeHrtTextWidthMm(*code), expected, expected * 0.02) << c.family;
  }
  // The families really differ, so the mapping is what the table pins.
  EXPECT_GT(std::abs(referenceWidthMm("Noto Serif", QFont::Normal, "12345678", fontMm) -
                     referenceWidthMm("Inter", QFont::Bold, "12345678", fontMm)),
            0.05);
  code->showHumanReadableText = false;
  EXPECT_EQ(controller.codes().barcodeHrtTextWidthMm(*code), 0);
  code->showHumanReadableText = true;
  code->barcodeFontSize = -1;
  EXPECT_EQ(controller.codes().barcodeHrtTextWidthMm(*code), 0);
}

TEST_F(MobileBarcodeGeometryOfShapes, MinimumSizesGrowOnlyAndKeepTheirEdges) {
  const auto code = add("CODE128", "12345678", 40, 50);
  EXPECT_FALSE(controller.codes().ensureBarcodeMinimumWidth(*code, code->barcodeData, 300));
  EXPECT_EQ(code->width, 50);

  code->width = 2;
  EXPECT_TRUE(controller.codes().ensureBarcodeMinimumWidth(*code, code->barcodeData, 300));
  EXPECT_NEAR(code->width, 20.066, 1e-9);

  code->height = 1;
  code->y = 20;
  EXPECT_TRUE(controller.codes().ensureBarcodeMinimumHeight(*code));
  EXPECT_NEAR(code->height, controller.codes().minimumBarcodeHeightMm(*code), 1e-12);
  EXPECT_NEAR(code->y - code->height / 2, 20 - 0.5, 1e-12);  // top edge kept
  EXPECT_FALSE(controller.codes().ensureBarcodeMinimumHeight(*code));
}

TEST_F(MobileBarcodeGeometryOfShapes, PreviewWidthsLeaveTheChangedFlagAndTheUndoHistoryAlone) {
  const auto narrow = add("CODE128", "12345678", 20, 4);
  const auto wide = add("CODE128", "1", 60, 40);
  controller.editing().setSelectedShapeIndex(0);
  QSignalSpy shapesChanged(&controller.document(), &MobileLabelDocument::shapesChanged);
  std::vector<bool> applyingWhenRefreshed;
  QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged,
                   [&] { applyingWhenRefreshed.push_back(controller.document().isApplyingState()); });
  const std::size_t undoBefore = controller.document().undoStack().size();
  for (const bool dirty : {false, true}) {
    controller.document().setHasUnsavedChanges(dirty);
    narrow->width = 4;
    narrow->x = 20;
    controller.codes().ensureBarcodeWidthsForCurrentPreview(300);
    EXPECT_NEAR(narrow->width, 20.066, 1e-9);
    EXPECT_NEAR(narrow->x - narrow->width / 2, 18, 1e-9);  // left edge kept
    EXPECT_EQ(wide->width, 40);
    EXPECT_EQ(controller.document().hasUnsavedChanges(), dirty);
    EXPECT_EQ(controller.document().undoStack().size(), undoBefore);
    EXPECT_FALSE(controller.document().isApplyingState());
  }
  EXPECT_EQ(applyingWhenRefreshed, (std::vector<bool>{true, true}));
  // Nothing to widen: no refresh.
  controller.codes().ensureBarcodeWidthsForCurrentPreview(300);
  EXPECT_EQ(shapesChanged.count(), 2);
}

// The layout numbers a pass keeps per code follow every input they are made of: after a
// warm pass and one change, each number is what a controller that never saw the code gives.
TEST_F(MobileBarcodeGeometryOfShapes, KeptLayoutNumbersFollowEachChangeOfTheirInputs) {
  struct Case {
    const char *name;
    const char *type;
    const char *data;
    std::function<void(MobileShape &)> change;
  };
  const Case cases[] = {
      {"data", "CODE128", "12345678", [](MobileShape &s) { s.barcodeData = QStringLiteral("123456789012"); }},
      {"symbology", "CODE128", "12345678", [](MobileShape &s) { s.barcodeType = QStringLiteral("CODE39"); }},
      {"module width", "CODE128", "12345678", [](MobileShape &s) { s.code128Size = 5; }},
      {"module width of a code without its own", "EAN13", "590123412345",
       [](MobileShape &s) { s.multiplier = 5; }},
      {"readable text hidden", "CODE128", "12345678",
       [](MobileShape &s) { s.showHumanReadableText = false; }},
      {"readable text size", "CODE128", "12345678", [](MobileShape &s) { s.barcodeFontSize = 4; }},
      {"readable text font", "CODE128", "12345678",
       [](MobileShape &s) { s.barcodeFontFamily = QStringLiteral("Inter-Bold"); }},
      {"data processing", "CODE128", "12345678",
       [](MobileShape &s) {
         s.keepLeftEnabled = true;
         s.keepLeftCount = 2;
       }},
      {"char template", "CODE128", "1234",
       [](MobileShape &s) {
         s.enableCharTemplate = true;
         s.charTemplate = QStringLiteral("??-??-??");
       }},
      {"start/stop shown", "CODE39", "A", [](MobileShape &s) { s.code39ShowStartStopChar = true; }},
      {"encoder option", "CODE39", "ABC", [](MobileShape &s) { s.code39Mod43Check = true; }},
      {"add-on digits", "EAN13", "590123412345", [](MobileShape &s) { s.ean13AddDigitSupplement = 2; }},
      {"printer resolution", "CODE128", "12345678",
       [](MobileShape &) {
         globals::printerSeries = nlohmann::ordered_json{{"tphDpi", 0}};
       }},
      {"linked data", "CODE128", "1",
       [](MobileShape &s) {
         auto serial = std::make_shared<MobileSerialLinker>();
         serial->serialData = QStringLiteral("0000000001");
         s.dataLinkers = {serial};
       }},
  };
  for (const Reads reads : kBothReads) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(reads));
      globals::printerSeries = nlohmann::ordered_json::object();
      const auto code = add(c.type, c.data, 40, 80);  // wide: the bars are not clipped
      const std::array<double, 3> before = numbersOf(controller, *code, reads);
      ASSERT_EQ(numbersOf(controller, *code, reads), before);  // kept
      c.change(*code);
      const Controller fresh;
      const std::array<double, 3> expected = numbersOf(fresh, *code);
      EXPECT_NE(expected, before);  // the change matters to the layout
      EXPECT_EQ(numbersOf(controller, *code, reads), expected);
    }
  }
  globals::printerSeries = nlohmann::ordered_json::object();
}

// Every input of every symbology: whatever a change does to the numbers (many change nothing
// for a given symbology), the numbers answered after it are those of a controller that never
// saw the code. Each change sets up first what it needs to matter (a step switched on, a
// mode that reads the flag), and each moves the numbers of at least one symbology, so none
// of the rows is idle.
TEST_F(MobileBarcodeGeometryOfShapes, KeptLayoutNumbersNeverOutliveAChangeOfAnyInputOfAnySymbology) {
  using Edit = std::function<void(MobileShape &)>;
  struct Change {
    const char *name;
    Edit before;
    Edit change;
    // False for inputs the encoder reads that no width shows for these data (the code set and
    // the bearer bars: zint counts neither in the symbol's width here; the guard bars' height).
    bool movesSomewhere = true;
  };
  const Edit none = [](MobileShape &) {};
  const Change changes[] = {
      {"data", none, [](MobileShape &s) { s.barcodeData.chop(1); }},
      {"type spelt otherwise", none, [](MobileShape &s) { s.barcodeType = s.barcodeType.toLower(); }, false},
      {"multiplier", none, [](MobileShape &s) { s.multiplier = 5; }},
      {"code128Size", none, [](MobileShape &s) { s.code128Size = 5; }},
      {"code39Size", none, [](MobileShape &s) { s.code39Size = 5; }},
      {"code93Size", none, [](MobileShape &s) { s.code93Size = 5; }},
      {"itfSize", none, [](MobileShape &s) { s.itfSize = 5; }},
      {"itf14Size", none, [](MobileShape &s) { s.itf14Size = 5; }},
      {"matrix25Size", none, [](MobileShape &s) { s.matrix25Size = 5; }},
      {"isbnSize", none, [](MobileShape &s) { s.isbnSize = 5; }},
      {"code128EncodingMode", none, [](MobileShape &s) { s.code128EncodingMode = 2; }},
      {"code128CodeSet", none, [](MobileShape &s) { s.code128CodeSet = 1; }, false},
      {"code128Gs1Parens",
       [](MobileShape &s) {
         s.code128EncodingMode = 1;
         s.barcodeData = QStringLiteral("(01)12345678901231");
       },
       [](MobileShape &s) { s.code128Gs1Parens = true; }},
      {"code39Mod43Check", none, [](MobileShape &s) { s.code39Mod43Check = true; }},
      {"code39ShowStartStopChar", none, [](MobileShape &s) { s.code39ShowStartStopChar = true; }},
      {"code93ShowCheck", none, [](MobileShape &s) { s.code93ShowCheck = true; }},
      {"itfMod10Check", none, [](MobileShape &s) { s.itfMod10Check = true; }},
      {"itf14BorderType", none, [](MobileShape &s) { s.itf14BorderType = 1; }, false},
      {"itf14BorderWidth", none, [](MobileShape &s) { s.itf14BorderWidth = 10; }, false},
      {"matrix25Mod10Check", none, [](MobileShape &s) { s.matrix25Mod10Check = true; }},
      {"codabarMod16Check", none, [](MobileShape &s) { s.codabarMod16Check = true; }},
      {"codabarShowStartStopChar", none, [](MobileShape &s) { s.codabarShowStartStopChar = true; }},
      {"codabarStartChar", [](MobileShape &s) { s.codabarShowStartStopChar = true; },
       [](MobileShape &s) { s.codabarStartChar = 3; }},
      {"codabarStopChar", [](MobileShape &s) { s.codabarShowStartStopChar = true; },
       [](MobileShape &s) { s.codabarStopChar = 3; }},
      {"ean8AddDigitSupplement", none, [](MobileShape &s) { s.ean8AddDigitSupplement = 2; }},
      {"ean13AddDigitSupplement", none, [](MobileShape &s) { s.ean13AddDigitSupplement = 2; }},
      {"upcaAddDigitSupplement", none, [](MobileShape &s) { s.upcaAddDigitSupplement = 2; }},
      {"upceAddDigitSupplement", none, [](MobileShape &s) { s.upceAddDigitSupplement = 2; }},
      {"isbnAddDigitSupplement", [](MobileShape &s) { s.barcodeData.append(QStringLiteral("12")); },
       [](MobileShape &s) { s.isbnAddDigitSupplement = 2; }},
      {"ean8GuardBarHeight", none, [](MobileShape &s) { s.ean8GuardBarHeight = 10; }, false},
      {"ean13GuardBarHeight", none, [](MobileShape &s) { s.ean13GuardBarHeight = 10; }, false},
      {"upcaGuardBarHeight", none, [](MobileShape &s) { s.upcaGuardBarHeight = 10; }, false},
      {"upceGuardBarHeight", none, [](MobileShape &s) { s.upceGuardBarHeight = 10; }, false},
      {"isbnGuardBarHeight", none, [](MobileShape &s) { s.isbnGuardBarHeight = 10; }, false},
      {"showHumanReadableText", none, [](MobileShape &s) { s.showHumanReadableText = false; }},
      {"barcodeFontFamily", none, [](MobileShape &s) { s.barcodeFontFamily = QStringLiteral("Inter-Bold"); }},
      {"barcodeFontSize", none, [](MobileShape &s) { s.barcodeFontSize = 4; }},
      {"enableCharTemplate", [](MobileShape &s) { s.charTemplate = QStringLiteral("??-??"); },
       [](MobileShape &s) { s.enableCharTemplate = true; }},
      {"charTemplate",
       [](MobileShape &s) {
         s.enableCharTemplate = true;
         s.charTemplate = QStringLiteral("??-??");
       },
       [](MobileShape &s) { s.charTemplate = QStringLiteral("?-?-?-?"); }},
      {"filterMode", [](MobileShape &s) { s.filterCustomChars = QStringLiteral("12"); },
       [](MobileShape &s) { s.filterMode = 4; }},
      {"filterCustomChars",
       [](MobileShape &s) {
         s.filterMode = 4;
         s.filterCustomChars = QStringLiteral("12");
       },
       [](MobileShape &s) { s.filterCustomChars = QStringLiteral("123"); }},
      {"trimLeftSpaces", [](MobileShape &s) { s.barcodeData.prepend(QStringLiteral("  ")); },
       [](MobileShape &s) { s.trimLeftSpaces = true; }},
      {"trimRightSpaces", [](MobileShape &s) { s.barcodeData.append(QStringLiteral("  ")); },
       [](MobileShape &s) { s.trimRightSpaces = true; }},
      {"discardLeftEnabled", [](MobileShape &s) { s.discardLeftCount = 2; },
       [](MobileShape &s) { s.discardLeftEnabled = true; }},
      {"discardLeftCount",
       [](MobileShape &s) {
         s.discardLeftEnabled = true;
         s.discardLeftCount = 1;
       },
       [](MobileShape &s) { s.discardLeftCount = 3; }},
      {"discardRightEnabled", [](MobileShape &s) { s.discardRightCount = 2; },
       [](MobileShape &s) { s.discardRightEnabled = true; }},
      {"discardRightCount",
       [](MobileShape &s) {
         s.discardRightEnabled = true;
         s.discardRightCount = 1;
       },
       [](MobileShape &s) { s.discardRightCount = 3; }},
      {"keepLeftEnabled", [](MobileShape &s) { s.keepLeftCount = 4; },
       [](MobileShape &s) { s.keepLeftEnabled = true; }},
      {"keepLeftCount",
       [](MobileShape &s) {
         s.keepLeftEnabled = true;
         s.keepLeftCount = 4;
       },
       [](MobileShape &s) { s.keepLeftCount = 2; }},
      {"keepRightEnabled", [](MobileShape &s) { s.keepRightCount = 4; },
       [](MobileShape &s) { s.keepRightEnabled = true; }},
      {"keepRightCount",
       [](MobileShape &s) {
         s.keepRightEnabled = true;
         s.keepRightCount = 4;
       },
       [](MobileShape &s) { s.keepRightCount = 2; }},
      {"minCharCountEnabled",
       [](MobileShape &s) {
         s.minCharCount = 20;
         s.padChars = QStringLiteral("0");
       },
       [](MobileShape &s) { s.minCharCountEnabled = true; }},
      {"minCharCount",
       [](MobileShape &s) {
         s.minCharCountEnabled = true;
         s.minCharCount = 20;
         s.padChars = QStringLiteral("0");
       },
       [](MobileShape &s) { s.minCharCount = 24; }},
      {"padDirection",
       [](MobileShape &s) {
         s.minCharCountEnabled = true;
         s.minCharCount = 20;
         s.padChars = QStringLiteral("A");
       },
       [](MobileShape &s) { s.padDirection = 1; }},
      {"padChars",
       [](MobileShape &s) {
         s.minCharCountEnabled = true;
         s.minCharCount = 20;
         s.padChars = QStringLiteral("0");
       },
       [](MobileShape &s) { s.padChars = QStringLiteral("W"); }},
      {"maxCharCountEnabled", [](MobileShape &s) { s.maxCharCount = 3; },
       [](MobileShape &s) { s.maxCharCountEnabled = true; }},
      {"maxCharCount",
       [](MobileShape &s) {
         s.maxCharCountEnabled = true;
         s.maxCharCount = 5;
       },
       [](MobileShape &s) { s.maxCharCount = 2; }},
      {"maxTruncateSide",
       [](MobileShape &s) {
         s.maxCharCountEnabled = true;
         s.maxCharCount = 4;
         s.barcodeData = QStringLiteral("AB") + s.barcodeData;
       },
       [](MobileShape &s) { s.maxTruncateSide = 1; }},
  };
  const char *const types[] = {"CODE128", "CODE39",   "CODE93",  "ITF",  "INTERLEAVED2OF5",
                               "ITF14",   "MATRIX25", "CODABAR", "EAN8", "EAN13",
                               "UPCA",    "UPCE",     "ISBN"};
  for (const Reads reads : kBothReads) {
    for (const Change &change : changes) {
      bool moved = false;
      for (const char *type : types) {
        SCOPED_TRACE(std::string(type) + " " + change.name + ", " + nameOf(reads));
        const auto code = add(type, "", 40, 80);
        code->barcodeData = MobileLabelCodesAndData::getDefaultDataForBarcodeType(code->barcodeType);
        change.before(*code);
        const std::array<double, 3> before = numbersOf(controller, *code, reads);
        ASSERT_EQ(numbersOf(controller, *code, reads), before);
        change.change(*code);
        const Controller fresh;
        const std::array<double, 3> expected = numbersOf(fresh, *code);
        EXPECT_EQ(numbersOf(controller, *code, reads), expected);
        moved = moved || expected != before;
      }
      EXPECT_EQ(moved, change.movesSomewhere) << change.name;
    }
  }
}

TEST_F(MobileBarcodeGeometryOfShapes, ALayoutPassOfCachedBarcodesCostsLittleBesideEncoding) {
  constexpr int kCodes = 200;
  std::vector<MobileShapePtr> codes;
  for (int i = 0; i < kCodes; ++i) {
    codes.push_back(add("CODE128", "12345678", 40, 25));
  }
  double sink = 0;
  // The pass reads the three numbers of each code in one call (one lookup and check for the three).
  const auto layoutPass = [&] {
    for (const MobileShapePtr &code : codes) {
      const MobileBarcodeLayoutNumbers numbers = controller.codes().barcodeLayoutNumbers(*code);
      sink += numbers.minimumWidthMm + numbers.barsWidthMm + numbers.barsOffsetXMm;
    }
  };
  const auto bareEncodes = [&] {
    for (int i = 0; i < kCodes; ++i) {
      zint::Barcode barcode;
      barcode.setBarcode(20);
      sink += barcode.encodeAndBufferVector(QStringLiteral("12345678")).width;
      barcode.dispose();
    }
  };
  layoutPass();  // fills the cache
  // Both timed alike: warm runs in turns, their medians. A run that another process disturbed
  // throughout is measured again (three runs at most).
  double layout = 0;
  double encodes = 0;
  double paired = 0;  // the median of the rounds' own ratios
  for (int attempt = 0; attempt < 3 && !(paired > 0 && paired <= 0.05); ++attempt) {
    const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike({layoutPass, bareEncodes});
    layout = t[0].medianMs();
    encodes = t[1].medianMs();
    paired = testing_support::pairedRatio(t[0], t[1]);
    std::printf(
        "[ figure ] layout pass of %d cached barcodes %.3f ms, %d bare encodes %.3f ms, ratio 1/%.1f\n",
        kCodes, layout, kCodes, encodes, encodes / layout);
  }
  EXPECT_GT(sink, 0);
  // The cache must pay back: a pass over cached codes costs at most a twentieth of encoding
  // them (that no code is encoded again is counted by the cases above).
  testing_support::reportSpeedBound(
      {.name = "MobileBarcodeGeometryOfShapes: kept layouts against fresh encodes",
       .figure = double(layout),
       .floor = double(encodes),
       .bound = 0.05,
       .ratio = paired});
}
