#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// One run of the terminal text: a stretch [start, start + length) that is shown plain
// or with the search highlight.
struct TerminalRun {
  qsizetype start = 0;
  qsizetype length = 0;
  bool highlighted = false;

  bool operator==(const TerminalRun &) const = default;
};

// The terminal text split into its plain and highlighted runs, in text order.
struct TerminalSpan {
  QString text;
  QList<TerminalRun> runs;

  QString runText(const TerminalRun &run) const { return text.mid(run.start, run.length); }
};

// The script page's state: status and version texts, the selected file and where it
// comes from, the terminal the scripts stream into with its search highlighting, the
// tree of the opened local folder and the selection flags of both file panels. One
// instance is registered by type at start-up; every piece of the page, the script
// commands and the script icon row find it there and rebuild on changed().
class QvScriptController : public QObject {
  Q_OBJECT

 public:
  static inline const QString kPrompt = QStringLiteral("Developer@ QV Scripts %");
  // The status text that means "no file selected".
  static inline const QString kNoFileStatus = QStringLiteral("Running");
  static inline const QString kInitialVersion = QStringLiteral("V1.0.0");
  // The look of a highlighted run (the colour is the theme's blue accent).
  static constexpr int HighlightFontSize = 12;
  static constexpr int HighlightFontWeight = 400;
  static constexpr qreal HighlightLetterSpacing = -0.3;

  explicit QvScriptController(QObject *parent = nullptr);
  ~QvScriptController() override;

  // The texts of the top bar.
  const QString &statusText() const { return _statusText; }
  const QString &versionText() const { return _versionText; }
  void updateData(const QString &text);
  void updateVersion(const QString &version);

  // The selection.
  const QString &selectedFilePath() const { return _selectedFilePath; }
  void setSelectedFilePath(const QString &path);
  int fileSource() const { return _fileSource; }
  void setFileSource(int source);
  bool canRun() const { return _canRun; }
  void setCanRun(bool canRun);
  const QString &previewImagePath() const { return _previewImagePath; }
  void setPreviewImagePath(const QString &path);

  // The terminal.
  const QString &terminalText() const { return _terminalText; }
  // Sets the text as it is (the prompt included); the caller then calls updateSearch.
  void setTerminalText(const QString &text);
  // The prompt and the output shaped by the terminal rule; then updateSearch.
  void updateTerminalOut(const QString &output);
  const QString &searchText() const { return _searchText; }
  void setSearchText(const QString &text);
  const TerminalSpan &terminalSpan() const { return _terminalSpan; }
  // Where the last highlighted run starts, -1 for none.
  qsizetype searchHit() const;
  // Highlights the search text in the terminal text again and tells the listeners.
  void updateSearch();

  // The opened local folder: {folder name: [file path, {subfolder name: [...]}, ...]}.
  const nlohmann::ordered_json &localFileTree() const { return *_localFileTree; }
  void setLocalFileTree(const nlohmann::ordered_json &tree);
  QList<bool> &localFileSelected() { return _localFileSelected; }
  QList<bool> &printerFileSelected() { return _printerFileSelected; }

  // Every field back to its value at construction.
  void cleanQvScript();
  // Tells the listeners.
  void refresh() { emit changed(); }

  // The prompt followed by the output with every "\n" as "\n\r\r" and the printer's
  // script folder removed.
  static QString terminalRule(const QString &output);
  // The runs of text with every match of query (a regular expression, case ignored)
  // highlighted. An empty or invalid query gives one plain run.
  static TerminalSpan resultSearch(const QString &text, const QString &query);
  // The whole text as one plain run.
  static TerminalSpan textStyle(const QString &text);

 signals:
  void changed();

 private:
  QString _statusText = kNoFileStatus;
  QString _versionText = kInitialVersion;
  QString _selectedFilePath;
  QString _terminalText = kPrompt;
  QString _searchText;
  int _fileSource = 0;
  bool _canRun = false;
  TerminalSpan _terminalSpan;
  std::unique_ptr<nlohmann::ordered_json> _localFileTree;
  QString _previewImagePath;
  QList<bool> _localFileSelected;
  QList<bool> _printerFileSelected;
};
