/*
 * Adds two real videos to the folder the fake cloud serves, silences the players and puts name
 * lookups in the test's hands. Tests are skipped where libmpv cannot be loaded.
 */
#include "support/video_fixture.h"

#include "testing/source_dir.h"
#include "video_player/mpv_player.h"

#include <QFile>

#include <cmath>

void VideoFixture::SetUp() {
  MediaFixture::SetUp();
  MpvPlayer::setExtraOptions({{"ao", "null"}});
  {
    MpvPlayer probe;
    if (!probe.available()) {
      // The skip leaves SetUp here with resolver still null, yet TearDown runs all the same.
      GTEST_SKIP() << "libmpv is not installed";
    }
  }
  for (const char *name : {Wide, Square}) {
    QFile video(testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/files/media/video/") +
                QLatin1String(name));
    ASSERT_TRUE(video.open(QIODevice::ReadOnly)) << name;
    writeFile(QLatin1String(name), video.readAll());
  }
  qputenv("ZANTOR_INTERNET_PROBE_HOSTS", "probe-a.test,probe-b.test");
  auto stub = std::make_unique<AnsweringResolver>();
  stub->answers.insert(QStringLiteral("probe-a.test"), AnsweringResolver::Answer::address);
  stub->answers.insert(QStringLiteral("probe-b.test"), AnsweringResolver::Answer::address);
  // Taken before the move empties stub; internet_check owns the resolver from then on.
  resolver = stub.get();
  internet_check::setResolver(std::move(stub));
}

void VideoFixture::TearDown() {
  MediaFixture::TearDown();
  internet_check::setResolver(nullptr);
  qunsetenv("ZANTOR_INTERNET_PROBE_HOSTS");
}

void VideoFixture::countDisposals(MpvPlayer *player) {
  QObject::connect(player, &MpvPlayer::disposed, [this] { ++disposals; });
}

bool VideoFixture::untilAt(MpvPlayer *player, double seconds, double within) {
  // Becomes null if the player is deleted during the wait, so the condition stays false instead of
  // reading a dead object.
  const QPointer<MpvPlayer> watched(player);
  return runUntil([&] { return watched && std::abs(watched->position() - seconds) < within; });
}
