/*
 * Stacks a heading, the file row and the data preview from top to bottom, both built on one link
 * fetched from the dialog in the constructor. Nothing here listens for changes, so a different
 * current link needs a new panel.
 */
#include "label_editor/views/data_linking/data_linking_excel_overlay.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/excel_data_preview.h"
#include "label_editor/views/data_linking/linker_excel_file_widget.h"

#include <QVBoxLayout>

ExcelDataType::ExcelDataType(DataLinker &dataLinker, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ExcelDataType"));
  // A QWidget subclass does not paint a style sheet background without this attribute; the id
  // selector below keeps the colour off the child widgets.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("QWidget#ExcelDataType { background: #2F2E2D; }"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  const std::shared_ptr<LinkInformation> link = dataLinker.currentLinker();
  column->addWidget(new SubTitle(i18n::tr(QStringLiteral("linkedFile")) + QStringLiteral(": "), 15, 0));
  column->addSpacing(6);
  _fileRow = new LinkerExcelFileWidget(link);
  column->addWidget(_fileRow);
  column->addSpacing(1);
  // The cast gives a null pointer when the current link is of another kind, while the file row
  // takes the link uncast.
  _preview = new ExcelDataPreview(std::dynamic_pointer_cast<ExcelLinkInformation>(link));
  column->addWidget(_preview);
  column->addSpacing(8);
  column->addStretch(1);
}
