// The editor's side of printer-clock texts: every page's plan is made before a job
// sends anything, and a text the printer cannot print stops the job with a notice.
#include "label_editor/editor/label_editor_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/non_code/text_widget.h"

#include <QPointer>

namespace {

// Returned as shared owners rather than raw pointers, in display order, so a caller that suspends
// can hold the texts even if the label drops them.
std::vector<std::shared_ptr<TextWidgetController>> printerClockTexts(const WidgetManager &widgets) {
  std::vector<std::shared_ptr<TextWidgetController>> texts;
  for (const auto &element : widgets.labelItemsDisplay) {
    if (auto text = std::dynamic_pointer_cast<TextWidgetController>(element))
      texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace

void LabelEditorController::clearPrinterClockJobPlans() {
  for (const auto &text : printerClockTexts(_widgetManager))
    text->printerClockJobPlans.clear();
}

void LabelEditorController::_notifyPrinterClockRejected(const PrinterClockPrintException &error) {
  sdk_func::warning(QStringLiteral("printer clock print blocked: ") + error.toString());
  const QString message = i18n::tr(printer_clock_issue::messageKey(error.issue()));
  label_editor_notices::showTip(
      QStringLiteral("0x000"), false,
      error.elementName().isEmpty() ? message : error.elementName() + QStringLiteral(": ") + message);
}

// Gives true once every page is planned, false when cancelled or when the controller is gone, and
// throws the named rejection after showing its notice.
QCoro::Task<bool> LabelEditorController::validatePrinterClockJob(std::function<bool()> cancelled) {
  const QPointer<LabelEditorController> self = this;
  clearPrinterClockJobPlans();
  const int labels = _settingsManager.printAmount;
  // The copy keeps every text alive across the yields.
  const std::vector<std::shared_ptr<TextWidgetController>> texts = printerClockTexts(_widgetManager);
  int planned = 0;
  for (const auto &text : texts) {
    if (!text->hasEffectivePrinterClock())
      continue;
    // Pages run from the text's own index for the whole amount: index 3 with 2 labels checks pages
    // 3 and 4, and an amount of 0 checks none.
    const int first = text->pageIndex();
    for (int page = first; page < first + labels; ++page) {
      try {
        if (const std::optional<PrinterClockCombo> combo = text->printerClockComboForPage(page))
          text->printerClockJobPlans[page] = *combo;
      } catch (const PrinterClockPrintException &error) {
        // A single refused page drops the plans of all texts, so no part of a rejected job stays
        // behind.
        clearPrinterClockJobPlans();
        const PrinterClockPrintException named = error.withElementName(text->name());
        _notifyPrinterClockRejected(named);
        throw named;
      }
      // The counter runs across texts, so three texts of 100 pages yield after pages 128 and 256
      // of the total.
      if (++planned % 128 == 0) {
        co_await core::clock().delay(0);
        // The controller may have been destroyed during the yield, so this test comes before any
        // member is touched.
        if (!self)
          co_return false;
      }
      if (cancelled && cancelled()) {
        clearPrinterClockJobPlans();
        co_return false;
      }
    }
  }
  co_return true;
}
