/*
 * Checks the storage upload and the feedback post against a simulated cloud that verifies
 * signatures and records what it receives. The fixture writes a config file naming the simulator's
 * addresses and credentials, loads it, moves the clock to a known day and makes the random letters
 * predictable. Tests then start an upload as a task, run the event loop until it is done, and
 * compare the result with what the simulator stored. The failure cases run one shared test body
 * from a table. Config, secrets, letter picker and services are global, so TearDown resets them.
 */
#include "assistant/upload_oss.h"
#include "assistant/doubao_client.h"
#include "cloud/zantor_http_client.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "link/app_secrets.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr const char *kOssSecret = "test-secret-0123456789abcdefgh";
constexpr const char *kOssKeyId = "TESTKEYID0123456789ABCDE";
// 2026-03-07 12:00 UTC: the same day in every time zone within eleven hours.
constexpr qint64 kToMarchSeventh = 65LL * 86400000 + 43200000;

// Computes the expected signature directly with OpenSSL, apart from the code under test: HMAC-SHA1
// over the Base64 text of the policy, then Base64 again. The 20-byte digest becomes 28 characters.
QByteArray referenceSignature(const QByteArray &policyBase64) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), kOssSecret, int(strlen(kOssSecret)),
       reinterpret_cast<const unsigned char *>(policyBase64.data()), size_t(policyBase64.size()), digest,
       &length);
  return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toBase64();
}

// The uploads against the fake cloud: its own loopback address, configured
// credentials, the test clock on 7 March and letters picked in order.
class OssUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    // The simulator starts first because its storage and base addresses go into the config file
    // below.
    ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
    sim.setOssCredentials(QStringLiteral("test-bucket"), QString::fromLatin1(kOssKeyId),
                          QString::fromLatin1(kOssSecret));
    const QString config = dir.filePath(QStringLiteral("zantor.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(nlohmann::ordered_json{
        {"ossAccessKeyId", kOssKeyId},
        {"ossAccessKeySecret", kOssSecret},
        {"ossBucket", "test-bucket"},
        {"ossEndpointUrl", sim.ossUrl().toStdString()},
        {"cloudBaseUrl",
         sim.baseUrl().toStdString()}}.dump()));
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    core::AppConfig::setCurrent(
        std::make_shared<const core::AppConfig>(core::AppConfig::Sources{config, {}, false}));
    // Comes after the new config is installed, so that the secrets are read again with it in
    // place.
    app_secrets::reload();
    // The offset is 65 days and 12 hours: from 1 January, 31 + 28 days lead to 1 March and six
    // more to 7 March, at noon.
    log.clock().advance(kToMarchSeventh);
    int next = 0;
    // The lambda keeps its own counter, so the first name takes letters 0 to 11, which spell
    // "qwertyuiopas". The count goes on into a second name within the same test.
    UploadOss::setLetterPicker([next](int count) mutable { return next++ % count; });
  }
  void TearDown() override {
    UploadOss::setLetterPicker({});
    // The config goes before the secrets are reloaded, so that they are not read from this test's
    // file again.
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
    core::ServiceLocator::instance().clear();
  }

  // The file is closed when the local QFile goes out of scope, so its bytes are written out before
  // a test starts the upload.
  QString writeFile(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }

  template <class T>
  void finish(RunningTask<T> &task) {
    // Replies arrive through the event loop, so the wait has to keep it running; the limit is ten
    // seconds.
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 10000));
  }

  LogCapture log;
  QTemporaryDir dir;
  cloud_sim::CloudSimulator sim;
};

TEST_F(OssUpload, PolicyAndSignatureAreTheStorageServicesOwn) {
  const QString policy = UploadOss::policyDocument();
  // The literal pins the policy byte for byte, spacing and field order included, since the
  // signature depends on the exact text.
  EXPECT_EQ(UploadOss::getSplicyBase64(policy),
            "eyJleHBpcmF0aW9uIjoiMjAzNS0wMS0wMVQxMjowMDowMC4wMDBaIiwiY29uZGl0aW9ucyI6W3siYnVja2V0IjoidGVzdC1i"
            "dWNrZXQifS"
            "xbImNvbnRlbnQtbGVuZ3RoLXJhbmdlIiwwLDEwNDg1NzYwMDBdXX0=");
  EXPECT_EQ(UploadOss::getSignature(policy).toLatin1(),
            referenceSignature(UploadOss::getSplicyBase64(policy).toLatin1()));
}

TEST_F(OssUpload, KeyNamesDateFolderLettersAndExtension) {
  // Month and day are written without leading zeros: 2026, 3 and 7 give "202637".
  EXPECT_EQ(UploadOss::getDate(), "202637");
  EXPECT_EQ(
      UploadOss::objectKey(QStringLiteral("user_submit/error_log"), QStringLiteral("/tmp/a.b/report_x.txt")),
      "zantor_user_submit/202637/user_submit/error_log/qwertyuiopas.txt");
  // No dot at all: the whole path is the extension.
  EXPECT_EQ(UploadOss::getFileType(QStringLiteral("/tmp/log")), "/tmp/log");
  // Only what follows the last dot counts, so "tar" is dropped.
  EXPECT_EQ(UploadOss::getFileType(QStringLiteral("/tmp/x.tar.gz")), "gz");
}

TEST_F(OssUpload, AnUploadPassesTheStoragesChecksAndGivesTheAddress) {
  const QString file = writeFile(QStringLiteral("report.txt"), QByteArray("log line\n"));
  RunningTask<QString> task(UploadOss::upload(file, QStringLiteral("user_submit/error_log")));
  finish(task);
  const QString expectedKey =
      QStringLiteral("zantor_user_submit/202637/user_submit/error_log/qwertyuiopas.txt");
  // The returned address is the endpoint, a slash and the key; here no character of the key needs
  // percent-encoding.
  EXPECT_EQ(task.take(), sim.ossUrl() + QLatin1Char('/') + expectedKey);
  EXPECT_TRUE(sim.rejections().isEmpty()) << sim.rejections().join(';').toStdString();
  ASSERT_EQ(sim.acceptedKeys(), QStringList{expectedKey});
  EXPECT_EQ(sim.uploadedFiles().value(0), "log line\n");
  const auto parts =
      cloud_sim::parseMultipart(sim.requests().last().header("Content-Type"), sim.requests().last().body);
  // Six text fields and then the file: index 5 is the contentType field and index 6 the file
  // itself, whose type follows from the .txt ending.
  ASSERT_EQ(parts.size(), 7);
  EXPECT_EQ(parts[5].body, "multipart/form-data");
  EXPECT_EQ(parts[6].fileName, "report.txt");
  EXPECT_EQ(parts[6].contentType, "text/plain");
}

TEST_F(OssUpload, TwoUploadsOfOneFileGetTwoKeys) {
  // Without the picker the letters come from the random generator. Both uploads share folder and
  // extension and the clock stands still, so the keys can differ only in those letters.
  UploadOss::setLetterPicker({});
  const QString file = writeFile(QStringLiteral("clip.mp4"), QByteArray(100, 'v'));
  RunningTask<QString> first(UploadOss::upload(file, QStringLiteral("user_submit/media")));
  finish(first);
  RunningTask<QString> second(UploadOss::upload(file, QStringLiteral("user_submit/media")));
  finish(second);
  EXPECT_NE(first.take(), second.take());
  EXPECT_EQ(sim.acceptedKeys().size(), 2);
}

// One row of the failure table. A status of 0 leaves the simulator's own answer in place, and
// message is the complete text expected from what().
struct OssFailureCase {
  const char *name;
  bool fileExists;
  bool wrongSecret;
  int status;
  const char *message;
};

// GoogleTest calls this to print a parameter, so a failing case shows its name instead of raw
// bytes.
void PrintTo(const OssFailureCase &c, std::ostream *os) {
  *os << c.name;
}

class OssUploadFailure : public OssUpload, public ::testing::WithParamInterface<OssFailureCase> {};

TEST_P(OssUploadFailure, EndsWithTheUploadError) {
  const OssFailureCase &c = GetParam();
  const QString file =
      c.fileExists ? writeFile(QStringLiteral("a.txt"), "x") : dir.filePath(QStringLiteral("gone.txt"));
  // Only the simulator's secret changes. The client still signs with the configured one, so the
  // two signatures disagree.
  if (c.wrongSecret) {
    sim.setOssCredentials(QStringLiteral("test-bucket"), QString::fromLatin1(kOssKeyId),
                          QStringLiteral("other"));
  }
  if (c.status) {
    sim.setOssStatus(c.status);
  }
  RunningTask<QString> task(UploadOss::upload(file, QStringLiteral("user_submit/error_log")));
  finish(task);
  try {
    // take() rethrows the exception the task ended with, so FAIL() is reached only when the upload
    // succeeded.
    task.take();
    FAIL() << "no error";
  } catch (const OssUploadError &e) {
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QLatin1String(kOssSecret)));
  }
  // The secret must stay out of the log as well as out of the error text.
  EXPECT_FALSE(log.contains(QLatin1String(kOssSecret)));
}

// The missing file fails before any request is sent. Status 204 is listed because the upload
// accepts 200 alone, not every 2xx answer.
INSTANTIATE_TEST_SUITE_P(
    Storage, OssUploadFailure,
    ::testing::Values(OssFailureCase{"MissingFile", false, false, 0,
                                     "OSS upload failed: source file does not exist"},
                      OssFailureCase{"RefusedSignature", true, true, 0, "OSS upload failed: HTTP 403"},
                      OssFailureCase{"ErrorStatus", true, false, 500, "OSS upload failed: HTTP 500"},
                      OssFailureCase{"OtherSuccessStatus", true, false, 204, "OSS upload failed: HTTP 204"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OssUpload, FeedbackDropsNulsAndEmptyKeys) {
  DoubaoClient &client = DoubaoClient::registerOnce();
  // The explicit lengths carry the text past the embedded NUL: "hist", NUL and "ory" make 8 bytes.
  // The phone literal is split in two because "\05" would be read as a single octal escape.
  RunningTask<bool> task(
      client.saveUserSubmitInfo(QString::fromUtf8("hist\0ory", 8), QString(), QString(), QString(), QString(),
                                QString::fromUtf8("55\0"
                                                  "5",
                                                  4),
                                QString(), QStringLiteral("app"), QString::fromUtf8("it\0 broke", 9)));
  finish(task);
  EXPECT_TRUE(task.take());
  const auto posts = sim.requestsTo(QStringLiteral("/api/feedback"));
  // The fields passed as empty strings must be absent from the body. ordered_json also compares
  // the order of keys, so the field order is checked too.
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(
      nlohmann::ordered_json::parse(posts[0].body.toStdString()),
      nlohmann::ordered_json::parse(
          R"({"question_resource":"app","phone":"555","chat_history":"history","user_input":"it broke"})"));
}

// A server error must come back as false rather than as an exception, with the server's code,
// message and request id in the log.
TEST_F(OssUpload, AFeedbackRefusalIsLoggedAndGivesFalse) {
  sim.setFeedbackStatus(500);
  RunningTask<bool> task(DoubaoClient::registerOnce().saveUserSubmitInfo(
      {}, {}, {}, {}, {}, {}, {}, QStringLiteral("app"), QStringLiteral("x")));
  finish(task);
  EXPECT_FALSE(task.take());
  EXPECT_TRUE(
      log.has("ERROR",
              "[DoubaoClient/saveUserSubmitInfo] 反馈提交失败: ApiException(internal_error, feedback store "
              "unavailable, req=sim-1)"));
}

}  // namespace
