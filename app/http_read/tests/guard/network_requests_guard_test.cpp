// Every request the program makes through the toolkit's HTTP client is made by the
// bounded reader, so every answer is read under a cap as its bytes arrive: a request
// made anywhere else in the program's sources fails here, and the next reader cannot
// be written without the bound.
#include "http_read/bounded_reply.h"
#include "testing/source_code.h"
#include "testing/source_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The source with its comments and string literals blanked, line breaks kept.
QString codeOnly(const QString &source) {
  return testing_support::withoutCommentsOrStrings(source);
}

// Whether code can see the client's type: it names it, or includes a header that does.
bool seesTheClient(const QString &code, const QStringList &includesOfTheClient) {
  static const QRegularExpression named(QStringLiteral(R"(\bQNetworkAccessManager\b)"));
  if (named.match(code).hasMatch())
    return true;
  for (const QString &header : includesOfTheClient)
    if (code.contains(QStringLiteral("#include \"") + header + QLatin1Char('"')))
      return true;
  return false;
}

// The number of arguments of the call whose "(" follows from: commas outside nested
// brackets, up to its ")".
int argumentCount(const QString &code, qsizetype from) {
  int depth = 0;
  int count = 1;
  for (qsizetype i = code.indexOf(QLatin1Char('('), from); i >= 0 && i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
      ++depth;
    else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
      --depth;
    else if (c == QLatin1Char(',') && depth == 1)
      ++count;
    if (depth == 0)
      break;
  }
  return count;
}

// "line: call" for each request made in source, found by the client's type rather than
// by the name of a variable: in code that can see the client, every call of one of its
// request verbs with arguments, on any object (however it was obtained or declared) or
// on the object itself (a subclass's own call); a qualified name (http_read::get,
// std::get) is another function, and a name after a type is a declaration.
QStringList requestsIn(const QString &source, const QStringList &includesOfTheClient = {}) {
  QString code = codeOnly(source);
  // Include lines keep their header's name, which string blanking removed.
  static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                          QRegularExpression::MultilineOption);
  QStringList included;
  for (auto it = include.globalMatch(source); it.hasNext();)
    included << QStringLiteral("#include \"") + it.next().captured(1) + QLatin1Char('"');
  if (!seesTheClient(code + included.join(QLatin1Char('\n')), includesOfTheClient))
    return {};
  static const QRegularExpression request(
      QStringLiteral(R"((?:(?:\.|->)|(?:^|[=(,{;}?!&|:]|\breturn|\bco_await|\bco_return))\s*)"
                     R"(\b(get|post|put|head|deleteResource|sendCustomRequest)\s*\(\s*[^\s)])"),
      QRegularExpression::MultilineOption);
  QStringList found;
  for (auto it = request.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    const qsizetype at = m.capturedStart();
    if (at > 0 && code.mid(at - 1, 2) == QLatin1String("::"))
      continue;
    if (code.mid(at, 2) == QLatin1String("::"))
      continue;
    // The client's verbs by their arguments: get, head and deleteResource take the
    // request alone, post, put and sendCustomRequest the request and more.
    const bool alone =
        QStringList{QStringLiteral("get"), QStringLiteral("head"), QStringLiteral("deleteResource")}.contains(
            m.captured(1));
    if ((argumentCount(code, m.capturedEnd(1)) == 1) != alone)
      continue;
    found << QString::number(code.left(m.capturedStart(1)).count(QLatin1Char('\n')) + 1) +
                 QStringLiteral(": ") + m.captured(1);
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
      {"a client from a factory, declared auto",
       "#include <QNetworkAccessManager>\nauto client = clientFactory()();\nauto *r = client->get(q);",
       {"3: get"}},
      {"a subclass's own call",
       "class Fetcher : public QNetworkAccessManager {\n  void f() { auto *r = get(q); }\n  void g() "
       "{\n    post(q, b);\n  }\n};",
       {"2: get", "4: post"}},
      {"a request through the client's own pointer",
       "struct A : QNetworkAccessManager { void f() { this->head(q); } };",
       {"1: head"}},
      {"a factory's client in a file that only includes its header",
       "#include \"cloud/client_factory.h\"\nauto m = make();\nm->sendCustomRequest(q, v, b);",
       {"3: sendCustomRequest"}},
      {"declarations and other functions in code that sees the client",
       "QNetworkAccessManager n;\nQNetworkReply *get(const QNetworkRequest &r);\nstd::get<0>(t);\n"
       "http_read::get(n, q, 1, d);\nptr.get();\nrecord.get<std::string>();\n"
       "locator.put(std::make_unique<A>());\nmap.get(a, b);",
       {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(requestsIn(QString::fromUtf8(c.source), {QStringLiteral("cloud/client_factory.h")}), c.found)
        << c.what;
}

TEST(NetworkRequestsGuard, EveryRequestOfTheProgramIsMadeByTheBoundedReader) {
  // The bounded reader's own requests: the only ones the program may make.
  const QString boundedReader = QStringLiteral("app/http_read/bounded_reply.cpp");
  static const QRegularExpression notProgram(QStringLiteral(R"((^|/)(tests|bench|fuzz)/)"));
  const QDir root(testing_support::sourceDir());
  QMap<QString, QString> sources;  // relative path -> its text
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
      sources.insert(relative, QString::fromUtf8(file.readAll()));
    }
  }
  const int scanned = int(sources.size());
  // The headers through which code sees the client, as the program includes them
  // ("cloud/http_exchange.h" for app/cloud/http_exchange.h): those naming it, then
  // those including one of them, until none is added.
  const auto includeName = [](const QString &relative) {
    return relative.startsWith(QLatin1String("app/")) ? relative.mid(4) : relative;
  };
  QStringList headers;
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
      const QString name = includeName(it.key());
      if (it.key().endsWith(QLatin1String(".cpp")) || headers.contains(name))
        continue;
      if (seesTheClient(it.value(), headers)) {
        headers << name;
        grew = true;
      }
    }
  }
  QMap<QString, QStringList> requests;  // relative path -> its requests
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    const QStringList found = requestsIn(it.value(), headers);
    if (!found.isEmpty())
      requests.insert(it.key(), found);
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

// Every request states its deadline: the bounded reader's calls take one and have no
// default, a deadline has no value that means none, and reading a whole answer takes
// no time limit of its own (the request's holds).
TEST(NetworkRequestsGuard, NoRequestCanBeMadeWithoutADeadline) {
  using http_read::Deadline;
  static_assert(!std::is_default_constructible_v<Deadline>);
  static_assert(!std::is_constructible_v<Deadline, qint64>);
  static_assert(!std::is_invocable_v<decltype(&http_read::get), QNetworkAccessManager &,
                                     const QNetworkRequest &, qint64>);
  static_assert(!std::is_invocable_v<decltype(&http_read::send), QNetworkAccessManager &, const QByteArray &,
                                     const QNetworkRequest &, const QByteArray &, QHttpMultiPart *, qint64>);
  static_assert(!std::is_invocable_v<decltype(&http_read::readWhole), http_read::BoundedReply &, qint64>);
  // What once meant "no limit" is a limit too.
  for (const qint64 ms : {qint64(0), qint64(-1)})
    EXPECT_GE(Deadline::within(ms).totalMs(), 1) << ms;
  const Deadline transfer = Deadline::forTransfer(15000, 256LL << 20, 16 * 1024);
  EXPECT_EQ(transfer.leastBytesPerSecond(), 16 * 1024);
  EXPECT_GE(transfer.totalMs(), 15000 + (256LL << 20) / (16 * 1024) * 1000);
}

}  // namespace
