// Writing a draft with eight 2 MiB pictures, against its floor: Base64 decoding and
// write + fsync of the same bytes on one thread. The main loop's 16 ms timer must keep
// its beat during the write and during the restore that reads them back.
#include "label_draft_fixture.h"
#include "main_loop_beat.h"

#include "testing/bench_timing.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
void writeMediaFloorFile(const QByteArray &path, const QByteArray &bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ASSERT_EQ(::fsync(fd), 0);
  ASSERT_EQ(::close(fd), 0);
}

}  // namespace

class LabelDraftMediaBench : public LabelDraftFixture {};

TEST_F(LabelDraftMediaBench, EightLargePicturesAreWrittenNearTheFloorWhileTheLoopKeepsItsBeat) {
  core::setClock(nullptr);
  Json content = Json::object();
  content["shapes"] = Json::array();
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) {
    QByteArray bytes(2 * 1024 * 1024, '\0');
    for (qsizetype j = 0; j < bytes.size(); ++j) {
      bytes[j] = char((j * 31 + i * 7 + (j >> 11)) & 0xff);
    }
    texts.push_back(bytes.toBase64().toStdString());
    Json shape = Json::object();
    shape["type"] = 8;
    shape["imageBase64"] = texts.back();
    content["shapes"].push_back(std::move(shape));
  }
  auto store = startStore();
  const QString id = store->createNewDraft();
  store->saveContentSnapshot(content);
  ASSERT_TRUE(flush(*store));

  QTemporaryDir floorDir;
  // The lateness's floor: the reference work, in turns with the write and its floor;
  // each round's worst lateness is judged against the reference work of that round.
  testing_support::ReferenceWorkTurns reference;
  std::vector<double> flushLatesMs;
  MainLoopBeat beat;
  const auto timings = testing_support::timeAlike(
      {[&] {
         beat.start();
         EXPECT_TRUE(flush(*store));
         flushLatesMs.push_back(beat.stopWorstLateMs());
       },
       [&] {
         std::thread worker([&] {
           for (std::size_t i = 0; i < texts.size(); ++i) {
             const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(texts[i]));
             writeMediaFloorFile(QFile::encodeName(floorDir.filePath(QStringLiteral("m%1.bin").arg(i))),
                                 bytes);
           }
         });
         worker.join();
       },
       [&] { reference.take(); }},
      /*warmUps=*/1, /*timed=*/5);
  store.reset();

  // The restore reads the eight files back and encodes them on a worker; each restore
  // against the reference work timed right after it.
  std::vector<qint64> restoreNs;
  const testing_support::WaitRounds restores = testing_support::waitRounds(3, [&] {
    QElapsedTimer timer;
    timer.start();
    beat.start();
    auto restarted = startStore();
    const double lateMs = beat.stopWorstLateMs();
    restoreNs.push_back(timer.nsecsElapsed());
    restarted->setCurrentDraft(id);
    EXPECT_EQ((*restarted->committedContentSnapshot())["shapes"][7]["imageBase64"], texts[7]);
    return lateMs;
  });

  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double ratio = testing_support::pairedRatio(timings[0], timings[1]);
  std::printf(
      "flush of a draft with eight 2 MiB pictures: median %.1f ms (first %.1f ms); floor (Base64 decode + "
      "write + fsync on one thread): median %.1f ms; ratio %.2f (limit 1.5); worst lateness of a 16 ms "
      "main-loop timer %.1f ms during the flush, %.1f ms during the restore (median %.1f ms) (limit 50)\n",
      timings[0].medianMs(), timings[0].firstMs(), timings[1].medianMs(), ratio,
      *std::max_element(flushLatesMs.begin(), flushLatesMs.end()),
      *std::max_element(restores.waitsMs.begin(), restores.waitsMs.end()),
      double(testing_support::medianOf(restoreNs)) / 1e6);
  testing_support::reportSpeedBound(
      {.name = "LabelDraftMediaBench: draft with 8 x 2 MiB pictures against decode + write + fsync",
       .figure = timings[0].medianMs(),
       .floor = timings[1].medianMs(),
       .bound = 1.5,
       .ratio = ratio});
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "LabelDraftMediaBench: main-loop timer late during the write against the reference work", flushLatesMs,
      reference, 50));
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "LabelDraftMediaBench: main-loop timer late during the restore against the reference work", restores,
      50));
}
