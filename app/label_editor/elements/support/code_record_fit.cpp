/*
 * Supplies the wording and the tests for a code element whose present record can't be drawn. Both
 * messages take their record number from recordNumber, so they count alike, while isEmptyRecord
 * looks at the element's data and links instead.
 */
#include "label_editor/elements/support/code_record_fit.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"

#include <algorithm>

namespace code_record_fit {

int recordNumber(const WidgetSpecificController &element) {
  LabelEditorController *editor = element.labelEditorController();
  // Without an editor or a data linker the count starts from the page index alone. With record
  // index 4 and page index 2 the result is 7.
  const int first = editor && editor->dataLinker() ? editor->dataLinker()->currentRecordIndex : 0;
  return first + element.pageIndex() + 1;
}

QString doesNotFitText(const WidgetSpecificController &element) {
  return i18n::tr(QStringLiteral("codeRecordDoesNotFit")).arg(recordNumber(element));
}

QString refusedText(const WidgetSpecificController &element, const QString &encoderMessage) {
  // The encoder's words go in last, so a percent sequence inside them is not taken for a
  // placeholder.
  return i18n::tr(QStringLiteral("codeRecordRefused")).arg(recordNumber(element)).arg(encoderMessage);
}

bool isEmptyRecord(const WidgetSpecificController &element) {
  if (!element.displayData().isEmpty())
    return false;
  const auto &links = element.dataLinkers();
  // One link that reads a column is enough. An element without links gives false, so its empty
  // data is not put down to a record.
  return std::any_of(links.begin(), links.end(), [](const auto &link) {
    const ExcelLinkInformation *excel = DataLinker::excelLinkOf(link.get());
    return excel && excel->readsAColumn();
  });
}

}  // namespace code_record_fit
