/*
 * Holds the language tables against English and the rules of table_rules, and words the findings
 * as a report. checkTables hands a CheckInput to a TableCheck, which reads every table first, then
 * checks English by itself, then each other readable table against it. Findings gather in one list
 * that run moves out to the caller. describeFindings then groups that list by rule. The input
 * comes from the embedded resources or from the caller, who may add glossary terms taken from
 * markdown by parseGlossary.
 */
#include "i18n/checker/table_checker.h"

#include "i18n/checker/spelling.h"
#include "i18n/checker/table_format.h"
#include "i18n/checker/table_rules.h"
#include "i18n/language_tables.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>

namespace i18n {

namespace {

using Table = nlohmann::ordered_json;

struct RuleInfo {
  Rule rule;
  const char *name;
};

// The order of the rows is the order of the sections in the report. A rule without a row gets the
// name "?" from ruleName and its findings never show in describeFindings, so a new Rule needs a
// row here.
constexpr RuleInfo kRuleNames[] = {
    {Rule::CanonicalForm, "canonical form"},
    {Rule::Order, "order"},
    {Rule::MissingKey, "missing key"},
    {Rule::ExtraKey, "key beyond English"},
    {Rule::UnlistedKey, "key in no area"},
    {Rule::Placeholders, "placeholders"},
    {Rule::CarriageReturn, "carriage returns"},
    {Rule::EmptyText, "empty text"},
    {Rule::ManualMarkers, "manual markers"},
    {Rule::EndBlanks, "end blanks"},
    {Rule::EnglishLeft, "English left"},
    {Rule::Traditional, "Traditional characters"},
    {Rule::CutShort, "cut short"},
    {Rule::QuotedText, "quoted text"},
    {Rule::SharedText, "shared English text"},
    {Rule::Glossary, "glossary"},
    {Rule::Length, "length"},
};

// at throws for an absent key, so callers test contains first or take the key from the table
// itself.
QString text(const Table &table, const std::string &key) {
  return QString::fromStdString(table.at(key).get<std::string>());
}

// Trimming first makes "• " count as well as "•".
bool endsInBullet(const QString &s) {
  const QString trimmed = s.trimmed();
  return trimmed.endsWith(QChar(0x2022));
}

QString quoted(const QString &s) {
  // The JSON form shows blanks, breaks and carriage returns as they are written.
  return QString::fromStdString(nlohmann::ordered_json(s.toStdString()).dump());
}

// Takes the list by value, so that sorting leaves the caller's list as it was.
QString sortedJoin(QStringList list) {
  list.sort();
  return list.join(QLatin1Char(' '));
}

// Counts only the space character; a tab or line break stops the count, here and in
// trailingBlanks. A text of three spaces alone gives 3 from both.
int leadingBlanks(const QString &s) {
  int n = 0;
  while (n < s.size() && s[n] == QLatin1Char(' ')) {
    ++n;
  }
  return n;
}

int trailingBlanks(const QString &s) {
  int n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == QLatin1Char(' ')) {
    ++n;
  }
  return n;
}

// Serves one call of run, which moves the findings out. It keeps a reference to the input, which
// must outlive it.
class TableCheck {
 public:
  explicit TableCheck(const CheckInput &input) : _input(input) {}

  std::vector<Finding> run() {
    std::optional<Table> english;
    // English may stand anywhere in the list, so every table is read before the first comparison.
    for (const TableFile &file : _input.tables) {
      std::optional<Table> table = readTable(file);
      if (file.code == QLatin1String("en")) {
        english = table;
      }
      if (table) {
        _tables.append({file.code, *table});
      }
    }
    // Without a readable English table there is nothing to compare with; what reading the files
    // turned up is still returned.
    if (!english) {
      return std::move(_findings);
    }
    checkEnglish(*english);
    for (const auto &[code, table] : _tables) {
      if (code != QLatin1String("en")) {
        checkTranslation(code, table, *english);
      }
    }
    return std::move(_findings);
  }

 private:
  // Decides in one place whether a finding fails the check. Soft rules are only reported, and a
  // missing key fails only in a language named complete, so a table still being translated can
  // pass.
  void add(const QString &language, const QString &key, Rule rule, const QString &detail) {
    bool failing = !isSoft(rule);
    if (rule == Rule::MissingKey) {
      failing = _input.completeLanguages.contains(language);
    }
    _findings.push_back({language, key, rule, detail, failing});
  }

  // Rule 1: the file reads, holds no duplicate key and is in canonical form.
  std::optional<Table> readTable(const TableFile &file) {
    // A parsed object holds each key once, so repeated keys have to be sought in the raw bytes.
    for (const QString &key : duplicateKeys(file.bytes)) {
      add(file.code, key, Rule::CanonicalForm, QStringLiteral("the key stands more than once"));
    }
    Table table;
    try {
      table = parseLanguageTable(file.bytes);
    } catch (const std::invalid_argument &e) {
      add(file.code, {}, Rule::CanonicalForm, QString::fromUtf8(e.what()));
      return std::nullopt;
    }
    try {
      // Writing the parsed table back and comparing bytes finds any departure in layout or
      // escaping at once. A table that differs is still returned and goes through the other rules;
      // only one that cannot be parsed or written back drops out.
      if (canonicalBytes(table) != file.bytes) {
        add(file.code, {}, Rule::CanonicalForm,
            QStringLiteral(
                "not in canonical form (2-space indent, one entry a line, UTF-8 unescaped, final line "
                "break): run i18n_tables format"));
      }
    } catch (const nlohmann::json::exception &) {
      add(file.code, {}, Rule::CanonicalForm, QStringLiteral("a text is not valid UTF-8"));
      return std::nullopt;
    }
    return table;
  }

  // Reports the first entry out of place and stops, since one misplaced entry can shift all that
  // follow. With a, b, c expected and a, c, b in the table, the finding is that entry 2 is "c"
  // where "b" belongs, and nothing is said of entry 3.
  void checkOrder(const QString &code, const Table &table, const Table &english) {
    const QStringList expected = expectedOrder(code, table, english, _input.areaKeys);
    qsizetype i = 0;
    for (const auto &[key, value] : table.items()) {
      const QString k = QString::fromStdString(key);
      if (i < expected.size() && expected[i] != k) {
        add(code, k, Rule::Order,
            QStringLiteral("entry %1 is %2 where %3 belongs: run i18n_tables format")
                .arg(i + 1)
                .arg(quoted(k), quoted(expected[i])));
        return;
      }
      ++i;
    }
  }

  // English is passed as its own reference to the shared checks. Comparisons between the two texts
  // then hold by themselves, and only the absolute demands can fire: a lone carriage return, a
  // missing final line break, a line without a marker.
  void checkEnglish(const Table &english) {
    const QString en = QStringLiteral("en");
    checkOrder(en, english, english);
    const QSet<QString> listed(_input.areaKeys.cbegin(), _input.areaKeys.cend());
    for (const auto &[key, value] : english.items()) {
      const QString k = QString::fromStdString(key);
      if (!listed.contains(k)) {
        add(en, k, Rule::UnlistedKey, QStringLiteral("no area lists this key (a misspelt or invented key?)"));
      }
      const QString t = QString::fromStdString(value.get<std::string>());
      checkQuoted(en, k, t);
      checkCarriageReturns(en, k, t, t);
      if (table_rules::manualKeys().contains(k)) {
        checkManual(en, k, t, t);
      }
    }
    // The loop above finds keys that no area lists; this one goes the other way and finds listed
    // keys that English lacks.
    for (const QString &key : _input.areaKeys) {
      if (!english.contains(key.toStdString())) {
        add(en, key, Rule::MissingKey, QStringLiteral("listed by its area, absent from en.json"));
      }
    }
  }

  // Walks English once to find missing keys, then the table for everything that can be judged key
  // by key. Rules that need the whole table, such as spelling and shared texts, run after the
  // loops.
  void checkTranslation(const QString &code, const Table &table, const Table &english) {
    checkOrder(code, table, english);
    QSet<QString> extras;
    for (const auto &[extra, neighbour] : table_rules::extraKeys(code)) {
      extras.insert(extra);
    }
    for (const auto &[key, value] : english.items()) {
      if (!table.contains(key)) {
        add(code, QString::fromStdString(key), Rule::MissingKey, QStringLiteral("not translated yet"));
      }
    }
    QStringList spellingKeys;
    for (const auto &[key, value] : table.items()) {
      const QString k = QString::fromStdString(key);
      if (!english.contains(key)) {
        if (!extras.contains(k)) {
          add(code, k, Rule::ExtraKey, QStringLiteral("English has no such key"));
        }
        // A key beyond English has no text to compare with, so even a permitted extra skips the
        // remaining rules.
        continue;
      }
      const QString t = QString::fromStdString(value.get<std::string>());
      const QString e = text(english, key);
      checkQuoted(code, k, t);
      checkPlaceholders(code, k, t, e);
      checkCarriageReturns(code, k, t, e);
      if (t.isEmpty() && !e.isEmpty() && !table_rules::isFreeText(k)) {
        add(code, k, Rule::EmptyText, QStringLiteral("empty where English reads %1").arg(quoted(e)));
      }
      if (table_rules::manualKeys().contains(k)) {
        checkManual(code, k, t, e);
      }
      checkEndBlanks(code, k, t, e);
      checkEnglishLeft(code, k, t, e);
      if (code == QLatin1String("zh")) {
        if (const QString traditional = table_rules::traditionalOnly(t); !traditional.isEmpty()) {
          add(code, k, Rule::Traditional, QStringLiteral("Traditional-only characters: %1").arg(traditional));
        }
      } else if (t != e) {
        // A text equal to English is left to checkEnglishLeft; spell checking it as well would
        // report the same text word by word.
        spellingKeys.append(k);
      }
      checkLength(code, k, t, e);
    }
    // Spelling runs once for all collected keys, because each call starts the external program
    // anew. Chinese must stay out: dictionaryFor would give it the English dictionary.
    if (code != QLatin1String("zh") && _input.spelling) {
      checkSpelling(code, table, spellingKeys);
    }
    checkSharedTexts(code, table, english);
    checkGlossary(code, table, english);
  }

  // A text cut at an inner quotation mark keeps only its opening ("In the ", "• "): it ends in a
  // blank, a bullet or an opening word where the full text goes on. Where a key's text is fixed,
  // the table must hold it word for word; a lone trailing bullet is a cut text anywhere.
  void checkQuoted(const QString &code, const QString &key, const QString &t) {
    const auto language = _input.quotedTexts.constFind(code);
    if (language != _input.quotedTexts.cend() && language->contains(key)) {
      const QString expected = language->value(key);
      if (t == expected) {
        return;
      }
      // With "In the menu" as the fixed text, "In the " is a beginning of it and counts as cut
      // short, while "In a menu" is not and counts as a wrong text. An empty text is a beginning
      // of any text, so it too counts as cut short.
      if (expected.startsWith(t)) {
        add(code, key, Rule::CutShort,
            QStringLiteral("stops after %1 where the text goes on: %2").arg(quoted(t), quoted(expected)));
      } else {
        add(code, key, Rule::QuotedText,
            QStringLiteral("reads %1 where its text is %2").arg(quoted(t), quoted(expected)));
      }
      // The comparison settles a key with a fixed text, so such a text may itself end in a bullet.
      return;
    }
    if (endsInBullet(t)) {
      add(code, key, Rule::CutShort, QStringLiteral("ends in a bullet: %1").arg(quoted(t)));
    }
  }

  // Rule 4.
  void checkPlaceholders(const QString &code, const QString &key, const QString &t, const QString &e) {
    // Word order differs between languages, so the tokens are sorted before they are compared: a
    // translation may move a placeholder but not drop, add or rename one.
    QStringList mine = table_rules::atTokens(t) + table_rules::braceTokens(t);
    QStringList theirs = table_rules::atTokens(e) + table_rules::braceTokens(e);
    mine.sort();
    theirs.sort();
    if (mine != theirs) {
      add(code, key, Rule::Placeholders,
          QStringLiteral("has [%1], English has [%2]").arg(sortedJoin(mine), sortedJoin(theirs)));
    }
    // Only an excess is reported. Where English has one stray "@", a translation with none or one
    // passes and one with two does not.
    if (table_rules::strayAts(t) > table_rules::strayAts(e) ||
        table_rules::strayBraces(t) > table_rules::strayBraces(e)) {
      add(code, key, Rule::Placeholders,
          QStringLiteral("an \"@\" or \"{\" that is no placeholder of English: %1").arg(quoted(t)));
    }
  }

  // Rule 5.
  void checkCarriageReturns(const QString &code, const QString &key, const QString &t, const QString &e) {
    // Each "\r\n" holds one "\r", so unequal counts reveal a lone one: "a\r\nb\rc" has two
    // carriage returns but one pair.
    const qsizetype crlf = t.count(QStringLiteral("\r\n"));
    if (t.count(QLatin1Char('\r')) != crlf) {
      add(code, key, Rule::CarriageReturn, QStringLiteral("a carriage return without a line feed"));
    }
    if (crlf != e.count(QStringLiteral("\r\n"))) {
      add(code, key, Rule::CarriageReturn,
          QStringLiteral("%1 \"\\r\\n\", English has %2").arg(crlf).arg(e.count(QStringLiteral("\r\n"))));
    }
  }

  // Rule 7.
  void checkManual(const QString &code, const QString &key, const QString &t, const QString &e) {
    // The three tests are independent, so one text can yield up to three findings. The markers are
    // compared as a sequence: the same markers in another order than in English are reported.
    const QStringList mine = table_rules::manualMarkers(t);
    if (!t.endsWith(QLatin1Char('\n'))) {
      add(code, key, Rule::ManualMarkers, QStringLiteral("does not end with a line break"));
    }
    if (mine.contains(QStringLiteral("(none)"))) {
      add(code, key, Rule::ManualMarkers, QStringLiteral("a line without a marker p|, h|, b| or t|"));
    }
    if (mine != table_rules::manualMarkers(e)) {
      add(code, key, Rule::ManualMarkers,
          QStringLiteral("markers %1, English %2")
              .arg(mine.join(QString()), table_rules::manualMarkers(e).join(QString())));
    }
  }

  // Rule 8.
  void checkEndBlanks(const QString &code, const QString &key, const QString &t, const QString &e) {
    // Chinese is held to exact counts listed per key, whatever English has. A key that is not
    // listed must have no blank at either end, and a listed trailing blank means exactly one.
    if (code == QLatin1String("zh")) {
      const int lead = table_rules::chineseLeadingBlanks().value(key, 0);
      const int trail = table_rules::chineseTrailingBlanks().contains(key) ? 1 : 0;
      if (leadingBlanks(t) != lead || trailingBlanks(t) != trail) {
        add(code, key, Rule::EndBlanks,
            QStringLiteral("begins with %1 and ends with %2 blanks; Chinese has %3 and %4 here")
                .arg(leadingBlanks(t))
                .arg(trailingBlanks(t))
                .arg(lead)
                .arg(trail));
      }
      return;
    }
    // For the other languages only the presence of blanks at each end counts, not their number: "
    // x" agrees with " x", but "x" does not.
    if ((leadingBlanks(t) > 0) != (leadingBlanks(e) > 0) ||
        (trailingBlanks(t) > 0) != (trailingBlanks(e) > 0)) {
      add(code, key, Rule::EndBlanks,
          QStringLiteral("%1 where English reads %2 (blanks at the ends join the text to a value)")
              .arg(quoted(t), quoted(e)));
    }
  }

  // Rule 9 without the dictionaries.
  void checkEnglishLeft(const QString &code, const QString &key, const QString &t, const QString &e) {
    // Keys that may read like English in every language, those kept in English for this language,
    // and free texts escape both the comparison with English and the Chinese tests below.
    const bool allowed = table_rules::sameAsEnglishKeys().contains(key) ||
                         table_rules::keptEnglishKeys(code).contains(key) || table_rules::isFreeText(key);
    if (t == e && !e.isEmpty() && !allowed && !table_rules::isNameOnly(e)) {
      add(code, key, Rule::EnglishLeft, QStringLiteral("still the English text %1").arg(quoted(e)));
      return;
    }
    // The remaining tests look for Chinese characters and leftover Latin words, which tells
    // nothing about Czech or Spanish; those go through checkSpelling.
    if (code != QLatin1String("zh") || allowed || table_rules::isNameOnly(t)) {
      return;
    }
    // A text without any Chinese character is reported whole; a mixed one only for the Latin words
    // in it.
    if (!table_rules::hasCjk(t)) {
      add(code, key, Rule::EnglishLeft, QStringLiteral("no Chinese character in %1").arg(quoted(t)));
    } else if (const QStringList latin = table_rules::latinWords(t); !latin.isEmpty()) {
      add(code, key, Rule::EnglishLeft,
          QStringLiteral("Latin words not on the do-not-translate list: %1")
              .arg(latin.join(QStringLiteral(", "))));
    }
  }

  // Rule 9 with the dictionaries: words English knows and the language does not.
  void checkSpelling(const QString &code, const Table &table, const QStringList &keys) {
    // The words of all keys are pooled so that each goes to the program once, and wordsByKey leads
    // from the verdicts back to the keys. A misspelling that neither dictionary knows is not
    // reported, nor is a word that both know.
    QHash<QString, QStringList> wordsByKey;
    QSet<QString> all;
    for (const QString &key : keys) {
      const QStringList w = table_rules::words(text(table, key.toStdString()));
      wordsByKey.insert(key, w);
      all.unite(QSet<QString>(w.cbegin(), w.cend()));
    }
    if (all.isEmpty()) {
      return;
    }
    const QStringList list(all.cbegin(), all.cend());
    const auto unknownInEnglish = spelling::unknownWords(spelling::dictionaryFor(QStringLiteral("en")), list);
    const auto unknownInLanguage = spelling::unknownWords(spelling::dictionaryFor(code), list);
    if (!unknownInEnglish || !unknownInLanguage) {
      return;  // no hunspell here: the rule is left to a machine that has it
    }
    for (const QString &key : keys) {
      if (table_rules::keptEnglishKeys(code).contains(key)) {
        continue;
      }
      QStringList english;
      for (const QString &word : wordsByKey.value(key)) {
        // The last condition names a word once per key, however often the text repeats it.
        if (!unknownInEnglish->contains(word) && unknownInLanguage->contains(word) &&
            !english.contains(word)) {
          english.append(word);
        }
      }
      if (!english.isEmpty()) {
        add(code, key, Rule::EnglishLeft,
            QStringLiteral("English words the %1 dictionary does not know: %2")
                .arg(spelling::dictionaryFor(code), english.join(QStringLiteral(", "))));
      }
    }
  }

  // Looks only at short single-line English texts, 1 to 24 characters, and reports a translation
  // more than 1.4 times as long. Whole numbers avoid rounding: against 10 characters, 14 give 140
  // > 140 and pass, 15 give 150 > 140 and are reported.
  void checkLength(const QString &code, const QString &key, const QString &t, const QString &e) {
    if (!e.contains(QLatin1Char('\n')) && !e.isEmpty() && e.size() < 25 && t.size() * 10 > e.size() * 14) {
      add(code, key, Rule::Length,
          QStringLiteral("%1 characters against English %2: %3").arg(t.size()).arg(e.size()).arg(quoted(t)));
    }
  }

  // Groups the keys by English text and then by translation, so that one finding covers a whole
  // group. Both maps are sorted, which keeps the order of findings and variants the same from run
  // to run.
  void checkSharedTexts(const QString &code, const Table &table, const Table &english) {
    std::map<QString, QMap<QString, QStringList>> byEnglish;  // English text -> translation -> keys
    for (const auto &[key, value] : english.items()) {
      if (table.contains(key)) {
        byEnglish[text(english, key)][text(table, key)].append(QString::fromStdString(key));
      }
    }
    for (const auto &[e, translations] : byEnglish) {
      // A single translation means that all keys sharing this English text agree.
      if (translations.size() < 2) {
        continue;
      }
      QStringList variants;
      for (auto it = translations.cbegin(); it != translations.cend(); ++it) {
        variants.append(
            QStringLiteral("%1 (%2)").arg(quoted(it.key()), it.value().join(QStringLiteral(", "))));
      }
      // The finding needs one key to stand under and takes the first of the first variant; the
      // detail lists the keys of every variant.
      add(code, translations.first().first(), Rule::SharedText,
          QStringLiteral("English %1 is translated %2 ways: %3")
              .arg(quoted(e))
              .arg(translations.size())
              .arg(variants.join(QStringLiteral("; "))));
    }
  }

  // Looks for the mandated term as a plain part of the translation, ignoring case. With "archivo"
  // mandated, "Archivos" passes, but a form that changes the term's own letters is reported, even
  // where grammar asks for it.
  void checkGlossary(const QString &code, const Table &table, const Table &english) {
    for (const GlossaryTerm &term : _input.glossary) {
      const QString mandated = term.translations.value(code);
      // An empty translation means that the glossary mandates nothing for this language. It has to
      // be skipped here, as the dash cells of parseGlossary arrive in this form.
      if (term.english.isEmpty() || mandated.isEmpty()) {
        continue;
      }
      for (const auto &[key, value] : english.items()) {
        if (!table.contains(key) || !table_rules::holdsTerm(text(english, key), term.english)) {
          continue;
        }
        if (!text(table, key).contains(mandated, Qt::CaseInsensitive)) {
          add(code, QString::fromStdString(key), Rule::Glossary,
              QStringLiteral("\"%1\" is \"%2\" in the glossary: %3")
                  .arg(term.english, mandated, quoted(text(table, key))));
        }
      }
    }
  }

  const CheckInput &_input;
  // The tables that could be read, English among them, in the order of the input.
  QList<QPair<QString, Table>> _tables;
  std::vector<Finding> _findings;
};

// A resource that cannot be opened gives empty bytes instead of an error. In areaKeys and
// quotedTexts the failure then surfaces as an exception from the JSON parser, which takes no empty
// input.
QByteArray readResource(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString ruleName(Rule rule) {
  for (const RuleInfo &info : kRuleNames) {
    if (info.rule == rule) {
      return QString::fromLatin1(info.name);
    }
  }
  return QStringLiteral("?");
}

// MissingKey is not listed although it may be mere report: that depends on the language and is
// decided in TableCheck::add.
bool isSoft(Rule rule) {
  return rule == Rule::SharedText || rule == Rule::Glossary || rule == Rule::Length;
}

const QStringList &completeLanguages() {
  // Every shipped table holds every English key.
  static const QStringList complete{QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("es"),
                                    QStringLiteral("cs")};
  return complete;
}

// Flattens the areas into one list. The ordered JSON type matters, because this list goes into
// expectedOrder and the plain type would sort the areas by name.
QStringList areaKeys() {
  const Table areas =
      Table::parse(readResource(QStringLiteral(":/i18n_checker/key_areas.json")).toStdString());
  QStringList keys;
  for (const auto &[area, list] : areas.items()) {
    for (const auto &key : list) {
      keys.append(QString::fromStdString(key.get<std::string>()));
    }
  }
  return keys;
}

// Maps language to key to the exact text demanded. Keys that are not in here get only the bullet
// test of checkQuoted.
QuotedTexts quotedTexts() {
  const Table all =
      Table::parse(readResource(QStringLiteral(":/i18n_checker/quoted_texts.json")).toStdString());
  QuotedTexts texts;
  for (const auto &[language, entries] : all.items()) {
    QMap<QString, QString> &mine = texts[QString::fromStdString(language)];
    for (const auto &[key, value] : entries.items()) {
      mine.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
  }
  return texts;
}

// Leaves spelling and glossary as CheckInput sets them; a caller who wants other values fills them
// in before calling checkTables.
CheckInput embeddedCheckInput() {
  CheckInput input;
  for (const char *code : {"en", "zh", "cs", "es"}) {
    input.tables.append(
        {QString::fromLatin1(code), readResource(QStringLiteral(":/i18n/%1.json").arg(code))});
  }
  input.areaKeys = areaKeys();
  input.quotedTexts = quotedTexts();
  input.completeLanguages = completeLanguages();
  return input;
}

// Collects the terms of every table in the text. A line that does not begin with "|" ends the
// current table, so the next row that does is taken as a header, and each table may order its
// language columns in its own way.
QList<GlossaryTerm> parseGlossary(const QString &markdown) {
  QList<GlossaryTerm> terms;
  QStringList header;
  for (const QString &line : markdown.split(QLatin1Char('\n'))) {
    const QString row = line.trimmed();
    if (!row.startsWith(QLatin1Char('|'))) {
      header.clear();
      continue;
    }
    // The outer bars are removed before the split, or they would add empty cells at the ends and
    // shift the columns. "|a|b|" has 5 characters and yields the 3 in "a|b"; without a closing
    // bar, -1 takes the rest of the row.
    QStringList cells =
        row.mid(1, row.endsWith(QLatin1Char('|')) ? row.size() - 2 : -1).split(QLatin1Char('|'));
    for (QString &cell : cells) {
      cell = cell.trimmed();
    }
    if (header.isEmpty()) {
      header = cells;
      continue;
    }
    // Every cell must begin with "-" or ":", so a row with a dash in just some cells remains a
    // term.
    if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) {
          return c.startsWith(QLatin1Char('-')) || c.startsWith(QLatin1Char(':'));
        })) {
      continue;  // the separator row
    }
    GlossaryTerm term;
    // The English term is the first cell, whatever the header calls that column.
    term.english = cells.value(0);
    for (const char *code : {"zh", "cs", "es"}) {
      // A column that is not found gives -1, and column 0 holds the English term; both are left
      // out.
      if (const qsizetype column = header.indexOf(QString::fromLatin1(code)); column > 0) {
        // value returns an empty string where the row has fewer cells than the header, which later
        // reads as no mandated term.
        const QString cell = cells.value(column);
        term.translations.insert(
            QString::fromLatin1(code),
            cell == QStringLiteral("—") || cell == QLatin1String("-") ? QString() : cell);
      }
    }
    terms.append(term);
  }
  return terms;
}

std::vector<Finding> checkTables(const CheckInput &input) {
  return TableCheck(input).run();
}

std::vector<Finding> checkTables() {
  return checkTables(embeddedCheckInput());
}

// Returns an empty string when there are no findings. Otherwise each rule with findings gets a
// section, and lines that do not fail the check carry "(report)".
QString describeFindings(const std::vector<Finding> &findings) {
  QString out;
  // Keys still missing where that is not yet a fault: a count per language (the
  // skeleton command lists them).
  QMap<QString, int> notYet;
  for (const Finding &f : findings) {
    if (f.rule == Rule::MissingKey && !f.failing) {
      ++notYet[f.language];
    }
  }
  for (const RuleInfo &info : kRuleNames) {
    QStringList lines;
    if (info.rule == Rule::MissingKey) {
      for (auto it = notYet.cbegin(); it != notYet.cend(); ++it) {
        lines.append(QStringLiteral("  %1 (report): %2 keys still missing (i18n_tables skeleton %1)")
                         .arg(it.key())
                         .arg(it.value()));
      }
    }
    for (const Finding &f : findings) {
      // The missing keys already counted per language are kept out here, or they would appear a
      // second time one by one.
      if (f.rule == info.rule && !(f.rule == Rule::MissingKey && !f.failing)) {
        lines.append(QStringLiteral("  %1 %2%3: %4")
                         .arg(f.language, f.key.isEmpty() ? QString() : quoted(f.key),
                              f.failing ? QString() : QStringLiteral(" (report)"), f.detail));
      }
    }
    if (!lines.isEmpty()) {
      // The number in the title counts lines, not keys: 40 missing keys summed up for one language
      // add 1. The joined lines are filled in last, so that a "%1" inside a quoted text is not
      // taken for a place to fill.
      out += QStringLiteral("%1 (%2):\n%3\n")
                 .arg(QString::fromLatin1(info.name))
                 .arg(lines.size())
                 .arg(lines.join('\n'));
    }
  }
  return out;
}

}  // namespace i18n
