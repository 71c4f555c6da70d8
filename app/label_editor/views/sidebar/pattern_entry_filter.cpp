/*
 * Anchors the pattern at both ends once and captures it in a filter that judges the new text
 * alone, ignoring the text before the edit.
 */
#include "label_editor/views/sidebar/pattern_entry_filter.h"

#include <QRegularExpression>

namespace label_editor {

ui_widgets::TextFilter emptyUnlessMatches(const QString &pattern) {
  const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
  return [whole](const QString &, const QString &nextText) {
    return whole.match(nextText).hasMatch() ? nextText : QString();
  };
}

}  // namespace label_editor
