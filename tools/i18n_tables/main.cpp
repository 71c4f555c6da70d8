// i18n_tables: checks, formats and reports on the language tables in the source tree.
//   i18n_tables [--dir DIR] check             every finding, grouped by rule; exit 1 on a failing one
//   i18n_tables [--dir DIR] format            rewrites each table in canonical form and order
//   i18n_tables [--dir DIR] skeleton LANG     key, English, current text of keys still to translate
//   i18n_tables [--dir DIR] consistency LANG  the soft reports of one language
//   i18n_tables [--dir DIR] traditional       Chinese texts that opencc t2s would change
//   i18n_tables [--dir DIR] workbook-export FILE.xlsx
//                                             the translation workbook of every table, as the
//                                             status bar's export writes it
//   i18n_tables [--dir DIR] workbook-import FILE.xlsx LANG [OUT.json]
//                                             one language of a filled-in workbook as a table in
//                                             canonical form (OUT: LANG.json beside the workbook)
// DIR is the folder of en.json, zh.json, cs.json and es.json (default: the source tree's).
#include "i18n/checker/spelling.h"
#include "i18n/checker/table_checker.h"
#include "i18n/checker/table_format.h"
#include "i18n/checker/table_rules.h"
#include "i18n/language_tables.h"
#include "i18n/translation_fallback.h"
#include "i18n_tables/source_root.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "localization_workbook/localization_workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

namespace i18n_tables {

// English has to stay first: format() takes the key order from it before it reaches the
// translations, and workbookTables() treats the front as the base table.
const QStringList kCodes{"en", "zh", "cs", "es"};

// The stream lives until the program exits and its destructor writes out what is still buffered,
// so the commands need not flush.
QTextStream &out() {
  static QTextStream stream(stdout);
  return stream;
}

QTextStream &err() {
  static QTextStream stream(stderr);
  return stream;
}

// A file that cannot be opened and an empty one look the same to the caller: both give no bytes.
QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text on one line: JSON escapes without the quotes.
QString oneLine(const QString &text) {
  // Escaping turns line breaks and tabs into \n and \t, so a text can neither break its line nor
  // add a column to the tab-separated output. dump() puts quotes around the text, and the first
  // and last character are cut off again.
  const QString json = QString::fromStdString(nlohmann::ordered_json(text.toStdString()).dump());
  return json.mid(1, json.size() - 2);
}

// The glossary is read from the source tree even when --dir points the tables elsewhere.
i18n::CheckInput inputFrom(const QString &dir) {
  i18n::CheckInput input;
  for (const QString &code : kCodes) {
    // A missing table is still added, with empty bytes, so the checker gets an entry for each
    // code.
    input.tables.append({code, readFile(QDir(dir).filePath(code + QStringLiteral(".json")))});
  }
  input.areaKeys = i18n::areaKeys();
  input.quotedTexts = i18n::quotedTexts();
  input.completeLanguages = i18n::completeLanguages();
  input.glossary = i18n::parseGlossary(
      QString::fromUtf8(readFile(i18n_tables::sourceRoot() + QStringLiteral("/docs/i18n/glossary.md"))));
  return input;
}

int check(const QString &dir) {
  const auto findings = i18n::checkTables(inputFrom(dir));
  out() << i18n::describeFindings(findings);
  // Just the failing findings decide the exit code: five findings with two failing print "2
  // failing, 3 reported" and give 1, while reports alone give 0.
  const auto failing =
      std::count_if(findings.cbegin(), findings.cend(), [](const auto &f) { return f.failing; });
  out() << failing << " failing, " << findings.size() - failing << " reported\n";
  return failing == 0 ? 0 : 1;
}

// Each table is handled by itself: one that cannot be read or written sets the exit code to 1, and
// the loop goes on to the next.
int format(const QString &dir) {
  nlohmann::ordered_json english;
  const QStringList areas = i18n::areaKeys();
  int status = 0;
  for (const QString &code : kCodes) {
    const QString path = QDir(dir).filePath(code + QStringLiteral(".json"));
    const QByteArray bytes = readFile(path);
    if (const QStringList duplicates = i18n::duplicateKeys(bytes); !duplicates.isEmpty()) {
      // Reading would merge them and lose a text: a person decides which one stays.
      err() << path << ": keys stand twice, left as it is: " << duplicates.join(QStringLiteral(", ")) << "\n";
      status = 1;
      continue;
    }
    nlohmann::ordered_json table;
    try {
      table = i18n::parseLanguageTable(bytes);
    } catch (const std::invalid_argument &e) {
      err() << path << ": " << e.what() << ", left as it is\n";
      status = 1;
      continue;
    }
    // English first: the translations follow its order once it is formatted.
    const nlohmann::ordered_json formatted = i18n::ordered(code, table, english, areas);
    if (code == QLatin1String("en")) {
      english = formatted;
    }
    const QByteArray canonical = i18n::canonicalBytes(formatted);
    // A table already in canonical form is not written again, so a second run changes no file and
    // prints nothing.
    if (canonical == bytes) {
      continue;
    }
    // QSaveFile writes beside the target and replaces it on commit(), so a failed write leaves the
    // old table whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(canonical) != canonical.size() || !file.commit()) {
      err() << path << ": could not be written: " << file.errorString() << "\n";
      status = 1;
      continue;
    }
    out() << "formatted " << path << "\n";
  }
  return status;
}

// The output has three tab-separated columns, each passed through oneLine(), so a key or text with
// a line break still takes one row.
int skeleton(const QString &dir, const QString &code) {
  const auto english = i18n::parseLanguageTable(readFile(QDir(dir).filePath(QStringLiteral("en.json"))));
  // English has nothing to translate from, so its skeleton lists the area keys that en.json lacks,
  // with the other two columns empty.
  if (code == QLatin1String("en")) {
    for (const QString &key : i18n::areaKeys()) {
      if (!english.contains(key.toStdString())) {
        out() << oneLine(key) << "\t\t\n";
      }
    }
    return 0;
  }
  const auto table = i18n::parseLanguageTable(readFile(QDir(dir).filePath(code + QStringLiteral(".json"))));
  for (const auto &[key, value] : english.items()) {
    const QString k = QString::fromStdString(key);
    const QString e = QString::fromStdString(value.get<std::string>());
    const bool present = table.contains(key);
    const QString current = present ? QString::fromStdString(table.at(key).get<std::string>()) : QString();
    // A text equal to the English counts as untranslated, unless it is empty, nothing but a name,
    // or listed as rightly the same. "Save" left as "Save" is reported if neither exception covers
    // it.
    const bool stillEnglish = present && current == e && !e.isEmpty() && !table_rules::isNameOnly(e) &&
                              !table_rules::sameAsEnglishKeys().contains(k);
    // The third column tells the two cases apart: it is empty for a missing key and repeats the
    // English for a text left as it was.
    if (!present || stillEnglish) {
      out() << oneLine(k) << '\t' << oneLine(e) << '\t' << oneLine(current) << '\n';
    }
  }
  return 0;
}

// The check runs over all tables, and the findings are then narrowed to the soft ones of this
// language. They are reports, so the exit code is 0 however many there are.
int consistency(const QString &dir, const QString &code) {
  std::vector<i18n::Finding> soft;
  for (const auto &f : i18n::checkTables(inputFrom(dir))) {
    if (f.language == code && i18n::isSoft(f.rule)) {
      soft.push_back(f);
    }
  }
  out() << i18n::describeFindings(soft) << soft.size() << " reported\n";
  return 0;
}

int traditional(const QString &dir) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("opencc"));
  if (program.isEmpty()) {
    err() << "opencc is not installed (Debian package opencc)\n";
    return 1;
  }
  const auto table = i18n::parseLanguageTable(readFile(QDir(dir).filePath(QStringLiteral("zh.json"))));
  QStringList keys;
  QStringList lines;
  for (const auto &[key, value] : table.items()) {
    keys.append(QString::fromStdString(key));
    // One text per line is what lets line i of the opencc output be compared with text i; a raw
    // line break would shift all lines after it.
    lines.append(oneLine(QString::fromStdString(value.get<std::string>())));
  }
  QProcess opencc;
  opencc.start(program, {QStringLiteral("-c"), QStringLiteral("t2s.json")});
  if (!opencc.waitForStarted()) {
    err() << "opencc did not start\n";
    return 1;
  }
  opencc.write(lines.join('\n').toUtf8() + '\n');
  // opencc reads until its input ends. Without closing the channel it would go on waiting, and the
  // wait without a time limit below would not return.
  opencc.closeWriteChannel();
  opencc.waitForFinished(-1);
  // The final line break leaves an empty entry at the end of the split; the loop runs over the
  // keys and does not reach it. The index check covers output that is shorter than the input.
  const QStringList converted = QString::fromUtf8(opencc.readAllStandardOutput()).split('\n');
  for (qsizetype i = 0; i < keys.size(); ++i) {
    if (i < converted.size() && converted[i] != lines[i]) {
      out() << oneLine(keys[i]) << '\t' << lines[i] << '\t' << converted[i] << '\n';
    }
  }
  return 0;
}

// The tables as the program exports them: English, then each translation completed with
// English where it has no text.
localization_workbook::Tables workbookTables(const QString &dir) {
  // The one English table is shared: it is the first entry of the result and also fills the gaps
  // of each translation below.
  auto english = std::make_shared<const nlohmann::ordered_json>(
      i18n::parseLanguageTable(readFile(QDir(dir).filePath(QStringLiteral("en.json")))));
  localization_workbook::Tables tables{{kCodes.front(), english}};
  for (const QString &code : kCodes.mid(1)) {
    const auto table = i18n::parseLanguageTable(readFile(QDir(dir).filePath(code + QStringLiteral(".json"))));
    tables.emplace_back(code, std::make_shared<const nlohmann::ordered_json>(
                                  TranslationFallback::withFallback(table, *english)));
  }
  return tables;
}

int workbookExport(const QString &dir, const QString &path) {
  // The export reports by text: an empty one means the workbook was written.
  const QString error = localization_workbook::exportWorkbook(path, workbookTables(dir));
  if (!error.isEmpty()) {
    err() << path << ": " << error << "\n";
    return 1;
  }
  out() << "wrote " << path << "\n";
  return 0;
}

// Every refusal comes before the target is opened, so a workbook that fails a check leaves an
// existing table as it was. dir serves only to find en.json, not as the place to write to.
int workbookImport(const QString &dir, const QString &path, const QString &code, QString target) {
  QFile file(path);
  // The size is checked before readAll(), so an oversized file is not loaded into memory.
  if (!file.open(QIODevice::ReadOnly) || file.size() > localization_workbook::kMaxWorkbookBytes) {
    err() << path << ": cannot be read (missing, unreadable or larger than 64 MiB)\n";
    return 1;
  }
  xlsx_reader::Workbook book;
  try {
    book = xlsx_reader::read(file.readAll());
  } catch (const xlsx_reader::ReadError &e) {
    err() << path << ": not a readable .xlsx workbook: " << e.what() << "\n";
    return 1;
  }
  if (const QString refusal = localization_workbook::refusalOf(book); !refusal.isEmpty()) {
    err() << path << ": " << refusal << "\n";
    return 1;
  }
  const QStringList entries = localization_workbook::entriesOf(localization_workbook::sheetNamesOf(book));
  // The workbook's entries are matched in upper case: "cs" looks for "CS". The position found is
  // also the number that importSheet() takes.
  const int entry = int(entries.indexOf(code.toUpper()));
  if (entry < 0) {
    err() << path << ": no sheet for " << code << " (the workbook has " << entries.join(QStringLiteral(", "))
          << ")\n";
    return 1;
  }
  const auto english = i18n::parseLanguageTable(readFile(QDir(dir).filePath(QStringLiteral("en.json"))));
  const localization_workbook::ImportedTable table = localization_workbook::importSheet(book, entry, english);
  // Stops here so that a sheet without texts does not replace a filled table.
  if (table.entries == 0) {
    err() << path << ": the sheet of " << code << " has no text to import\n";
    return 1;
  }
  // The default lies beside the workbook, not in the tables' folder: /tmp/texts.xlsx with cs gives
  // /tmp/cs.json.
  if (target.isEmpty()) {
    target = QFileInfo(path).dir().filePath(code.toLower() + QStringLiteral(".json"));
  }
  QSaveFile saved(target);
  if (!saved.open(QIODevice::WriteOnly) || saved.write(table.bytes) != table.bytes.size() ||
      !saved.commit()) {
    err() << target << ": could not be written: " << saved.errorString() << "\n";
    return 1;
  }
  out() << "wrote " << table.entries << " texts of " << table.code << " to " << target << "\n";
  if (table.emptySkipped > 0) {
    out() << table.emptySkipped << " empty translations left out (English shows there)\n";
  }
  return 0;
}

// Exit code 2 keeps a wrong command line apart from a command that ran and failed with 1.
int usage() {
  err() << "usage: i18n_tables [--dir DIR] check | format | skeleton LANG | consistency LANG | traditional\n"
           "       i18n_tables [--dir DIR] workbook-export FILE.xlsx | workbook-import FILE.xlsx LANG "
           "[OUT.json]\n";
  return 2;
}

}  // namespace i18n_tables

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString dir = i18n_tables::sourceRoot() + QStringLiteral("/app/i18n/languages");
  // --dir is recognised only in front of the command. Both words are removed, so the command is at
  // index 0 either way; "--dir" without a folder is taken as a command and ends in the usage text.
  if (args.size() >= 2 && args.first() == QLatin1String("--dir")) {
    dir = args.at(1);
    args = args.mid(2);
  }
  // value() gives an empty text past the end of the list, so a call without arguments matches no
  // command and falls through to usage().
  const QString command = args.value(0);
  const QString code = args.value(1);
  // format() handles unreadable tables itself; in the other commands such an exception ends up
  // here and becomes a message and exit code 1.
  try {
    if (command == QLatin1String("check") && args.size() == 1) {
      return i18n_tables::check(dir);
    }
    if (command == QLatin1String("format") && args.size() == 1) {
      return i18n_tables::format(dir);
    }
    if (command == QLatin1String("traditional") && args.size() == 1) {
      return i18n_tables::traditional(dir);
    }
    if (command == QLatin1String("workbook-export") && args.size() == 2) {
      return i18n_tables::workbookExport(dir, args.at(1));
    }
    // The language is checked before the workbook is opened, so an unknown code prints the usage.
    // value(3) is empty when OUT is not given, which selects the default target.
    if (command == QLatin1String("workbook-import") && (args.size() == 3 || args.size() == 4) &&
        i18n_tables::kCodes.contains(args.at(2))) {
      return i18n_tables::workbookImport(dir, args.at(1), args.at(2), args.value(3));
    }
    // The language codes are case-sensitive: "cs" is accepted, "CS" leads to the usage text.
    if (args.size() == 2 && i18n_tables::kCodes.contains(code)) {
      if (command == QLatin1String("skeleton")) {
        return i18n_tables::skeleton(dir, code);
      }
      if (command == QLatin1String("consistency")) {
        return i18n_tables::consistency(dir, code);
      }
    }
  } catch (const std::exception &e) {
    i18n_tables::err() << e.what() << "\n";
    return 1;
  }
  return i18n_tables::usage();
}
