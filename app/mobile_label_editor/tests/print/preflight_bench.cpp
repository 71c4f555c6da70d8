// The print-quality check of 10 000 records on a label of five codes against its floor:
// the work it cannot avoid in a plain loop: the same 50 000 record-data calls and data
// checks, and one symbol size for each distinct datum of the QR code.
#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/print_quality_preflight.h"

#include "testing/bench_timing.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstdio>

TEST(PreflightBench, RecordChecksStayNearTheirFloor) {
  constexpr int kRecords = 10000;
  std::vector<std::shared_ptr<const MobileShape>> shapes;
  for (const char *type : {"CODE128", "EAN13", "CODE39", "ITF"}) {
    auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 20, 10);
    code->barcodeType = QString::fromLatin1(type);
    shapes.push_back(code);
  }
  shapes.push_back(std::make_shared<MobileShape>(MobileShapeType::qrCode, 60, 15, 10, 10));
  std::vector<QString> data;
  for (int k = 0; k < kRecords; ++k)
    data.push_back(QString::number(100000000000LL + k));  // 12 digits: valid for all but the odd ITF
  const PrintQualityPreflight::DataForRecord dataForRecord = [&data](const MobileShape &, int record) {
    return data[size_t(record)];
  };
  int floorInvalid = 0;
  int checkedInvalid = 0;
  const auto floor = [&] {
    int invalid = 0;
    QSet<QString> sized;
    for (int k = 0; k < kRecords; ++k)
      for (const auto &shape : shapes) {
        const QString datum = dataForRecord(*shape, k);
        if (!mobile_label_content_editor_controller::isMobileBarcodeDataValid(*shape, datum)) {
          ++invalid;
        } else if (shape->type != MobileShapeType::barcode && !sized.contains(datum)) {
          sized.insert(datum);
          const auto size = PrintQualityPreflight::_symbolModules(*shape, datum);
          testing_support::keepResult(&size);
        }
      }
    floorInvalid = invalid;
  };
  const auto check = [&] {
    const PrintQualityReport report =
        PrintQualityPreflight::evaluate(shapes, 100, 50, 203, std::nullopt, kRecords, dataForRecord);
    checkedInvalid = int(report.issues.size()) + report.suppressedCount;
  };
  // Subject and floor in turns (each first call warms both), three rounds: the median of the
  // rounds' own ratios is judged.
  const testing_support::PairedTiming t = testing_support::timePaired(check, floor, 0, 3);
  EXPECT_EQ(checkedInvalid, floorInvalid);
  std::printf(
      "floor (50000 dataForRecord + isMobileBarcodeDataValid, one QR size per distinct datum) %.2f ms, "
      "preflight %.2f ms: %.2f x the floor (target 1.3)\n",
      t.floorMs(), t.subjectMs(), t.ratioMedian);
  testing_support::reportSpeedBound(
      testing_support::pairedBound("PreflightBench: preflight against its floor", t, 1.3));
}
