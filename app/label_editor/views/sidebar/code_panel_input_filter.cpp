/*
 * Builds a filter that tries the new text, then the old one, against one compiled pattern, and
 * otherwise returns an empty string.
 */
#include "label_editor/views/sidebar/code_panel_input_filter.h"

#include <QRegularExpression>

namespace code_panel_input_filter {

ui_widgets::TextFilter patternFilter(const QString &pattern) {
  const QRegularExpression expression(pattern);
  return [expression](const QString &oldText, const QString &nextText) {
    if (expression.match(nextText).hasMatch())
      return nextText;
    // With kOneToThirty, "3" edited to "31" stays "3", while "Auto" edited to "Aut" becomes empty.
    return expression.match(oldText).hasMatch() ? oldText : QString();
  };
}

}  // namespace code_panel_input_filter
