#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Which words a hunspell dictionary knows, through the hunspell program (Debian
// "hunspell" with "hunspell-en-us", "hunspell-cs", "hunspell-es").
namespace spelling {

// The dictionary of a language code: "en" en_US, "cs" cs_CZ, "es" es_ES.
QString dictionaryFor(const QString &code);

// The words of the list that the dictionary does not know; nullopt when the program
// or the dictionary is missing. The words go to the program on its standard input,
// never on its command line.
std::optional<QSet<QString>> unknownWords(const QString &dictionary, const QStringList &words);

}  // namespace spelling
