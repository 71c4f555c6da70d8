/*
 * Calls the fake cloud's file service and its scripted assistant directly and checks the replies
 * they return. The file tests serve one ten-byte file from a temporary folder and vary the method,
 * the range, the path and the fault set for it. The script tests load rules as JSON and send
 * questions in a fixed order, because the script keeps state between calls: how often a rule may
 * still answer, and which turn a conversation has reached.
 */
#include "cloud_sim/omi_files.h"
#include "cloud_sim/omi_script.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using cloud_sim::OmiFileFault;

// The served root is a subfolder of the temporary one, so a path can really climb above it without
// leaving the test's own folder.
class FakeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(dir.path()).mkpath(QStringLiteral("docs"));
    QFile file(dir.filePath(QStringLiteral("docs/g.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes reach the disk at the latest when the file object closes at the end of SetUp,
    // before a test asks for them.
    file.write("0123456789");
    files.setRoot(dir.filePath(QStringLiteral("docs")));
  }
  // Declared before the file service and so destroyed after it: the folder outlives its user.
  QTemporaryDir dir;
  cloud_sim::OmiFiles files;
};

TEST_F(FakeFiles, ServesWholeFilesRangesAndHeads) {
  const auto whole = files.answer(QStringLiteral("GET"), QStringLiteral("g.txt"), {});
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, "0123456789");
  EXPECT_EQ(whole.contentLength, 10);
  // Both ends of a range are included, so 0-0 asks for exactly one byte, the "0".
  const auto probe = files.answer(QStringLiteral("GET"), QStringLiteral("g.txt"), "bytes=0-0");
  EXPECT_EQ(probe.status, 206);
  EXPECT_EQ(probe.body, "0");
  const auto head = files.answer(QStringLiteral("HEAD"), QStringLiteral("g.txt"), {});
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.isEmpty());
  // The length is that of the file, not of the empty body.
  EXPECT_EQ(head.contentLength, 10);
}

TEST_F(FakeFiles, PathsOutsideTheFolderAreNotFound) {
  // The first path leaves the folder and comes back to a file that exists, yet it is refused like
  // the others. An empty path would name the folder itself.
  for (const char *path : {"../docs/g.txt", "x/../../g.txt", "", "missing.txt", "..\\g.txt"}) {
    EXPECT_EQ(files.answer(QStringLiteral("GET"), QString::fromLatin1(path), {}).status, 404) << path;
  }
}

TEST_F(FakeFiles, FaultsShapeTheAnswer) {
  struct Row {
    OmiFileFault::Kind kind;
    const char *method;
    int status;
    // True when the status is still 200 and the fault travels with the reply, for the sender to
    // act on. The other faults are settled by the status alone.
    bool shaped;
  };
  for (const Row &row : {Row{OmiFileFault::Kind::NotFound, "GET", 404, false},
                         Row{OmiFileFault::Kind::Unavailable, "GET", 503, false},
                         Row{OmiFileFault::Kind::HeadNotAllowed, "HEAD", 405, false},
                         Row{OmiFileFault::Kind::HeadNotAllowed, "GET", 200, false},
                         Row{OmiFileFault::Kind::NoLength, "GET", 200, true},
                         Row{OmiFileFault::Kind::StallAfterBytes, "GET", 200, true},
                         Row{OmiFileFault::Kind::NeverAnswer, "GET", 200, true}}) {
    // Replaces the fault of the row before, so the rows can share one file. HeadNotAllowed appears
    // twice to show that GET is untouched by it.
    files.setFault(QStringLiteral("g.txt"), OmiFileFault{row.kind});
    const auto reply = files.answer(QString::fromLatin1(row.method), QStringLiteral("g.txt"), {});
    EXPECT_EQ(reply.status, row.status) << int(row.kind);
    EXPECT_EQ(reply.fault.has_value(), row.shaped) << int(row.kind);
  }
  // Set again because the last row left NeverAnswer on the file.
  files.setFault(QStringLiteral("g.txt"), OmiFileFault{OmiFileFault::Kind::NoLength});
  // -1 stands for a length that is not announced.
  EXPECT_EQ(files.answer(QStringLiteral("GET"), QStringLiteral("g.txt"), {}).contentLength, -1);
}

// Only for replies with a JSON body: the parser throws on anything else. The base address given
// here is what ${BASE} turns into.
nlohmann::ordered_json chatAnswer(cloud_sim::OmiScript &script, const char *body) {
  return nlohmann::ordered_json::parse(
      script.answer(QByteArray(body), QStringLiteral("http://127.0.0.9:1")).body.toStdString());
}

TEST(FakeAssistantScript, FirstMatchingRuleAnswersAndTimesRunOut) {
  cloud_sim::OmiScript script;
  QString error;
  ASSERT_TRUE(script.load(R"([
      {"match": {"query": "busy"}, "status": 503, "error": "upstream_error", "times": 2},
      {"match": {"regex": "^pa+per"}, "answer": "regex at ${BASE}"},
      {"match": {"contains": "x", "language": "CN"}, "answer": "cn"},
      {"match": {"turn": 2}, "answer": "second"},
      {"match": {"any": true}, "answer": "fallback"}])",
                          &error))
      << error.toStdString();
  // The rule may answer twice. The third "busy" falls through to the last rule, since no rule in
  // between fits it.
  EXPECT_EQ(script.answer(R"({"query":"busy"})", {}).status, 503);
  EXPECT_EQ(script.answer(R"({"query":"busy"})", {}).status, 503);
  EXPECT_EQ(chatAnswer(script, R"({"query":"busy"})").at("answer"), "fallback");
  EXPECT_EQ(chatAnswer(script, R"({"query":"paaper"})").at("answer"), "regex at http://127.0.0.9:1");
  // Every condition of a match must hold: "xy" contains x both times, but only the CN question
  // gets this answer.
  EXPECT_EQ(chatAnswer(script, R"({"query":"xy","language":"CN"})").at("answer"), "cn");
  EXPECT_EQ(chatAnswer(script, R"({"query":"xy","language":"EN"})").at("answer"), "fallback");
  // A conversation the fake does not know (it was restarted) is taken on with its id.
  const auto first = chatAnswer(script, R"({"query":"q","conversation_id":"conv-77"})");
  EXPECT_EQ(first.at("conversation_id"), "conv-77");
  // The second question under the same id is turn 2. The questions above carried no id, so none of
  // them got that far.
  EXPECT_EQ(chatAnswer(script, R"({"query":"q","conversation_id":"conv-77"})").at("answer"), "second");
}

TEST(FakeAssistantScript, ErrorBodiesAndBadScripts) {
  cloud_sim::OmiScript script;
  // Rules may also sit in an object under "rules", and the error pointer may be left out.
  ASSERT_TRUE(script.load(R"({"rules": [
      {"match": {"query": "html"}, "status": 404, "body": "html"},
      {"match": {"query": "empty"}, "status": 502, "body": "empty"},
      {"match": {"query": "tokens"}, "status": 503, "error": "insufficient_tokens", "message": "none left", "request_id": "r-1"}]})"));
  EXPECT_EQ(script.answer(R"({"query":"html"})", {}).contentType, "text/html");
  EXPECT_TRUE(script.answer(R"({"query":"empty"})", {}).body.isEmpty());
  // Compared as text, which fixes the order of the keys as well as their values.
  EXPECT_EQ(script.answer(R"({"query":"tokens"})", {}).body,
            R"({"error":"insufficient_tokens","message":"none left","request_id":"r-1"})");
  QString error;
  EXPECT_FALSE(script.load("{", &error));
  // A faulty pattern is refused on loading, not when a question first meets it.
  EXPECT_FALSE(script.load(R"([{"match": {"regex": "("}, "answer": "x"}])", &error));
  EXPECT_FALSE(error.isEmpty());
  // A script that cannot be read leaves the one before in force.
  EXPECT_EQ(script.answer(R"({"query":"empty"})", {}).status, 502);
}

}  // namespace
