#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

class MobileLabelContentEditorController;

// Batch data for the label from a CSV (or text) file or from lines on the clipboard:
// the rows are kept as a one-sheet snapshot in the spreadsheet cache and bound to the
// label's texts and codes, or the pasted lines become texts of their own. Every outcome
// is told in a toast; a refused run changes neither the document nor its undo history.
// A run whose editor screen has closed meanwhile ends without a word.
class MobileDataImportWorkflow {
 public:
  using Controller = MobileLabelContentEditorController;

  // Picks a .csv or .txt file, parses it, lets the user map its columns onto the
  // label's fillable shapes and binds them. context is the editor screen or a widget
  // inside it.
  static QCoro::Task<> importCsv(QPointer<QWidget> context, QPointer<Controller> controller);
  // Reads the clipboard's lines and binds them (to the selected fillable shape, else a
  // new text) or, when allowCreateTexts lets the user choose it, makes a text of each.
  static QCoro::Task<> pasteLines(QPointer<QWidget> context, QPointer<Controller> controller,
                                  bool allowCreateTexts);

  // The clipboard text as lines: CR LF and lone CR end lines like LF, each line trimmed,
  // blank ones dropped.
  static QStringList clipboardLines(const QString &text);
  // The indexes in shapes of every shape that takes imported data, in z-order.
  static std::vector<int> importTargets(const Controller &controller);
  // "csv_" + µs + "_" + the file's name, and "clipboard_" + µs + ".csv", on the clock.
  static QString csvSnapshotName(const QString &fileName);
  static QString clipboardSnapshotName();

  // How the clipboard is read; by default the system clipboard's plain text. Tests
  // install their own (an empty function restores the default).
  using ClipboardReader = std::function<QCoro::Task<QString>()>;
  static void setClipboardReader(ClipboardReader reader);
};
