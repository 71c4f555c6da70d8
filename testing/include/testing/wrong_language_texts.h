#pragma once

// For language tests: the texts a window shows in English while the interface speaks
// another language. A run of text drawn by a visible widget, or the hint of a visible
// field (shown once it is emptied), is English when it is the English text of some key
// and no text of the interface language: a caption written into the code, or a key
// looked up in the English table.

#include "testing/cut_texts.h"

#include <QLineEdit>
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

// The window's English texts alone (the layout walks look for them beside the cuts, in
// one pass: CutTextOptions::onlyEnglish).
inline QStringList englishTexts(QWidget *window, const QSet<QString> &onlyEnglish,
                                const std::function<bool(QWidget *)> &skip = {}) {
  QStringList found;
  QList<QWidget *> tree = window->findChildren<QWidget *>();
  tree.prepend(window);
  for (QWidget *widget : tree) {
    if (!widget->isVisible() || widget->window() != window || widget->width() <= 0 || widget->height() <= 0 ||
        (skip && skip(widget))) {
      continue;
    }
    const ShownPart part = shownPart(widget);
    if (part.shown.isEmpty()) {
      continue;
    }
    const QString english =
        englishFinding(widget, showsTypedText(widget) ? std::vector<PlacedRun>{} : drawnParts(widget).runs,
                       part.shown, onlyEnglish);
    if (!english.isEmpty()) {
      found << english;
    }
  }
  return found;
}

}  // namespace testing_support
