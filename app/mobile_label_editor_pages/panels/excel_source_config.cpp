/*
 * Lets the user choose a workbook, sheet, column and row filter for an Excel data source and hands
 * each choice to the host as a changed copy of the linker. Parsed workbooks live in
 * MobileExcelCache, and what the view shows depends on whether the current file is cached and
 * whether a load is running. Picking, importing and reloading are coroutines that hold the view by
 * QPointer and check it after a wait, because it may be deleted meanwhile. A change replaces the
 * whole content through rebuild, which does nothing until the view is first shown.
 */
#include "mobile_label_editor_pages/panels/excel_source_config.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/repositories/excel_repository.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_editor_parts.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/wrap_layout.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

constexpr double kExcelRowHeight = 42;
constexpr double kExcelDropdownWidth = 200;

// The small progress circle beside "Parsing Excel...".
class ExcelParsingCircle : public QWidget {
 public:
  explicit ExcelParsingCircle(int side) { setFixedSize(side, side); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xFF516685), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and the negative span
    // runs three quarters of a turn clockwise, to nine o'clock. The inset of 1 keeps the 2 pixel
    // pen inside the widget.
    painter.drawArc(QRectF(rect()).adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
  }
};

QString excelCss(const char *color, double size) {
  // Font sizes are rounded to whole pixels, so 13.6 becomes 14px.
  return QStringLiteral("color: %1; font-size: %2px;").arg(QString::fromLatin1(color)).arg(qRound(size));
}

QLabel *excelText(const QString &text, const char *color, double size) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(excelCss(color, size));
  return label;
}

QString displayFileName(const QString &path) {
  return QFileInfo(path).fileName();
}

// Either the name or the path may carry the ending, since a picked file can come without a path.
// Lower-casing lets DATA.XLSX pass, while data.xls does not.
bool isDataFile(const MobilePickedFile &file) {
  for (const QString &text : {file.name.toLower(), file.path.toLower()}) {
    if (text.endsWith(QLatin1String(".xlsx")) || text.endsWith(QLatin1String(".xml"))) {
      return true;
    }
  }
  return false;
}

// The message a failure shows: its text without the first "Exception: ".
QString toastTextOf(const QString &error) {
  QString text = error;
  // The prefix is 11 characters long and is removed wherever it first occurs: "Exception: bad
  // file" becomes "bad file".
  const qsizetype at = text.indexOf(QLatin1String("Exception: "));
  if (at >= 0) {
    text.remove(at, 11);
  }
  return text;
}

// Failures of applying a file are shown to the user as well as logged; logUnexpected below only
// logs.
void logExcelFailure(const QString &error) {
  qDebug().noquote() << QStringLiteral("MobileExcelSourceConfig.apply failed: ") + error;
  ToastManager::instance().showError(toastTextOf(error));
}

void logApplyFile(const QString &path, const std::shared_ptr<const ExcelCacheData> &data) {
  qDebug().noquote() << QStringLiteral("[MobileExcel] apply file: path=") + path +
                            QStringLiteral(" loaded=") +
                            (data ? QStringLiteral("true") : QStringLiteral("false")) +
                            QStringLiteral(" sheets=") +
                            (data ? data->sheetNames.join(QStringLiteral(", ")) : QString());
}

void logUnexpected(const char *where, const std::exception &error) {
  const QString message = QString::fromLatin1(where) + QStringLiteral(": ") + QString::fromUtf8(error.what());
  sdk_func::error(message);
  globals::errorLogs(message);
}

std::optional<QString> excelParseFailedText() {
  return i18n::tr(QStringLiteral("mobileExcelParseFailed"));
}

QStringList dataFileExtensions() {
  return {QStringLiteral("xlsx"), QStringLiteral("xml")};
}

// A picked file that only came as bytes goes into a private folder of its own under
// its bare name (never a path of the picker's choosing), to be imported from there.
std::optional<QString> writePickedBytes(QTemporaryDir &folder, const MobilePickedFile &file) {
  QString name = QFileInfo(file.name).fileName();
  // These names cannot stand for a file inside the folder, so a fixed name takes their place.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
    name = QStringLiteral("picked.xlsx");
  }
  if (!folder.isValid()) {
    return std::nullopt;
  }
  QFile out(folder.filePath(name));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return std::nullopt;
  }
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write or a failed flush counts as failure, so a truncated workbook is not imported.
  // The flush also brings buffered bytes to the file before its path is handed on.
  if (out.write(file.bytes) != file.bytes.size() || !out.flush()) {
    return std::nullopt;
  }
  return out.fileName();
}

void toastOnlyXlsx() {
  ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileExcelOnlyXlsx")));
}

}  // namespace

// A null linker is replaced by a default one, so _param can be dereferenced from here on without a
// check.
ExcelSourceConfigView::ExcelSourceConfigView(HeldLinker linker, std::function<void(const Linker &)> onChanged,
                                             QWidget *parent)
    : QWidget(parent),
      _param(linker ? std::move(linker) : std::make_shared<const MobileExcelLinker>()),
      _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("excelSourceConfigView"));
  _watch = new core::Timer(this);
  _watch->setSingleShot(false);
  _watch->setInterval(kWatchIntervalMs);
  connect(_watch, &core::Timer::timeout, this, [this] { onWatchTick(); });
  _filterController.setText(
      formatRowRanges(QList<int>(_param->selectedRows.begin(), _param->selectedRows.end())));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The load starts before the view is shown. A QCoro task runs at once up to its first wait and
  // carries on when its handle is dropped; the rebuilds it asks for have no effect until showEvent
  // sets _built.
  if (!_param->filePath.isEmpty() && !_param->isLoaded()) {
    reloadCache();
  }
}

ExcelSourceConfigView::~ExcelSourceConfigView() {
  _watch->stop();
}

bool ExcelSourceConfigView::isWatching() const {
  return _watch->isActive();
}

void ExcelSourceConfigView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only the first show builds the content; hiding the view and showing it again keeps what is
  // there.
  if (!_built) {
    _built = true;
    rebuild();  // sized for the screen it is shown on
  }
}

// Held linkers are const and may be shared with the host, so edits go to a fresh copy and the held
// one stays unchanged.
ExcelSourceConfigView::Linker ExcelSourceConfigView::copyOfLinker() const {
  return std::make_shared<MobileExcelLinker>(*linker());
}

bool ExcelSourceConfigView::hasCachedData() const {
  return MobileExcelCache::get(linker()->filePath) != nullptr;
}

// An uncached file or an unknown sheet counts as zero columns, which makes the callers fall back
// to column 0.
int ExcelSourceConfigView::columnCountFor(const MobileExcelLinker &of, const QString &sheet) const {
  const auto data = MobileExcelCache::get(of.filePath);
  const ExcelSheetColumns *columns = data ? data->allSheetsData.sheet(sheet) : nullptr;
  return columns ? int(columns->keys.size()) : 0;
}

// The highest row number a filter may name, counted without the header row. A column of 101 cells
// gives 100 with the header switched on and 101 without; the result is never below 1.
int ExcelSourceConfigView::maxDataRow() const {
  const HeldLinker current = linker();
  const auto data = MobileExcelCache::get(current->filePath);
  const ExcelSheetColumns *sheet = data ? data->allSheetsData.sheet(current->sheetName) : nullptr;
  const QStringList *cells =
      sheet ? sheet->column(QStringLiteral("Column_") + QString::number(current->columnIndex)) : nullptr;
  if (!cells) {
    // Every row a sheet can hold, and no more: a typed range is expanded row by row.
    return kMaxSheetRows;
  }
  return std::max(1, int(cells->size()) - (current->useFirstRowAsHeader ? 1 : 0));
}

void ExcelSourceConfigView::setLinker(HeldLinker next) {
  // The comparison is by pointer, so handing back the linker already held does nothing, while a
  // new object with equal contents is taken over and rebuilt.
  if (!next || next == _param) {
    return;
  }
  _param = std::move(next);
  // A host linker that names a file takes over from the local copy; one without a file leaves the
  // copy in place.
  if (!_param->filePath.isEmpty()) {
    _local.reset();
  }
  const HeldLinker current = linker();
  const QString rows =
      formatRowRanges(QList<int>(current->selectedRows.begin(), current->selectedRows.end()));
  _filterController.setText(rows);
  // The _busy test keeps a second load from starting while a file is being applied or reloaded.
  if (!current->filePath.isEmpty() && !current->isLoaded() && !_busy) {
    reloadCache();
  }
  rebuild();
}

void ExcelSourceConfigView::setBusy(bool busy) {
  _busy = busy;
  rebuild();
}

void ExcelSourceConfigView::emitChanged(const Linker &changed) {
  panel_callback_guard::run("ExcelSourceConfigView.onChanged", [&] {
    if (_onChanged) {
      _onChanged(changed);
    }
  });
}

// The filter text is written again from the stored rows, so after a typed filter the field shows
// the parsed result and not the raw input.
void ExcelSourceConfigView::setLocalLinker(const Linker &copy) {
  _local = copy;
  _filterController.setText(
      formatRowRanges(QList<int>(copy->selectedRows.begin(), copy->selectedRows.end())));
}

// The local copy is set first, so the view already holds the new choice while the host reacts. The
// host's callback may delete this view, hence the check before the rebuild.
void ExcelSourceConfigView::apply(const Linker &copy) {
  setLocalLinker(copy);
  const QPointer<ExcelSourceConfigView> self(this);
  emitChanged(copy);
  if (self) {
    rebuild();
  }
}

void ExcelSourceConfigView::chooseSheet(int index) {
  const auto data = MobileExcelCache::get(linker()->filePath);
  // The file may have left the cache since the menu was built, so the data and the index are
  // checked again; a stale choice is ignored.
  if (!data || index < 0 || index >= data->sheetNames.size()) {
    return;
  }
  Linker copy = copyOfLinker();
  copy->sheetName = data->sheetNames[index];
  // The column is kept when the new sheet has it: moving to a sheet with three columns keeps
  // column 2 but turns column 5 into 0.
  if (copy->columnIndex >= columnCountFor(*copy, copy->sheetName)) {
    copy->columnIndex = 0;
  }
  apply(copy);
}

void ExcelSourceConfigView::chooseColumn(int index) {
  Linker copy = copyOfLinker();
  copy->columnIndex = std::max(0, index);
  apply(copy);
}

void ExcelSourceConfigView::toggleHeader() {
  Linker copy = copyOfLinker();
  // Only the flag changes here; the selected row numbers stay as they are, though the highest row
  // a later filter may name shifts by one.
  copy->useFirstRowAsHeader = !copy->useFirstRowAsHeader;
  apply(copy);
}

void ExcelSourceConfigView::applyRowFilter(const QString &text) {
  _filterController.setText(text);
  Linker copy = copyOfLinker();
  // The upper bound matters because ranges are expanded into single rows; it follows the cells of
  // the chosen column when they are cached.
  const QList<int> rows = parseRowRanges(text, maxDataRow(), 1);
  copy->selectedRows.assign(rows.begin(), rows.end());
  QStringList joined;
  joined.reserve(rows.size());
  for (const int row : rows) {
    joined.append(QString::number(row));
  }
  qDebug().noquote() << QStringLiteral("[MobileExcel] row filter changed: file=") + copy->fileName() +
                            QStringLiteral(" sheet=") + copy->sheetName + QStringLiteral(" rows=") +
                            joined.join(QLatin1Char(',')) + QStringLiteral(" rowCount=") +
                            QString::number(copy->rowCount());
  apply(copy);
}

MobileTextSheetOptions ExcelSourceConfigView::filterSheetOptions() {
  MobileTextSheetOptions options;
  options.hint = i18n::tr(QStringLiteral("rowRangeHint"));
  options.initialText = _filterController.text();
  const QPointer<ExcelSourceConfigView> self(this);
  // The sheet may still report after the view is gone, so the callback holds the view weakly. Each
  // reported text is parsed and applied straight away.
  options.onChanged = [self](const QString &text) {
    if (self) {
      self->applyRowFilter(text);
    }
  };
  return options;
}

// Switches the view to a parsed workbook, and is reached both from applyFile and from the watch.
// Missing data or a workbook without sheets returns false before anything is changed, which
// applyFile turns into an error.
bool ExcelSourceConfigView::applyResolvedFile(const QString &path,
                                              const std::shared_ptr<const ExcelCacheData> &data) {
  if (!data || data->sheetNames.isEmpty()) {
    return false;
  }
  stopWatch();
  Linker copy = copyOfLinker();
  copy->filePath = path;
  if (!data->sheetNames.contains(copy->sheetName)) {
    // The sheet the workbook opens on, as the desktop's link starts; hidden sheets are
    // not among the names.
    copy->sheetName =
        data->sheetNames.contains(data->activeSheet) ? data->activeSheet : data->sheetNames.first();
  }
  // The column of the previous file is kept if the new sheet is wide enough, otherwise the first
  // one is taken.
  if (copy->columnIndex >= columnCountFor(*copy, copy->sheetName)) {
    copy->columnIndex = 0;
  }
  // The view is finished before the host is told: the copy is set, _busy cleared and the content
  // rebuilt. emitChanged comes last because the host may delete the view, and no member is touched
  // after it.
  setLocalLinker(copy);
  _busy = false;
  rebuild();
  emitChanged(copy);
  return true;
}

// Clearing the name along with the timer matters: a tick that finds no expected name stops without
// searching.
void ExcelSourceConfigView::stopWatch() {
  _watch->stop();
  _expectedBaseName.clear();
}

// While an import runs, a timer looks for its result in the cache, so the file can be applied as
// soon as it appears there. Only the last suffix is dropped from the name: report.v2.xlsx is
// expected as report.v2.
void ExcelSourceConfigView::watchForImportedCache(const QString &name) {
  _expectedBaseName = QFileInfo(name).completeBaseName();
  _watchTicks = 0;
  _watch->start();
}

// The imported file may carry an addition after an underscore. For report, both report.xlsx and
// report_1.xlsx match, but report2.xlsx does not.
bool ExcelSourceConfigView::matchesImportedBaseName(const QString &path) const {
  const QString base = QFileInfo(path).completeBaseName();
  return base == _expectedBaseName || base.startsWith(_expectedBaseName + QLatin1Char('_'));
}

void ExcelSourceConfigView::onWatchTick() {
  ++_watchTicks;
  if (_expectedBaseName.isEmpty()) {
    _watch->stop();
    return;
  }
  std::shared_ptr<const ExcelCacheData> found;
  // The loop runs to the end on purpose of the last match: when several cached files fit the name,
  // the one listed last is applied.
  for (const auto &data : MobileExcelCache::cachedFiles()) {
    if (matchesImportedBaseName(data->filePath) && MobileExcelCache::isValid(data->filePath)) {
      found = data;
    }
  }
  if (found) {
    qDebug().noquote() << QStringLiteral("[MobileExcel] apply cached file: path=") + found->filePath +
                              QStringLiteral(" sheets=") + found->sheetNames.join(QStringLiteral(", "));
    applyResolvedFile(found->filePath, found);
    return;
  }
  // After kWatchTicks ticks only the watch gives up; the import that applyFile awaits goes on and
  // can still deliver the file.
  if (_watchTicks >= kWatchTicks) {
    stopWatch();
  }
}

// Loads a file through the loader and switches the view to it. The loader is taken by value
// because it may be a coroutine lambda, whose captures live in the lambda object; the copy in this
// frame keeps them alive until the wait ends.
QCoro::Task<> ExcelSourceConfigView::applyFile(Loader loader, QString expectedFileName) {
  const QPointer<ExcelSourceConfigView> self(this);
  setBusy(true);
  // Without an expected name, as for a file that is already imported, no watch is started.
  if (!expectedFileName.isEmpty()) {
    watchForImportedCache(expectedFileName);
  }
  try {
    const QString path = co_await loader();
    if (!self) {
      co_return;
    }
    // The cache is asked first, so a file that is already parsed is not loaded again.
    std::shared_ptr<const ExcelCacheData> data = MobileExcelCache::get(path);
    if (!data) {
      data = co_await MobileExcelCache::load(path);
    }
    if (!self) {
      co_return;
    }
    logApplyFile(path, data);
    if (!self->applyResolvedFile(path, data)) {
      // Thrown so that an unusable workbook takes the same way as a failed loader: the handler
      // below logs it and shows the message.
      throw std::runtime_error(excelParseFailedText()->toStdString());
    }
  } catch (const std::exception &error) {
    logExcelFailure(QString::fromUtf8(error.what()));
  }
  // Applying a file has already cleared _busy, so this ends the waiting state after a failure.
  if (self && self->_busy) {
    self->setBusy(false);
  }
}

// Asks for a file, checks its type and passes it to applyFile as an import. No picker, a cancelled
// choice or bytes that cannot be written end it without a change to the view.
QCoro::Task<> ExcelSourceConfigView::pickFile() {
  const QPointer<ExcelSourceConfigView> self(this);
  try {
    const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
    if (!picker) {
      co_return;
    }
    // Named lists, not temporaries, in the awaited calls: GCC 12 may destroy a
    // temporary of a co_await expression twice.
    const QStringList filtered = dataFileExtensions();
    const QStringList unfiltered;
    std::optional<MobilePickedFile> picked;
    bool filterFailed = false;
    try {
      QCoro::Task<std::optional<MobilePickedFile>> asking = picker->pickDataFile(filtered);
      picked = co_await std::move(asking);
    } catch (const std::exception &) {
      filterFailed = true;  // the platform cannot filter by these types: offer every file
    }
    // The second request stands outside the handler because co_await is not allowed inside a catch
    // block. If it fails too, the outer handler logs the error.
    if (filterFailed) {
      QCoro::Task<std::optional<MobilePickedFile>> asking = picker->pickDataFile(unfiltered);
      picked = co_await std::move(asking);
    }
    if (!self || !picked) {
      co_return;
    }
    // The check is needed even after a filtered request, since the fallback offers files of every
    // type.
    if (!isDataFile(*picked)) {
      toastOnlyXlsx();
      co_return;
    }
    // The folder is deleted with this object, so it must live in this frame until the import from
    // it has finished; the co_await on applying below ensures that.
    QTemporaryDir bytesFolder;
    QString path = picked->path;
    // A picked file with a path is imported from where it lies; only one without a path is written
    // out first.
    if (path.isEmpty()) {
      const std::optional<QString> written = writePickedBytes(bytesFolder, *picked);
      if (!written) {
        co_return;
      }
      path = *written;
    }
    const Loader importing = [path]() { return MobileExcelCache::importFile(path); };
    const QString pickedName = picked->name;
    QCoro::Task<> applying = self->applyFile(importing, pickedName);
    co_await std::move(applying);
  } catch (const std::exception &error) {
    logUnexpected("ExcelSourceConfigView.pickFile", error);
  }
}

// Brings the file of the stored linker back into the cache without changing any choice. It runs
// when the view is created or given a linker whose file is not loaded.
QCoro::Task<> ExcelSourceConfigView::reloadCache() {
  const QPointer<ExcelSourceConfigView> self(this);
  setBusy(true);
  try {
    const QString path = linker()->filePath;
    co_await MobileExcelCache::load(path);
    if (!self) {
      co_return;
    }
    // The linker is asked again after the wait, as the host may have set another meanwhile. If its
    // data is there, the host gets an equal copy and so learns that the contents have arrived.
    if (self->linker()->isLoaded()) {
      self->emitChanged(self->copyOfLinker());
    }
  } catch (const std::exception &error) {
    if (self) {
      logUnexpected("ExcelSourceConfigView.reloadCache", error);
    }
  }
  // Checked once more, because the host's callback may have deleted the view.
  if (self) {
    self->setBusy(false);
  }
}

void ExcelSourceConfigView::rebuild() {
  if (!_built) {
    return;
  }
  if (_content) {
    // Not deleted at once: a control of the old build may be the one reporting.
    _content->hide();
    _content->deleteLater();
  }
  // The old controls are about to be deleted and the next build may not create all of them, so the
  // pointers are cleared first. A null pointer then means that the control is not on show.
  _fileName = nullptr;
  _select = nullptr;
  _chips.clear();
  _parsing = nullptr;
  _missing = nullptr;
  _sheets = nullptr;
  _columns = nullptr;
  _header = nullptr;
  _filter = nullptr;
  _previewValue = nullptr;
  _previewRows = nullptr;
  _clipboardTitle = nullptr;

  _content = new QWidget;
  auto *column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // A clipboard snapshot has no file to choose, so it gets a layout of its own.
  if (linker()->isClipboardSnapshot()) {
    buildClipboardSnapshot(column);
  } else {
    buildOrdinary(column);
  }
  layout()->addWidget(_content);
  // The drop-downs sized themselves before they were in this window: again, with its
  // units, before the window lays them out.
  for (LabelEditorDropdown *dropdown : {_sheets, _columns}) {
    if (dropdown) {
      dropdown->setParams(dropdown->params());
    }
  }
}

QWidget *ExcelSourceConfigView::buildFileRow() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const QPointer<ExcelSourceConfigView> self(this);
  // The button is blocked only while a load runs and the current file has no cached data; with
  // data at hand another file can be picked during a load.
  const bool waiting = _busy && !hasCachedData();
  auto *block = new QWidget;
  auto *column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(8)));

  auto *row = new QHBoxLayout;
  row->setSpacing(qRound(units.w(8)));
  const QString path = linker()->filePath;
  _fileName = new QLabel(path.isEmpty() ? i18n::tr(QStringLiteral("noFileSelected")) : displayFileName(path));
  _fileName->setObjectName(QStringLiteral("excelFileName"));
  _fileName->setFixedHeight(qRound(units.h(kExcelRowHeight)));
  // The tiny minimum and the ignored width hint keep a long file name from pushing the button out
  // of the row.
  _fileName->setMinimumWidth(1);
  _fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  _fileName->setStyleSheet(
      QStringLiteral("QLabel { background: #252525; border: 1px solid #333333; border-radius: %1px; "
                     "padding: 0 %2px; %3 }")
          .arg(qRound(units.r(8)))
          .arg(qRound(units.w(12)))
          .arg(excelCss(path.isEmpty() ? "#888888" : "#FFFFFF", units.sp(14))));
  row->addWidget(_fileName, 1);
  _select = new QPushButton(i18n::tr(QStringLiteral("mobileExcelSelectFile")));
  _select->setObjectName(QStringLiteral("excelSelectFile"));
  _select->setFocusPolicy(Qt::NoFocus);
  _select->setCursor(Qt::PointingHandCursor);
  _select->setFixedHeight(qRound(units.h(kExcelRowHeight)));
  _select->setStyleSheet(
      QStringLiteral("QPushButton { color: white; font-size: %1px; background: #516685; border: "
                     "none; border-radius: %2px; padding: 0 %3px; } QPushButton:disabled { "
                     "color: #9E9E9E; background: #3A4558; }")
          .arg(qRound(units.sp(13)))
          .arg(qRound(units.r(8)))
          .arg(qRound(units.w(14))));
  _select->setEnabled(!waiting);
  connect(_select, &QPushButton::clicked, this, [self] {
    if (self) {
      self->pickFile();
    }
  });
  row->addWidget(_select);
  column->addLayout(row);

  // Other workbooks already in the cache are offered as chips, so changing between them needs no
  // new pick. The current file is left out.
  QList<std::shared_ptr<const ExcelCacheData>> others;
  for (const auto &data : MobileExcelCache::cachedFiles()) {
    if (data->filePath != path) {
      others.append(data);
    }
  }
  if (!others.isEmpty()) {
    auto *chips = new QWidget;
    auto *wrap = new WrapLayout(qRound(units.w(8)), qRound(units.h(8)), chips);
    for (const auto &data : others) {
      const QString file = data->filePath;
      auto *chip = new QPushButton(i18n::tr(QStringLiteral("mobileExcelImportedFile"),
                                            {{QStringLiteral("file"), displayFileName(file)}}));
      chip->setObjectName(QStringLiteral("excelImportedFile"));
      chip->setFocusPolicy(Qt::NoFocus);
      chip->setCursor(Qt::PointingHandCursor);
      chip->setStyleSheet(
          QStringLiteral(
              "QPushButton { color: #A3A3A3; font-size: %1px; background: #323232; border: none; "
              "border-radius: %2px; padding: %3px %4px; } QPushButton:disabled { color: #666666; }")
              .arg(qRound(units.sp(12)))
              .arg(qRound(units.r(12)))
              .arg(qRound(units.h(6)))
              .arg(qRound(units.w(10))));
      chip->setEnabled(!(_busy && !MobileExcelCache::get(file)));
      connect(chip, &QPushButton::clicked, this, [self, file] {
        if (self) {
          // The loader only returns the known path. No name is passed along, so applyFile starts
          // no watch and takes the data from the cache if it is there.
          self->applyFile([file]() -> QCoro::Task<QString> { co_return file; });
        }
      });
      wrap->addWidget(chip);
      _chips.append(chip);
    }
    column->addWidget(chips);
  }
  return block;
}

QWidget *ExcelSourceConfigView::buildFilterBlock(bool withLabel) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *block = new QWidget;
  auto *column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(8)));
  if (withLabel) {
    column->addWidget(
        excelText(i18n::tr(QStringLiteral("mobileExcelRowFilterLabel")), "#9E9E9E", units.sp(14)));
  }
  LauncherFieldParams params;
  params.hint = i18n::tr(QStringLiteral("rowRangeHint"));
  // The field works on the view's own controller, so the filter text outlives the field when a
  // rebuild replaces it.
  params.controller = &_filterController;
  params.minHeight = kExcelRowHeight;
  params.sheetController = mobile_label_editor_parts::registeredEditing();
  params.sheetKey = QStringLiteral("excelRowFilter");
  const QPointer<ExcelSourceConfigView> self(this);
  // The options are made when the sheet asks for them, so it starts with the filter text of that
  // moment and not of the build.
  params.sheetOptions = [self] { return self ? self->filterSheetOptions() : MobileTextSheetOptions(); };
  _filter = new LauncherField(params);
  _filter->setObjectName(QStringLiteral("excelRowFilter"));
  column->addWidget(_filter);
  return block;
}

// The box shows the value at index 0 and the row count of the current linker. Both are read once
// here, so a change shows up through the rebuild that follows it.
QWidget *ExcelSourceConfigView::buildPreviewBox() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *box = new QWidget;
  box->setObjectName(QStringLiteral("excelPreviewBox"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#excelPreviewBox { background: #252525; border: 1px solid #333333; "
                                    "border-radius: %1px; }")
                         .arg(qRound(units.r(8))));
  auto *column = new QVBoxLayout(box);
  const int pad = qRound(units.w(12));
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(qRound(units.h(6)));
  const HeldLinker current = linker();
  _previewValue = excelText(i18n::tr(QStringLiteral("mobileLabelEditorPreviewValue"),
                                     {{QStringLiteral("value"), current->getDisplayData(0)}}),
                            "#FFFFFF", units.sp(14));
  _previewRows = excelText(i18n::tr(QStringLiteral("mobileExcelRowsPrintHint"),
                                    {{QStringLiteral("count"), QString::number(current->rowCount())}}),
                           "#888888", units.sp(12));
  column->addWidget(_previewValue);
  column->addWidget(_previewRows);
  return box;
}

// The file row is always there; what follows depends on the cache. Without data a running load
// shows the progress line, and an idle view with a stored path shows the missing-file note. With
// data the controls appear, even while a load is running.
void ExcelSourceConfigView::buildOrdinary(QVBoxLayout *column) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const QPointer<ExcelSourceConfigView> self(this);
  const int gap = qRound(units.h(12));
  const HeldLinker current = linker();
  const auto data = MobileExcelCache::get(current->filePath);

  column->addWidget(buildFileRow());
  if (_busy && !data) {
    _parsing = new QWidget;
    auto *row = new QHBoxLayout(_parsing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(units.w(8)));
    row->addWidget(new ExcelParsingCircle(qRound(units.sp(16))));
    row->addWidget(excelText(i18n::tr(QStringLiteral("mobileExcelParsing")), "#9E9E9E", units.sp(13)), 1);
    column->addSpacing(gap);
    column->addWidget(_parsing);
  }
  if (!current->filePath.isEmpty() && !data && !_busy) {
    _missing = excelText(i18n::tr(QStringLiteral("mobileExcelFileMissing"),
                                  {{QStringLiteral("file"), displayFileName(current->filePath)}}),
                         "#CC8844", units.sp(12));
    _missing->setObjectName(QStringLiteral("excelFileMissing"));
    _missing->setStyleSheet(
        QStringLiteral("QLabel { background: #2C2C2C; border-radius: %1px; padding: %2px; %3 }")
            .arg(qRound(units.r(8)))
            .arg(qRound(units.w(10)))
            .arg(excelCss("#CC8844", units.sp(12))));
    column->addSpacing(gap);
    column->addWidget(_missing);
  }
  if (!data) {
    column->addStretch(1);
    return;
  }

  const auto labelled = [&](const QString &caption, QWidget *control) {
    auto *row = new QHBoxLayout;
    row->addWidget(excelText(caption, "#BDBDBD", units.sp(14)), 1);
    row->addWidget(control);
    column->addSpacing(gap);
    column->addLayout(row);
  };
  LabelEditorDropdownParams sheets;
  sheets.width = kExcelDropdownWidth;
  sheets.height = kExcelRowHeight;
  sheets.items = data->sheetNames;
  // A stored sheet name the workbook lacks gives -1 from indexOf, which max turns into the first
  // entry. This affects only what is shown, as the linker keeps its name until a sheet is chosen.
  sheets.selectedIndex =
      data->sheetNames.isEmpty() ? -1 : std::max(0, int(data->sheetNames.indexOf(current->sheetName)));
  sheets.onChanged = [self](int index) {
    if (self) {
      self->chooseSheet(index);
    }
  };
  _sheets = new LabelEditorDropdown(sheets);
  labelled(i18n::tr(QStringLiteral("sheetName")) + QLatin1Char(':'), _sheets);

  LabelEditorDropdownParams columns;
  columns.width = kExcelDropdownWidth;
  columns.height = kExcelRowHeight;
  const int count = columnCountFor(*current, current->sheetName);
  // Items are added in column order, because chooseColumn stores the menu position as the column
  // index.
  for (int i = 0; i < count; ++i) {
    columns.items.append(current->columnDisplayName(i));
  }
  // A stored index beyond the sheet shows the last column: with three columns, 5 shows position 2.
  // An empty sheet selects nothing.
  columns.selectedIndex = count == 0 ? -1 : std::clamp(current->columnIndex, 0, count - 1);
  columns.onChanged = [self](int index) {
    if (self) {
      self->chooseColumn(index);
    }
  };
  _columns = new LabelEditorDropdown(columns);
  labelled(i18n::tr(QStringLiteral("mobileExcelDataColumn")), _columns);

  _header = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units),
                                         current->useFirstRowAsHeader);
  _header->setObjectName(QStringLiteral("excelFirstRowHeader"));
  _header->onTap = [self] {
    if (self) {
      self->toggleHeader();
    }
  };
  labelled(i18n::tr(QStringLiteral("mobileExcelFirstRowHeader")), _header);

  column->addSpacing(gap);
  column->addWidget(buildFilterBlock(true));
  column->addSpacing(qRound(units.h(16)));
  column->addWidget(buildPreviewBox());
  column->addStretch(1);
}

// Pasted data offers only the row filter and the preview. The file, sheet, column and header
// controls are not created, so their pointers stay null after the rebuild.
void ExcelSourceConfigView::buildClipboardSnapshot(QVBoxLayout *column) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *box = new QWidget;
  box->setObjectName(QStringLiteral("excelClipboardBox"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#excelClipboardBox { background: #252525; border: 1px solid #333333; "
                                    "border-radius: %1px; }")
                         .arg(qRound(units.r(8))));
  auto *inner = new QVBoxLayout(box);
  const int pad = qRound(units.w(12));
  inner->setContentsMargins(pad, pad, pad, pad);
  inner->setSpacing(0);
  _clipboardTitle =
      excelText(i18n::tr(QStringLiteral("mobileImportClipboardTitle")), "#FFFFFF", units.sp(14));
  inner->addWidget(_clipboardTitle);
  inner->addSpacing(qRound(units.h(12)));
  inner->addWidget(buildFilterBlock(true));
  inner->addSpacing(qRound(units.h(16)));
  inner->addWidget(buildPreviewBox());
  column->addWidget(box);
  column->addStretch(1);
}
