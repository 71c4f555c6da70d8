/*
 * Maps preview pages to data records, builds separate copies of the label's elements for the
 * records in view, and gives the same copies to a print. A page leads to a record, the record to
 * its entry in _liveCopies, and _ensureDataReady fills that entry when it is absent. Captured
 * pictures in _rasters can stand in for copies that have been dropped, and _savedPositions holds
 * each copy's place before the print offsets. Amount, copies, darkness, speed and offsets are read
 * from the settings manager on each use, so a setter must store the new value there before pages
 * are rebuilt or moved.
 */
#include "label_editor/editor/print_and_preview_controller.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/editor_print_settings.h"
#include "label_editor/utils/id_editor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

PrintAndPreviewController::PrintAndPreviewController(LabelEditorController *editor, QObject *parent)
    : QObject(parent), _editor(editor) {
  // Without an editor the six text field pointers stay null; the setters that write to them test
  // _editor first.
  if (!editor)
    return;
  LabelSettingsManager &settings = *editor->settingsManager();
  // These pointers are borrowed: the fields are members of the settings manager and must outlive
  // their use here.
  printAmountController = &settings._printAmountController;
  printCopiesController = &settings._printCopiesController;
  offsetTopController = &settings._offsetTopController;
  offsetLeftController = &settings._offsetLeftController;
  printDensityController = &settings._printDensityController;
  printSpeedController = &settings._printSpeedController;
}

PrintAndPreviewController::~PrintAndPreviewController() = default;

// Page and record arithmetic.

int PrintAndPreviewController::pageToDataIndex(int page) const {
  // Pages count from 1 and records from 0, and all copies of one record come in a row. With 3
  // copies, pages 1 to 3 give record 0 and page 4 gives record 1. The lower bound of 1 prevents a
  // division by zero.
  return (page - 1) / std::max(copies(), 1);
}

// Pulls the current page back when the total shrinks: on page 10 of 5 records x 2 copies, an
// amount of 3 leaves 6 pages and moves the view to page 6.
void PrintAndPreviewController::calculateTotalPages() {
  totalPages = printAmount() * copies();
  if (currentPage > totalPages)
    currentPage = totalPages;
}

QList<int> PrintAndPreviewController::currentPagePair() const {
  if (!doublePage)
    return {currentPage};
  // Pairs begin on odd pages, whichever of the two is current: page 4 gives k = 1 and the pair 3,
  // 4. If page 3 is the last one, it stands alone.
  const int k = (currentPage - 1) / 2;
  if (totalPages >= 2 * k + 2)
    return {2 * k + 1, 2 * k + 2};
  return {2 * k + 1};
}

QList<int> PrintAndPreviewController::neededRecords() const {
  QList<int> records;
  for (const int page : currentPagePair()) {
    const int record = pageToDataIndex(page);
    // Two pages side by side can show one record: with 2 copies, pages 1 and 2 both give record 0,
    // which is listed once.
    if (!records.contains(record))
      records.append(record);
  }
  return records;
}

int PrintAndPreviewController::printAmount() const {
  // Zero without an editor puts every record out of range for _ensureDataReady, so nothing is
  // built.
  return _editor ? _editor->settingsManager()->printAmount : 0;
}

int PrintAndPreviewController::copies() const {
  return _editor ? _editor->settingsManager()->printCopies : 1;
}

double PrintAndPreviewController::printDensity() const {
  return _editor ? _editor->settingsManager()->printDensity : 0;
}

double PrintAndPreviewController::printSpeed() const {
  return _editor ? _editor->settingsManager()->printSpeed : 0;
}

double PrintAndPreviewController::offsetTop() const {
  return _editor ? _editor->settingsManager()->offsetTop : 0;
}

double PrintAndPreviewController::offsetLeft() const {
  return _editor ? _editor->settingsManager()->offsetLeft : 0;
}

// Building and reading the preview.

QString PrintAndPreviewController::workbookNoticeFor(const DataLinker::WorkbookCheck &check) {
  switch (check.outcome) {
    case DataLinker::WorkbookCheck::Outcome::readAgain:
      return i18n::tr(QStringLiteral("workbookReadAgain")).arg(check.fileName);
    case DataLinker::WorkbookCheck::Outcome::unreadable:
      // Both texts go in with one arg call, so a percent sign and digit inside the file name is
      // not taken for the place of the error text.
      return i18n::tr(QStringLiteral("workbookUnreadable")).arg(check.fileName, check.error);
    case DataLinker::WorkbookCheck::Outcome::unchanged:
      break;
  }
  return {};
}

QCoro::Task<void> PrintAndPreviewController::createPreviewControllers() {
  // Pages made for a print on its way leave the word on the edge to the job, also when
  // they are done only after it (the workbook's read below can end at any time).
  const bool forPrint = printOnItsWay;
  // The pages show the workbook as it is on disk now, not as it was when it was read.
  if (_editor && _editor->dataLinker()) {
    // The controller can be destroyed while the workbook is being read. The guard lives in the
    // coroutine, so it can be tested afterwards without touching a member.
    const QPointer<PrintAndPreviewController> self = this;
    const DataLinker::WorkbookCheck check = co_await _editor->dataLinker()->rereadChangedWorkbook();
    if (!self)
      co_return;
    // An unchanged workbook leaves an earlier notice standing, so a rebuild for a new amount does
    // not wipe out what the sidebar is saying. onDismiss clears it.
    if (check.outcome != DataLinker::WorkbookCheck::Outcome::unchanged)
      workbookNotice = workbookNoticeFor(check);
  }
  // Everything is dropped only after the wait, so the old pages stay available while the workbook
  // is read.
  _liveCopies.clear();
  _savedPositions.clear();
  _rasters.clear();
  // Told once while the preview is open: pages made again for a new amount or copies
  // show the same label, and a tip told again would take the click meant for the next
  // field.
  if (!_isOpen)
    boundsWarned = false;
  printBoundsConfirmed = false;
  // Must come before neededRecords, which relies on a current page and a total that fit the
  // present amount and copies.
  calculateTotalPages();
  loading = true;
  notify();
  for (const int record : neededRecords())
    _ensureDataReady(record, !forPrint);
  loading = false;
  notify();
  co_return;
}

PrintAndPreviewController::ElementList PrintAndPreviewController::getPreviewWidgets(int page) const {
  // Only looks up: a record that has not been built gives an empty list.
  return _liveCopies.value(pageToDataIndex(page));
}

std::optional<QImage> PrintAndPreviewController::getRasterForPage(int page) const {
  const auto it = _rasters.constFind(pageToDataIndex(page));
  if (it == _rasters.constEnd())
    return std::nullopt;
  return *it;
}

void PrintAndPreviewController::cacheRasterForPage(int page, QImage picture) {
  const int record = pageToDataIndex(page);
  if (_rasters.contains(record))
    return;  // the new picture goes; the one cached stays
  _rasters.insert(record, std::move(picture));
  _trimRasters();
}

// Drops the pictures farthest from the current record until kMaxRasters are left. With records 0
// to 24 cached and record 12 current, 0 and 24 are equally far; the keys come in ascending order,
// so 0 goes. The picture just inserted can be the one that goes.
void PrintAndPreviewController::_trimRasters() {
  if (_rasters.size() <= kMaxRasters)
    return;
  const int current = currentDataIndex();
  QList<int> records = _rasters.keys();
  // Farthest first; a stable sort keeps equal distances in record order.
  std::stable_sort(records.begin(), records.end(),
                   [current](int a, int b) { return std::abs(a - current) > std::abs(b - current); });
  for (const int record : records) {
    if (_rasters.size() <= kMaxRasters)
      break;
    _rasters.remove(record);
  }
}

std::optional<QPointF> PrintAndPreviewController::savedPosition(const QString &copyId) const {
  const auto it = _savedPositions.constFind(copyId);
  if (it == _savedPositions.constEnd())
    return std::nullopt;
  return *it;
}

// Finds the label's corner once and keeps it, the fallback included, until clearPreviewControllers
// resets it. Copies made at different times therefore share one origin.
QPointF PrintAndPreviewController::_labelPosition() {
  if (!_labelOrigin) {
    std::optional<QPointF> origin = previewLabelOrigin ? previewLabelOrigin() : std::nullopt;
    if (origin)
      _labelOrigin = *origin + QPointF(0, 40);
    else
      _labelOrigin = _editor ? _editor->settingsManager()->getLabelPosition() : QPointF();
  }
  return *_labelOrigin;
}

// Returns null for an isbn element or when the factory makes nothing. The caller must have checked
// _editor, which is dereferenced here.
std::shared_ptr<WidgetSpecificController> PrintAndPreviewController::_makeCopy(
    WidgetSpecificController &source, int record) {
  const QPointF label = _labelPosition();
  const nlohmann::ordered_json stored = source.returnCopyValues();
  // The key is tested first because reading a missing key from a const JSON object is undefined.
  // The reference points into stored, which has to live as long as it does.
  const nlohmann::ordered_json &values = stored.contains("values") ? stored["values"] : stored;
  const QString id = IDEditor::generateID(*_editor) + QStringLiteral("_data") + QString::number(record);
  const LabelWidgetType kind = source.labelWidgetType();
  if (kind == LabelWidgetType::isbn)
    return nullptr;
  std::optional<QString> imagePath;
  if (values.contains("imagePath") && values["imagePath"].is_string())
    imagePath = QString::fromStdString(values["imagePath"].get<std::string>());
  std::shared_ptr<WidgetSpecificController> copy = ElementFactory::create(kind, _editor, id, imagePath);
  if (!copy)
    return nullptr;
  copy->setIsPreviewCopy(true);
  // recordCopies finds the copy of an element through this link.
  copy->setRecordSource(&source);
  // The source's data is read afresh under its design: a copy never changes the label.
  source.refreshRecordData();
  copy->updateAllValues(values);
  copy->adoptRecordDesign(source);
  copy->updatePreviewPosition(label);
  copy->updatePageIndex(record);
  // Saved after the move to the preview's origin and before the offsets are added, so that
  // _placeCopiesWithOffsets can start from an unshifted place.
  _savedPositions.insert(id, QPointF(copy->xPos(), copy->yPos()));
  // Offsets are in millimetres and positions in canvas units: an offset of 2 moves the copy by
  // about 14.23.
  copy->setXPos(copy->xPos() + offsetLeft() * kOffsetScale);
  copy->setYPos(copy->yPos() + offsetTop() * kOffsetScale);
  copy->setCopyLabelOrigin(_copyLabelOrigin());
  return copy;
}

QPointF PrintAndPreviewController::_copyLabelOrigin() {
  // A copy sits where its source does, less the label's place on the canvas, plus the
  // preview's origin and the print offsets.
  const QPointF canvasLabel = _editor ? _editor->settingsManager()->getLabelPosition() : QPointF();
  return canvasLabel - _labelPosition() + QPointF(offsetLeft() * kOffsetScale, offsetTop() * kOffsetScale);
}

PrintAndPreviewController::ElementList PrintAndPreviewController::_copiesOf(int record) {
  ElementList copies;
  // The copy keeps the sources alive while they are copied.
  const auto sources = _editor->widgetManager()->labelItemsDisplay;
  for (const auto &source : sources) {
    // Caught for each element, so one that fails is logged and left out while the others still get
    // their copies. The result can thus be shorter than the list of sources.
    try {
      if (auto copy = _makeCopy(*source, record))
        copies.append(std::move(copy));
    } catch (const std::exception &error) {
      sdk_func::error(QStringLiteral("Error creating preview controller: ") +
                      QString::fromUtf8(error.what()));
    }
  }
  return copies;
}

PrintAndPreviewController::ElementList PrintAndPreviewController::recordCopies(int record) {
  ElementList sources = _editor ? _editor->widgetManager()->labelItemsDisplay : ElementList();
  // A negative record gets the editor's own elements, not copies.
  if (!_editor || record < 0)
    return sources;
  // While the preview is shown the print takes its pages' copies (made now for a record
  // not on screen, and let go as the preview lets go of far records); else copies of its
  // own, kept no longer than the label.
  ElementList copies;
  if (_isOpen) {
    _ensureDataReady(record, false);
    // The list is taken before the eviction. The record itself lies at distance 0 and stays, as
    // does the record of the page on screen.
    copies = _liveCopies.value(record);
    _evictDistantData(record, currentDataIndex());
  } else {
    copies = _copiesOf(record);
  }
  // In the order of the sources, the element without a copy left empty: a label's
  // elements keep their places (their pictures are named by them).
  ElementList aligned;
  aligned.reserve(sources.size());
  for (const auto &source : std::as_const(sources)) {
    const auto found = std::find_if(copies.cbegin(), copies.cend(), [&source](const auto &copy) {
      return copy->recordSource() == source.get();
    });
    // For sources A, B, C where B has no copy, the result is A's copy, null, C's copy. Callers
    // must expect null entries.
    aligned.append(found != copies.cend() ? *found : nullptr);
  }
  return aligned;
}

void PrintAndPreviewController::_ensureDataReady(int record, bool warnIfOutOfBounds) {
  if (!_editor || record < 0 || record >= printAmount() || _liveCopies.contains(record))
    return;
  const ElementList copies = _copiesOf(record);
  // Stored even when the list is empty, so a record without copies counts as built and is not
  // tried again at each call.
  _liveCopies.insert(record, copies);
  if (warnIfOutOfBounds)
    _checkBounds(copies);
}

// Keeps the records up to 2 away from the reference, plus the one in keep: with reference 10 and
// keep 0, records 8 to 12 and 0 stay. Pictures are not touched, so a page left behind may still
// have one.
void PrintAndPreviewController::_evictDistantData(int reference, std::optional<int> keep) {
  // keys() returns a separate list, which lets the loop remove entries from the map.
  for (const int record : _liveCopies.keys()) {
    if (std::abs(record - reference) < 3 || (keep && record == *keep))
      continue;
    // The saved places are keyed by the copies' ids, so they have to go while the copies can still
    // be reached.
    for (const auto &copy : _liveCopies.value(record))
      _savedPositions.remove(copy->uuid());
    _liveCopies.remove(record);
  }
}

bool PrintAndPreviewController::_checkBounds(const ElementList &copies) {
  const bool outside =
      std::any_of(copies.begin(), copies.end(), [](const auto &copy) { return copy->isOutOfLabelBounds(); });
  // The result reports the bounds even when no tip is shown; the flags only silence the message.
  if (!outside || boundsWarned || printOnItsWay)
    return outside;
  boundsWarned = true;
  if (onPreviewBoundsDetected)
    onPreviewBoundsDetected();
  else
    label_editor_notices::showTip(QStringLiteral("0"), false,
                                  i18n::tr(QStringLiteral("previewWidgetOutOfBounds")));
  return true;
}

QCoro::Task<void> PrintAndPreviewController::goToPage(int n) {
  if (n < 1 || n > totalPages || n == currentPage)
    co_return;
  currentPage = n;
  const QList<int> needed = neededRecords();
  const bool missing = std::any_of(needed.begin(), needed.end(), [this](int record) {
    // A captured picture is enough to show a page, so copies are built only for records that have
    // neither.
    return !_liveCopies.contains(record) && !_rasters.contains(record);
  });
  if (missing) {
    loading = true;
    notify();
  }
  for (const int record : needed)
    if (!_liveCopies.contains(record) && !_rasters.contains(record))
      _ensureDataReady(record);
  // Runs after the build and around the new page. The second page of a pair is at most one record
  // away, so its copies survive.
  _evictDistantData(currentDataIndex());
  loading = false;
  notify();
}

QCoro::Task<void> PrintAndPreviewController::nextPage() {
  if (totalPages < 2 || currentPage >= totalPages)
    co_return;
  co_await goToPage(currentPage + 1);
}

QCoro::Task<void> PrintAndPreviewController::previousPage() {
  if (totalPages < 2 || currentPage <= 1)
    co_return;
  co_await goToPage(currentPage - 1);
}

QCoro::Task<void> PrintAndPreviewController::toggleDoublePage() {
  if (totalPages < 2)
    co_return;
  doublePage = !doublePage;
  if (doublePage)
    for (const int record : neededRecords())
      if (!_liveCopies.contains(record) && !_rasters.contains(record))
        _ensureDataReady(record);
  // Called once the records of the pair are built, so the overlay's hook finds them in place.
  if (viewCallback)
    viewCallback();
  notify();
}

void PrintAndPreviewController::setDoublePage() {
  // Sends no notification, unlike toggleDoublePage.
  doublePage = false;
}

void PrintAndPreviewController::updateZoom(double z) {
  zoom = z;
  notify();
}

QCoro::Task<void> PrintAndPreviewController::refreshForRecordChange() {
  // A copy keeps what its element held when it was made (a serial's next number, a
  // code's symbol): the pages are made again from the elements, so that they show the
  // record and the serial the next print uses.
  _liveCopies.clear();
  _savedPositions.clear();
  _rasters.clear();
  notify();
  for (const int record : neededRecords()) {
    // Built without a warning, each record announced as it is done; the bounds are checked once
    // all are there, and the first one outside ends the check.
    _ensureDataReady(record, false);
    notify();
  }
  for (const ElementList &copies : std::as_const(_liveCopies))
    if (_checkBounds(copies))
      break;
  co_return;
}

void PrintAndPreviewController::renewCopiesForPrint() {
  // With the preview closed there is nothing to renew: recordCopies then makes fresh copies for
  // each label.
  if (!_isOpen)
    return;
  _liveCopies.clear();
  _savedPositions.clear();
  _rasters.clear();
  for (const int record : neededRecords())
    _ensureDataReady(record, false);
  notify();
}

QCoro::Task<bool> PrintAndPreviewController::isPrintIterationOutOfBounds(int recordNumber) {
  // The print counts records from 1, the maps from 0. A record beyond the amount is not built, has
  // no copies and so counts as inside.
  const int record = recordNumber - 1;
  _ensureDataReady(record, false);
  const ElementList copies = _liveCopies.value(record);
  const bool outside =
      std::any_of(copies.begin(), copies.end(), [](const auto &copy) { return copy->isOutOfLabelBounds(); });
  _evictDistantData(record, currentDataIndex());
  co_return outside;
}

void PrintAndPreviewController::setProcessing(bool on) {
  processing = on;
  notify();
}

// Print parameters.

std::optional<int> PrintAndPreviewController::_parseInteger(const QString &text) {
  bool ok = false;
  // Empty text, "2.5" and numbers too large for an int fail here, while " 12 " gives 12.
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> PrintAndPreviewController::_parseFinite(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

void PrintAndPreviewController::updateLabelNum(const QString &text) {
  // Text that is not a whole number leaves the stored amount and the field as they are; listeners
  // are still notified.
  if (const auto n = _parseInteger(text))
    setPrintAmount(*n);
  notify();
}

void PrintAndPreviewController::updateLabelCopy(const QString &text) {
  if (const auto n = _parseInteger(text))
    setCopies(*n);
  notify();
}

void PrintAndPreviewController::setPrintAmount(int n) {
  if (!_editor)
    return;
  if (n > 0)
    _editor->settingsManager()->updatePrintAmount(n);
  printAmountController->setText(QString::number(n));
  // Copies for the preview only while it is shown: it builds its own when it opens,
  // and the phone, which never opens it, would build copies of records it never shows.
  if (_isOpen) {
    // A QCoro task starts at once and runs on after its handle is gone, so the rebuild may finish
    // after the notification below.
    [[maybe_unused]] auto rebuilt = createPreviewControllers();
  }
  notify();
}

void PrintAndPreviewController::setCopies(int n) {
  if (!_editor)
    return;
  if (n > 0)
    _editor->settingsManager()->updatePrintCopies(n);
  printCopiesController->setText(QString::number(n));
  if (_isOpen) {
    [[maybe_unused]] auto rebuilt = createPreviewControllers();
  }
  notify();
}

void PrintAndPreviewController::setPrintDensity(double v) {
  if (!_editor)
    return;
  _editor->settingsManager()->updatePrintDensity(v);
  // The field is filled from the stored value, not from v, because the settings manager may have
  // moved v onto its grid.
  printDensityController->setText(EditorPrintSettings::formatDarkness(printDensity()));
  notify();
}

void PrintAndPreviewController::setPrintSpeed(double v) {
  if (!_editor)
    return;
  _editor->settingsManager()->updatePrintSpeed(v);
  printSpeedController->setText(EditorPrintSettings::formatSpeed(printSpeed()));
  notify();
}

// Moves the existing copies to the current offsets without rebuilding them. Each place is computed
// from the saved one, so changes do not add up: from x = 100, offset 1 gives about 107.12 and a
// following offset 2 gives 114.23, not 121.35.
void PrintAndPreviewController::_placeCopiesWithOffsets() {
  const QPointF shift(offsetLeft() * kOffsetScale, offsetTop() * kOffsetScale);
  for (const ElementList &copies : std::as_const(_liveCopies)) {
    for (const auto &copy : copies) {
      const auto saved = _savedPositions.constFind(copy->uuid());
      if (saved == _savedPositions.constEnd())
        continue;
      copy->setXPos(saved->x() + shift.x());
      copy->setYPos(saved->y() + shift.y());
      copy->setCopyLabelOrigin(_copyLabelOrigin());
      // A zero shift notifies the copy's views of its new place.
      copy->updatePreviewPosition(QPointF());
    }
  }
  notify();
}

void PrintAndPreviewController::_invalidateRasters() {
  // The pictures were captured with the old offsets. A page that was shown from its picture alone
  // now has nothing to draw, so its record is built below.
  _rasters.clear();
  bool built = false;
  for (const int record : neededRecords()) {
    if (_liveCopies.contains(record))
      continue;
    _ensureDataReady(record);
    built = true;
  }
  if (built)
    notify();
}

void PrintAndPreviewController::updatePrintOffsetLeft(const QString &text) {
  if (const auto value = _parseFinite(text); value && _editor) {
    // Stored first, because the two calls below read the offset back from the settings, for moved
    // copies and new ones alike.
    _editor->settingsManager()->updateOffsetLeft(*value);
    offsetLeftController->setText(LabelSettingsManager::_formatValue(*value));
    _placeCopiesWithOffsets();
    _invalidateRasters();
  }
  notify();
}

void PrintAndPreviewController::updatePrintOffsetTop(const QString &text) {
  if (const auto value = _parseFinite(text); value && _editor) {
    _editor->settingsManager()->updateOffsetTop(*value);
    offsetTopController->setText(LabelSettingsManager::_formatValue(*value));
    _placeCopiesWithOffsets();
    _invalidateRasters();
  }
  notify();
}

void PrintAndPreviewController::setMediaType(int type) {
  mediaType = type;
  notify();
}

void PrintAndPreviewController::setPrintMode(int mode) {
  // Kept in this object only; the settings manager's own printMode is not changed.
  printMode = mode;
  notify();
}

void PrintAndPreviewController::updatePrintToFile(bool on) {
  printToFile = on;
  notify();
}

// Opening and closing.

void PrintAndPreviewController::showPrintAndPreview() {
  // One overlay at a time.
  if (_isOpen)
    return;
  // Set before the overlay is shown, so that setters called from it rebuild the pages and
  // createPreviewControllers treats the preview as open. The pages themselves are not built here.
  _isOpen = true;
  _isClosing = false;
  boundsWarned = false;  // a new opening tells of the edge again
  notify();
  if (showOverlay)
    showOverlay(*this);
}

void PrintAndPreviewController::onDismiss() {
  workbookNotice.clear();
  // Cleared before the pages go, so that listeners notified by clearPreviewControllers already see
  // a closed preview.
  _isOpen = false;
  _isClosing = true;
  clearPreviewControllers();
  boundsWarned = false;
  printBoundsConfirmed = false;
  notify();
}

void PrintAndPreviewController::clearPreviewControllers() {
  _liveCopies.clear();
  _savedPositions.clear();
  _rasters.clear();
  // The next opening asks for the label's corner again, since its card may be laid out elsewhere.
  // The other places that clear the copies keep the corner.
  _labelOrigin.reset();
  notify();
}

void PrintAndPreviewController::onClosed() {
  _isOpen = false;
  notify();
}
