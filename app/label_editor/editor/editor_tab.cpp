/*
 * Shows a new document's stored title translated with its number kept, and other titles unchanged.
 */
#include "label_editor/editor/editor_tab.h"

#include "i18n/app_localization.h"

#include <QRegularExpression>

QString shownTabTitle(const EditorTab &tab) {
  static const QRegularExpression untitled(QStringLiteral("^Untitled(?: (\\d+))?$"));
  const QRegularExpressionMatch m = untitled.match(tab.title);
  // A tab with a file keeps its title, even if that reads "Untitled 2".
  if (tab.filePath || !m.hasMatch()) {
    return tab.title;
  }
  return m.hasCaptured(1)
             ? i18n::tr(QStringLiteral("untitledTabNumbered"), {{QStringLiteral("number"), m.captured(1)}})
             : i18n::tr(QStringLiteral("untitledTab"));
}
