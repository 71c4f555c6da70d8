#include "command/cmd_scripts_console.h"

QvScriptController::QvScriptController(QObject *parent) : QObject(parent) {}

void QvScriptController::setTerminalText(const QString &text) {
  _terminalText = text;
}

void QvScriptController::setSearchText(const QString &text) {
  _searchText = text;
  updateSearch();
}

void QvScriptController::updateSearch() {
  // The newest output is at the end, so the last occurrence is the one shown.
  _searchHit = _searchText.isEmpty() ? -1 : _terminalText.lastIndexOf(_searchText, -1, Qt::CaseInsensitive);
  emit changed();
}
