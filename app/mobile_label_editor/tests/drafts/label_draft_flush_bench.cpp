// Writing 200 drafts of 20 KB each, against its floor: the same 201 byte strings written
// with write + fsync + rename(2) from one worker thread, the folder flushed once before the
// index and once after it (what makes the renames themselves last). The main loop's 16 ms
// timer must keep its beat meanwhile.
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
// The bytes written by hand: open, write, fsync, close, rename over the target.
void writeFloorFile(const QByteArray &path, const QByteArray &bytes) {
  const QByteArray temporary = path + ".tmp";
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ASSERT_EQ(::fsync(fd), 0);
  ASSERT_EQ(::close(fd), 0);
  ASSERT_EQ(::rename(temporary.constData(), path.constData()), 0);
}

// The folder flushed, so that the renames made in it last.
void syncFloorFolder(const QByteArray &folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fsync(fd), 0);
  ASSERT_EQ(::close(fd), 0);
}

}  // namespace

class LabelDraftFlushBench : public LabelDraftFixture {};

TEST_F(LabelDraftFlushBench, TwoHundredDraftsAreWrittenNearTheFloorWhileTheLoopKeepsItsBeat) {
  core::setClock(nullptr);
  auto store = startStore();
  for (int i = 0; i < 200; ++i) {
    store->createNewDraft();
    Json shape = Json::object();
    shape["type"] = 0;
    shape["textContent"] = std::string(20 * 1024, char('a' + i % 26));
    Json content = Json::object();
    content["labelName"] = "Label " + std::to_string(i);
    content["shapes"] = Json::array({shape});
    store->saveContentSnapshot(std::move(content));
  }
  ASSERT_TRUE(flush(*store));

  // The same bytes, read back from what the flush wrote.
  QTemporaryDir floorDir;
  std::vector<std::pair<QByteArray, QByteArray>> floorFiles;
  for (const auto &record : store->draftList()) {
    floorFiles.emplace_back(QFile::encodeName(floorDir.filePath(record.id + QStringLiteral(".json"))),
                            readDraftsFile(record.id + QStringLiteral(".json")));
  }
  floorFiles.emplace_back(QFile::encodeName(floorDir.filePath(QStringLiteral("index.json"))),
                          readDraftsFile(QStringLiteral("index.json")));
  ASSERT_EQ(floorFiles.size(), 201u);
  const QByteArray floorFolder = QFile::encodeName(floorDir.path());

  // The lateness's floor: the reference work, in turns with the flush and its floor;
  // each round's worst lateness is judged against the reference work of that round.
  testing_support::ReferenceWorkTurns reference;
  std::vector<double> latesMs;
  MainLoopBeat beat;
  const auto timings = testing_support::timeAlike({[&] {
                                                     beat.start();
                                                     EXPECT_TRUE(flush(*store));
                                                     latesMs.push_back(beat.stopWorstLateMs());
                                                   },
                                                   [&] {
                                                     std::thread worker([&] {
                                                       // The drafts, the folder, the index
                                                       // that lists them, the folder again.
                                                       for (const auto &[path, bytes] : floorFiles) {
                                                         if (&path == &floorFiles.back().first) {
                                                           syncFloorFolder(floorFolder);
                                                         }
                                                         writeFloorFile(path, bytes);
                                                       }
                                                       syncFloorFolder(floorFolder);
                                                     });
                                                     worker.join();
                                                   },
                                                   [&] { reference.take(); }},
                                                  /*warmUps=*/1, /*timed=*/11);
  // The median of the rounds' own ratios: load falls on both halves of a round. An
  // fsync waits for the disk, whose time swings from round to round when other work
  // writes to it; eleven rounds keep the median from following one swing.
  const double ratio = testing_support::pairedRatio(timings[0], timings[1]);
  std::printf(
      "flushNow of 200 drafts of 20 KB: median %.1f ms (first %.1f ms); floor (201 files, write + fsync + "
      "rename on one thread, two folder flushes): median %.1f ms; ratio %.2f (limit 1.5); worst lateness of "
      "a 16 ms main-loop "
      "timer %.1f ms (limit 50)\n",
      timings[0].medianMs(), timings[0].firstMs(), timings[1].medianMs(), ratio,
      *std::max_element(latesMs.begin(), latesMs.end()));
  testing_support::reportSpeedBound(
      {.name = "LabelDraftFlushBench: 200 drafts against write + fsync + rename",
       .figure = timings[0].medianMs(),
       .floor = timings[1].medianMs(),
       .bound = 1.5,
       .ratio = ratio});
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "LabelDraftFlushBench: main-loop timer late meanwhile against the reference work", latesMs, reference,
      50));
}
