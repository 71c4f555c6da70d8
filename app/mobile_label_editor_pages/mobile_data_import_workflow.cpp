/*
 * Runs the two batch imports as coroutines: a picked CSV file, or the lines on the clipboard. Each
 * gathers its input, checks it, asks through a modal dialog that writes into a shared choice
 * object, and then acts on the controller. Bound data goes first into MobileExcelCache under a
 * time-stamped snapshot name, and shapes are then bound to columns by that name. The screen and
 * the controller are held weakly and tested again after each wait, because either may be gone by
 * then. Exceptions end in a report and do not reach the caller.
 */
#include "mobile_label_editor_pages/mobile_data_import_workflow.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_import_service.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/mobile_clipboard_import_dialog.h"
#include "mobile_label_editor_pages/mobile_csv_import_dialog.h"
#include "mobile_label_editor_pages/mobile_data_import_dialog.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_pages/toast_manager.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>

namespace {
using Controller = MobileLabelContentEditorController;

// Plain functions, not coroutine bodies: GCC 12 cannot compile QStringLiteral inside a
// coroutine.
void importToastError(const char *key) {
  ToastManager::instance().showError(i18n::tr(QString::fromLatin1(key)));
}
void importToastSuccess(const char *key) {
  ToastManager::instance().showSuccess(i18n::tr(QString::fromLatin1(key)));
}
void importToastBoundCount(int count) {
  ToastManager::instance().showSuccess(i18n::tr(QStringLiteral("mobileImportBoundCount"),
                                                {{QStringLiteral("count"), QString::number(count)}}));
}
// Uses the error toast although some texts may have been placed, and gives both numbers, as in 8
// placed of 12.
void importToastPartial(int placed, int total) {
  ToastManager::instance().showError(
      i18n::tr(QStringLiteral("mobileImportPartial"), {{QStringLiteral("placed"), QString::number(placed)},
                                                       {QStringLiteral("total"), QString::number(total)}}));
}

void reportImportFailure(const char *where, const std::exception &error) {
  panel_callback_guard::report(where, QString::fromUtf8(error.what()));
}

QStringList csvExtensions() {
  return {QStringLiteral("csv"), QStringLiteral("txt")};
}
QString csvSheet() {
  return QStringLiteral("CSV");
}
QString clipboardSheet() {
  return QStringLiteral("Clipboard");
}

// The editor screen a widget belongs to: the editing page around it, else the widget.
QPointer<QWidget> importEditorScreenOf(QWidget *context) {
  // Starts at the context itself, so passing the page directly works too. The result is a weak
  // pointer that turns null when the screen is destroyed.
  for (QWidget *at = context; at; at = at->parentWidget()) {
    if (qobject_cast<MobileLabelContentEditorPage *>(at)) {
      return at;
    }
  }
  return context;
}

// Both pointers clear themselves when their object is destroyed. Repeat this test after every
// co_await before touching the controller.
bool importScreenShown(const QPointer<QWidget> &screen, const QPointer<Controller> &controller) {
  return screen && controller;
}

enum class CsvReadOutcome { read, failed, tooLarge };

// The picked file's bytes: those the picker handed over, else the file at its path,
// whose size is checked before anything is read.
CsvReadOutcome readPickedCsv(const MobilePickedFile &picked, QByteArray &bytes) {
  // Bytes from the picker win over a path. With neither bytes nor path there is nothing to open,
  // and the result is failed.
  if (!picked.bytes.isEmpty() || picked.path.isEmpty()) {
    bytes = picked.bytes;
    return bytes.isEmpty() ? CsvReadOutcome::failed : CsvReadOutcome::read;
  }
  QFile file(picked.path);
  if (!file.open(QIODevice::ReadOnly)) {
    return CsvReadOutcome::failed;
  }
  // A file of exactly kMaxBytes is still accepted.
  if (file.size() > MobileCsvParser::kMaxBytes) {
    return CsvReadOutcome::tooLarge;
  }
  // The read is bounded as well, to one byte past the limit, so a file that grows after the size
  // check is not pulled into memory whole.
  bytes = file.read(MobileCsvParser::kMaxBytes + 1);
  // An empty file counts as a failed read, so it gets the read error and not the toast for an
  // empty table.
  if (file.error() != QFileDevice::NoError || bytes.isEmpty()) {
    return CsvReadOutcome::failed;
  }
  return CsvReadOutcome::read;
}

// The parse with its failures told: none after a toast.
std::shared_ptr<const MobileCsvParseResult> parseCsvOrTell(const QByteArray &bytes) {
  // Handlers are tried in order, so the two specific ones must stay ahead of std::exception to
  // keep their own messages.
  try {
    return std::make_shared<const MobileCsvParseResult>(MobileCsvParser::parse(bytes));
  } catch (const MobileImportLimitException &) {
    importToastError("mobileImportTooLarge");
  } catch (const MobileCsvFormatException &) {
    importToastError("mobileImportCsvInvalid");
  } catch (const std::exception &) {
    importToastError("mobileImportReadFailed");
  }
  return nullptr;
}

// Has nothing to wait for; it is a coroutine so that it fits the ClipboardReader type and can be
// swapped with an installed reader.
QCoro::Task<QString> systemClipboardText() {
  const QClipboard *clipboard = QGuiApplication::clipboard();
  co_return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

// Returned by reference so that setClipboardReader can assign to it. While it holds an empty
// function, pasteLines falls back to the system clipboard.
MobileDataImportWorkflow::ClipboardReader &clipboardReader() {
  static MobileDataImportWorkflow::ClipboardReader reader;
  return reader;
}

// Each line becomes a row with a single cell, which is why the binding below refers to column 0.
std::vector<QStringList> pastedLineRows(const QStringList &lines) {
  std::vector<QStringList> rows;
  rows.reserve(size_t(lines.size()));
  for (const QString &line : lines) {
    rows.push_back(QStringList{line});
  }
  return rows;
}

// Binds the lines as batch data: the selected fillable shape takes column 0, else a new
// text bound to it.
void bindPastedLines(Controller &controller, const QStringList &lines) {
  const QString snapshot = MobileDataImportWorkflow::clipboardSnapshotName();
  // Registered before any binding, since both branches below refer to the rows by this name.
  MobileExcelCache::registerTabularSnapshot(snapshot, pastedLineRows(lines), clipboardSheet());
  const int selected = controller.editing().selectedShapeIndex();
  const MobileConstShapeList &shapes = controller.document().shapes();
  // The index is checked against the list before use: it may be negative for no selection, and the
  // entry itself may be null.
  if (selected >= 0 && selected < int(shapes.size()) && shapes[size_t(selected)] &&
      MobileLabelCodesAndData::isImportFillableShape(*shapes[size_t(selected)])) {
    // The pair is (shape index, column). The final false says there is no header row, so the first
    // pasted line is data as well. A result of 0 means the shape was not bound, and the success
    // toast is skipped.
    if (controller.codes().bindImportedTableColumns(snapshot, {{selected, 0}}, clipboardSheet(), false) ==
        0) {
      importToastError("mobileImportInvalidBarcode");
      return;
    }
  } else {
    controller.codes().createTextBoundToImportedTable(snapshot);
  }
  importToastSuccess("mobileImportBound");
}

// One text per line, in columns from below the selected shape (or the top-left corner).
void createPastedTexts(Controller &controller, const QStringList &lines) {
  // The position limits below come from the label's size, in the same units as the shapes'
  // coordinates.
  const double labelWidth = controller.document().labelWidth();
  const double labelHeight = controller.document().labelHeight();
  double startLeft = MobileBatchTextLayout::kDefaultStart;
  double startTop = MobileBatchTextLayout::kDefaultStart;
  const int selected = controller.editing().selectedShapeIndex();
  const MobileConstShapeList &shapes = controller.document().shapes();
  if (selected >= 0 && selected < int(shapes.size()) && shapes[size_t(selected)]) {
    const MobileShape &shape = *shapes[size_t(selected)];
    // x and y are the shape's centre. A shape at (30, 20) measuring 20 by 10 gives left 30 - 10 =
    // 20 and top 20 + 5 + 2 = 27, just under its lower edge. The inner max keeps the upper bound
    // from falling below 0, for which std::clamp is undefined.
    startLeft = std::clamp(shape.x - shape.width / 2, 0.0, std::max(0.0, labelWidth));
    startTop = std::clamp(shape.y + shape.height / 2 + 2, 0.0, std::max(0.0, labelHeight));
  }
  const MobileBatchTextLayoutResult layout = MobileBatchTextLayout::layout(
      lines, MobileBatchTextLayout::itemWidthFor(labelWidth), labelWidth, labelHeight, startLeft, startTop);
  std::vector<nlohmann::ordered_json> items;
  items.reserve(layout.items.size());
  for (const MobileBatchTextItem &item : layout.items) {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // toStdString encodes as UTF-8, which the JSON library expects of its strings.
    map["value"] = item.value.toStdString();
    map["left"] = item.left;
    map["top"] = item.top;
    map["width"] = item.width;
    map["height"] = item.height;
    items.push_back(std::move(map));
  }
  // All items go over in one call, which returns how many texts were really added.
  const int placed = controller.codes().addImportedTextShapes(items);
  // The layout, not the controller, decides which toast appears: lines it had no place for make
  // the run partial. The total shown is the number of pasted lines, including the omitted ones.
  if (layout.omittedCount == 0) {
    importToastSuccess("mobileImportCreated");
  } else {
    importToastPartial(placed, int(lines.size()));
  }
}

// Registers the rows and binds the chosen columns.
void bindCsvColumns(Controller &controller, const QString &fileName, const MobileCsvParseResult &table,
                    const MobileCsvImportChoice &choice) {
  const QString snapshot = MobileDataImportWorkflow::csvSnapshotName(fileName);
  // The rows are stored whole, with a header row still among them; the flag passed to the binding
  // tells whether the first one is a header.
  MobileExcelCache::registerTabularSnapshot(snapshot, table.rows(), csvSheet());
  const int bound = controller.codes().bindImportedTableColumns(snapshot, choice.columnByShape(), csvSheet(),
                                                                choice.firstRowIsHeader);
  importToastBoundCount(bound);
}

// The dialog closes (answering no) when the screen it asks for goes away.
QCoro::Task<bool> askOverScreen(const QPointer<QWidget> &screen,
                                std::unique_ptr<MobileDataImportDialog> dialog) {
  // Not a coroutine itself, so its reference parameter is used only before it returns and need not
  // outlive a wait.
  if (screen) {
    // The dialog is the context object of the connection, so if it is destroyed first the
    // connection goes with it and the captured pointer is not used again.
    QObject::connect(screen.data(), &QObject::destroyed, dialog.get(), [shown = dialog.get()] {
      // closeTopmost acts on whichever dialog is on top, so it is called only if that is still
      // this one.
      if (MobileFunctionalDialog::shown() == shown) {
        MobileFunctionalDialog::closeTopmost();
      }
    });
  }
  return MobileDataImportDialog::ask(std::move(dialog));
}

QString pickedCsvName(const MobilePickedFile &picked) {
  if (!picked.name.isEmpty()) {
    return picked.name;
  }
  return QFileInfo(picked.path).fileName();
}
}  // namespace

QStringList MobileDataImportWorkflow::clipboardLines(const QString &text) {
  QString unified = text;
  // For example, "a\r\n b \r\rc" becomes "a\n b \n\nc" and yields the lines a, b and c. Spaces
  // inside a line are kept.
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines;
  for (const QString &line : unified.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) {
      lines << trimmed;
    }
  }
  return lines;
}

// Returns positions in the full shape list, not a running count: with fillable shapes at 0 and 3
// the result is {0, 3}. Null entries are skipped without shifting the others. The indexes hold
// only as long as the list keeps its order.
std::vector<int> MobileDataImportWorkflow::importTargets(const Controller &controller) {
  std::vector<int> targets;
  const MobileConstShapeList &shapes = controller.document().shapes();
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i] && MobileLabelCodesAndData::isImportFillableShape(*shapes[i])) {
      targets.push_back(int(i));
    }
  }
  return targets;
}

QString MobileDataImportWorkflow::csvSnapshotName(const QString &fileName) {
  // The file name is filled in last, so a "%1" or "%2" inside it is left as it stands.
  return QStringLiteral("csv_%1_%2").arg(core::clock().nowUs()).arg(fileName);
}

QString MobileDataImportWorkflow::clipboardSnapshotName() {
  return QStringLiteral("clipboard_%1.csv").arg(core::clock().nowUs());
}

void MobileDataImportWorkflow::setClipboardReader(ClipboardReader reader) {
  clipboardReader() = std::move(reader);
}

QCoro::Task<> MobileDataImportWorkflow::importCsv(QPointer<QWidget> context,
                                                  QPointer<Controller> controller) {
  // Resolved before the first wait, while the context widget can still be walked upwards.
  const QPointer<QWidget> screen = importEditorScreenOf(context);
  const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
  if (!picker || !importScreenShown(screen, controller)) {
    co_return;
  }
  try {
    // A named local lives in the coroutine's frame, so the list stays valid while the picker is
    // open.
    const QStringList extensions = csvExtensions();
    QCoro::Task<std::optional<MobilePickedFile>> asking = picker->pickDataFile(extensions);
    // Assigned, not initialised from the awaited value: GCC 12 may destroy that
    // temporary twice.
    std::optional<MobilePickedFile> picked;
    picked = co_await std::move(asking);
    // An entirely empty pick is treated like a cancelled one and ends quietly. A pick with a name
    // but neither bytes nor path goes on and gets the read error.
    if (!picked || (picked->path.isEmpty() && picked->bytes.isEmpty() && picked->name.isEmpty()) ||
        !importScreenShown(screen, controller)) {
      co_return;
    }
    QByteArray bytes;
    const CsvReadOutcome read = readPickedCsv(*picked, bytes);
    if (read == CsvReadOutcome::tooLarge) {
      importToastError("mobileImportTooLarge");
      co_return;
    }
    if (read == CsvReadOutcome::failed) {
      importToastError("mobileImportReadFailed");
      co_return;
    }
    const std::shared_ptr<const MobileCsvParseResult> table = parseCsvOrTell(bytes);
    if (!table) {
      co_return;
    }
    if (table->rows().empty() || table->columnCount() == 0) {
      importToastError("mobileImportCsvEmpty");
      co_return;
    }
    if (!importScreenShown(screen, controller)) {
      co_return;
    }
    // Collected after the picker has closed, so they describe the document as it is now and not as
    // it was when the import began.
    const std::vector<int> targets = importTargets(*controller);
    if (targets.empty()) {
      importToastError("mobileImportNeedTargets");
      co_return;
    }
    // With 3 columns and targets {0, 3}, the preset gives column 0 shape 0, column 1 shape 3 and
    // column 2 none. The object is shared with the dialog, which changes it in place until it
    // closes.
    auto choice =
        std::make_shared<MobileCsvImportChoice>(MobileCsvImportChoice::preset(table->columnCount(), targets));
    QCoro::Task<bool> asked = askOverScreen(screen, mobile_csv_import_dialog::make(table, targets, choice));
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !importScreenShown(screen, controller)) {
      co_return;
    }
    // Confirm stays enabled with no column mapped, so that case is caught here, before a snapshot
    // is registered.
    if (choice->columnByShape().empty()) {
      importToastError("mobileImportNeedMapping");
      co_return;
    }
    bindCsvColumns(*controller, pickedCsvName(*picked), *table, *choice);
  } catch (const std::exception &error) {
    reportImportFailure("MobileDataImportWorkflow.importCsv", error);
  }
}

QCoro::Task<> MobileDataImportWorkflow::pasteLines(QPointer<QWidget> context, QPointer<Controller> controller,
                                                   bool allowCreateTexts) {
  const QPointer<QWidget> screen = importEditorScreenOf(context);
  if (!importScreenShown(screen, controller)) {
    co_return;
  }
  try {
    // Copied so that installing another reader during the wait does not destroy the function whose
    // coroutine is still running.
    const ClipboardReader reader =
        clipboardReader() ? clipboardReader() : ClipboardReader(systemClipboardText);
    QCoro::Task<QString> reading = reader();
    QString text;
    text = co_await std::move(reading);
    if (!importScreenShown(screen, controller)) {
      co_return;
    }
    // Split and tested before the dialog is built, so blank text leads to a toast and no dialog.
    // The same lines are then shown and imported.
    const QStringList lines = clipboardLines(text);
    if (lines.isEmpty()) {
      importToastError("mobileImportClipboardEmpty");
      co_return;
    }
    auto choice = std::make_shared<MobileClipboardImportChoice>();
    QCoro::Task<bool> asked =
        askOverScreen(screen, mobile_clipboard_import_dialog::make(lines, allowCreateTexts, choice));
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !importScreenShown(screen, controller)) {
      co_return;
    }
    // The choice to create texts counts only if the caller allowed it; otherwise the lines are
    // bound.
    if (allowCreateTexts && choice->createTexts) {
      createPastedTexts(*controller, lines);
    } else {
      bindPastedLines(*controller, lines);
    }
  } catch (const std::exception &error) {
    reportImportFailure("MobileDataImportWorkflow.pasteLines", error);
  }
}
