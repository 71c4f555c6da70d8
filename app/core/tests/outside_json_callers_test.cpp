// Every parse of JSON in the program's sources goes through core::parseOutsideJson
// (its nesting limit), apart from a short list of readers of the program's own files:
// a parse added anywhere else fails here, so no new reader can skip the limit unnoticed.
#include "testing/source_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The names under which the sources may reach the JSON library's parse: the library's
// own types and the aliases declared for them (in a header as often as not).
QStringList jsonTypeNames(const QStringList &sources) {
  QStringList names{QStringLiteral("json"), QStringLiteral("ordered_json"), QStringLiteral("basic_json")};
  static const QRegularExpression alias(
      QStringLiteral(R"(\busing\s+(\w+)\s*=\s*(?:const\s+)?(?:::)?(?:nlohmann::)?\w*json\b)"));
  for (const QString &source : sources)
    for (auto it = alias.globalMatch(source); it.hasNext();)
      names << it.next().captured(1);
  names.removeDuplicates();
  return names;
}

// The source with its comments blanked, line breaks kept: comments say "the way
// ordered_json::parse does" without calling it.
QString withoutComments(const QString &source) {
  static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/|//[^\n]*)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  QString out = source;
  for (auto it = comment.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
      if (out[i] != QLatin1Char('\n'))
        out[i] = QLatin1Char(' ');
  }
  return out;
}

// Finds the calls of the JSON library's parser: parse, accept or sax_parse of a JSON
// type or alias, the _json literal, a JSON value read from a stream (a temporary or a
// variable the file declares), and the toolkit's own reader, QJsonDocument::fromJson.
class JsonParseScanner {
 public:
  explicit JsonParseScanner(const QStringList &typeNames)
      : _types(typeNames.join(QLatin1Char('|'))),
        _call(QStringLiteral(R"(\b(?:%1)\s*(?:<[^;{}]*?>)?\s*::\s*(?:parse|accept|sax_parse)\s*\()"
                             R"(|"\s*_json\b|>>\s*(?:%1)\b|\bQJsonDocument\s*::\s*fromJson\s*\()")
                  .arg(_types)),
        _declared(QStringLiteral(R"(\b(?:%1)\s*(?:<[^;{}]*?>)?\s+(\w+)\s*(?:;|=|\{))").arg(_types)) {}

  // The 1-based lines of the calls.
  QList<int> lines(const QString &source) const {
    const QString code = withoutComments(source);
    QStringList values;
    for (auto it = _declared.globalMatch(code); it.hasNext();)
      values << it.next().captured(1);
    values.removeDuplicates();
    QList<qsizetype> at;
    for (auto it = _call.globalMatch(code); it.hasNext();)
      at << it.next().capturedStart();
    if (!values.isEmpty()) {
      const QRegularExpression intoValue(
          QStringLiteral(R"(>>\s*(?:%1)\b)").arg(values.join(QLatin1Char('|'))));
      for (auto it = intoValue.globalMatch(code); it.hasNext();)
        at << it.next().capturedStart();
    }
    std::sort(at.begin(), at.end());
    QList<int> found;
    for (const qsizetype start : at) {
      const int line = int(code.left(start).count(QLatin1Char('\n'))) + 1;
      if (found.isEmpty() || found.back() != line)
        found << line;
    }
    return found;
  }

 private:
  QString _types;
  QRegularExpression _call;
  QRegularExpression _declared;
};

QList<int> jsonParseCalls(const QString &source) {
  return JsonParseScanner(jsonTypeNames({source})).lines(source);
}

TEST(OutsideJsonCallers, TheScannerFindsEveryFormOfAParse) {
  struct Case {
    const char *what;
    const char *source;
    QList<int> lines;
  };
  const Case cases[] = {
      {"the ordered type", "auto v = nlohmann::ordered_json::parse(text);", {1}},
      {"the plain type, without exceptions", "auto v = nlohmann::json::parse(t, nullptr, false);", {1}},
      {"an alias of the file", "using Json = nlohmann::ordered_json;\n\nconst Json d = Json::parse(s);", {3}},
      {"a using-declaration",
       "using nlohmann::ordered_json;\nordered_json v = ordered_json::parse(b, e);",
       {2}},
      {"accept and the event interface", "json::accept(s);\nordered_json::sax_parse(s, &h);", {1, 2}},
      {"the literal", R"(auto v = "{}"_json;)", {1}},
      {"a comment names it", "// as ordered_json::parse(text) would\n/* json::parse(x) */ int a;", {}},
      {"another parser", "MobileCsvParser::parse(bytes);\nmanual_markup::parse(m);\nurl.parse(x);", {}},
      {"the outside reader", "auto v = core::parseOutsideJson(text, &why);", {}},
      {"a stream into a declared value", "nlohmann::json doc;\nstd::istringstream(text) >> doc;", {2}},
      {"a stream into an aliased value", "using Json = nlohmann::json;\nJson d{};\nin >> d;", {3}},
      {"a stream into a number", "nlohmann::json doc;\nint n;\nstream >> n;", {}},
      {"the toolkit's reader", "const auto d = QJsonDocument::fromJson(bytes, &error);", {1}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(jsonParseCalls(QString::fromUtf8(c.source)), c.lines) << c.what;
}

TEST(OutsideJsonCallers, OnlyTheOutsideReaderAndTheNamedReadersParse) {
  // Path inside the repository -> why that file may call the library's parser itself.
  const QMap<QString, QString> allowed{
      {QStringLiteral("app/core/outside_json.cpp"),
       QStringLiteral("the outside reader itself: it counts the nesting, then parses")},
      {QStringLiteral("app/i18n/checker/table_format.cpp"),
       QStringLiteral("the table checker (a build tool) reads the language tables of the source tree with "
                      "the parser's callback, which alone tells keys in file order")},
      {QStringLiteral("app/i18n/checker/table_checker.cpp"),
       QStringLiteral("the table checker reads its own lists compiled into it as resources")},
      {QStringLiteral("app/settings/label_format_controller.cpp"),
       QStringLiteral("turns an entry of a listing already read through the outside reader (its own "
                      "text, written back by the library) into the toolkit's map")},
      {QStringLiteral("platform/ble/sim_ble_client.cpp"),
       QStringLiteral("the simulated Bluetooth devices' test backend: device files of at most 4 KiB and the "
                      "lines of the simulator's own socket")},
  };
  // Test code, benchmarks, fuzz harnesses and the simulators are not the program.
  static const QRegularExpression notProgram(QStringLiteral(R"((^|/)(tests|bench|fuzz)/|^qvmessage/sim_)"));
  const QDir root(testing_support::sourceDir());
  QMap<QString, QString> sources;  // relative path -> text
  for (const char *top : {"app", "platform", "runner", "qvmessage"}) {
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
  const JsonParseScanner scanner(jsonTypeNames(sources.values()));
  QStringList unexpected;
  QSet<QString> seenAllowed;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    const QList<int> lines = scanner.lines(it.value());
    if (lines.isEmpty())
      continue;
    if (allowed.contains(it.key())) {
      seenAllowed << it.key();
      continue;
    }
    for (int line : lines)
      unexpected << it.key() + QLatin1Char(':') + QString::number(line);
  }
  const qsizetype scanned = sources.size();
  ASSERT_GT(scanned, 100) << "the program's sources were not found under " << root.path().toStdString();
  EXPECT_TRUE(unexpected.isEmpty())
      << "parse JSON through core::parseOutsideJson, or name the reader of the program's own file above "
         "with its reason:\n  "
      << unexpected.join(QStringLiteral("\n  ")).toStdString();
  // A reader on the list that no longer parses leaves the list.
  for (auto it = allowed.cbegin(); it != allowed.cend(); ++it)
    EXPECT_TRUE(seenAllowed.contains(it.key())) << it.key().toStdString() << " no longer parses";
}

}  // namespace
