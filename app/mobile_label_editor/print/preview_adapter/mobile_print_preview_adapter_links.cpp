/*
 * Converts the phone's data sources into desktop link objects, hangs them on desktop elements and
 * later moves spreadsheet links to the start record of a print. The forExport flag splits the
 * conversion: a print gets links that still ask the phone's own source for serial and spreadsheet
 * text, while an export gets plain desktop types. Spreadsheets should be warmed before converting,
 * because an export reads them from the cache and otherwise falls back to constant text. A shared
 * map remembers which phone source a link came from, so that applyExcelStartRecord can work out
 * its rows again.
 */
#include "mobile_label_editor/print/mobile_print_build.h"

#include "core/logger.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_excel_start_record.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QHash>

// The phone's data sources as desktop data links, the spreadsheet start record and the
// warm-up of spreadsheets and image pictures.

namespace {

// A serial that keeps counting with the phone's own rule on every printed record.
class MobilePrintSerialLink final : public SerialDataLinkInformation {
 public:
  MobilePrintSerialLink(std::shared_ptr<const MobileSerialLinker> linker, QString fallback)
      : _linker(std::move(linker)), _fallback(std::move(fallback)) {}
  QString getLinkData(int pageIndex) const override {
    if (!isLinked())
      return {};
    // A source with its own start value counts directly. Without one, a copy is given the fallback
    // as start, since the shared source is const and must not keep a value borrowed from one
    // element.
    if (!_linker->serialData.isEmpty())
      return _linker->getDisplayData(pageIndex);
    MobileSerialLinker counting(*_linker);
    counting.serialData = _fallback;
    return counting.getDisplayData(pageIndex);
  }
  // Both ways of asking for a record give the same text, so the phone's counting rule holds for
  // either.
  QString valueOfRecord(int n) const override { return getLinkData(n); }

 private:
  std::shared_ptr<const MobileSerialLinker> _linker;
  QString _fallback;
};

// A spreadsheet column read through the phone's source; from the start record on once
// a print hands one over, so the printed labels are the previewed ones.
class MobilePrintExcelLink final : public LinkInformation {
 public:
  MobilePrintExcelLink(std::shared_ptr<const MobileExcelLinker> linker, QString fallback)
      : LinkInformation(LinkerType::Excel), _linker(std::move(linker)), _fallback(std::move(fallback)) {
    // getLinkData gives nothing for an unlinked object, so the link is switched on from the start.
    setIsLinked(true);
  }
  QString getLinkData(int pageIndex) const override {
    if (!isLinked())
      return {};
    // While the spreadsheet is not loaded, each page shows the fallback text. The check runs on
    // every call, so a sheet loaded later is picked up without a new link.
    if (!_linker->isLoaded())
      return _fallback;
    return _linker->getDisplayData(
        mobile_excel_start_record::excelAwarePageIndex(*_linker, pageIndex, startRecord));
  }
  // Written by applyExcelStartRecord; the next getLinkData call uses it at once, but text the
  // element has already made needs its own refresh.
  int startRecord = 1;

 private:
  std::shared_ptr<const MobileExcelLinker> _linker;
  QString _fallback;
};

// Which phone source each desktop link was made from, both held weakly.
QHash<const LinkInformation *,
      std::pair<std::weak_ptr<LinkInformation>, std::weak_ptr<const MobileDataLinker>>>
    &linkerOrigin() {
  // The key is a bare address, which a new link can receive after an old one is destroyed. The
  // weak pointer to the link stored beside it tells whether the entry still belongs to a living
  // object.
  static QHash<const LinkInformation *,
               std::pair<std::weak_ptr<LinkInformation>, std::weak_ptr<const MobileDataLinker>>>
      map;
  return map;
}

void pruneOrigins() {
  auto &map = linkerOrigin();
  // An entry goes as soon as either side is gone. erase already returns the next position, so the
  // iterator advances once in both branches.
  for (auto it = map.begin(); it != map.end();)
    it = it->first.expired() || it->second.expired() ? map.erase(it) : std::next(it);
}

void recordOrigin(const std::shared_ptr<LinkInformation> &link,
                  const std::shared_ptr<const MobileDataLinker> &linker) {
  // Pruning at each insertion keeps dead entries from piling up, and insert replaces an entry left
  // under a reused address.
  pruneOrigins();
  linkerOrigin().insert(link.get(), {link, linker});
}

// Null means that the link was not recorded, has been destroyed, or has outlived its phone source;
// callers treat these cases alike.
std::shared_ptr<const MobileDataLinker> originOf(const LinkInformation *link) {
  const auto found = linkerOrigin().constFind(link);
  if (found == linkerOrigin().cend() || found->first.expired())
    return nullptr;
  return found->second.lock();
}

QString ownOr(const QString &own, const QString &fallback) {
  return own.isEmpty() ? fallback : own;
}

// Used for the plain desktop serial and for the print subclass, so the desktop fields agree with
// the phone even where the printed text comes from the phone's source. A step of 0 becomes 1 and
// one of 12000 becomes 9999; a stepMode other than 0 counts as 1.
void setUpSerial(SerialDataLinkInformation &link, const MobileSerialLinker &phone, const QString &fallback) {
  link.changeSerialData(ownOr(phone.serialData, fallback));
  link.changeStep(std::clamp(phone.step, 1, 9999));
  link.changeStepModeByNum(phone.stepMode == 0 ? 0 : 1);
  link.changeSerialDataTypeByNum(phone.serialDataType);
  link.changeCustomSerialChars(phone.customSerialChars);
  link.changeUpperCase(phone.isUpperCase);
  link.changeEnableReset(phone.enableReset);
  link.changeResetThreshold(phone.resetThreshold);
  link.changeResetValue(phone.resetValue);
  link.changeSerialAction(SerialAction::printANewLabel);
  link.setIsLinked(true);
}

// Records count from 1 below the header, sheet rows from 0 including it. Records 1 and 3 become
// rows 1 and 3 with a header, but rows 0 and 2 without one. Negative results are dropped.
QList<int> sheetRows(const std::vector<int> &records, bool header) {
  QList<int> rows;
  for (const int r : records) {
    const int row = header ? r : r - 1;
    if (row >= 0)
      rows << row;
  }
  return rows;
}

// Reads the cache and loads nothing itself. Null tells convertMobileLinker to put constant text in
// place of the link.
std::shared_ptr<LinkInformation> createExcelLinker(const MobileExcelLinker &phone, DataLinker *dataLinker) {
  const ExcelCacheEntry data = MobileExcelCache::get(phone.filePath);
  if (!data)
    return nullptr;
  auto link = std::make_shared<ExcelLinkInformation>();
  // The cached file is handed to the desktop's data linker under the same path before the link is
  // set up, so that both sides use the same loaded data.
  if (dataLinker) {
    dataLinker->setExcelCache(phone.filePath, data);
    link->setDataLinker(dataLinker);
  }
  link->changeFilePath(phone.filePath);
  link->setUseFirstRowAsHeader(phone.useFirstRowAsHeader);
  // The selected cell is the first data row: row 1 below a header, else row 0. The column's name
  // is made from its index, so index 2 gives "Column_2".
  link->setCellSelection(CellSelection{phone.useFirstRowAsHeader ? 1 : 0, phone.columnIndex,
                                       QStringLiteral("Column_") + QString::number(phone.columnIndex),
                                       phone.sheetName});
  // Without selected rows nothing is set here, which leaves the link on its default.
  if (!phone.selectedRows.empty())
    link->setSelectedRowsForSheet(phone.sheetName, sheetRows(phone.selectedRows, phone.useFirstRowAsHeader));
  link->setIsLinked(true);
  return link;
}

// Owner and data linker are set before appending, so the element receives a complete link. A data
// linker that is already there, as createExcelLinker sets it, is kept.
void attachLink(WidgetSpecificController &element, const std::shared_ptr<LinkInformation> &link) {
  link->setOwnerElement(&element);
  if (LabelEditorController *editor = element.labelEditorController())
    if (!link->dataLinker())
      link->setDataLinker(editor->dataLinker());
  element.appendDataLinker(link);
}

}  // namespace

// Tries the phone's source types in turn and converts the first that matches. The fallback stands
// in where the source has no text of its own. A null source matches none of the casts and ends as
// a constant holding the fallback.
std::shared_ptr<LinkInformation> MobilePrintPreviewAdapter::convertMobileLinker(
    const std::shared_ptr<const MobileDataLinker> &linker, const QString &fallback, bool forExport,
    LabelEditorController *editor) {
  // Without an editor, the data linker of the shared controller instance is used.
  DataLinker *dataLinker = editor ? editor->dataLinker() : LabelEditorController::instance().dataLinker();
  if (const auto constant = std::dynamic_pointer_cast<const MobileConstLinker>(linker))
    return std::make_shared<ConstDataLinkInformation>(ownOr(constant->constData, fallback));
  if (const auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(linker)) {
    // An export needs the plain desktop type, while a print takes the subclass that counts with
    // the phone's rule.
    std::shared_ptr<SerialDataLinkInformation> link =
        forExport ? std::make_shared<SerialDataLinkInformation>()
                  : std::make_shared<MobilePrintSerialLink>(serial, fallback);
    setUpSerial(*link, *serial, fallback);
    recordOrigin(link, linker);
    return link;
  }
  if (const auto date = std::dynamic_pointer_cast<const MobileDateTimeLinker>(linker)) {
    auto link = std::make_shared<DateDataLinkInformation>();
    // The two sides number the kinds in reverse: dateType 0, a date, becomes 1 on the desktop, and
    // other values become 0. The phone keeps one format index per kind, and the matching one is
    // taken below.
    const bool isDate = date->dateType == 0;
    link->changeDateTypeByNum(isDate ? 1 : 0);
    link->changeRegionByNum(date->region);
    link->changeFormatByIndex(isDate ? date->dateFormatType : date->timeFormatType);
    // Set after the indexed format and only when present, so an empty custom format does not
    // disturb the chosen one.
    if (!date->customFormat.isEmpty())
      link->changeCustomFormat(date->customFormat);
    link->changeTimezoneByNum(date->timezone);
    link->changeDateOffsetDays(date->dateOffsetDays);
    link->changeTimeOffsetHours(date->timeOffsetHours);
    link->changeTimeOffsetMinutes(date->timeOffsetMinutes);
    link->setIsLinked(true);
    return link;
  }
  if (const auto input = std::dynamic_pointer_cast<const MobileInputLinker>(linker)) {
    auto link = std::make_shared<InputDataLinkInformation>();
    link->changevarName(input->varName);
    // A current value that is set but empty still replaces the default value. The text then comes
    // from the fallback, not from defaultValue.
    const QString entered = input->currentValue.value_or(input->defaultValue);
    link->changeDefaultValue(ownOr(entered, fallback));
    link->setIsLinked(true);
    recordOrigin(link, linker);
    return link;
  }
  // A print needs just the value, so the wrapper is dropped and the inner source converted in its
  // place, through several levels if they are nested. An export keeps the name and the wrapper
  // around a converted inner link.
  if (const auto shared = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(linker)) {
    if (!forExport)
      return shared->internalLinker ? convertMobileLinker(shared->internalLinker, fallback, false, editor)
                                    : std::make_shared<ConstDataLinkInformation>(fallback);
    auto link = std::make_shared<SharedVariableLinkInformation>();
    link->updateSharedVariableName(shared->name);
    link->setInternalLinkerInformation(
        shared->internalLinker ? convertMobileLinker(shared->internalLinker, fallback, true, editor)
                               : std::make_shared<ConstDataLinkInformation>(fallback));
    link->setIsLinked(true);
    return link;
  }
  if (const auto excel = std::dynamic_pointer_cast<const MobileExcelLinker>(linker)) {
    // The print link is made even when the sheet is not loaded, because it can show the fallback
    // and catch up later. The export link needs the cached data now and otherwise becomes a
    // constant.
    if (!forExport) {
      auto link = std::make_shared<MobilePrintExcelLink>(excel, fallback);
      recordOrigin(link, linker);
      return link;
    }
    if (std::shared_ptr<LinkInformation> link = createExcelLinker(*excel, dataLinker)) {
      recordOrigin(link, linker);
      return link;
    }
    return std::make_shared<ConstDataLinkInformation>(fallback);
  }
  const QString shown = linker ? linker->getDisplayData(0) : QString();
  return std::make_shared<ConstDataLinkInformation>(ownOr(shown, fallback));
}

// Builds a temporary export link and returns its JSON. The value of record 0 is the fallback for
// an inner source without text, and the whole value if there is no inner source.
nlohmann::ordered_json MobilePrintPreviewAdapter::sharedLinkerToDesktopJson(
    const MobileSharedVariableLinker &linker) {
  SharedVariableLinkInformation link;
  link.updateSharedVariableName(linker.name);
  const QString fallback = linker.getDisplayData(0);
  link.setInternalLinkerInformation(linker.internalLinker
                                        ? convertMobileLinker(linker.internalLinker, fallback, true)
                                        : std::make_shared<ConstDataLinkInformation>(fallback));
  link.setIsLinked(true);
  return link.toJson();
}

void MobilePrintPreviewAdapter::_fillLinkers(WidgetSpecificController &element, const MobileShape &shape,
                                             const QString &text, bool forExport) {
  // Walks a copy, because removing a link changes the element's own list.
  for (const std::shared_ptr<LinkInformation> &link : std::vector(element.dataLinkers()))
    element.removeLinkFromList(link.get());
  LabelEditorController *editor = element.labelEditorController();
  // Two or more sources each fall back to their own first value, since the shape's text is their
  // joined content. A single source falls back to that text. The older isSerial flag counts only
  // when there is no source at all.
  if (shape.dataLinkers.size() >= 2) {
    for (const MobileConstDataLinkerPtr &linker : shape.dataLinkers)
      attachLink(element, convertMobileLinker(linker, linker->getDisplayData(0), forExport, editor));
    return;
  }
  if (shape.dataLinkers.size() == 1) {
    attachLink(element, convertMobileLinker(shape.dataLinkers.front(), text, forExport, editor));
    return;
  }
  // Shapes with this flag keep their start value in the text itself, so the text becomes the
  // serial's start. Step limits are the same as in setUpSerial.
  if (shape.isSerial) {
    auto serial = std::make_shared<SerialDataLinkInformation>();
    serial->changeSerialData(text);
    serial->changeStep(std::clamp(shape.serialStep, 1, 9999));
    serial->changeStepModeByNum(shape.serialIncrement ? 0 : 1);
    serial->changeSerialAction(SerialAction::printANewLabel);
    serial->setIsLinked(true);
    attachLink(element, serial);
    return;
  }
  attachLink(element, std::make_shared<ConstDataLinkInformation>(text));
}

// Values go over unchanged, and switches and counts separately, so a count is kept even while its
// switch is off.
void MobilePrintPreviewAdapter::_copyAdvancedDataOptionsToController(WidgetSpecificController &e,
                                                                     const MobileShape &s) {
  e.updateEnableCharTemplate(s.enableCharTemplate, false);
  e.updateCharTemplate(s.charTemplate, false);
  e.updateFilterMode(s.filterMode);
  e.updateFilterCustomChars(s.filterCustomChars);
  e.updateTrimLeftSpaces(s.trimLeftSpaces);
  e.updateTrimRightSpaces(s.trimRightSpaces);
  e.updateDiscardLeftEnabled(s.discardLeftEnabled);
  e.updateDiscardLeftCount(s.discardLeftCount);
  e.updateDiscardRightEnabled(s.discardRightEnabled);
  e.updateDiscardRightCount(s.discardRightCount);
  e.updateKeepLeftEnabled(s.keepLeftEnabled);
  e.updateKeepLeftCount(s.keepLeftCount);
  e.updateKeepRightEnabled(s.keepRightEnabled);
  e.updateKeepRightCount(s.keepRightCount);
  e.updateMinCharCountEnabled(s.minCharCountEnabled);
  e.updateMinCharCount(s.minCharCount);
  e.updatePadDirection(s.padDirection);
  e.updatePadChars(s.padChars);
  e.updateMaxCharCountEnabled(s.maxCharCountEnabled);
  e.updateMaxCharCount(s.maxCharCount);
  e.updateMaxTruncateSide(s.maxTruncateSide);
}

// Handles both link kinds. Print links store the start record and shift their page index by it;
// plain spreadsheet links get a shortened row selection instead. Elements whose links did not
// change are not refreshed.
void MobilePrintPreviewAdapter::applyExcelStartRecord(LabelEditorController &editor, int startRecord) {
  for (const QString &id : editor.labelItems().keys()) {
    const std::shared_ptr<WidgetSpecificController> element = editor.labelItems().value(id);
    if (!element)
      continue;
    bool changed = false;
    for (const std::shared_ptr<LinkInformation> &link : element->dataLinkers()) {
      if (auto *printLink = dynamic_cast<MobilePrintExcelLink *>(link.get())) {
        changed = changed || printLink->startRecord != startRecord;
        printLink->startRecord = startRecord;
        continue;
      }
      auto *excel = dynamic_cast<ExcelLinkInformation *>(link.get());
      // The exact type is required, so a class derived from the desktop link is left alone.
      if (!excel || typeid(*excel) != typeid(ExcelLinkInformation))
        continue;
      // Without a living phone source the full set of records is unknown, and the link keeps its
      // rows.
      const auto phone = std::dynamic_pointer_cast<const MobileExcelLinker>(originOf(link.get()));
      if (!phone)
        continue;
      // The records of the column: its selected rows that exist, else its data rows.
      const int rowCount = phone->isLoaded() ? phone->rowCount() : 0;
      // The rows are cut from the phone's full selection and not from what the link holds now.
      // Calling again with a smaller start record therefore brings back rows an earlier call
      // removed.
      const std::vector<int> rows =
          mobile_excel_start_record::truncateRecordRows(phone->selectedRows, startRecord, rowCount);
      // If no rows are left, the link's present selection stays.
      if (!rows.empty()) {
        excel->setSelectedRowsForSheet(phone->sheetName, sheetRows(rows, phone->useFirstRowAsHeader));
        changed = true;
      }
    }
    // The element's text and symbol of the record it shows were made from the old rows.
    if (changed)
      element->updateData(false);
  }
}

// Loads the spreadsheets that shapes and the RFID content refer to, one after the other. Shapes
// are held by shared pointers in a list of their own, because the document may change while a load
// is awaited.
QCoro::Task<> MobilePrintPreviewAdapter::warmExcelCaches(MobileLabelContentEditorController &controller) {
  std::vector<std::shared_ptr<const MobileShape>> holders(controller.document().shapes().begin(),
                                                          controller.document().shapes().end());
  holders.push_back(controller.codes().rfidShape());
  for (const std::shared_ptr<const MobileShape> &shape : holders) {
    const MobileDataLinkerList linkers(shape->dataLinkers);  // kept across the awaits
    for (const MobileConstDataLinkerPtr &linker : linkers) {
      const auto excel = mobile_data_linker::spreadsheetSourceOf(linker);
      if (!excel || excel->filePath.isEmpty() || excel->isLoaded())
        continue;
      const QString path = excel->filePath;
      auto loading = LabelEditorController::instance().dataLinker()->loadExcelFile(path);
      const ExcelCacheEntry entry = co_await loading;
      // A failed load caches nothing and does not stop the others; links to that file then show
      // their fallback text.
      if (entry)
        MobileExcelCache::put(MobileExcelCache::keyOf(path), entry);
    }
  }
}

// Runs each picture's command generation once ahead of the print and discards the returned value,
// so just the work kept inside the element counts. The pictures are taken in turn and held by
// shared pointers across the awaits.
QCoro::Task<> MobilePrintPreviewAdapter::prewarmStaticImagePrintData(LabelEditorController &editor) {
  std::vector<std::shared_ptr<MediaWidgetController>> images;
  for (const WidgetManager::Element &element : editor.labelItemsDisplay())
    if (auto media = std::dynamic_pointer_cast<MediaWidgetController>(element))
      images.push_back(media);
  if (images.empty())
    co_return;
  QElapsedTimer timer;
  timer.start();
  for (const std::shared_ptr<MediaWidgetController> &image : images) {
    // Generating a command may move the element to another page, so its page is noted first and
    // put back on success and on failure alike. The exception still reaches the caller.
    const int page = image->pageIndex();
    try {
      auto preparing = image->generateCommand();
      co_await preparing;
    } catch (...) {
      image->updatePageIndex(page);
      throw;
    }
    image->updatePageIndex(page);
  }
  Logger::debug(QStringLiteral("[MobilePrintAdapter] 静态图片打印数据预处理完成: ") +
                QString::number(images.size()) + QStringLiteral(" 个组件, ") +
                QString::number(timer.elapsed()) + QStringLiteral("ms"));
}
