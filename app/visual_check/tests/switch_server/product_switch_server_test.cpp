// The product-switch server as the line controller meets it: requests over loopback
// answered with their status, content type and exact body; the PLC told of a failed
// switch; the bounds of size and time; a caller that is not allowed; the port moved.
#include "vision_sim/vision_sim_fixture.h"

#include "core/app_config.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "printer_sim/printer_simulator.h"
#include "visual_check/product_config_store.h"
#include "visual_check/product_switch_http_server.h"
#include "visual_check/tests/support/switch_http_client.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include "visual_check/tests/support/grey_png.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

using nlohmann::ordered_json;

using Writes = QList<std::pair<int, int>>;

// Port 0 makes the system choose a free port. The probe stops listening when it goes out of scope,
// which leaves the number for the real server to bind.
quint16 freePort(const QHostAddress &address) {
  QTcpServer probe;
  probe.listen(address, 0);
  return probe.serverPort();
}

// Each test gets a running server on its own loopback address and port. The controller's callbacks
// do no real work here: they append their arguments to the lists below, and the tests compare
// those lists with what the HTTP answer claimed.
class ProductSwitchServerTest : public VisionSimTest {
 protected:
  void SetUp() override {
    VisionSimTest::SetUp();
    listenAddress = printer_sim::pickLoopbackAddress();
    ASSERT_TRUE(configFile.open());
    // The listening address is also the one allowed peer, so requests sent from it are served and
    // those from another loopback address are not.
    configFile.write(ordered_json{{"productSwitchListen", listenAddress.toString().toStdString()},
                                  {"productSwitchAllowedPeers", listenAddress.toString().toStdString()},
                                  {"configEncryptSecret", test_secrets::kDevelopmentConfigSecret}}
                         .dump()
                         .c_str());
    // AppConfig opens the file by name, so bytes still in this object's write buffer would be
    // missing from what it reads.
    configFile.flush();
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(
        core::AppConfig::Sources{configFile.fileName(), QString(), false}));
    // The port, the configuration and the callbacks are all in place before the server starts
    // below; the exchange helper later calls this same address and port.
    controller.productSwitchPort = freePort(listenAddress);
    // Stands in for the register write that tells the PLC of a failed switch, kept as an (address,
    // value) pair.
    controller.onPlcSwitchFailed = [this](int address, int value) -> QCoro::Task<> {
      plcWrites << std::make_pair(address, value);
      co_return;
    };
    controller.onRepeatedFail = [this](int failNum) -> QCoro::Task<> {
      repeated << failNum;
      co_return;
    };
    controller.onPeriodFail = [this](int minute, int failNum) -> QCoro::Task<> {
      periods << std::make_pair(minute, failNum);
      co_return;
    };
    // The outcome is joined to the text, so one string comparison checks both, as in "Product
    // switch succeeded: 123|ok".
    controller.productSwitchNotice = [this](const QString &text, bool ok) {
      notices << text + (ok ? "|ok" : "|failed");
    };
    run(controller._startProductSwitchServer());
    ASSERT_TRUE(controller._productSwitchServer);
  }
  void TearDown() override {
    // The server goes first, while the configuration and the lists its callbacks write to still
    // exist.
    controller._closeProductSwitchServer();
    core::AppConfig::setCurrent(nullptr);
    VisionSimTest::TearDown();
  }

  // Sends the bytes from the given local address (the listening one unless told) and
  // reads the answer until the server closes; the clock moves only when asked.
  switch_http::Answer exchange(const QByteArray &bytes, std::optional<QHostAddress> from = std::nullopt,
                               qint64 moveClockMs = 0, quint16 port = 0) {
    // Left empty when no clock step is asked for; otherwise the step runs only once the request
    // has left the socket, so the simulated wait falls after sending and not before.
    std::function<void()> afterSent;
    if (moveClockMs > 0)
      afterSent = [this, moveClockMs] { stepClockSettled(moveClockMs); };
    // Port 0 means the controller's current port. A test names another one to call a port the
    // server has left.
    return switch_http::exchange(
        listenAddress, port ? port : quint16(controller.productSwitchPort), bytes,
        from.value_or(listenAddress), [this](const std::function<bool()> &done) { pumpUntil(done, 300000); },
        afterSent);
  }
  switch_http::Answer post(const char *path, const QByteArray &json) {
    return exchange(switch_http::post(path, json));
  }
  // A product saved on disk as a save would leave it.
  void saveProduct(const QString &name, GoldenBundle goldens, bool withTemplates = true) {
    // Without templates all three stay empty and are saved so, which is enough for tests about
    // routing or unreadable archives. Tests about goldens need them, since each template belongs
    // to a feature whose golden is checked.
    std::optional<ordered_json> ocr, offset, printCheck;
    if (withTemplates) {
      OcrTemplateConfig t{QStringLiteral("O1"), QSizeF(320, 200), {}};
      t.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
      ocr = t.toJson();
      offset = OffsetTemplate{QStringLiteral("S1"), QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6}
                   .toJson();
      printCheck = PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 40, 40)}, 500}.toJson();
    }
    QVariantMap region{{"x", 100.0}, {"y", 100.0}, {"width", 30.0}, {"height", 20.0}};
    run(controller.saveProductConfig({region}, R"({"visual":{"exposure":44}})", std::move(goldens), {}, ocr,
                                     offset, printCheck, {}, name),
        20000);
  }
  // Takes the name in its file form, with spaces already replaced: "Shift gone" is stored as
  // Shift_gone.zntv, and its golden pictures lie beside it with a suffix added to that whole file
  // name.
  QString productFile(const QString &safe) const {
    return QDir(documents.path())
        .filePath(QStringLiteral("visual_check_products/") + safe + QStringLiteral(".zntv"));
  }
  // Only the declared OCR width varies; the picture itself stays 32 by 16. Passing 64 therefore
  // makes a golden whose stated size disagrees with its PNG, while the default gives a consistent
  // set.
  static GoldenBundle allGoldens(int ocrWidth = 32) {
    GoldenBundle b;
    b.insert(GoldenSnapshot::fromPng(GoldenFeature::ocr, ocrWidth, 16, greyPng(32, 16, 80)));
    b.insert(GoldenSnapshot::fromPng(GoldenFeature::contentShift, 32, 16, greyPng(32, 16, 90)));
    b.insert(GoldenSnapshot::fromPng(GoldenFeature::pixelDiff, 32, 16, greyPng(32, 16, 110)));
    return b;
  }

  QHostAddress listenAddress;
  QTemporaryFile configFile;
  Writes plcWrites;
  QList<int> repeated;
  Writes periods;
  QStringList notices;
  core::MemoryPreferences prefs;
  // Declared after prefs because it holds on to it: members are destroyed in reverse order, so the
  // scope ends before the preferences it refers to are gone.
  core::ScopedPreferences scoped{prefs};
};

// The rows run in order against one server, so state carries over from row to row: the lists
// checked after the loop hold the effects of the whole table, and a row that wrongly raised an
// alarm or a notice would show up there.
TEST_P(ProductSwitchServerTest, RequestsAreAnsweredByTheTable) {
  saveProduct(QStringLiteral("123"), allGoldens(), false);
  struct Case {
    const char *name;
    QByteArray request;
    int status;
    const char *body;
    bool plcTold;
  };
  // Sends neither Host nor Content-Type, unlike switch_http::post, so the table also shows that
  // the server answers without them.
  const auto postOf = [](const char *path, const QByteArray &json) {
    return QByteArray("POST ") + path + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(json.size()) +
           "\r\n\r\n" + json;
  };
  // Paths must match exactly, though a query string is ignored. A numeric product name is accepted
  // as text, while a textual fail_num is refused. In the chunked row each "a" is hexadecimal for
  // 10 bytes, and the split falls inside the key, so the body parses only if the chunks are joined
  // first.
  const Case cases[] = {
      {"GET", "GET /switch_product HTTP/1.1\r\n\r\n", 404, R"({"status":false,"message":"Not Found"})",
       false},
      {"trailing slash", postOf("/switch_product/", R"({"product_name":"123"})"), 404,
       R"({"status":false,"message":"Not Found"})", false},
      {"blank name", postOf("/switch_product", R"({"product_name":"   "})"), 400,
       R"({"status":false,"message":"product_name 为必填项"})", false},
      {"unknown name", postOf("/switch_product?from=plc", R"({"product_name":"unknown"})"), 404,
       R"({"status":false,"message":"未找到对应的产品配置文件"})", true},
      {"a number as the name, chunked",
       "POST /switch_product HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
       "a\r\n{\"product_\r\n"
       "a\r\nname\":123}\r\n0\r\n\r\n",
       200, R"({"status":true,"message":"切换成功"})", false},
      {"fail_num as text", postOf("/repeated_fail", R"({"fail_num":"3"})"), 500,
       R"({"status":false,"message":"处理请求失败: fail_num is not an integer: \"3\""})", false},
      {"period without fail_num", postOf("/period_fail", R"({"minute":30})"), 400,
       R"({"status":false,"message":"minute 和 fail_num 为必填项"})", false},
      {"repeated fail", postOf("/repeated_fail", R"({"fail_num":3})"), 200,
       R"({"status":true,"message":"连续不良报警已发送"})", false},
      {"period fail", postOf("/period_fail", R"({"minute":30,"fail_num":5})"), 200,
       R"({"status":true,"message":"周期性不良报警已发送"})", false},
      {"not an object", postOf("/switch_product", "[1]"), 500,
       R"({"status":false,"message":"处理请求失败: request body is not a JSON object"})", false},
  };
  for (const Case &c : cases) {
    // Cleared for each row, so a write left by the unknown name cannot count for the next one.
    plcWrites.clear();
    const switch_http::Answer a = exchange(c.request);
    EXPECT_EQ(a.status, c.status) << c.name;
    EXPECT_EQ(a.contentType, "application/json; charset=utf-8") << c.name;
    EXPECT_EQ(QString::fromUtf8(a.body), QString::fromUtf8(c.body)) << c.name;
    // The PLC hears only of a switch that was tried and failed. A blank name or a malformed body
    // is turned away before that and writes nothing.
    const Writes told = c.plcTold ? Writes{{2762, 250}} : Writes{};
    EXPECT_EQ(plcWrites, told) << c.name;
  }
  EXPECT_EQ(controller.currentProductName, QStringLiteral("123"));
  EXPECT_EQ(repeated, QList<int>{3});
  EXPECT_EQ(periods, (Writes{{30, 5}}));
  // Only the two rows that got as far as looking for a product raise a notice; the refused
  // requests and the two alarms raise none.
  EXPECT_EQ(notices,
            (QStringList{"Product config not found: unknown|failed", "Product switch succeeded: 123|ok"}));
}

TEST_P(ProductSwitchServerTest, AnUnusableGoldenRefusesTheSwitchAndThePlcHearsOfIt) {
  saveProduct(QStringLiteral("Shift gone"), allGoldens());
  // Removes one golden picture but leaves the archive itself intact, so the product is still found
  // and read, and the refusal comes from the golden check alone.
  QFile::remove(productFile(QStringLiteral("Shift_gone")) + QStringLiteral(".golden.content_shift.png"));
  // Compared after the request: an equal count shows that the switch was refused before anything
  // was sent to the vision PC.
  const auto requestsBefore = vision().requests().size();
  switch_http::Answer a = post("/switch_product", R"({"product_name":"Shift gone"})");
  EXPECT_EQ(a.status, 500);
  const ordered_json refused{
      {"status", false},
      {"golden_degraded", {"contentShift:missing"}},
      {"message", "切换失败:视觉基准图文件缺失或损坏,已拒绝切换(contentShift:missing)"}};
  // ordered_json keeps the keys in the order written, so dump() can be compared with the body byte
  // for byte.
  EXPECT_EQ(a.body.toStdString(), refused.dump());
  EXPECT_EQ(vision().requests().size(), requestsBefore);
  EXPECT_EQ(plcWrites, (Writes{{2762, 250}}));

  // The vision PC refuses an OCR golden whose declared size is not its PNG's.
  plcWrites.clear();
  // The files are all present this time, so the local check passes and the refusal comes later,
  // with a message that names the feature instead of a missing file.
  saveProduct(QStringLiteral("Bad OCR golden"), allGoldens(64));
  a = post("/switch_product", R"({"product_name":"Bad OCR golden","product_order":"O-2"})");
  EXPECT_EQ(a.status, 500);
  const ordered_json blocked{{"status", false},
                             {"message", "切换失败:视觉基准图不可用,已拒绝切换(visualCheckFeatureOcr)"}};
  EXPECT_EQ(a.body.toStdString(), blocked.dump());
  EXPECT_EQ(plcWrites, (Writes{{2762, 250}}));
  // A switch blocked this late must still leave the earlier product as the current one.
  EXPECT_NE(controller.currentProductName, QStringLiteral("Bad OCR golden"));
}

TEST_P(ProductSwitchServerTest, RequestsBeyondTheirBoundsAreRefused) {
  struct Case {
    const char *name;
    QByteArray request;
    qint64 moveClockMs;
    const char *body;
  };
  // Each size is just past its limit: 9000 header bytes against 8192, and 1048577, or 0x100001 as
  // a chunk size, against 1048576. The oversized bodies are only announced and hardly sent, so the
  // server has to refuse on the declared size. The last row sends 6 of 20 bytes and moves the
  // clock 10 s.
  const Case cases[] = {
      {"headers over 8 KiB", "POST /switch_product HTTP/1.1\r\nX-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n",
       0, R"({"status":false,"message":"处理请求失败: request too large"})"},
      {"body over 1 MiB", "POST /switch_product HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n{", 0,
       R"({"status":false,"message":"处理请求失败: request too large"})"},
      {"chunks over 1 MiB", "POST /switch_product HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n",
       0, R"({"status":false,"message":"处理请求失败: request too large"})"},
      // The sizes of the chunks so far plus this one would pass the largest integer.
      {"a chunk of the largest size after a first one",
       "POST /switch_product HTTP/1.1\r\nTransfer-Encoding: "
       "chunked\r\n\r\n1\r\n{\r\n7fffffffffffffff\r\n{}\r\n",
       0, R"({"status":false,"message":"处理请求失败: request too large"})"},
      {"a body that never ends", "POST /switch_product HTTP/1.1\r\nContent-Length: 20\r\n\r\n{\"prod", 10000,
       R"({"status":false,"message":"处理请求失败: request timed out"})"},
  };
  for (const Case &c : cases) {
    const switch_http::Answer a = exchange(c.request, std::nullopt, c.moveClockMs);
    EXPECT_EQ(a.status, 500) << c.name;
    EXPECT_EQ(QString::fromUtf8(a.body), QString::fromUtf8(c.body)) << c.name;
  }
  // Just inside the time: 9.9 s of waiting, then the rest arrives and is answered.
  const switch_http::Answer slow = exchange(
      "POST /repeated_fail HTTP/1.1\r\nContent-Length: 14\r\n\r\n{\"fail_num\":1}", std::nullopt, 9900);
  EXPECT_EQ(slow.status, 200);
}

// Bodies well inside the size bound that nest hundreds of thousands of levels: the
// server answers each with an error and goes on serving.
TEST_P(ProductSwitchServerTest, DeeplyNestedBodiesAreRefusedAndTheServerStaysUp) {
  // 800000 bytes in all, under the limit of 1048576, yet 400000 levels deep against the 512
  // allowed.
  const QByteArray deep = QByteArray(400000, '[') + QByteArray(400000, ']');
  struct Case {
    const char *name;
    const char *path;
    QByteArray json;
  };
  const Case cases[] = {
      {"switch with a deep extra key", "/switch_product", R"({"product_name":"x","p":)" + deep + "}"},
      {"switch with a deep name", "/switch_product", R"({"product_name":)" + deep + "}"},
      {"period fail with a deep minute", "/period_fail", R"({"minute":)" + deep + R"(,"fail_num":2})"},
  };
  for (const Case &c : cases) {
    // Guards the test itself: a body over the size limit would be refused for its size and never
    // reach the check on nesting.
    ASSERT_LT(c.json.size(), 1024 * 1024) << c.name;
    const switch_http::Answer a = post(c.path, c.json);
    EXPECT_EQ(a.status, 500) << c.name;
    EXPECT_EQ(QString::fromUtf8(a.body),
              QStringLiteral(R"({"status":false,"message":"处理请求失败: request body is not JSON: )"
                             R"(nested deeper than 512 levels"})"))
        << c.name;
  }
  // A body that fails to parse has no side effects: no alarm is raised and the PLC is told
  // nothing, even on the switch path.
  EXPECT_TRUE(periods.isEmpty());
  EXPECT_TRUE(plcWrites.isEmpty());
  // An ordinary request after the deep ones shows that the process survived them and still runs
  // its handlers.
  EXPECT_EQ(post("/period_fail", R"({"minute":30,"fail_num":5})").status, 200);
  EXPECT_EQ(periods, (Writes{{30, 5}}));
}

// An archive that is there but cannot be read is no missing product: the line controller
// hears the reader's reason with a 500, and the PLC the failed switch.
TEST_P(ProductSwitchServerTest, AnArchiveThatCannotBeReadIsAnErrorNotAMissingProduct) {
  saveProduct(QStringLiteral("Damaged"), {}, false);
  {
    // The inner block closes the file before the server reads it, so the cut is on disk by then.
    QFile file(productFile(QStringLiteral("Damaged")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 5));  // cut short: no whole cipher block at the end
  }
  // Saved by another installation, under another secret.
  saveProduct(QStringLiteral("Foreign"), {}, false);
  {
    const QByteArray otherKey =
        product_config_archive::productConfigKeyFromSecret(QStringLiteral("another line"));
    QFile file(productFile(QStringLiteral("Foreign")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A complete, well-formed archive replaces the saved one, so the wrong key is the only thing
    // that keeps it from being read.
    file.write(product_config_archive::productConfigEncodeAndEncrypt(
        {otherKey, std::make_shared<const ordered_json>(ordered_json{{"product_name", "Foreign"}})}));
  }
  // Both kinds of damage must give the same wording, apart from the file name: the reader does not
  // tell a cut file from one under another key.
  for (const char *name : {"Damaged", "Foreign"}) {
    plcWrites.clear();
    notices.clear();
    const switch_http::Answer a =
        post("/switch_product", QByteArray(R"({"product_name":")") + name + R"("})");
    EXPECT_EQ(a.status, 500) << name;
    const ordered_json expected{{"status", false},
                                {"message", std::string("处理请求失败: ") + name + ".zntv: " +
                                                product_config_archive::kUndecodableArchiveError}};
    EXPECT_EQ(a.body.toStdString(), expected.dump()) << name;
    EXPECT_EQ(plcWrites, (Writes{{2762, 250}})) << name;
    EXPECT_EQ(notices, QStringList{QStringLiteral("Product switch failed: ") + name + "|failed"}) << name;
  }
  // The contrast to the two above: with no file at all the answer stays 404.
  EXPECT_EQ(post("/switch_product", R"({"product_name":"Absent"})").status, 404);

  // Where no secret is set, the answer says so.
  controller._productConfigArchive = std::make_unique<ProductConfigArchive>(QByteArray());
  // The same file that was undecodable a moment ago now gives a different reason, so a missing
  // secret can be told from a wrong one.
  const switch_http::Answer sealed = post("/switch_product", R"({"product_name":"Foreign"})");
  EXPECT_EQ(sealed.status, 500);
  EXPECT_EQ(sealed.body.toStdString(),
            (ordered_json{{"status", false},
                          {"message", std::string("处理请求失败: Foreign.zntv: ") +
                                          product_config_archive::kNoSecretReadError}})
                .dump());
}

TEST_P(ProductSwitchServerTest, OnlyAllowedPeersAreServed) {
  QHostAddress stranger = printer_sim::pickLoopbackAddress();
  // The picker may hand out the same address twice, and a caller on the listening address would be
  // allowed.
  while (stranger == listenAddress)
    stranger = printer_sim::pickLoopbackAddress();
  const switch_http::Answer refused =
      exchange("POST /repeated_fail HTTP/1.1\r\nContent-Length: 14\r\n\r\n{\"fail_num\":7}", stranger);
  // The stranger gets a proper HTTP answer and not just a dropped connection, and the empty list
  // below shows that the handler never ran.
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.body, QByteArray(R"({"status":false,"message":"Forbidden"})"));
  EXPECT_TRUE(repeated.isEmpty());
  // The refusal must also be logged with the caller's address, so that someone on site can see
  // which machine to allow.
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll())
                  .contains(QStringLiteral("产品切换服务拒绝了来自 ") + stranger.toString() +
                            QStringLiteral(" 的请求")));
  // The same bytes as before, so the source address is the only difference between 403 and 200.
  const switch_http::Answer allowed =
      exchange("POST /repeated_fail HTTP/1.1\r\nContent-Length: 14\r\n\r\n{\"fail_num\":7}", listenAddress);
  EXPECT_EQ(allowed.status, 200);
  EXPECT_EQ(repeated, QList<int>{7});

  // Four entries go in and three come out: the range, the single address with spaces round it and
  // the IPv6 one are kept, and the unreadable one is dropped without spoiling the rest.
  EXPECT_EQ(ProductSwitchHttpServer::parseAllowedPeers(QStringLiteral(" 10.0.0.0/8, 192.168.1.20 ,junk,::1"))
                .size(),
            3);
}

TEST_P(ProductSwitchServerTest, APortChangeMovesTheServerOnlyToANewValidPort) {
  const ProductSwitchHttpServer *before = controller._productSwitchServer.get();
  const int port = controller.productSwitchPort;
  // The current port, zero, and one past the largest port number, 65535. The pointer comparison
  // shows that the server was not even restarted, since a new one would be another object while
  // the old still lives.
  for (int same : {port, 0, 65536}) {
    run(controller.updateProductSwitchPort(same));
    EXPECT_EQ(controller._productSwitchServer.get(), before) << same;
    EXPECT_EQ(controller.productSwitchPort, port) << same;
  }
  // The old server still holds its port at this point, so the probe cannot be given the same
  // number.
  const quint16 next = freePort(listenAddress);
  run(controller.updateProductSwitchPort(next));
  ASSERT_TRUE(controller._productSwitchServer);
  EXPECT_EQ(controller._productSwitchServer->port(), next);
  // The new port is stored as well as used, so that it outlasts this controller.
  EXPECT_EQ(prefs.getInt(VisualCheckController::ProductSwitchPortKey, 0), next);
  EXPECT_EQ(post("/repeated_fail", R"({"fail_num":2})").status, 200);
  // Status 0 means that no answer came: the old port refuses the connection, and the client helper
  // ends on that socket error.
  EXPECT_EQ(exchange("POST /repeated_fail HTTP/1.1\r\n\r\n", std::nullopt, 0, quint16(port)).status,
            0);  // closed
}

// The controller's end closes the server at once, with a request still being read.
TEST_P(ProductSwitchServerTest, TheControllersCloseDropsTheServer) {
  QTcpSocket halfway;
  halfway.bind(listenAddress, 0);
  halfway.connectToHost(listenAddress, quint16(controller.productSwitchPort));
  pumpUntil([&] { return halfway.state() == QAbstractSocket::ConnectedState; }, 5000);
  // Announces 50 bytes and sends one, so the server is left waiting in the middle of a body when
  // the close comes.
  halfway.write("POST /switch_product HTTP/1.1\r\nContent-Length: 50\r\n\r\n{");
  pumpUntil([&] { return halfway.bytesToWrite() == 0; }, 5000);
  controller.onClose();
  // Checked without running the event loop in between: the server must be gone by the time onClose
  // returns, not at some later turn.
  EXPECT_FALSE(controller._productSwitchServer);
  // The half-read connection has to be dropped too, or the caller would wait for an answer that
  // cannot come. TearDown closes the server a second time after this test, so closing must also
  // work when there is none.
  pumpUntil([&] { return halfway.state() == QAbstractSocket::UnconnectedState; }, 5000);
  EXPECT_EQ(post("/repeated_fail", R"({"fail_num":1})").status, 0);
}

// TEST_P needs at least one instantiation to run. The fixture's boolean parameter is given only as
// false here, and the generator names that single variant Plain in the test output.
INSTANTIATE_TEST_SUITE_P(Channel, ProductSwitchServerTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
