#pragma once

// For language tests: the texts a window shows in English while the interface speaks
// another language. A run of text drawn by a visible widget, or the hint of a visible
// field (shown once it is emptied), is English when it is the English text of some key
// and no text of the interface language: a caption written into the code, or a key
// looked up in the English table.

#include "testing/cut_texts.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace testing_support {

// The English texts that the language does not also use (a name like "OK" or a model
// that both tables hold is no sign of either), of two letters or more (an axis "X" is
// no word of any language).
inline QSet<QString> onlyEnglish(const QStringList &english, const QStringList &language) {
  QSet<QString> only;
  for (const QString &text : english) {
    if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) >= 2) {
      only.insert(text);
    }
  }
  for (const QString &text : language) {
    only.remove(text);
  }
  return only;
}

// The window's English texts alone: the walk of cutTexts with no widget judged for its
// cuts (the layout walks look for both in one pass: CutTextOptions::onlyEnglish).
inline QStringList englishTexts(QWidget *window, const QSet<QString> &onlyEnglish,
                                const std::function<bool(QWidget *)> &skip = {}) {
  CutTextOptions options;
  options.skip = [](QWidget *) { return true; };
  options.onlyEnglish = onlyEnglish;
  options.notForLanguage = skip;
  return cutTexts(window, options);
}

}  // namespace testing_support
