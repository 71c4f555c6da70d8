// Every request the program makes through the toolkit's HTTP client is made by the
// bounded reader, so every answer is read under a cap as its bytes arrive: a request
// made anywhere else in the program's sources fails here, and the next reader cannot
// be written without the bound.
#include "testing/source_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The source with its comments and string literals blanked, line breaks kept.
QString codeOnly(const QString &source) {
  static const QRegularExpression noise(QStringLiteral(R"(/\*.*?\*/|//[^\n]*|"(?:\\.|[^"\\\n])*")"),
                                        QRegularExpression::DotMatchesEverythingOption);
  QString out = source;
  for (auto it = noise.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
      if (out[i] != QLatin1Char('\n'))
        out[i] = QLatin1Char(' ');
  }
  return out;
}

// "line: call" for each request made through a client in source: a client the file
// declares (a value, pointer, reference, smart pointer or member), a temporary one, or
// one wrapped for coroutines.
QStringList requestsIn(const QString &source) {
  const QString code = codeOnly(source);
  static const QRegularExpression declared(QStringLiteral(
      R"(\bQNetworkAccessManager\s*>?\s*[*&]*\s*(\w+)\s*[;{(=,)\[])"
      R"(|(\w+)\s*(?:=|\{|\()\s*(?:new\s+|std::make_(?:unique|shared)\s*<\s*)QNetworkAccessManager\b)"));
  QStringList clients;
  for (auto it = declared.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    clients << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
  }
  clients.removeDuplicates();
  clients.removeAll(QStringLiteral("const"));
  const QString verbs = QStringLiteral(R"((get|post|put|head|deleteResource|sendCustomRequest)\s*\()");
  QStringList patterns{QStringLiteral(R"(\bQNetworkAccessManager\s*(?:\(\s*\)|\{\s*\})\s*\.\s*)") + verbs};
  if (!clients.isEmpty()) {
    const QString names = clients.join(QLatin1Char('|'));
    patterns << QStringLiteral(R"(\b(?:%1)\s*(?:\.|->)\s*)").arg(names) + verbs
             << QStringLiteral(R"(\bqCoro\s*\(\s*[*&]?\s*(?:%1)\s*\)\s*\.\s*)").arg(names) + verbs;
  }
  const QRegularExpression request(patterns.join(QLatin1Char('|')));
  QStringList found;
  for (auto it = request.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    QString verb;
    for (int i = 1; i <= m.lastCapturedIndex() && verb.isEmpty(); ++i)
      verb = m.captured(i);
    found << QString::number(code.left(m.capturedStart()).count(QLatin1Char('\n')) + 1) +
                 QStringLiteral(": ") + verb;
  }
  return found;
}

TEST(NetworkRequestsGuard, TheScannerFindsEveryFormOfARequest) {
  const struct {
    const char *what;
    const char *source;
    QStringList found;
  } cases[] = {
      {"a client of the function",
       "QNetworkAccessManager network;\nauto *r = network.get(request);",
       {"2: get"}},
      {"a member", "QNetworkAccessManager _network;\nvoid f() { _network.post(q, body); }", {"2: post"}},
      {"a smart pointer",
       "std::unique_ptr<QNetworkAccessManager> manager =\n  make();\nmanager->head(q);",
       {"3: head"}},
      {"made with new",
       "auto *m = new QNetworkAccessManager(this);\nm->put(q, b);\nm->deleteResource(q);",
       {"2: put", "3: deleteResource"}},
      {"a reference parameter",
       "void f(QNetworkAccessManager &client) {\n client.sendCustomRequest(q, v); }",
       {"2: sendCustomRequest"}},
      {"a temporary", "QNetworkAccessManager().get(q);", {"1: get"}},
      {"wrapped for coroutines", "QNetworkAccessManager nam;\nco_await qCoro(nam).get(q);", {"2: get"}},
      {"other objects' verbs",
       "QMap<int, int> map;\nmap.get(1);\nsettings->post(x);\nhttp_read::get(n, q, 1);",
       {}},
      {"a comment or a text names it", "QNetworkAccessManager n;\n// n.get(q)\nlog(\"n.get(q)\");", {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(requestsIn(QString::fromUtf8(c.source)), c.found) << c.what;
}

TEST(NetworkRequestsGuard, EveryRequestOfTheProgramIsMadeByTheBoundedReader) {
  // The bounded reader's own requests: the only ones the program may make.
  const QString boundedReader = QStringLiteral("app/http_read/bounded_reply.cpp");
  static const QRegularExpression notProgram(QStringLiteral(R"((^|/)(tests|bench|fuzz)/)"));
  const QDir root(testing_support::sourceDir());
  QMap<QString, QStringList> requests;  // relative path -> its requests
  int scanned = 0;
  for (const char *top : {"app", "platform", "runner"}) {
    QDirIterator it(root.filePath(QString::fromLatin1(top)), {"*.cpp", "*.h", "*.hpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString relative = root.relativeFilePath(path);
      if (notProgram.match(relative).hasMatch())
        continue;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
      ++scanned;
      const QStringList found = requestsIn(QString::fromUtf8(file.readAll()));
      if (!found.isEmpty())
        requests.insert(relative, found);
    }
  }
  ASSERT_GT(scanned, 100) << "the program's sources were not found under " << root.path().toStdString();
  QStringList listed;
  for (auto it = requests.cbegin(); it != requests.cend(); ++it)
    for (const QString &request : it.value())
      listed << it.key() + QLatin1Char(':') + request;
  const QStringList outside = listed.filter(
      QRegularExpression(QStringLiteral("^(?!%1:)").arg(QRegularExpression::escape(boundedReader))));
  EXPECT_TRUE(outside.isEmpty()) << "send requests through http_read::send or http_read::get, so the answer "
                                    "is read under a cap; the program's requests:\n  "
                                 << listed.join(QStringLiteral("\n  ")).toStdString();
  // The reader itself makes the three kinds of request it offers.
  EXPECT_EQ(requests.value(boundedReader).size(), 3) << listed.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace
