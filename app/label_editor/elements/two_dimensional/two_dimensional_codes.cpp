/*
 * Maps a 2D element kind to its controller class and constructs it for the given editor and id. A
 * further 2D kind needs its header and a case here, or it falls through to the null result.
 */
#include "label_editor/elements/two_dimensional/two_dimensional_codes.h"

#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"

std::shared_ptr<WidgetSpecificController> makeTwoDimensionalCode(LabelWidgetType kind,
                                                                 LabelEditorController *editor,
                                                                 const QString &uuid) {
  switch (kind.value()) {
    case LabelWidgetType::qrCode:
      return std::make_shared<QRCodeController>(editor, uuid);
    case LabelWidgetType::dataMatrix:
      return std::make_shared<DataMatrixController>(editor, uuid);
    case LabelWidgetType::pdf417:
      return std::make_shared<PDF417Controller>(editor, uuid);
    case LabelWidgetType::hanxinCode:
      return std::make_shared<HanxinCodeController>(editor, uuid);
    default:
      // Null rather than an exception, so a caller must test the pointer before using it.
      return nullptr;
  }
}
