// Why a picture or a video of an answer failed: the text rules, the probe against the
// fake cloud's faulty files, the network check and the log that says each thing once.
#include "assistant/omi_media_error.h"
#include "cloud/http_exchange.h"
#include "cloud/tests/support/answering_resolver.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <QFile>
#include <QNetworkRequest>
#include <QTemporaryDir>

namespace {

using Type = OmiMediaErrorType;
using Answer = AnsweringResolver::Answer;
using Fault = cloud_sim::OmiFileFault;

// The number decides, not the wording before it: 404 and 410 are notFound and 502 is server, while
// 401 gives no type. A text that matches no rule, the empty one included, gives nullopt and not
// Type::unknown, so the caller can tell that further checks are needed.
TEST(OmiMediaErrorText, TheRulesOnAnErrorTextNameTheKind) {
  const struct {
    const char *text;
    std::optional<Type> type;
  } cases[] = {
      {"HTTP error 404", Type::notFound},
      {"Response code: 502", Type::server},
      {"status code: 410", Type::notFound},
      {"http error 401", std::nullopt},  // left to the probe
      {"Connection refused", Type::network},
      {"Failed host lookup: 'media.test'", Type::network},
      {"timeout", Type::timeout},
      {"The request timed out (-1001)", Type::timeout},
      {"-1100", Type::notFound},
      {"FileNotFoundException", Type::notFound},
      {"invalid image data", Type::corrupt},
      {"MediaCodec failed", Type::corrupt},
      {"something odd", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(omi_media_error::classifyByText(QString::fromUtf8(c.text)), c.type) << c.text;
  }
}

// The fake cloud serving one video and one picture, a resolver of the test's own and
// the two probe names.
class OmiMediaErrors : public OmiFixture {
 protected:
  // The base fixture comes first because sim is used here. The clip is 4096 equal bytes and no
  // playable video, which is enough: the probe goes by how the server answers, not by the content.
  void SetUp() override {
    OmiFixture::SetUp();
    QFile clip(files.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(QByteArray(4096, 'v'));
    clip.close();
    sim.setOmiFiles(files.path());
    // Three names are given although the check asks two; the network test needs the third to show
    // that it is left out.
    qputenv("ZANTOR_INTERNET_PROBE_HOSTS", "probe-a.test,probe-b.test,probe-c.test");
    // Ownership moves to internet_check, and the raw pointer stays behind so that tests can set
    // answers and read lookups. It must not be used once TearDown has taken the resolver out.
    auto stub = std::make_unique<AnsweringResolver>();
    resolver = stub.get();
    internet_check::setResolver(std::move(stub));
  }
  void TearDown() override {
    // The resolver and the environment variable belong to the whole process, so both are reset or
    // they would reach the tests that run next.
    internet_check::setResolver(nullptr);
    qunsetenv("ZANTOR_INTERNET_PROBE_HOSTS");
    OmiFixture::TearDown();
  }

  // The file name at the end is also the key that setOmiFileFault takes, so the two must stay
  // alike.
  QString clipUrl() const { return sim.baseUrl() + QStringLiteral("/omi-files/clip.mp4"); }

  // stepMs: how far the clock moves whenever nothing else is left to do; 0 while a
  // real answer is awaited (a moving clock would time it out under load).
  template <class T>
  T run(QCoro::Task<T> task, qint64 stepMs = 0) {
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(runUntil([&] { return running.done(); }, stepMs));
    return running.take();
  }

  // Gives one "METHOD range" entry per request. Without a range header the entry ends in the
  // blank, which is why the tables expect "HEAD " and not "HEAD". The list covers the whole test,
  // so a caller cuts off what came before its own case.
  QStringList probeMethods() {
    QStringList methods;
    for (const cloud_sim::RecordedRequest &request : sim.requestsTo(QStringLiteral("/omi-files/clip.mp4"))) {
      methods << request.method + QLatin1Char(' ') + QString::fromLatin1(request.header("range"));
    }
    return methods;
  }

  QTemporaryDir files;
  AnsweringResolver *resolver = nullptr;
};

// Type::corrupt is the type handed in, and it comes back when the server does deliver the file: a
// file that is there but failed to show. A refused HEAD or a 501 is followed by a GET for the
// first byte only, and that answer then decides. Other 4xx answers, here 401 and 429, end as
// notFound after the HEAD alone.
TEST_F(OmiMediaErrors, TheProbeAsksTheServerWhatTheTextDoesNotSay) {
  const struct {
    const char *name;
    std::optional<Fault> fault;
    std::optional<Type> type;
    QStringList requests;
    qint64 stepMs = 0;
  } cases[] = {
      {"served", std::nullopt, Type::corrupt, {"HEAD "}},
      {"head refused", Fault{Fault::Kind::HeadNotAllowed}, Type::corrupt, {"HEAD ", "GET bytes=0-0"}},
      {"401", Fault{Fault::Kind::Status, 401}, Type::notFound, {"HEAD "}},
      {"429", Fault{Fault::Kind::Status, 429}, Type::notFound, {"HEAD "}},
      {"404", Fault{Fault::Kind::NotFound}, Type::notFound, {"HEAD "}},
      {"503", Fault{Fault::Kind::Unavailable}, Type::server, {"HEAD "}},
      {"501 on both", Fault{Fault::Kind::Status, 501}, Type::server, {"HEAD ", "GET bytes=0-0"}},
      {"stall", Fault{Fault::Kind::NeverAnswer}, Type::timeout, {"HEAD "}, 500},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim.setOmiFileFault(QStringLiteral("clip.mp4"), c.fault);
    // The server keeps its record across the rows, so each row compares only the requests added
    // after this count.
    const qsizetype before = sim.requestsTo(QStringLiteral("/omi-files/clip.mp4")).size();
    RunningTask<std::optional<Type>> probing(omi_media_error::probeMediaUrl(clipUrl(), Type::corrupt));
    if (c.stepMs > 0) {
      // The clock moves only once the server holds the request, or a loaded machine
      // would time the probe out before it was ever sent.
      ASSERT_TRUE(
          runUntil([&] { return sim.requestsTo(QStringLiteral("/omi-files/clip.mp4")).size() > before; }));
    }
    ASSERT_TRUE(runUntil([&] { return probing.done(); }, c.stepMs));
    EXPECT_EQ(probing.take(), c.type);
    EXPECT_EQ(probeMethods().mid(before), c.requests);
  }
}

TEST_F(OmiMediaErrors, TheProbeGivesUpOnEachStepAfterFiveSeconds) {
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::NeverAnswer});
  // The start time is kept to show at the end that the probe finished on the exact millisecond of
  // its limit. The last runUntil is given no step and so adds nothing to the clock.
  const qint64 start = log.clock().nowMs();
  RunningTask<std::optional<Type>> probing(omi_media_error::probeMediaUrl(clipUrl(), Type::corrupt));
  // One millisecond short of the limit the probe must still be waiting; the next one ends it.
  advance(omi_media_error::kProbeStepTimeoutMs - 1);
  EXPECT_FALSE(probing.done());
  advance(1);
  ASSERT_TRUE(runUntil([&] { return probing.done(); }));
  EXPECT_EQ(probing.take(), Type::timeout);
  EXPECT_EQ(log.clock().nowMs() - start, omi_media_error::kProbeStepTimeoutMs);
}

TEST_F(OmiMediaErrors, AnUnreachableServerIsANetworkFailure) {
  ASSERT_TRUE(sim.setRefusing(true));
  // The type handed in is corrupt, but a failed connection overrides it.
  EXPECT_EQ(run(omi_media_error::probeMediaUrl(clipUrl(), Type::corrupt)), Type::network);
  ASSERT_TRUE(sim.setRefusing(false));
}

TEST_F(OmiMediaErrors, AVideoFailureIsProbedOnlyWhenItsTextSaysNothing) {
  // One name that resolves is enough to count as online, so the failing second name does not turn
  // the last two rows into network failures.
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::address},
                       {QStringLiteral("probe-b.test"), Answer::failure}};
  // The first row is settled by its text. The second has a text without a type, so the server is
  // asked; it serves the clip and the result is corrupt. The rtsp and file addresses are not
  // probed over HTTP: only the network check is left, and being online they end as unknown.
  const struct {
    const char *name;
    const char *error;
    QString url;
    bool probed;
    Type type;
  } cases[] = {
      {"refused, no probe", "Connection refused", clipUrl(), false, Type::network},
      {"status left open", "http error 401", clipUrl(), true, Type::corrupt},
      {"rtsp, online", "player error", QStringLiteral("rtsp://camera.test/live"), false, Type::unknown},
      {"file, online", "player error", QStringLiteral("file:///tmp/clip.mp4"), false, Type::unknown},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = sim.requestsTo(QStringLiteral("/omi-files/clip.mp4")).size();
    EXPECT_EQ(run(omi_media_error::classifyVideoError(QString::fromUtf8(c.error), QStringLiteral("OmiVideo"),
                                                      c.url)),
              c.type);
    EXPECT_EQ(sim.requestsTo(QStringLiteral("/omi-files/clip.mp4")).size() > before, c.probed);
  }
}

// With the network up the failure stays unknown; with neither of the first two names resolving it
// becomes network. In the last row the third name would resolve, yet the result is network, since
// that name is not looked up.
TEST_F(OmiMediaErrors, TheNetworkCheckAsksTheFirstTwoNamesAtOnce) {
  const struct {
    const char *name;
    QHash<QString, Answer> answers;
    Type type;
  } cases[] = {
      {"first resolves",
       {{"probe-a.test", Answer::address}, {"probe-b.test", Answer::failure}},
       Type::unknown},
      {"second resolves",
       {{"probe-a.test", Answer::failure}, {"probe-b.test", Answer::address}},
       Type::unknown},
      {"only the third resolves", {{"probe-c.test", Answer::address}}, Type::network},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    resolver->answers = c.answers;
    // The resolver lives through all rows, so its record is emptied or the second row would see
    // four lookups.
    resolver->lookups.clear();
    const qint64 start = log.clock().nowMs();
    EXPECT_EQ(
        run(omi_media_error::classifyVideoError(QStringLiteral("player error"), QStringLiteral("OmiVideo"),
                                                QStringLiteral("rtsp://camera.test/live")),
            100),
        c.type);
    EXPECT_EQ(resolver->lookups, (QStringList{"probe-a.test", "probe-b.test"}));
    // run moves the clock by 100 ms at a time and can pass the limit by up to one such step, hence
    // the allowance.
    EXPECT_LE(log.clock().nowMs() - start, omi_media_error::kNetworkCheckTimeoutMs + 100);
  }
}

TEST_F(OmiMediaErrors, APictureFailureFromTheNetworkIsClassifiedOnce) {
  // Fetches through the real exchange, so the failure is built from a true reply and not from a
  // made-up one. stepMs stays 0 except for the stalled answer, which ends only when the clock
  // moves.
  const auto fetch = [&](const QString &url, qint64 stepMs = 0) {
    return run(cloud::exchange("GET", QNetworkRequest(QUrl(url)), {}, nullptr, 5000, 1 << 20), stepMs);
  };
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::NotFound});
  EXPECT_EQ(
      omi_media_error::classifyImageError(OmiMediaFailure::fromHttp(fetch(clipUrl())), "OmiDisplayPicture"),
      Type::notFound);
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::Unavailable});
  EXPECT_EQ(
      omi_media_error::classifyImageError(OmiMediaFailure::fromHttp(fetch(clipUrl())), "OmiDisplayPicture"),
      Type::server);
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::NeverAnswer});
  EXPECT_EQ(omi_media_error::classifyImageError(OmiMediaFailure::fromHttp(fetch(clipUrl(), 500)),
                                                "OmiDisplayPicture"),
            Type::timeout);
  // The NeverAnswer fault is still set here but has no effect: the connection is refused before a
  // request could stall.
  ASSERT_TRUE(sim.setRefusing(true));
  EXPECT_EQ(
      omi_media_error::classifyImageError(OmiMediaFailure::fromHttp(fetch(clipUrl())), "OmiDisplayPicture"),
      Type::network);
  ASSERT_TRUE(sim.setRefusing(false));
  EXPECT_EQ(omi_media_error::classifyImageError(OmiMediaFailure::undecodable(), "OmiDisplayPicture"),
            Type::corrupt);
  // The undecodable picture has no reply behind it, so its log line carries the fixed text
  // "invalid image data" along with the source and the resulting type.
  EXPECT_EQ(logged(QStringLiteral(
                "[OmiMediaError] OmiDisplayPicture: invalid image data -> OmiMediaErrorType.corrupt")),
            1);
}

// Messages are held back while they are among the last eight different ones. Nine equal messages
// in a row therefore give one line.
TEST_F(OmiMediaErrors, TheSameMessageIsLoggedAgainOnlyAfterEightOthers) {
  const QString repeated = QStringLiteral("repeated message");
  const auto lines = [&] {
    return log.count(QStringLiteral("ERROR"), QStringLiteral("[OmiMediaError] ") + repeated);
  };
  for (int i = 0; i < 9; ++i) {
    omi_media_error::logOmiMediaError(repeated);
  }
  EXPECT_EQ(lines(), 1);
  for (int i = 0; i < 7; ++i) {
    omi_media_error::logOmiMediaError(QStringLiteral("other %1").arg(i));
  }
  // After "other 0" to "other 6" the repeated message is the oldest of eight and is held back.
  // Being held back does not renew its place: "other 7" pushes it out, and the next repeat is
  // logged. Had its place been renewed, the count would still be 1 at the end.
  omi_media_error::logOmiMediaError(repeated);
  EXPECT_EQ(lines(), 1);  // still among the last eight
  omi_media_error::logOmiMediaError(QStringLiteral("other 7"));
  omi_media_error::logOmiMediaError(repeated);
  EXPECT_EQ(lines(), 2);
}

}  // namespace
