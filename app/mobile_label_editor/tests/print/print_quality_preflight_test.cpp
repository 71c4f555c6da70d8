// The print-quality check of a phone label at the printer's resolution, the QR version
// rule against libqrencode, and the prepared-print fingerprint.
#include "mobile_label_editor/print/print_quality_preflight.h"

#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/mobile_shape.h"

#include <nlohmann/json.hpp>

#include <qrencode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using Shapes = std::vector<std::shared_ptr<const MobileShape>>;

std::shared_ptr<MobileShape> shapeOf(MobileShapeType type, double x, double y, double w, double h) {
  return std::make_shared<MobileShape>(type, x, y, w, h);
}

PrintQualityReport check(const Shapes &shapes, int dpi = 203, std::optional<double> layer = std::nullopt,
                         int records = 0, PrintQualityPreflight::DataForRecord data = {}) {
  return PrintQualityPreflight::evaluate(shapes, 50, 30, dpi, layer, records, std::move(data));
}

// A linear code well inside the label, with readable bars and text.
std::shared_ptr<MobileShape> fineCode() {
  auto code = shapeOf(MobileShapeType::barcode, 25, 15, 20, 10);
  code->multiplier = 3;
  code->barcodeFontSize = 3;
  return code;
}

}  // namespace

TEST(PrintQualityPreflight, TextHeights) {
  struct Case {
    double mm;
    int dpi;
    const char *detail;  // none: not flagged
  };
  for (const Case c : {Case{0.45, 203, "3.60 dots"}, Case{0.5, 203, "4 dots"}, Case{0.51, 203, nullptr},
                       Case{0.45, 0, "3.60 dots"}, Case{0.45, 300, nullptr}, Case{0, 203, "0 dots"},
                       Case{-1, 203, "-8 dots"}}) {
    auto text = shapeOf(MobileShapeType::text, 10, 10, 10, 5);
    text->textFontSize = c.mm;
    const PrintQualityReport report = check({text}, c.dpi);
    if (!c.detail) {
      EXPECT_FALSE(report.hasWarnings()) << c.mm << " at " << c.dpi;
      continue;
    }
    ASSERT_EQ(report.issues.size(), 1u) << c.mm;
    EXPECT_EQ(report.issues[0].code, PrintQualityIssueCode::textTooSmall);
    EXPECT_EQ(report.issues[0].component, QStringLiteral("text"));
    EXPECT_EQ(report.issues[0].detail.toStdString(), c.detail);
  }
  // A hidden element is not examined and not counted.
  auto hidden = fineCode();
  hidden->multiplier = 1;
  hidden->isVisible = false;
  const PrintQualityReport none = check({hidden});
  EXPECT_EQ(none.barcodeCount, 0);
  EXPECT_FALSE(none.hasWarnings());
  // The legacy text layer's finding names the place after the last element.
  const PrintQualityReport layer = check({fineCode()}, 203, 0.3);
  ASSERT_EQ(layer.issues.size(), 1u);
  EXPECT_EQ(layer.issues[0].shapeIndex, 1);
  EXPECT_EQ(layer.issues[0].detail, QStringLiteral("2.40 dots"));
}

TEST(PrintQualityPreflight, ModulesAndBounds) {
  struct Case {
    const char *name;
    std::function<void(MobileShape &)> setUp;
    std::vector<std::pair<PrintQualityIssueCode, const char *>> issues;
  };
  using C = PrintQualityIssueCode;
  const std::vector<Case> cases{
      {"multiplier 1", [](MobileShape &s) { s.multiplier = 1; }, {{C::moduleTooSmall, "1 dot"}}},
      {"multiplier 2", [](MobileShape &s) { s.multiplier = 2; }, {{C::moduleCritical, "2 dots"}}},
      {"multiplier 3", [](MobileShape &) {}, {}},
      {"left edge 0", [](MobileShape &s) { s.x = 10; }, {}},
      {"0.02 mm out", [](MobileShape &s) { s.x = 9.98; }, {{C::clipped, "outside label bounds"}}},
      {"turned 90 fits", [](MobileShape &s) { s.rotation = 90, s.x = 5, s.y = 15, s.width = 28; }, {}},
      {"turned 90, its height is its width",
       [](MobileShape &s) { s.rotation = 90, s.x = 4.9; },
       {{C::clipped, "outside label bounds"}}},
      {"linear touching the edge", [](MobileShape &s) { s.y = 25; }, {}},
      {"qr touching the edge",
       [](MobileShape &s) {
         s.type = MobileShapeType::qrCode;
         s.width = s.height = 10;
         s.x = 5;
         s.qrSize = 1;
         s.qrVersionNumber = 1;
       },
       {{C::moduleTooSmall, "1 dot"}, {C::quietZoneInsufficient, "0.50 mm"}}},
      {"qr clipped",
       [](MobileShape &s) {
         s.type = MobileShapeType::qrCode;
         s.width = s.height = 10;
         s.x = 4;
         s.qrSize = 6;
       },
       {{C::clipped, "outside label bounds"}}},
  };
  for (const Case &c : cases) {
    auto code = fineCode();
    c.setUp(*code);
    const PrintQualityReport report = check({code});
    EXPECT_EQ(report.barcodeCount, 1) << c.name;
    ASSERT_EQ(report.issues.size(), c.issues.size()) << c.name;
    for (size_t i = 0; i < c.issues.size(); ++i) {
      EXPECT_EQ(report.issues[i].code, c.issues[i].first) << c.name;
      EXPECT_EQ(report.issues[i].detail.toStdString(), c.issues[i].second) << c.name;
    }
  }
  // A 20 mm QR of version 1 at 203 dpi: 7.61 dots a module before the size cap.
  auto qr = shapeOf(MobileShapeType::qrCode, 25, 15, 20, 20);
  qr->qrVersionNumber = 1;
  qr->qrSize = 99;
  EXPECT_NEAR(PrintQualityPreflight::_moduleDots(*qr, 25.4 / 203), 20 / 21.0 / (25.4 / 203), 1e-9);
  EXPECT_EQ(PrintQualityPreflight::_formatModuleDots(20 / 21.0 / (25.4 / 203)), QStringLiteral("7.61 dots"));
  qr->qrSize = 6;
  EXPECT_EQ(PrintQualityPreflight::_moduleDots(*qr, 25.4 / 203), 6);
}

TEST(PrintQualityPreflight, RecordDataFindings) {
  auto qr = shapeOf(MobileShapeType::qrCode, 25, 15, 10, 10);
  auto ean = fineCode();
  ean->barcodeType = QStringLiteral("EAN13");
  const auto data = [](const MobileShape &s, int record) {
    if (s.type == MobileShapeType::qrCode)
      return record == 1 ? QString() : QStringLiteral("ok");
    return QStringLiteral("12AB");  // never valid for EAN-13
  };
  const PrintQualityReport two = check({qr, ean}, 203, std::nullopt, 2, data);
  ASSERT_EQ(two.issues.size(), 3u);
  EXPECT_EQ(two.issues[0].recordIndex, 0);
  EXPECT_EQ(two.issues[0].component, QStringLiteral("EAN13"));
  EXPECT_EQ(two.issues[1].detail, QStringLiteral("empty"));
  EXPECT_EQ(two.issues[1].component, QStringLiteral("QR Code"));
  EXPECT_EQ(two.issues[1].recordIndex, 1);

  // 150 failing records: 100 listed, 50 counted, all in the warning count.
  auto tiny = fineCode();
  tiny->barcodeType = QStringLiteral("EAN13");
  tiny->multiplier = 1;
  const PrintQualityReport many = check({tiny}, 203, std::nullopt, 150, data);
  EXPECT_EQ(many.suppressedCount, 50);
  EXPECT_EQ(many.issues.size(), 101u);  // and the module finding
  EXPECT_EQ(many.warningCount(), 151);
}

// The version rule against libqrencode's own choice, at every capacity boundary of
// 8-bit data.
TEST(PrintQualityPreflight, QrVersionsAsLibqrencodeChooses) {
  const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  auto qr = shapeOf(MobileShapeType::qrCode, 25, 15, 10, 10);
  qr->qrVersionNumber = 0;
  for (int level = 0; level < 4; ++level) {
    qr->qrErrorCorrectLevel = level;
    for (int version = 1; version <= 40; ++version) {
      const int bits = 8 * PrintQualityPreflight::qrDataCodewords(version, level);
      const int capacity = (bits - 4 - (version <= 9 ? 8 : 16)) / 8;
      for (const int length : {capacity, capacity + 1}) {
        const std::string bytes(size_t(length), 'a');
        qr->qrData = QString::fromStdString(bytes);
        QRcode *code = QRcode_encodeData(length, reinterpret_cast<const unsigned char *>(bytes.data()), 0,
                                         levels[level]);
        const int expected = code ? code->width : 21;
        if (code)
          QRcode_free(code);
        ASSERT_EQ(PrintQualityPreflight::_qrModuleCount(*qr), expected)
            << "level " << level << " version " << version << " length " << length;
      }
    }
  }
  qr->qrErrorCorrectLevel = 0;
  qr->qrData = QString(2954, QLatin1Char('a'));
  EXPECT_EQ(PrintQualityPreflight::_qrModuleCount(*qr), 21);
  qr->qrData = QString(2953, QLatin1Char('a'));
  EXPECT_EQ(PrintQualityPreflight::_qrModuleCount(*qr), 177);
}

TEST(PrintQualityPreflight, FingerprintOfAPreparedState) {
  const auto content = nlohmann::ordered_json::parse(R"({"b":{"y":1,"x":[{"q":1,"p":2}]},"a":"é"})");
  const auto reordered = nlohmann::ordered_json::parse(R"({"a":"é","b":{"x":[{"p":2,"q":1}],"y":1}})");
  const auto settings = nlohmann::ordered_json::parse(R"({"speed":4,"amount":1,"compatMode":false})");
  const auto settingsReordered =
      nlohmann::ordered_json::parse(R"({"compatMode":false,"amount":1,"speed":4})");
  const QString print = PreparedPrintFingerprint::create(content, 203, settings);
  EXPECT_EQ(print.size(), 64);
  EXPECT_EQ(print, PreparedPrintFingerprint::create(reordered, 203, settingsReordered));
  EXPECT_NE(print, PreparedPrintFingerprint::create(content, 300, settings));
  auto changed = settings;
  changed["amount"] = 2;
  EXPECT_NE(print, PreparedPrintFingerprint::create(content, 203, changed));
  auto other = content;
  other["b"]["x"][0]["q"] = 3;
  EXPECT_NE(print, PreparedPrintFingerprint::create(other, 203, settings));
  // The SHA-256 of
  // {"content":{"a":"é","b":{"x":[{"p":2,"q":1}],"y":1}},"dpi":203,"settings":{"amount":1,"compatMode":false,"speed":4}}
  EXPECT_EQ(print.toStdString(), "6339f0f703ffea6dac01a2ea29ccbdd2781905e22adee0a86fb84dffed7e35c0");
}

TEST(PrintQualityPreflight, CodeDataRules) {
  using mobile_label_content_editor_controller::isMobileBarcodeDataValid;
  struct Case {
    MobileShapeType kind;
    const char *type;
    const char *data;
    bool valid;
  };
  for (const Case c :
       {Case{MobileShapeType::qrCode, "", "", false}, Case{MobileShapeType::qrCode, "", "any", true},
        Case{MobileShapeType::barcode, "CODE128", "", false},
        Case{MobileShapeType::barcode, "CODE128", "a\"b", true},
        Case{MobileShapeType::barcode, "MATRIX25", "12345", false},
        Case{MobileShapeType::barcode, "MATRIX25", "1234", true},
        Case{MobileShapeType::barcode, "CODE39", "ABC-1", true},
        Case{MobileShapeType::barcode, "Code-39", "abc", false},
        Case{MobileShapeType::barcode, "EAN13", "590123412345", true},
        Case{MobileShapeType::barcode, "EAN13", "59012341234", false},
        Case{MobileShapeType::barcode, "ISBN", "030640615X", true},
        Case{MobileShapeType::barcode, "UPCE", "123456", true},
        Case{MobileShapeType::barcode, "ITF14", "1234567890123", true},
        Case{MobileShapeType::barcode, "CODEBAR", "A123B", false},
        Case{MobileShapeType::barcode, "CODABAR", "12-3$", true}}) {
    MobileShape shape(c.kind, 10, 10, 10, 10);
    shape.barcodeType = QString::fromLatin1(c.type);
    EXPECT_EQ(isMobileBarcodeDataValid(shape, QString::fromLatin1(c.data)), c.valid)
        << c.type << " " << c.data;
  }
}

// The records taken a slice at a time give what the whole check gives, and a symbol's
// size is worked out once for each distinct datum of a code, however many records repeat it.
TEST(PrintQualityPreflight, RecordsCheckedInSlicesWithOneSymbolSizePerDatum) {
  auto qr = shapeOf(MobileShapeType::qrCode, 25, 15, 3, 3);  // 24 dots: too small for long data
  auto ean = fineCode();
  ean->barcodeType = QStringLiteral("EAN13");
  constexpr int kRecords = 600;
  const auto data = [](const MobileShape &s, int record) {
    if (s.type == MobileShapeType::qrCode)  // ten data, the last one too long for the box
      return record % 10 == 9 ? QString(80, QLatin1Char('x')) : QString::number(record % 10);
    return record % 7 ? QStringLiteral("590123412345") : QStringLiteral("12AB");
  };
  const PrintQualityReport whole = check({qr, ean}, 203, std::nullopt, kRecords, data);
  ASSERT_GT(whole.suppressedCount, 0);

  PrintQualityRecordCheck sliced =
      PrintQualityPreflight::begin({qr, ean}, 50, 30, 203, std::nullopt, kRecords, data);
  int slices = 0;
  while (!sliced.runFor(0))  // a spent budget still checks one code's datum a slice
    ++slices;
  EXPECT_EQ(slices, 2 * kRecords - 1);
  EXPECT_EQ(sliced.checkedRecords(), kRecords);
  EXPECT_EQ(sliced.symbolSizesComputed(), 10);
  const PrintQualityReport &report = sliced.report();
  ASSERT_EQ(report.issues.size(), whole.issues.size());
  for (size_t i = 0; i < report.issues.size(); ++i) {
    EXPECT_EQ(report.issues[i].code, whole.issues[i].code) << i;
    EXPECT_EQ(report.issues[i].recordIndex, whole.issues[i].recordIndex) << i;
    EXPECT_EQ(report.issues[i].detail, whole.issues[i].detail) << i;
  }
  EXPECT_EQ(report.suppressedCount, whole.suppressedCount);
  const auto doesNotFit = std::count_if(report.issues.begin(), report.issues.end(), [](const auto &issue) {
    return issue.code == PrintQualityIssueCode::doesNotFit;
  });
  EXPECT_GT(doesNotFit, 0);

  // No records, or no code to check: done before the first slice.
  EXPECT_TRUE(PrintQualityPreflight::begin({qr}, 50, 30, 203, std::nullopt, 0, data).done());
  EXPECT_TRUE(PrintQualityPreflight::begin({}, 50, 30, 203, std::nullopt, 5, data).done());
  EXPECT_TRUE(PrintQualityPreflight::begin({qr}, 50, 30, 203, std::nullopt, 5, {}).done());
}

// A memo shared by the checks of one label (the print preview keeps one for its life):
// a check made again, at another resolution too, encodes no datum a second time, yet
// judges each size against its own box; a code of another encoding gets sizes of its own.
TEST(PrintQualityPreflight, SymbolSizesSharedBetweenChecksOfOneLabel) {
  auto low = shapeOf(MobileShapeType::qrCode, 25, 15, 2.2, 2.2);
  low->qrErrorCorrectLevel = 0;
  auto high = shapeOf(MobileShapeType::qrCode, 40, 15, 2.2, 2.2);
  high->qrErrorCorrectLevel = 3;
  constexpr int kRecords = 40;
  const auto data = [](const MobileShape &, int record) {
    return QString(10 + 6 * (record % 8), QLatin1Char('7'));
  };
  const auto doesNotFit = [](const PrintQualityReport &report) {
    std::vector<std::pair<int, int>> found;  // shape, record
    for (const PrintQualityIssue &issue : report.issues)
      if (issue.code == PrintQualityIssueCode::doesNotFit)
        found.emplace_back(issue.shapeIndex, *issue.recordIndex);
    return found;
  };
  const auto run = [&](int dpi, const std::shared_ptr<PrintSymbolSizes> &sizes, int &computed) {
    PrintQualityRecordCheck check =
        PrintQualityPreflight::begin({low, high}, 80, 40, dpi, std::nullopt, kRecords, data, sizes);
    while (!check.runFor(std::numeric_limits<qint64>::max())) {
    }
    computed = check.symbolSizesComputed();
    return doesNotFit(check.report());
  };

  const auto sizes = std::make_shared<PrintSymbolSizes>();
  int computed = 0;
  const auto first = run(300, sizes, computed);
  EXPECT_EQ(computed, 16);  // eight data for each of the two encodings
  int alone = 0;
  EXPECT_EQ(first, run(300, nullptr, alone));
  EXPECT_EQ(alone, 16);
  // The higher correction level needs more modules: some of its data do not fit where
  // the same data at the lower level do.
  const auto highOnly = std::count_if(first.begin(), first.end(), [](const auto &f) { return f.first == 1; });
  const auto lowOnly = std::count_if(first.begin(), first.end(), [](const auto &f) { return f.first == 0; });
  EXPECT_GT(highOnly, lowOnly);

  EXPECT_EQ(run(300, sizes, computed), first);
  EXPECT_EQ(computed, 0);
  // Fewer dots a millimetre: more records do not fit, from the sizes already known.
  const auto coarse = run(150, sizes, computed);
  EXPECT_EQ(computed, 0);
  EXPECT_EQ(coarse, run(150, nullptr, alone));
  EXPECT_GT(coarse.size(), first.size());
}
