#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

class QFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// What the last chunked read did (tests): the chunks read, the size of the last one,
// and the pauses made for the screen.
struct ErrorLogReadTrace {
  int chunks = 0;
  qint64 lastChunkBytes = 0;
  int pauses = 0;
};

// The diagnostic view of the application log: its end (at most the last 256 KiB),
// with copy, clear and refresh. Its texts are English, or Chinese when the interface
// is Chinese. Shown over the window; a tap beside it closes it.
class ErrorLogViewerDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kWholeReadLimit = 32768;
  static constexpr qint64 kTailWindow = 262144;
  static constexpr qint64 kChunkSize = 4096;
  static constexpr qint64 kYieldEvery = 16384;
  static constexpr qint64 kYieldMs = 1;

  explicit ErrorLogViewerDialog(QWidget *parent = nullptr);
  ~ErrorLogViewerDialog() override;

  // Shows the dialog over context's window.
  static ErrorLogViewerDialog *open(QWidget *context);
  static ErrorLogViewerDialog *shown();

  // One of the 17 texts by its English form, in the interface's language.
  static QString text(const char *english);

  QString _content;
  bool _loading = true;

  QCoro::Task<> _loadLogContent();
  // The text to show: the log's end, or a status message; never fails.
  static QCoro::Task<QString> _readLogFileInBackground();
  static QCoro::Task<QString> _readFileInChunks(QFile &file, qint64 length);
  QCoro::Task<> _clearLog();
  void _copyToClipboard();
  void close();

  static ErrorLogReadTrace lastReadTrace;

  QPlainTextEdit *textView() const { return _text; }
  QPushButton *copyButton() const { return _copy; }
  QPushButton *clearButton() const { return _clear; }
  QToolButton *refreshButton() const { return _refresh; }
  QToolButton *closeButton() const { return _close; }
  bool showsSpinner() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void refresh();

  QStackedWidget *_body = nullptr;
  QPlainTextEdit *_text = nullptr;
  QPushButton *_copy = nullptr;
  QPushButton *_clear = nullptr;
  QToolButton *_refresh = nullptr;
  QToolButton *_close = nullptr;
  bool _firstShown = false;
  bool _closed = false;
  int _loadGeneration = 0;
};
