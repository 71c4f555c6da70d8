#pragma once

#include <QObject>
#include <QString>

// The script page's console state: the terminal text the scripts stream into and
// the highlighted search result within it. Registered by type at start-up; the
// script page reads it and re-renders on changed().
class QvScriptController : public QObject {
  Q_OBJECT

 public:
  static inline const QString kPrompt = QStringLiteral("Developer@ QV Scripts %");

  explicit QvScriptController(QObject *parent = nullptr);

  const QString &terminalText() const { return _terminalText; }
  void setTerminalText(const QString &text);

  const QString &searchText() const { return _searchText; }
  void setSearchText(const QString &text);
  // Position of the highlighted search result in the terminal text, -1 for none.
  qsizetype searchHit() const { return _searchHit; }

  // Finds the search text in the terminal text again and tells the listeners.
  void updateSearch();

 signals:
  void changed();

 private:
  QString _terminalText = kPrompt;
  QString _searchText;
  qsizetype _searchHit = -1;
};
