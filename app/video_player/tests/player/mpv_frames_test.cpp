// The frames a player hands its views: pictures of the video only, whatever mpv holds
// when it reports the video output configured. mpv's threads decide that order, so a
// stand-in for the library puts it in each state on demand.
#include "testing/event_pump.h"
#include "testing/source_dir.h"
#include "video_player/mpv_library.h"
#include "video_player/mpv_player.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <deque>

namespace {

using namespace mpv_library;

constexpr int kPropertyUnavailable = -10;  // MPV_ERROR_PROPERTY_UNAVAILABLE
constexpr QRgb kPicture = 0xffc87828;

// What the stand-in's mpv holds: a picture waiting for the renderer, one the renderer
// keeps showing (taken, or left there when mpv stopped waiting for it), and whether its
// video output holds one (then it reports the frame's information).
struct FakeMpv {
  bool pending = false;
  bool kept = false;
  bool outputHolds = false;
  // The output hands its picture to the renderer while a render draws (announced later).
  bool arrivesWhileDrawing = false;
  std::deque<int> events;
  WakeupCallback wake = nullptr;
  void *wakeData = nullptr;
  RenderUpdateCallback update = nullptr;
  void *updateData = nullptr;
  Event event{};

  static FakeMpv *&current() {
    static FakeMpv *fake = nullptr;
    return fake;
  }
  // The video output configured at 320x180: the event as mpv's core sends it.
  void configure() {
    events.push_back(EventVideoReconfig);
    wake(wakeData);
  }
  // A new picture reaches the renderer, announced as mpv announces it.
  void deliver() {
    pending = outputHolds = true;
    update(updateData);
  }

  static Api api() {
    Api a{};
    a.create = [] { return reinterpret_cast<Handle *>(current()); };
    a.initialize = [](Handle *) { return 0; };
    a.terminateDestroy = [](Handle *) {};
    a.setOptionString = [](Handle *, const char *, const char *) { return 0; };
    a.setPropertyString = [](Handle *, const char *, const char *) { return 0; };
    a.getProperty = [](Handle *, const char *name, int format, void *data) {
      const FakeMpv &mpv = *current();
      if (std::strcmp(name, "video-frame-info/interlaced") == 0) {
        if (!mpv.outputHolds) {
          return kPropertyUnavailable;
        }
        *static_cast<int *>(data) = 0;
        return 0;
      }
      if (format == FormatInt64) {
        const bool wide =
            std::strcmp(name, "video-params/w") == 0 || std::strcmp(name, "video-params/dw") == 0;
        const bool high =
            std::strcmp(name, "video-params/h") == 0 || std::strcmp(name, "video-params/dh") == 0;
        *static_cast<std::int64_t *>(data) = wide ? 320 : high ? 180 : 0;
        return 0;
      }
      return kPropertyUnavailable;
    };
    a.command = [](Handle *, const char **) { return 0; };
    a.commandAsync = [](Handle *, std::uint64_t, const char **) { return 0; };
    a.observeProperty = [](Handle *, std::uint64_t, const char *, int) { return 0; };
    a.requestLogMessages = [](Handle *, const char *) { return 0; };
    a.waitEvent = [](Handle *, double) {
      FakeMpv &mpv = *current();
      mpv.event = Event{};
      if (!mpv.events.empty()) {
        mpv.event.eventId = mpv.events.front();
        mpv.events.pop_front();
      }
      return &mpv.event;
    };
    a.setWakeupCallback = [](Handle *, WakeupCallback callback, void *data) {
      current()->wake = callback;
      current()->wakeData = data;
    };
    a.errorString = [](int) { return "error"; };
    a.free = [](void *) {};
    a.renderContextCreate = [](RenderContext **context, Handle *, RenderParam *) {
      *context = reinterpret_cast<RenderContext *>(current());
      return 0;
    };
    a.renderContextSetUpdateCallback = [](RenderContext *, RenderUpdateCallback callback, void *data) {
      current()->update = callback;
      current()->updateData = data;
    };
    a.renderContextUpdate = [](RenderContext *) -> std::uint64_t {
      return current()->pending ? RenderUpdateFrame : 0;
    };
    // Draws the waiting picture (then kept), else the kept one, else mpv's background.
    a.renderContextRender = [](RenderContext *, RenderParam *params) {
      FakeMpv &mpv = *current();
      const int *size = nullptr;
      const std::size_t *stride = nullptr;
      void *pixels = nullptr;
      for (RenderParam *p = params; p->type != RenderParamInvalid; ++p) {
        if (p->type == RenderParamSwSize) {
          size = static_cast<const int *>(p->data);
        } else if (p->type == RenderParamSwStride) {
          stride = static_cast<const std::size_t *>(p->data);
        } else if (p->type == RenderParamSwPointer) {
          pixels = p->data;
        }
      }
      const bool picture = mpv.pending || mpv.kept;
      mpv.kept = picture;
      mpv.pending = false;
      QImage target(static_cast<uchar *>(pixels), size[0], size[1], qsizetype(*stride), QImage::Format_RGB32);
      target.fill(picture ? kPicture : 0xff000000);
      if (mpv.arrivesWhileDrawing) {
        mpv.arrivesWhileDrawing = false;
        mpv.pending = true;
      }
      return 0;
    };
    a.renderContextFree = [](RenderContext *) {};
    return a;
  }
};

class MpvFrames : public ::testing::Test {
 protected:
  void SetUp() override { FakeMpv::current() = &mpv; }
  void TearDown() override {
    player.reset();
    FakeMpv::current() = nullptr;
  }
  // A player on the stand-in, opened on a file that is there.
  void open() {
    player.reset();  // its teardown clears the callbacks the next one sets
    player = std::make_unique<MpvPlayer>();
    bool configured = false;
    QObject::connect(player.get(), &MpvPlayer::videoParams, [&] { configured = true; });
    player->open(testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/files/media/video/") +
                 QStringLiteral("pattern_16x9.mp4"));
    mpv.configure();
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return configured; }, 10000));
  }
  const QImage &frame() const { return player->videoController()->frame(); }

  FakeMpv mpv;
  ScopedApi standIn{FakeMpv::api()};
  std::unique_ptr<MpvPlayer> player;
};

TEST_F(MpvFrames, TheConfiguredOutputShowsAFrameOnlyOnceItHoldsAPicture) {
  const struct {
    const char *name;
    bool pending;
    bool kept;
    bool outputHolds;
    bool arrivesWhileDrawing;
    bool shownAtOnce;
  } cases[] = {
      // Configured before its first picture: mpv would draw only its black background.
      {"no picture yet", false, false, false, false, false},
      // The picture came before the size was known: it waited and is drawn now.
      {"a picture waits for the renderer", true, false, true, false, true},
      // mpv stopped waiting for it to be taken and shows it as its current picture.
      {"a picture mpv keeps showing", false, true, true, false, true},
      // The output has a picture it hands over only while the kept one is being drawn.
      {"a picture reaches the renderer meanwhile", false, false, true, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mpv = FakeMpv{};
    mpv.pending = c.pending;
    mpv.kept = c.kept;
    mpv.outputHolds = c.outputHolds;
    mpv.arrivesWhileDrawing = c.arrivesWhileDrawing;
    open();
    if (c.shownAtOnce) {
      ASSERT_FALSE(frame().isNull());
      EXPECT_EQ(frame().pixel(10, 10), kPicture);
    } else {
      EXPECT_TRUE(frame().isNull()) << "published mpv's background as a frame";
      mpv.deliver();
      ASSERT_TRUE(testing_support::processEventsUntil([&] { return !frame().isNull(); }, 10000));
      EXPECT_EQ(frame().pixel(10, 10), kPicture);
    }
    EXPECT_EQ(frame().size(), QSize(320, 180));
  }
}

}  // namespace
