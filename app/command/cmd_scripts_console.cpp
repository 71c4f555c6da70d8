#include "command/cmd_scripts_console.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

const QString kConsoleScriptFolder = QStringLiteral("/mnt/user/QVScript/pyfile/");

}  // namespace

QvScriptController::QvScriptController(QObject *parent)
    : QObject(parent),
      _terminalSpan(textStyle(kPrompt)),
      _localFileTree(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}

QvScriptController::~QvScriptController() = default;

void QvScriptController::updateData(const QString &text) {
  _statusText = text;
  refresh();
}

void QvScriptController::updateVersion(const QString &version) {
  _versionText = QStringLiteral("QV Script V") + version;
  refresh();
}

void QvScriptController::setSelectedFilePath(const QString &path) {
  _selectedFilePath = path;
  refresh();
}

void QvScriptController::setFileSource(int source) {
  _fileSource = source;
}

void QvScriptController::setCanRun(bool canRun) {
  _canRun = canRun;
}

void QvScriptController::setPreviewImagePath(const QString &path) {
  _previewImagePath = path;
}

void QvScriptController::setTerminalText(const QString &text) {
  _terminalText = text;
}

void QvScriptController::updateTerminalOut(const QString &output) {
  _terminalText = terminalRule(output);
  updateSearch();
}

void QvScriptController::setSearchText(const QString &text) {
  _searchText = text;
  updateSearch();
}

qsizetype QvScriptController::searchHit() const {
  for (auto it = _terminalSpan.runs.crbegin(); it != _terminalSpan.runs.crend(); ++it) {
    if (it->highlighted) {
      return it->start;
    }
  }
  return -1;
}

void QvScriptController::updateSearch() {
  _terminalSpan = resultSearch(_terminalText, _searchText);
  refresh();
}

void QvScriptController::setLocalFileTree(const nlohmann::ordered_json &tree) {
  *_localFileTree = tree;
}

void QvScriptController::cleanQvScript() {
  _statusText = kNoFileStatus;
  _versionText = kInitialVersion;
  _selectedFilePath.clear();
  _terminalText = kPrompt;
  _searchText.clear();
  _fileSource = 0;
  _canRun = false;
  _terminalSpan = textStyle(_terminalText);
  *_localFileTree = nlohmann::ordered_json::object();
  _previewImagePath.clear();
  _localFileSelected.clear();
  _printerFileSelected.clear();
  refresh();
}

QString QvScriptController::terminalRule(const QString &output) {
  QString text = output;
  text.replace(QStringLiteral("\n"), QStringLiteral("\n\r\r"));
  text.remove(kConsoleScriptFolder);
  return kPrompt + text;
}

TerminalSpan QvScriptController::textStyle(const QString &text) {
  TerminalSpan span{text, {}};
  if (!text.isEmpty()) {
    span.runs.append(TerminalRun{0, text.size(), false});
  }
  return span;
}

TerminalSpan QvScriptController::resultSearch(const QString &text, const QString &query) {
  if (query.isEmpty()) {
    return textStyle(text);
  }
  const QRegularExpression pattern(query, QRegularExpression::CaseInsensitiveOption);
  // A pattern that does not compile (a lone "(" typed on the way to "(x)") highlights
  // nothing: the terminal keeps its text and the output keeps streaming.
  if (!pattern.isValid()) {
    return textStyle(text);
  }
  TerminalSpan span{text, {}};
  qsizetype end = 0;
  QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    const qsizetype start = match.capturedStart();
    const qsizetype length = match.capturedLength();
    if (length == 0) {
      continue;  // an empty match marks nothing
    }
    if (start > end) {
      span.runs.append(TerminalRun{end, start - end, false});
    }
    span.runs.append(TerminalRun{start, length, true});
    end = start + length;
  }
  if (end < text.size()) {
    span.runs.append(TerminalRun{end, text.size() - end, false});
  }
  return span;
}
