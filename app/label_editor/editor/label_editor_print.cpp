// The editor's side of printing: the printer profile, the per-label context, one
// label's bytes, the export of a whole job and the reset after a job.
#include "label_editor/editor/label_editor_controller.h"

#include "label_editor/editor/command_file_ui.h"
#include "label_editor/models/rfid_data_validation.h"

#include "core/sdk_log.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/models/editor_print_settings.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/print_command_service.h"

#include <QPointer>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

const PrinterProfile &LabelEditorController::printerProfile() const {
  static const GlobalsPrinterProfile globalsProfile;
  return _printerProfile ? *_printerProfile : globalsProfile;
}

int LabelEditorController::tphDpi() {
  _tphDpiIndex = std::clamp(printerProfile().dpiIndex(), 0, 2);
  return PrinterProfile::dpiForIndex(_tphDpiIndex);
}

PrintJobContext LabelEditorController::buildPrintJobContext() const {
  const LabelSettingsManager &settings = _settingsManager;
  PrintJobContext context;
  context.columns = settings.numCols;
  context.amount = settings.printAmount;
  context.copies = settings.printCopies;
  context.mediaType = _printAndPreview.mediaType;
  context.printDirection = printDirection;
  context.paperWidth = settings.paperWidth;
  context.labelHeight = settings.labelHeight;
  context.rowGap = settings.rowsGaps;
  context.speed = EditorPrintSettings::normalizeSpeed(settings.printSpeed);
  context.darkness = EditorPrintSettings::normalizeDarkness(settings.printDensity);
  context.printMode = _printAndPreview.printMode;
  context.legacyPrinter = GlobalsPrinterProfile::legacyPrinter();
  return context;
}

int LabelEditorController::printLabelCount() const {
  const LabelSettingsManager &settings = _settingsManager;
  if (settings.numCols > 1)
    return settings.printAmount * std::max(1, settings.printCopies);
  return settings.printAmount;
}

QCoro::Task<QByteArray> LabelEditorController::generateGlobalCommand(int labelNumber) {
  const PrintJobContext context = buildPrintJobContext();
  const int dpi = tphDpi();
  // While the preview is shown, label N is drawn from the copies its page N draws. The
  // phone's print elements, which carry its print hooks, and a print without the preview
  // move the elements on record by record instead. The list keeps every element alive
  // while its command is awaited.
  const QList<std::shared_ptr<WidgetSpecificController>> own = _widgetManager.labelItemsDisplay;
  const bool phone =
      !_printAndPreview.isOpen() ||
      std::any_of(own.begin(), own.end(), [](const auto &element) { return element->isPhonePrintElement(); });
  const int record =
      (context.columns >= 2 ? (labelNumber - 1) / std::max(1, context.copies) : labelNumber - 1);
  QList<std::shared_ptr<WidgetSpecificController>> elements =
      phone ? own : _printAndPreview.recordCopies(record);
  _lastLabelFromCopies = !phone;
  // An element the preview makes no faithful copy of (ISBN, an older kind, one with a
  // print picture of its own) prints from itself at the record.
  for (qsizetype i = 0; i < elements.size() && i < own.size(); ++i) {
    const WidgetSpecificController *copy = elements[i].get();
    if (copy && typeid(*copy) == typeid(*own[i]) && !own[i]->printImageOverride)
      continue;
    if (own[i]->pageIndex() != record)
      own[i]->updatePageIndex(record);
    elements[i] = own[i];
  }
  std::vector<ElementCommandSource *> sources;
  sources.reserve(size_t(elements.size()));
  for (const auto &element : elements)
    sources.push_back(element.get());
  try {
    auto task =
        PrintCommandService::buildLabelCommand(dpi, sources, context, labelNumber, rfidWidget(),
                                               phone ? PrintCommandService::Elements::advancedByTheJob
                                                     : PrintCommandService::Elements::atTheLabelsRecord);
    co_return co_await std::move(task);
  } catch (const PrinterClockPrintException &error) {
    _notifyPrinterClockRejected(error);
    throw;
  } catch (const RfidDataFormatException &error) {
    _notifyRfidPrintBlocked(error);
    throw;
  }
}

QString LabelEditorController::commandFilePath(QString chosen) {
  chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
  const QString folder = chosen.left(slash + 1);
  QString name = chosen.mid(slash + 1);
  if (!name.contains(QStringLiteral(".txt")))
    name += QStringLiteral(".txt");
  return folder + name;
}

QCoro::Task<bool> LabelEditorController::exportCommands(std::function<bool()> isCancelled,
                                                        std::function<void(int, int)> onProgress) {
  const QPointer<LabelEditorController> self = this;
  const auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };
  // The plans go when the export ends, however it ends.
  const auto clearPlans = [self] {
    if (self)
      self->clearPrinterClockJobPlans();
  };
  try {
    auto validation = validatePrinterClockJob(isCancelled);
    if (!co_await std::move(validation)) {
      clearPlans();
      co_return false;
    }
  } catch (const PrinterClockPrintException &) {
    clearPlans();
    co_return false;
  }
  if (!self)
    co_return false;
  const int copies = std::max(1, _settingsManager.printCopies);
  const int columns = _settingsManager.numCols;
  const int total = columns < 2 ? _settingsManager.printAmount : copies * _settingsManager.printAmount;
  QByteArray output;
  QByteArray row;
  for (int i = 1; i <= total; ++i) {
    if (cancelled()) {
      clearPlans();
      co_return false;
    }
    QByteArray bytes;
    try {
      bytes = co_await generateGlobalCommand(i);
    } catch (const PrinterClockPrintException &) {
      clearPlans();
      co_return false;
    } catch (const RfidDataFormatException &) {
      clearPlans();
      co_return false;
    } catch (...) {
      clearPlans();
      throw;
    }
    if (!self)
      co_return false;
    if (columns < 2) {
      output += bytes;
    } else {
      row += bytes;
      if (i % columns == 0 || i == total) {
        output += row;
        row.clear();
      }
    }
    if (onProgress)
      onProgress(i, total);
  }
  if (cancelled()) {
    clearPlans();
    co_return false;
  }
  const std::shared_ptr<CommandFileUi> ui = commandFileUi;
  if (!ui) {
    sdk_func::error(QStringLiteral("export commands failed: no save dialog"));
    clearPlans();
    co_return false;
  }
  ui->showExporting();
  auto asking = ui->saveCommandLocation();
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self) {
    ui->exportDone(false);
    co_return false;
  }
  clearPlans();
  if (!chosen || chosen->isEmpty()) {
    ui->exportDone(false);
    co_return false;
  }
  QSaveFile file(commandFilePath(*chosen));
  if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size() || !file.commit()) {
    sdk_func::error(QStringLiteral("export commands failed: ") + file.fileName() + QStringLiteral(": ") +
                    file.errorString());
    ui->exportDone(false);
    co_return false;
  }
  ui->exportDone(true);
  co_return true;
}

void LabelEditorController::onPrintDone(std::optional<int> printedRecords) {
  // Each link carries its state over from the first record the job did not print.
  QStringList sharedNames;
  const auto elements = _widgetManager.labelItemsDisplay;
  // Labels drawn from the preview's copies left the elements at the first record: the
  // links carry on by the records printed, the whole amount without a count.
  const bool fromCopies = std::exchange(_lastLabelFromCopies, false);
  for (const auto &element : elements) {
    const int index = fromCopies       ? printedRecords.value_or(_settingsManager.printAmount)
                      : printedRecords ? std::min(element->pageIndex(), *printedRecords)
                                       : element->pageIndex();
    const auto links = element->dataLinkers();
    for (const auto &link : links) {
      link->resetPageIndex(index);
      const auto *shared = qobject_cast<const SharedVariableLinkInformation *>(link.get());
      if (shared && shared->isLinked() && !sharedNames.contains(shared->sharedVariableName()))
        sharedNames.append(shared->sharedVariableName());
    }
  }
  for (const auto &element : elements)
    element->updatePageIndex(0);
  // The shared workbook record moves on by the labels printed, or the whole amount.
  const int printed = printedRecords.value_or(_settingsManager.printAmount);
  _dataLinker.advanceRecord(printed);
  // The document's own variables move on as the elements' copies of them did.
  for (const QString &name : sharedNames)
    if (const auto variable = _dataLinker.getSharedLinker(name);
        variable && variable->internalLinkerInformation())
      variable->internalLinkerInformation()->resetPageIndex(printed);
  markDocumentDirty();
}
