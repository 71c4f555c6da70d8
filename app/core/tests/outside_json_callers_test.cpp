// Every parse of JSON in the program's sources, and every read of its binary forms
// (CBOR, MessagePack, BSON, UBJSON, BJData), goes through core::parseOutsideJson (its
// nesting limit), apart from a short list of calls that read the program's own files:
// each exemption names one call, so a parse added anywhere else, also in a file that
// holds an exempted call, fails here and no new reader can skip the limit unnoticed.
#include "testing/source_code.h"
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

// Finds the calls of the JSON library's parser: parse, accept or sax_parse of a JSON
// type or alias, its readers of the binary forms (from_cbor, from_msgpack, from_bson,
// from_ubjson, from_bjdata), the _json literal, a JSON value read from a stream (a
// temporary or a variable the file declares), and the toolkit's own readers,
// QJsonDocument::fromJson and the CBOR ones (QCborValue::fromCbor, QCborStreamReader).
class JsonParseScanner {
 public:
  explicit JsonParseScanner(const QStringList &typeNames)
      : _types(typeNames.join(QLatin1Char('|'))),
        _call(
            QStringLiteral(
                R"(\b(?:%1)\s*(?:<[^;{}]*?>)?\s*::\s*)"
                R"((?:parse|accept|sax_parse|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata)\s*\()"
                R"(|"\s*_json\b|>>\s*(?:%1)\b|\bQJsonDocument\s*::\s*fromJson\s*\()"
                R"(|\bQCborValue\s*::\s*fromCbor\s*\(|\bQCborStreamReader\b)")
                .arg(_types)),
        _declared(QStringLiteral(R"(\b(?:%1)\s*(?:<[^;{}]*?>)?\s+(\w+)\s*(?:;|=|\{))").arg(_types)) {}

  // The 1-based lines of the calls.
  QList<int> lines(const QString &source) const {
    const QString code = testing_support::withoutComments(source);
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

// One call that may use the library's parser itself: the file, a piece of the call's
// line that tells it from any other, and why.
struct ExemptCall {
  QString path;
  QString call;
  QString reason;
};

// "path:line" of each call not exempted; each exemption covers one call only, and the
// exemptions no call used are added to unused.
QStringList callsNotExempted(const QString &path, const QString &source, const QList<int> &lines,
                             const QList<ExemptCall> &exempt, QSet<int> *used) {
  const QStringList sourceLines = source.split(QLatin1Char('\n'));
  QStringList left;
  for (const int line : lines) {
    const QString text = sourceLines.value(line - 1);
    bool covered = false;
    for (int i = 0; i < exempt.size() && !covered; ++i) {
      if (!used->contains(i) && exempt[i].path == path && text.contains(exempt[i].call)) {
        used->insert(i);
        covered = true;
      }
    }
    if (!covered)
      left << path + QLatin1Char(':') + QString::number(line);
  }
  return left;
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
      {"the binary forms",
       "auto a = nlohmann::json::from_cbor(b);\nauto m = ordered_json::from_msgpack(b, true, false);\n"
       "json::from_bson(b);\njson::from_ubjson(b);\njson::from_bjdata(b);",
       {1, 2, 3, 4, 5}},
      {"the toolkit's CBOR readers",
       "QCborValue v = QCborValue::fromCbor(bytes);\nQCborStreamReader reader(b);",
       {1, 2}},
      {"writing the binary forms", "auto b = nlohmann::json::to_cbor(v);\nQCborValue(1).toCbor();", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(jsonParseCalls(QString::fromUtf8(c.source)), c.lines) << c.what;
}

// An exemption covers its one call: a second parse in the same file is found.
TEST(OutsideJsonCallers, AnExemptionCoversOneCallNotItsFile) {
  const QString source = QStringLiteral(
      "auto own = ordered_json::parse(ownFile);\nauto outside = ordered_json::parse(reply);\n");
  const QList<ExemptCall> exempt{{QStringLiteral("a.cpp"), QStringLiteral("parse(ownFile)"), QString()}};
  QSet<int> used;
  EXPECT_EQ(callsNotExempted(QStringLiteral("a.cpp"), source, jsonParseCalls(source), exempt, &used),
            QStringList{QStringLiteral("a.cpp:2")});
  EXPECT_EQ(used, QSet<int>{0});
  const QString twice = QStringLiteral("ordered_json::parse(ownFile);\nordered_json::parse(ownFile);\n");
  used.clear();
  EXPECT_EQ(callsNotExempted(QStringLiteral("a.cpp"), twice, jsonParseCalls(twice), exempt, &used),
            QStringList{QStringLiteral("a.cpp:2")});
  used.clear();
  EXPECT_EQ(callsNotExempted(QStringLiteral("b.cpp"), source, jsonParseCalls(source), exempt, &used),
            (QStringList{QStringLiteral("b.cpp:1"), QStringLiteral("b.cpp:2")}));
}

TEST(OutsideJsonCallers, OnlyTheOutsideReaderAndTheNamedReadersParse) {
  // The calls that may use the library's parser themselves, each with its reason.
  const QList<ExemptCall> allowed{
      {QStringLiteral("app/core/outside_json.cpp"), QStringLiteral("sax_parse(text, &builder)"),
       QStringLiteral("the outside reader itself: it counts the nesting, then parses")},
      {QStringLiteral("app/i18n/checker/table_format.cpp"), QStringLiteral("parse("),
       QStringLiteral("the table checker (a build tool) reads the language tables of the source tree with "
                      "the parser's callback, which alone tells keys in file order")},
      {QStringLiteral("app/i18n/checker/table_checker.cpp"), QStringLiteral("key_areas.json"),
       QStringLiteral("the table checker reads its own list of key areas, compiled into it as a resource")},
      {QStringLiteral("app/i18n/checker/table_checker.cpp"), QStringLiteral("quoted_texts.json"),
       QStringLiteral(
           "the table checker reads its own list of quoted texts, compiled into it as a resource")},
      {QStringLiteral("app/settings/label_format_controller.cpp"), QStringLiteral("fromJson("),
       QStringLiteral("turns an entry of a listing already read through the outside reader (its own "
                      "text, written back by the library) into the toolkit's map")},
      {QStringLiteral("platform/ble/sim_ble_client.cpp"),
       QStringLiteral("description = QJsonDocument::fromJson(file.readAll())"),
       QStringLiteral("the simulated Bluetooth devices' test backend: a device file of at most 4 KiB, looked "
                      "up by its address")},
      {QStringLiteral("platform/ble/sim_ble_client.cpp"), QStringLiteral("QJsonDocument::fromJson(line)"),
       QStringLiteral("the simulated Bluetooth devices' test backend: a line of the simulator's own socket")},
      {QStringLiteral("platform/ble/sim_ble_client.cpp"),
       QStringLiteral("return QJsonDocument::fromJson(file.readAll())"),
       QStringLiteral("the simulated Bluetooth devices' test backend: a device file of at most 4 KiB")},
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
  QSet<int> used;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    const QList<int> lines = scanner.lines(it.value());
    if (!lines.isEmpty())
      unexpected << callsNotExempted(it.key(), it.value(), lines, allowed, &used);
  }
  const qsizetype scanned = sources.size();
  ASSERT_GT(scanned, 100) << "the program's sources were not found under " << root.path().toStdString();
  EXPECT_TRUE(unexpected.isEmpty())
      << "parse JSON through core::parseOutsideJson, or name the call that reads the program's own file "
         "above with its reason:\n  "
      << unexpected.join(QStringLiteral("\n  ")).toStdString();
  // A call on the list that is no longer made leaves the list.
  for (int i = 0; i < allowed.size(); ++i)
    EXPECT_TRUE(used.contains(i)) << allowed[i].path.toStdString() << ": " << allowed[i].call.toStdString()
                                  << " is no longer made";
}

}  // namespace
