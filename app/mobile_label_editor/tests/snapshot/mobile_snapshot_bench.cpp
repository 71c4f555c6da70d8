// Writing and applying the content snapshot of a 1000-shape label (200 each of text,
// box, barcode, table and picture, 8 MiB of pictures), each against its floor: building
// an ordered map of the same keys and values with one Base64 pass over the pictures,
// and reading the same values back with plain get<>(), printed alone and with one
// Base64 decoding pass over the pictures (the counterpart of the writer floor's
// encoding pass); the bound holds the apply to the latter, as decoding 8 MiB is work no
// reader can leave out.
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_snapshot_fixture.h"

#include "testing/bench_timing.h"

#include <cstdio>

namespace {
using Json = nlohmann::ordered_json;

constexpr int kShapesPerKind = 200;
// The timed rounds of each write and apply and their floors (after one warm round).
constexpr int kSnapshotRounds = 7;
constexpr qsizetype kPictureBytes = 8 * 1024 * 1024 / kShapesPerKind + 1;

MobileShapeList benchLabelShapes() {
  const MobileShapeType kinds[] = {MobileShapeType::text, MobileShapeType::rect, MobileShapeType::barcode,
                                   MobileShapeType::sheet, MobileShapeType::image};
  MobileShapeList shapes;
  for (int i = 0; i < kShapesPerKind; ++i) {
    for (const MobileShapeType kind : kinds) {
      MobileShapeFields f;
      f.textContent = QStringLiteral("text %1").arg(i);
      f.groupWith = {QStringLiteral("group")};
      if (kind == MobileShapeType::sheet) {
        f.tableRows = 3;
        f.tableCols = 3;
        f.tableColumnFractions = {0.2, 0.3, 0.5};
        f.tableRowFractions = {0.3, 0.3, 0.4};
        f.tableMerges = {{0, 0, 1, 1}};
      }
      auto shape = std::make_shared<MobileShape>(kind, i * 0.1, i * 0.2, 20, 10, f);
      if (kind == MobileShapeType::image) {
        QByteArray bytes(kPictureBytes, Qt::Uninitialized);
        for (qsizetype b = 0; b < bytes.size(); ++b) {
          bytes[b] = char((b * 131 + i) & 0xFF);
        }
        shape->imageBytes = bytes;
      }
      shapes.push_back(shape);
    }
  }
  return shapes;
}

// The floor of writing: the written keys and values, and the pictures, as plain data.
struct WriteFloorInput {
  std::vector<std::vector<std::pair<std::string, Json>>> entries;
  std::vector<QByteArray> pictures;
};

Json writeFloor(const WriteFloorInput &input) {
  Json shapes = Json::array();
  size_t picture = 0;
  for (const auto &fields : input.entries) {
    Json entry = Json::object();
    for (const auto &[key, value] : fields) {
      if (key == "imageBase64" && value.is_string()) {
        const QByteArray encoded = input.pictures[picture++].toBase64();
        entry[key] = std::string(encoded.constData(), size_t(encoded.size()));
      } else {
        entry[key] = value;
      }
    }
    shapes.push_back(std::move(entry));
  }
  return shapes;
}

// The floor of reading: every value of every entry taken by key with get<>().
qint64 readFloor(const Json &snapshot, const std::vector<std::string> &keys) {
  qint64 sink = 0;
  for (const auto &entry : snapshot["shapes"]) {
    for (const auto &key : keys) {
      const Json &value = entry.at(key);
      if (value.is_number_float()) {
        sink += qint64(value.get<double>());
      } else if (value.is_number()) {
        sink += value.get<qint64>();
      } else if (value.is_boolean()) {
        sink += value.get<bool>();
      } else if (value.is_string()) {
        sink += qint64(value.get<std::string>().size());
      }
    }
  }
  return sink;
}
}  // namespace

class MobileSnapshotBench : public MobileSnapshotFixture {};

TEST_F(MobileSnapshotBench, WritingAndApplyingCostLittleMoreThanTheirFloors) {
  controller.document().setShapes(benchLabelShapes());
  const Json written = controller.document().createContentSnapshot();
  WriteFloorInput floorInput;
  for (const auto &entry : written["shapes"]) {
    auto &fields = floorInput.entries.emplace_back();
    for (const auto &[key, value] : entry.items()) {
      fields.emplace_back(key, value);
    }
  }
  for (const auto &shape : controller.document().shapes()) {
    if (shape->imageBytes) {
      floorInput.pictures.push_back(*shape->imageBytes);
    }
  }
  std::vector<std::string> keys;
  for (const auto &[key, value] : written["shapes"][0].items()) {
    keys.push_back(key);
  }

  size_t writtenShapes = 0;
  qint64 sink = 0;
  MobileLabelContentEditorController reader;
  // Write and apply each in turns with their floors; each bound judges the median of
  // the rounds' own ratios.
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike(
      {[&] { writtenShapes += controller.document().createContentSnapshot()["shapes"].size(); },
       [&] { writtenShapes += writeFloor(floorInput).size(); },
       [&] { reader.document().applyContentSnapshot(written); }, [&] { sink += readFloor(written, keys); },
       [&] {
         sink += readFloor(written, keys);
         for (const auto &entry : written["shapes"]) {
           const Json &text = entry["imageBase64"];
           if (text.is_string()) {
             sink += QByteArray::fromBase64(QByteArray::fromStdString(text.get<std::string>())).size();
           }
         }
       }},
      1, kSnapshotRounds);
  const testing_support::AlikeTiming &write = t[0], &writeFloorRun = t[1], &apply = t[2], &plainReads = t[3],
                                     &decodeFloor = t[4];
  ASSERT_EQ(reader.document().shapes().size(), 1000u);
  EXPECT_GT(writtenShapes + size_t(sink), 0u);
  const double writeRatio = testing_support::pairedRatio(write, writeFloorRun);
  const double applyRatio = testing_support::pairedRatio(apply, decodeFloor);
  std::printf("write %.2f ms, floor %.2f ms, ratio %.3f\n", write.medianMs(), writeFloorRun.medianMs(),
              writeRatio);
  std::printf("apply %.2f ms, plain get<>() floor %.2f ms, ratio %.3f\n", apply.medianMs(),
              plainReads.medianMs(), testing_support::pairedRatio(apply, plainReads));
  std::printf("apply %.2f ms, floor with one Base64 decode %.2f ms, ratio %.3f\n", apply.medianMs(),
              decodeFloor.medianMs(), applyRatio);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "MobileSnapshotBench: snapshot write against an ordered map + Base64", write, writeFloorRun, 1.5));
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "MobileSnapshotBench: snapshot apply against plain reads + Base64", apply, decodeFloor, 2.0));
}
