// The print-quality check of 10 000 records on a label of five codes against its floor:
// the same 50 000 record-data calls and data checks in a plain loop.
#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/print_quality_preflight.h"

#include "testing/bench_timing.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(PreflightBench, RecordChecksStayNearTheirFloor) {
  constexpr int kRecords = 10000;
  std::vector<std::shared_ptr<MobileShape>> shapes;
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
    for (int k = 0; k < kRecords; ++k)
      for (const auto &shape : shapes)
        invalid +=
            mobile_label_content_editor_controller::isMobileBarcodeDataValid(*shape, dataForRecord(*shape, k))
                ? 0
                : 1;
    floorInvalid = invalid;
  };
  const auto check = [&] {
    const PrintQualityReport report =
        PrintQualityPreflight::evaluate(shapes, 100, 50, 203, std::nullopt, kRecords, dataForRecord);
    checkedInvalid = int(report.issues.size()) + report.suppressedCount;
  };
  const std::vector<testing_support::AlikeTiming> t =
      testing_support::timeAlike({floor, check}, testing_support::kAlikeWarmUps, 5);
  const qint64 floorNs = t[0].medianNs;
  const qint64 checkNs = t[1].medianNs;
  EXPECT_EQ(checkedInvalid, floorInvalid);
  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double ratio = testing_support::pairedRatio(t[1], t[0]);
  std::printf(
      "floor (50000 dataForRecord + isMobileBarcodeDataValid in a loop) %.2f ms, preflight %.2f ms: "
      "%.2f x the floor (target 1.3)\n",
      floorNs / 1e6, checkNs / 1e6, ratio);
  testing_support::reportSpeedBound({.name = "PreflightBench: preflight against its floor",
                                     .figure = double(checkNs),
                                     .floor = double(floorNs),
                                     .unit = "ns",
                                     .bound = 1.3,
                                     .ratio = ratio});
}
