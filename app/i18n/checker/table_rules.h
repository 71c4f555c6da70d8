#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// What the language-table checker knows about texts: placeholder tokens, the words
// that stay as they are in every language, and the fixed facts of the tables.
namespace table_rules {

// "@name" tokens (an "@" and a letter, then letters and digits) in text order.
QStringList atTokens(const QString &text);
// "{name}" tokens, braces included, in text order.
QStringList braceTokens(const QString &text);
// How many "@" and "{" do not start a token.
int strayAts(const QString &text);
int strayBraces(const QString &text);

// The do-not-translate list: product words, printer series, symbology and protocol
// names, units, codes.
const QStringList &doNotTranslate();
// The text without its "@" and "{}" placeholders.
QString withoutPlaceholders(const QString &text);
// Whether text holds term as a word of its own (not inside a longer word), in any case.
bool holdsTerm(const QString &text, const QString &term);
// The text without placeholders, do-not-translate words and file extensions.
QString withoutNames(const QString &text);
// Nothing alphabetic remains once placeholders, digits, punctuation and the
// do-not-translate words are taken away: such a text may equal English.
bool isNameOnly(const QString &text);
// Latin-letter words of a text that are not on the do-not-translate list.
QStringList latinWords(const QString &text);
// Words (letters of any script) of a text that are not on the do-not-translate list.
QStringList words(const QString &text);
bool hasCjk(const QString &text);
// Traditional-only Chinese characters that text holds.
QString traditionalOnly(const QString &text);

// Keys whose text may equal English in any language (codes, standard names, units).
const QSet<QString> &sameAsEnglishKeys();
// Keys whose text a reviewer of one language kept with English words: words the
// language shares with English ("Text", "Motor"), letters the screens use as codes,
// host names. Empty for a language without such a list.
const QSet<QString> &keptEnglishKeys(const QString &language);
// Keys that only translations hold, each with the key it stands right after.
const QList<QPair<QString, QString>> &extraKeys(const QString &language);
// Blocks of keys that a translation keeps together outside the English order: each block stands
// right after its anchor key, in the block's order (a block whose anchor English lacks stays put).
struct KeyBlock {
  QString anchor;
  QStringList keys;
};
const QList<KeyBlock> &movedBlocks(const QString &language);
// The structured manual documents.
const QStringList &manualKeys();
// Line markers of a manual document, one per line ("p|", "h|", ...).
QStringList manualMarkers(const QString &text);
// Keys whose text may be anything, even empty.
bool isFreeText(const QString &key);
// Chinese end blanks: the keys that begin (with how many blanks) and end with blanks.
const QMap<QString, int> &chineseLeadingBlanks();
const QSet<QString> &chineseTrailingBlanks();

}  // namespace table_rules
