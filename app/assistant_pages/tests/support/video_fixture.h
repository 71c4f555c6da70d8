#pragma once

#include "cloud/tests/support/answering_resolver.h"
#include "support/media_fixture.h"

#include <QPointer>

class MpvPlayer;

// The committed test videos (a test pattern at 16:9 and at 4:3, made with ffmpeg)
// served by the fake cloud to players whose sound goes nowhere. The probe host names
// resolve as the test's resolver says (online unless told otherwise).
class VideoFixture : public MediaFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static constexpr const char *Wide = "pattern_16x9.mp4";
  static constexpr const char *Square = "pattern_4x3.mp4";

  // Counts how often player is disposed, from now on.
  void countDisposals(MpvPlayer *player);
  int disposals = 0;
  // Waits (events only, the clock standing) until the player's position is near seconds.
  bool untilAt(MpvPlayer *player, double seconds, double within = 0.4);

  AnsweringResolver *resolver = nullptr;
};
