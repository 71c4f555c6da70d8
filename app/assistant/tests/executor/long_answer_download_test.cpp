/*
 * Checks how a reply holding a link element leads to the download of a long-answer document, from
 * filling in the address to accepting or refusing the content. Each test writes files into a
 * temporary folder that the fake cloud serves, and renders a reply through addMsgToController. It
 * then looks at the paths requested and at whether the guide became active or the failure notice
 * appeared. The fixture's documents all have the same text, so the path is what tells which one
 * was chosen.
 */
#include "assistant/long_form_view_model.h"
#include "assistant/omi_response_executor.h"
#include "cloud/zantor_http_client.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Long-answer documents fetched from the fake cloud's files.
class LongAnswerDownload : public OmiFixture {
 protected:
  void SetUp() override {
    OmiFixture::SetUp();
    controller->animateChat = false;
    // One copy for each folder the placeholders can lead to in these tests. The separator line
    // splits the text into two steps.
    for (const char *path : {"docs/CS/g.txt", "Auto/g.txt", "Manual/g.txt", "docs/EN/g.txt"}) {
      writeFile(QString::fromLatin1(path), "Step one\n-----split-----\nStep two");
    }
    sim.setOmiFiles(files.path());
  }

  void writeFile(const QString &path, const QByteArray &bytes) {
    // Opening a QFile for writing does not create missing folders, so the parent path is made
    // first.
    QDir(files.path()).mkpath(QFileInfo(files.filePath(path)).path());
    QFile file(files.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Renders the reply ("${BASE}" is the fake's address) until it is done.
  void render(QString reply) {
    // The fake's address is known only at run time, so the replies carry a marker that is filled
    // in here.
    reply.replace(QStringLiteral("${BASE}"), sim.baseUrl());
    RunningTask<void> rendering(controller->addMsgToController(reply, std::nullopt, false));
    ASSERT_TRUE(runUntil([&] { return rendering.done(); }));
    drain();
  }

  // Keeps only document requests, with their method. Comparing the whole list also catches a
  // second or unexpected fetch.
  QStringList fileRequests() {
    QStringList paths;
    for (const auto &request : sim.requests()) {
      if (request.path.startsWith(QLatin1String("/omi-files/"))) {
        paths.append(request.method + QLatin1Char(' ') + request.path);
      }
    }
    return paths;
  }

  // An accepted document switches the guide on, so this flag tells success apart from a refused
  // download.
  bool documentTaken() const { return controller->longForm().longFormAnswerActive; }
  bool failureShown() const {
    return controller->chatItems.contains(
        ChatItem(QStringLiteral("system"), i18n::tr(QStringLiteral("requestFailed"))));
  }

  QTemporaryDir files;
};

TEST_F(LongAnswerDownload, TheDisplayLanguageNamesTheDocumentFolder) {
  // The provider gives lower-case "cs", but the folder asked for is "CS".
  ZantorHttpClient::setLanguageCodeProvider([] { return QStringLiteral("cs"); });
  render(QStringLiteral("<link>\n${BASE}/omi-files/docs/{language}/g.txt\n</link>"));
  EXPECT_EQ(fileRequests(), QStringList{QStringLiteral("GET /omi-files/docs/CS/g.txt")});
  EXPECT_TRUE(documentTaken());
  EXPECT_FALSE(controller->showLoading);
  EXPECT_FALSE(failureShown());
}

// path is the expected outcome: Auto needs both a connection and firmware of at least 2.4.0, and
// anything else leads to Manual.
struct VersionCase {
  const char *name;
  bool connected;
  const char *firmware;  // nullptr: the printer reported none
  const char *path;
};

class VersionedLink : public LongAnswerDownload, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionedLink, TheGuideIsAutomaticOnlyForAConnectedPrinterWithTheFirmware) {
  const VersionCase &c = GetParam();
  globals::isConnected = c.connected;
  // For nullptr no version is put into allInfo, which is a different case from reporting an old
  // one.
  if (c.firmware) {
    globals::allInfo = nlohmann::ordered_json{{"appQvVersion", c.firmware}};
  }
  // The part before "---" is the lowest firmware for the automatic guide. V2.4.0 meets it and
  // V2.3.9 does not, and the leading V of the reported version does not disturb the comparison.
  render(QStringLiteral("<link>\n2.4.0---${BASE}/omi-files/{VersionCompare}/g.txt\n</link>"));
  EXPECT_EQ(fileRequests(), QStringList{QStringLiteral("GET ") + QLatin1String(c.path)});
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, VersionedLink,
    ::testing::Values(VersionCase{"NewerConnected", true, "V2.5.1", "/omi-files/Auto/g.txt"},
                      VersionCase{"SameConnected", true, "V2.4.0", "/omi-files/Auto/g.txt"},
                      VersionCase{"OlderConnected", true, "V2.3.9", "/omi-files/Manual/g.txt"},
                      VersionCase{"NoneReported", true, nullptr, "/omi-files/Manual/g.txt"},
                      VersionCase{"Disconnected", false, "V2.5.1", "/omi-files/Manual/g.txt"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LongAnswerDownload, AMissingDocumentShowsTheFailureAndHidesTheLoading) {
  // No test writes missing.txt, so the fake has nothing to serve under this path.
  render(QStringLiteral("<link>\n${BASE}/omi-files/docs/EN/missing.txt\n</link>"));
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(controller->showLoading);
  EXPECT_FALSE(controller->sendButtonHighlight);
  EXPECT_FALSE(documentTaken());
}

TEST_F(LongAnswerDownload, AServerThatNeverAnswersIsGivenUpAfterThirtySeconds) {
  // The request reaches the fake but gets no reply, so only the executor's own time limit can end
  // the wait.
  sim.setOmiFileFault(QStringLiteral("docs/EN/g.txt"),
                      cloud_sim::OmiFileFault{cloud_sim::OmiFileFault::Kind::NeverAnswer});
  QString reply = QStringLiteral("<link>\n${BASE}/omi-files/docs/EN/g.txt\n</link>");
  reply.replace(QStringLiteral("${BASE}"), sim.baseUrl());
  // Started by hand because render() waits for the end, while this test has to look at the state
  // before it.
  RunningTask<void> rendering(controller->addMsgToController(reply, std::nullopt, false));
  ASSERT_TRUE(runUntil([&] { return fileRequests().size() == 1; }));
  EXPECT_TRUE(controller->showLoading);
  // One millisecond short of the limit the download must still be waiting.
  advance(OmiResponseExecutor::kDocumentTimeoutMs - 1);
  EXPECT_FALSE(rendering.done());
  advance(1);
  ASSERT_TRUE(runUntil([&] { return rendering.done(); }));
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(controller->showLoading);
}

TEST_F(LongAnswerDownload, ADocumentLongerThanTheCapIsRefused) {
  // One byte over the cap and plain ASCII, so its length is the only ground for refusing it.
  writeFile(QStringLiteral("docs/EN/big.txt"), QByteArray(OmiResponseExecutor::kDocumentMaxBytes + 1, 'a'));
  render(QStringLiteral("<link>\n${BASE}/omi-files/docs/EN/big.txt\n</link>"));
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(documentTaken());
}

TEST_F(LongAnswerDownload, MalformedUtf8IsAFailure) {
  // The bytes 0xFF and 0xFE never occur in UTF-8. The readable start does not help: the whole
  // document is refused, not shown in part.
  writeFile(QStringLiteral("docs/EN/bad.txt"), QByteArray("ok \xff\xfe"));
  render(QStringLiteral("<link>\n${BASE}/omi-files/docs/EN/bad.txt\n</link>"));
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(documentTaken());
}

// The data address would give readable text if it were opened, so the failure notice shows that
// the kind of address is what gets refused.
TEST_F(LongAnswerDownload, OnlyWebAddressesAreFetched) {
  for (const QString &address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("qrc:/i18n/en.json"),
                                 QStringLiteral("data:text/plain,hello"), QStringLiteral("not an address")}) {
    // Removes the notice left by the previous address, which would otherwise satisfy the check for
    // this one.
    controller->chatItems.clear();
    render(QStringLiteral("<link>\n") + address + QStringLiteral("\n</link>"));
    EXPECT_TRUE(failureShown()) << address.toStdString();
    EXPECT_FALSE(controller->showLoading);
  }
  EXPECT_TRUE(sim.requests().isEmpty());
  EXPECT_FALSE(documentTaken());
}

}  // namespace
