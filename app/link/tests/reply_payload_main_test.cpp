/*
 * Checks the last step for replies that the pure parser leaves to the main thread. The fixture's
 * finish() builds a complete frame, parses it, expects the mainMustFinish disposition and waits
 * for the coroutine _finishMainOnlySdkPayload. Its effects are then looked up where they land: in
 * the returned value, the global property and info maps, the recording file store, the working
 * directory and the log. Each test starts with fresh maps, its own store and a temporary working
 * directory.
 */
#include "link/reply_payload_main.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/sdk_reply_files.h"
#include "reply_frames.h"
#include "testing/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

// The file store beneath the finishing step, recording what it is given.
class RecordingFiles : public SdkReplyFiles {
 public:
  QByteArray downloaded;
  QString downloadName;
  QByteArray savedImage;
  // What the store reports for a download; false plays a store that could not write the file.
  bool storeSucceeds = true;

  bool decodeDownloadFileJson(const ByteSlice &bytes, const QString &name) override {
    downloaded = bytes.toByteArray();
    downloadName = name;
    return storeSucceeds;
  }
  QCoro::Task<void> saveImageToLocal(QByteArray bytes) override {
    savedImage = bytes;
    co_return;
  }
};

class MainFinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_unique<RecordingFiles>();
    // The locator takes ownership in the next step. This pointer only gives the tests access to
    // the recorded values and must not be used once the service has been removed.
    _files = files.get();
    core::ServiceLocator::instance().put<SdkReplyFiles>(std::unique_ptr<SdkReplyFiles>(std::move(files)));
    _oldCwd = QDir::currentPath();
    // The camera image is also written under a relative name, so the working directory must be a
    // temporary one.
    QDir::setCurrent(_cwd.path());
    globals::allProperty = ordered_json::object();
    globals::allInfo = ordered_json::object();
    sdk_func::postInfoData = nullptr;
  }
  void TearDown() override {
    core::ServiceLocator::instance().remove<SdkReplyFiles>({}, true);
    QDir::setCurrent(_oldCwd);
    globals::allProperty = ordered_json::object();
    globals::allInfo = ordered_json::object();
  }

  // The reply parsed as the receive paths parse it, then finished here.
  SdkReplyValue finish(const ordered_json &body, const QByteArray &binary = {}, const QString &name = {}) {
    ReplyFrame frame;
    frame.data = ReplyFrame::body(body, binary);
    SdkReplyParse parse = sdk_func::parseSdkReplyPure(frame.bytes());
    // A non-fatal check, because the ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(parse.disposition, SdkPayloadDisposition::mainMustFinish) << body.dump();
    // waitFor blocks until the coroutine has finished, so the local parse result stays alive for
    // as long as the coroutine may use it.
    return QCoro::waitFor(sdk_func::_finishMainOnlySdkPayload(parse, name));
  }

  // Sets the value at pointer to where the binary after the JSON text starts in
  // the data area (plus extra), to the point where the text no longer changes.
  static void pointAtBinary(ordered_json &body, const char *pointer, int extra = 0) {
    const ordered_json::json_pointer at(pointer);
    // Writing the offset can lengthen the text and so move the binary. For a fileDownload body
    // with offset 0 the text has 59 bytes, which gives 60; with that written it has 60 bytes,
    // which gives 61, and then the value stays. The added one skips the zero byte after the text.
    for (int round = 0; round < 4; ++round) {
      body[at] = int(body.dump().size()) + 1 + extra;
    }
  }

  // Owned by the service locator, not by the fixture.
  RecordingFiles *_files = nullptr;
  QTemporaryDir _cwd;
  QString _oldCwd;
  LogCapture _log;
};

TEST_F(MainFinishTest, AllPropertyAndAllInfoReplaceTheirMaps) {
  EXPECT_TRUE(finish({{"retCmd", "getAllProperty"}, {"retCode", 200}, {"data", {{"speed", 4}}}}).isTrue());
  EXPECT_EQ(globals::allProperty, ordered_json({{"speed", 4}}));
  EXPECT_TRUE(finish({{"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", {{"sn", "X1"}}}}).isTrue());
  EXPECT_EQ(globals::allInfo, ordered_json({{"sn", "X1"}}));
  EXPECT_TRUE(_log.has("INFO", "Get all Info success!"));
}

TEST_F(MainFinishTest, FailedReadBacksKeepTheMaps) {
  // Both maps start with old entries, so a failure path that clears or overwrites them shows up at
  // the end.
  globals::allProperty = {{"old", 1}};
  globals::allInfo = {{"old", 2}};
  // A retCode of 200 is not enough: data that is text, missing or a list is a failure too.
  struct Case {
    ordered_json body;
    const char *log;
  } cases[] = {
      {{{"retCmd", "getAllProperty"}, {"retCode", 500}, {"data", {{"x", 1}}}}, "Get all property failed!"},
      {{{"retCmd", "getAllProperty"}, {"retCode", 200}, {"data", "text"}}, "Get all property failed!"},
      {{{"retCmd", "getAllProperty"}, {"retCode", 200}}, "Get all property failed!"},
      {{{"retCmd", "getAllInfo"}, {"retCode", 404}, {"data", {{"x", 1}}}}, "Get all Info failed!"},
      {{{"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", {1, 2}}}, "Get all Info failed!"},
  };
  for (const auto &c : cases) {
    EXPECT_TRUE(finish(c.body).isFalse()) << c.body.dump();
    EXPECT_TRUE(_log.has("ERROR", c.log)) << c.body.dump();
  }
  EXPECT_EQ(globals::allProperty, ordered_json({{"old", 1}}));
  EXPECT_EQ(globals::allInfo, ordered_json({{"old", 2}}));
}

TEST_F(MainFinishTest, DownloadHandsTheFileBytesFromItsOffset) {
  ordered_json body = {{"retCmd", "fileDownload"}, {"retCode", 200}, {"data", {{"offset", 0}}}};
  pointAtBinary(body, "/data/offset");
  // The content holds a zero byte and the text of the end marker, and neither may cut the file
  // short. The length is given because a plain literal would stop at the zero byte.
  const QByteArray file("file\0#End\nbytes", 15);
  EXPECT_TRUE(finish(body, file, "logs/a.txt").isTrue());
  EXPECT_EQ(_files->downloaded, file);
  EXPECT_EQ(_files->downloadName, "logs/a.txt");
  EXPECT_TRUE(_log.has("INFO", "File download success!"));
}

TEST_F(MainFinishTest, DownloadFailures) {
  struct Case {
    const char *name;
    // Held as JSON so that a row can send null or text in place of a number.
    ordered_json offset;
    int retCode;
    bool storeSucceeds;
    bool withStore;
  } cases[] = {
      {"offset_beyond_the_reply", 100000, 200, true, true},
      {"negative_offset", -1, 200, true, true},
      {"offset_missing", nullptr, 200, true, true},
      {"offset_as_text", "10", 200, true, true},
      {"printer_refused", 10, 500, true, true},
      {"store_failed", 10, 200, false, true},
      {"no_store", 10, 200, true, false},
  };
  for (const auto &c : cases) {
    // A capture for each row, so that the count below covers this row only.
    LogCapture log;
    _files->downloaded.clear();
    _files->storeSucceeds = c.storeSucceeds;
    // Removing the store destroys the object behind _files, so the row without a store must stay
    // the last one.
    if (!c.withStore) {
      core::ServiceLocator::instance().remove<SdkReplyFiles>({}, true);
    }
    ordered_json body = {
        {"retCmd", "fileDownload"}, {"retCode", c.retCode}, {"data", {{"offset", c.offset}}}};
    EXPECT_TRUE(finish(body, "content").isFalse()) << c.name;
    // Whatever the cause, the failure is logged exactly once.
    EXPECT_EQ(log.count("ERROR", "File download failed!"), 1) << c.name << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("File download success!")) << c.name;
  }
}

TEST_F(MainFinishTest, CameraImageIsCutSavedAndReturned) {
  ordered_json body = {{"retCmd", "getCISImg"}, {"retCode", 200}, {"data", {{"offset", 0}, {"size", 3}}}};
  // The extra one moves the offset from 'B' to 'M', so the three bytes cut from "BMPX" are "MPX".
  // This shows that the offset is followed and the binary is not simply taken from its start.
  pointAtBinary(body, "/data/offset", 1);
  SdkReplyValue value = finish(body, "BMPX");
  ASSERT_TRUE(value.is<LabelEditorImage>()) << value.describe().toStdString();
  EXPECT_EQ(value.get<LabelEditorImage>()->bytes, "MPX");
  EXPECT_EQ(_files->savedImage, "MPX");
  // Besides going to the file store, the image is written to tecis.bmp in the working directory.
  QFile copy(_cwd.filePath("tecis.bmp"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "MPX");
  EXPECT_TRUE(_log.has("INFO", "getCISImg finish!"));
}

TEST_F(MainFinishTest, CameraImageBeyondTheReplyFails) {
  ordered_json body = {{"retCmd", "getCISImg"}, {"retCode", 200}, {"data", {{"offset", 60}, {"size", 1000}}}};
  EXPECT_TRUE(finish(body, "BMPX").isFalse());
  EXPECT_TRUE(_log.has("INFO", "getCISImg failed!"));
  // The range is refused before anything is stored, so neither the file store nor the working
  // directory receives a part of the image.
  EXPECT_TRUE(_files->savedImage.isEmpty());
  EXPECT_FALSE(QFile::exists(_cwd.filePath("tecis.bmp")));
}

TEST_F(MainFinishTest, RegionAndRecognitionImages) {
  ordered_json region = {{"retCmd", "getTargetRegion"},
                         {"retCode", 200},
                         {"data", {{"srcImage", {{"offset", 0}, {"size", 2}}}}}};
  pointAtBinary(region, "/data/srcImage/offset");
  SdkReplyValue image = finish(region, "IMG");
  ASSERT_TRUE(image.is<LabelEditorImage>());
  // A size of 2 gives "IM" from "IMG".
  EXPECT_EQ(image.get<LabelEditorImage>()->bytes, "IM");

  ordered_json recognize = {{"retCmd", "getRecognizeResult"},
                            {"retCode", 200},
                            {"data", {{"frameImage", {{"offset", 0}, {"size", 3}}}}}};
  // For getRecognizeResult the result is an image without bytes, even though three are announced
  // and present. The range is still checked, as the row with offset -5 below shows.
  SdkReplyValue empty = finish(recognize, "IMG");
  ASSERT_TRUE(empty.is<LabelEditorImage>());
  EXPECT_TRUE(empty.get<LabelEditorImage>()->bytes.isEmpty());

  struct Case {
    ordered_json body;
    const char *log;
  } failures[] = {
      {{{"retCmd", "getTargetRegion"},
        {"retCode", 200},
        {"data", {{"srcImage", {{"offset", 5}, {"size", 500}}}}}},
       "getTargetRegion failed!"},
      {{{"retCmd", "getTargetRegion"}, {"retCode", 500}}, "getTargetRegion failed!"},
      {{{"retCmd", "getRecognizeResult"},
        {"retCode", 200},
        {"data", {{"frameImage", {{"offset", -5}, {"size", 1}}}}}},
       "getRecognizeResult failed!"},
      {{{"retCmd", "getRecognizeResult"}, {"retCode", 200}}, "getRecognizeResult failed!"},
  };
  for (const auto &c : failures) {
    // These failures give false and a log line at INFO level, not at ERROR.
    EXPECT_TRUE(finish(c.body, "IMG").isFalse()) << c.body.dump();
    EXPECT_TRUE(_log.has("INFO", c.log)) << c.body.dump();
  }
}

TEST_F(MainFinishTest, PostedRecordsAreKept) {
  // A posted record gives a null value rather than true; its data is found in postInfoData, which
  // SetUp had cleared.
  EXPECT_TRUE(finish({{"cmd", "postInfo"}, {"data", {{"allRFIDData", {1, 2}}}}}).isNull());
  EXPECT_EQ(sdk_func::postInfoData, ordered_json({{"allRFIDData", {1, 2}}}));
}

}  // namespace
