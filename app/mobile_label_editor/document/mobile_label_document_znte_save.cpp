// Saving the phone label as a desktop label document. The phone has no document writer
// of its own: the print adapter fills the desktop editor with the label, its elements'
// entries are taken from there, and the desktop serializer merges them into the document
// the label came from, so that what the phone does not know survives the round trip.

#include "core/logger.h"

#include "core/exception_text.h"
#include "i18n/app_localization.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/mobile_share_folder.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/rfid/mobile_rfid_share_policy.h"

#include "core/clock.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <stdexcept>

using Controller = MobileLabelContentEditorController;
using Json = nlohmann::ordered_json;

namespace {
// The position in this array is what the document stores as tphDpi: 203 is 0, 300 is 1, 600 is 2.
// Reordering it would change the meaning of saved files.
constexpr int kZnteSaveDpis[] = {203, 300, 600};

// Outside the coroutine: GCC 12 cannot compile QStringLiteral in a coroutine body.
QString znteSaveSuffix() {
  return QStringLiteral(".znte");
}
QStringList znteSaveExtensions() {
  return {QStringLiteral("znte")};
}
QString saveDialogTitle() {
  return i18n::tr(QStringLiteral("selectSaveLocation"));
}
QString sharePrefix() {
  return QStringLiteral("label_share_") + QString::number(core::clock().nowMs()) + QLatin1Char('_');
}
void logSaveError(const std::exception_ptr &error) {
  qDebug().noquote() << QStringLiteral("saveToZnte error: ") + core::exceptionText(error);
}

// Written whole or not at all: the old file stays when the write fails.
void writeZnteWhole(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  // The steps stop at the first failure, so commit() replaces the target only after every byte was
  // accepted. Without commit() QSaveFile drops its temporary file when it is destroyed.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  }
}

void addZnteTextKeys(Json &values, const MobileShape &shape) {
  values["isSideways"] = shape.isTextSideways;
  values["textArcRadius"] = shape.textArcRadius;
  values["textArcAngle"] = shape.textArcAngle;
  values["textArcClockwise"] = shape.textArcClockwise;
  values["textArcFacingInward"] = shape.textArcFacingInward;
  values["textArcSweep"] = shape.textArcSweep;
  values["isMultiLine"] = shape.isMultiLine;
  values["letterSpacing"] = shape.textLetterSpacing;
  values["lineSpacing"] = shape.textLineSpacing;
  values["aspectRatio"] = shape.textAspectRatio;
}

// Pages travel as Base64 because JSON has no type for raw bytes. The page index is written only
// together with the pages, so for a shape without PDF pages neither key is added.
void addZnteImageKeys(Json &values, const MobileShape &shape) {
  values["imageInvertColors"] = shape.imageInvertColors;
  values["imageProcessingMode"] = shape.imageProcessingMode;
  if (!shape.pdfPages.empty()) {
    Json pages = Json::array();
    for (const QByteArray &page : shape.pdfPages) {
      pages.push_back(page.toBase64().toStdString());
    }
    values["pdfPages"] = std::move(pages);
    values["currentPdfPageIndex"] = shape.currentPdfPageIndex;
  }
}

QString withZnteSuffix(const QString &path) {
  return path.endsWith(znteSaveSuffix()) ? path : path + znteSaveSuffix();
}

// The path to write: the dialog's answer with the extension; an existing file that only
// the added extension named is replaced only when the user allows it.
QCoro::Task<std::optional<QString>> askZnteTarget(std::shared_ptr<MobileFilePicker> picker, QString title,
                                                  QString fileName) {
  if (!picker) {
    co_return std::nullopt;
  }
  // Title and file name are parameters by value, so the coroutine frame keeps them alive while the
  // dialog is open.
  const std::optional<QString> chosen = co_await picker->saveFile(title, fileName, znteSaveExtensions());
  if (!chosen || chosen->isEmpty()) {
    co_return std::nullopt;
  }
  const QString target = withZnteSuffix(*chosen);
  if (target == *chosen || !QFileInfo::exists(target)) {
    co_return target;
  }
  const bool replace = co_await picker->confirmReplace(target);
  if (!replace) {
    co_return std::nullopt;
  }
  co_return target;
}
}  // namespace

QString MobileLabelDocument::znteFileName(const QString &labelName) {
  // " A/B: 1 " becomes "A_B_ 1.znte", and a name of spaces only becomes "label.znte". The
  // characters replaced below are ones Windows forbids in file names; a slash would also be read
  // as a folder.
  QString name = labelName.trimmed();
  if (name.isEmpty()) {
    name = QStringLiteral("label");
  }
  for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) {
    name.replace(c, QLatin1Char('_'));
  }
  return name + QStringLiteral(".znte");
}

Json MobileLabelDocument::buildLabelSettingsForZnte() const {
  const int columns = numCols() > 0 ? numCols() : 1;
  // The narrowest paper that holds a row: left margin, columns and the gaps between them. Margin
  // 2, two columns of 40 and a gap of 3 need 85, so a paper width of 80 is saved as 85 and one of
  // 100 stays. Columns is at least 1, so the gap count never goes negative.
  const double needed = paperLeftMargin() + columns * labelWidth() + (columns - 1) * colsGaps();
  int dpiIndex = -1;
  for (int i = 0; i < 3; ++i) {
    if (kZnteSaveDpis[i] == _editor.codes().barcodeGeometryDpi()) {
      dpiIndex = i;
    }
  }
  // A barcode resolution outside the table leaves -1, and the printer profile's index is used.
  if (dpiIndex < 0) {
    dpiIndex = GlobalsPrinterProfile().dpiIndex();
  }
  Json map = Json::object();
  map["zoom"] = 1.0;
  map["labelWidth"] = labelWidth();
  map["labelHeight"] = labelHeight();
  map["printDirection"] = printDirection();
  map["numCols"] = columns;
  map["numRows"] = numRows() > 0 ? numRows() : 1;
  map["colsGaps"] = colsGaps();
  map["rowsGaps"] = rowsGaps();
  map["paperWidth"] = paperWidth() > needed ? paperWidth() : needed;
  map["paperLeftMargin"] = paperLeftMargin();
  map["isContinuousPaper"] = isContinuousPaper();
  map["paperShape"] = labelShape();
  map["paperCornerRadius"] = labelCornerRadius();
  map["labelSeparateType"] = labelSeparateType();
  map["printMode"] = printMode();
  map["printDensity"] = printDensity();
  map["printSpeed"] = printSpeed();
  map["printAmount"] = printAmount();
  map["printCopies"] = printCopies();
  map["offsetTop"] = offsetTop();
  map["offsetLeft"] = offsetLeft();
  map["fonts"] = Json::array();
  map["tphDpi"] = dpiIndex;
  return map;
}

// Must run while the editor still holds the export build. Both maps link a desktop element's uuid
// to its mobile shape, so that the phone's keys can be added to the entry the element returns. The
// raw pointers stay valid because _shapes keeps the shapes during the call.
std::vector<Json> MobileLabelDocument::_znteEntriesOfExportBuild(const LabelEditorController &editor) const {
  QHash<QString, const MobileShape *> imageShapes;
  QHash<QString, const MobileShape *> textShapes;
  for (const MobileShapePtr &shape : _shapes) {
    if (!shape) {
      continue;
    }
    if (const auto media = MobilePrintPreviewAdapter::desktopMediaOfShape(shape.get())) {
      imageShapes.insert(media->uuid(), shape.get());
    }
    if (const auto text = MobilePrintPreviewAdapter::desktopTextOfShape(shape.get())) {
      textShapes.insert(text->uuid(), shape.get());
    }
  }
  std::vector<Json> entries;
  for (const QString &uuid : editor.labelItems().keys()) {
    const auto element = editor.labelItems().value(uuid);
    if (!element) {
      continue;
    }
    Json entry = element->returnCopyValues();
    // Keys go only into an entry with a "values" object; other entries, and elements found in
    // neither map, are passed on as returnCopyValues gave them. An element found in both maps is
    // treated as an image.
    if (entry.is_object() && entry.contains("values") && entry["values"].is_object()) {
      if (const MobileShape *shape = imageShapes.value(element->uuid())) {
        addZnteImageKeys(entry["values"], *shape);
      } else if (const MobileShape *text = textShapes.value(element->uuid())) {
        addZnteTextKeys(entry["values"], *text);
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Gives null when there is neither a shared linker nor cached spreadsheet data, which saveToZnte
// turns into nullopt. With either one present both keys are written, and an empty cache becomes []
// whether it came as null or as an empty object.
Json MobileLabelDocument::_znteDataLinking() const {
  Json shared = Json::array();
  for (const auto &linker : _editor.codes().sharedLinkers()) {
    if (linker) {
      shared.push_back(MobilePrintPreviewAdapter::sharedLinkerToDesktopJson(*linker));
    }
  }
  Json cache = MobileExcelCache::exportJsonForPaths(_editor.codes().linkedSpreadsheetPaths());
  const bool cacheEmpty = cache.is_null() || (cache.is_structured() && cache.empty());
  if (shared.empty() && cacheEmpty) {
    return nullptr;
  }
  Json section = Json::object();
  section["sharedLinkers"] = std::move(shared);
  section["excelDataCache"] = cacheEmpty ? Json::array() : std::move(cache);
  return section;
}

// Returns the written path, or nullopt when there was no target, the save failed or the editor
// went away. _lastSaveCancelled ends up true only when no target was given, as after a cancelled
// dialog, so a caller can tell that from a failure. Exceptions are logged here and end as nullopt.
QCoro::Task<std::optional<QString>> MobileLabelDocument::saveToZnte(bool forSharing,
                                                                    bool redactRfidPasswords) {
  QPointer<Controller> self(&_editor);
  _lastSaveCancelled = false;
  try {
    _editor.codes().synchronizeBarcodesForDpi(_editor.codes().getPrinterDpiForBarcode());
    co_await MobilePrintPreviewAdapter::warmExcelCaches(_editor);
    // The editor may not outlive a co_await. QPointer turns null on destruction and isDisposed
    // covers an editor that still exists, so both are checked before _editor is used again.
    if (!self || self->isDisposed()) {
      co_return std::nullopt;
    }
    Json document;
    Json snapshot;
    {
      // From the build to the restore the desktop editor holds the export state.
      LabelEditorController &editor =
          MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(_editor, true);
      try {
        // There is no co_await from here to the restore, so the coroutine cannot be suspended with
        // the desktop editor in the export state. Adding one would let other code run and find it
        // so.
        std::vector<Json> entries = _znteEntriesOfExportBuild(editor);
        Json widgetObjects = Json::array();
        for (Json &entry : entries) {
          widgetObjects.push_back(std::move(entry));
        }
        const Json dataLinking = _znteDataLinking();
        std::optional<Json> mergeBase;
        if (_lastDocumentJson) {
          mergeBase = *_lastDocumentJson;
        }
        document = SerializationManager::serializeLabelEditor(
            dataLinking.is_null() ? std::nullopt : std::optional<Json>(dataLinking),
            buildLabelSettingsForZnte(), mergeBase, _unsupportedDocumentWidgets, std::move(widgetObjects),
            std::nullopt);
        // After the build: the shapes carry the element ids it assigned.
        snapshot = SerializationManager::deepCopyJsonMap(createContentSnapshot());
        // The snapshot is a separate copy of the label's content, so redacting the document alone
        // could leave passwords in the file. Both are done before they are joined and before
        // encryption.
        if (redactRfidPasswords) {
          MobileRfidSharePolicy::redactInPlace(document);
          MobileRfidSharePolicy::redactInPlace(snapshot);
        }
        SerializationManager::attachMobileSnapshot(document, snapshot);
      } catch (...) {
        // Puts the desktop settings back before the error travels on. The outer handler calls the
        // restore again, so it has to bear a second call.
        MobilePrintPreviewAdapter::restoreDesktopSettings();
        throw;
      }
      MobilePrintPreviewAdapter::restoreDesktopSettings();
    }
    // The encrypted tree is a separate value; document keeps the unencrypted form that later
    // becomes the merge base.
    const Json encrypted = RfidPasswordCodec::encryptTree(document);
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character, where
    // the default handler would throw and end the save. Non-ASCII text is written as UTF-8, not as
    // escapes.
    const QByteArray bytes = QByteArray::fromStdString(
        SerializationManager::_jsonSafe(encrypted).dump(2, ' ', false, Json::error_handler_t::replace));
    const QString fileName = znteFileName(labelName());

    std::optional<QString> written;
    // A shared copy opens no dialog and leaves _lastDocumentJson alone, so its redacted passwords
    // do not reach the base of the next save.
    if (forSharing) {
      written = mobile_share_folder::writeFile(sharePrefix(), fileName, bytes);
      if (!written) {
        throw std::runtime_error("cannot write the shared copy");
      }
    } else {
      const std::optional<QString> target =
          co_await askZnteTarget(MobileFilePicker::current(), saveDialogTitle(), fileName);
      if (!self || self->isDisposed()) {
        co_return std::nullopt;
      }
      if (target) {
        writeZnteWhole(*target, bytes);
        written = target;
      }
      if (written) {
        // Taken only after the write succeeded. Document and bytes were both made before the
        // dialog opened, so the base matches the file even if the label changed meanwhile.
        _lastDocumentJson = std::make_shared<const Json>(SerializationManager::deepCopyJsonMap(document));
      } else {
        _lastSaveCancelled = true;
      }
    }
    co_return written;
  } catch (...) {
    logSaveError(std::current_exception());
    if (self) {
      _lastSaveCancelled = false;
    }
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    co_return std::nullopt;
  }
}
