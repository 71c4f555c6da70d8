#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// The language-table checker: compares every translation with its English master key
// by key, and English with the key lists of the areas. Used by the table test (one
// case per language) and by the i18n_tables command.
namespace i18n {

enum class Rule {
  CanonicalForm,   // parse and dump(2) give the file's bytes; no duplicate keys
  Order,           // English: area order; others: English order, extras after their neighbours
  MissingKey,      // a key of the master is missing
  ExtraKey,        // a key beyond English other than the extras
  UnlistedKey,     // an English key that no area lists
  Placeholders,    // the same "@tokens" and "{tokens}", each as often; no other "@" or "{"
  CarriageReturn,  // the same number of "\r\n"; no stray "\r"
  EmptyText,       // empty where English is not
  ManualMarkers,   // manual documents: the same line markers, ending with a line break
  EndBlanks,       // blanks at the ends as English (Chinese: exactly the listed keys)
  EnglishLeft,     // English left in a translation
  Traditional,     // Traditional-only characters in Chinese
  CutShort,        // a text stops where its quoted text goes on, or ends in a bullet
  QuotedText,      // English (or Chinese) differs from the text quoted for its key
  // Soft reports: printed by the command, never failing.
  SharedText,  // one English text shared by several keys, translated differently
  Glossary,    // a glossary term's mandated translation is missing
  Length,      // a short label grew past 140 % of English
};

QString ruleName(Rule rule);
bool isSoft(Rule rule);

struct Finding {
  QString language;
  QString key;
  Rule rule = Rule::CanonicalForm;
  QString detail;
  bool failing = false;  // soft reports and missing keys of incomplete languages are not
};

struct GlossaryTerm {
  QString english;
  QMap<QString, QString> translations;  // by language code; empty where not fixed
};

struct TableFile {
  QString code;
  QByteArray bytes;
};

// The texts some keys must read, by language code ("en", "zh"), then key.
using QuotedTexts = QMap<QString, QMap<QString, QString>>;

struct CheckInput {
  QList<TableFile> tables;        // "en" first, then the translations
  QStringList areaKeys;           // every key of every area, in table order
  QuotedTexts quotedTexts;        // where a key's text is fixed word for word
  QStringList completeLanguages;  // where a missing key fails
  QList<GlossaryTerm> glossary;   // for the soft report
  bool spelling = true;           // ask hunspell about cs/es words (skipped when absent)
};

// The languages whose tables hold every English key; each language's last
// translation issue adds its code here.
const QStringList &completeLanguages();

// The key lists of the areas, in table order (embedded with the checker).
QStringList areaKeys();

// The fixed texts of the keys that have one (embedded with the checker beside the areas).
QuotedTexts quotedTexts();

// The embedded tables of en, zh, cs and es, with the area keys, quoted texts and complete
// languages.
CheckInput embeddedCheckInput();

std::vector<Finding> checkTables(const CheckInput &input);
// The embedded tables.
std::vector<Finding> checkTables();

// The glossary's terms from its Markdown table (columns "English term", "zh", "cs",
// "es", ...): a cell names the translation a text holding the term must use.
QList<GlossaryTerm> parseGlossary(const QString &markdown);

// Findings as text, grouped by rule.
QString describeFindings(const std::vector<Finding> &findings);

}  // namespace i18n
