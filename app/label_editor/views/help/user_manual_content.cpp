/*
 * Maps a section's index to its icon, title, related sections and content builder. The static
 * table is filled on the first call and shared from then on; it stores the builders' addresses,
 * not their blocks, so a column is made anew at each request. Index lookups check the range first,
 * and link texts take their titles from the same table, so a renamed section shows its new name in
 * them.
 */
#include "label_editor/views/help/user_manual_content.h"

#include "label_editor/views/help/user_manual_blocks.h"

namespace user_manual_content {

namespace {

QString icon(const char *name) {
  return QStringLiteral("assets/label_editor/manual/") + QLatin1String(name) + QStringLiteral(".svg");
}

}  // namespace

const QList<Section> &sections() {
  // A row's position is its index: the numbers in the related lists and the targets of link
  // bullets count from 0 here. Inserting a row shifts those after it, so these numbers and
  // SectionCount must change with it.
  static const QList<Section> table = {
      {icon("dashboard"),
       detail::text("Interface Overview", "界面概览"),
       &detail::_buildInterfaceOverview,
       {1, 2, 3, 15}},
      {icon("folder"), detail::text("File Management", "文件管理"), &detail::_buildFileManagement, {0, 2}},
      {icon("gear"), detail::text("Label Settings", "标签设置"), &detail::_buildLabelSettings, {12}},
      {icon("add_box"),
       detail::text("Add Components", "添加组件"),
       &detail::_buildAddComponents,
       {5, 6, 7, 13}},
      {icon("pencil"),
       detail::text("Edit Components", "编辑组件"),
       &detail::_buildEditComponents,
       {10, 11, 15}},
      {icon("text_fields"), detail::text("Text Component", "文字组件"), &detail::_buildTextComponent, {4, 8}},
      {icon("qr_code"),
       detail::text("Barcode Component", "条码组件"),
       &detail::_buildBarcodeComponent,
       {4, 8}},
      {icon("grid"), detail::text("Table Component", "表格组件"), &detail::_buildTableComponent, {3, 4}},
      {icon("link"), detail::text("Data Linking", "数据链接"), &detail::_buildDataLinking, {9, 12}},
      {icon("share"), detail::text("Shared Variables", "共享变量"), &detail::_buildSharedVariables, {8}},
      {icon("layers"), detail::text("Layer Management", "图层管理"), &detail::_buildLayerManagement, {4, 11}},
      {icon("group"), detail::text("Group & Align", "分组与对齐"), &detail::_buildGroupAndAlign, {4, 10, 15}},
      {icon("printer"),
       detail::text("Print & Preview", "打印与预览"),
       &detail::_buildPrintAndPreview,
       {2, 8, 13}},
      {icon("nfc"), detail::text("RFID Programming", "RFID编程"), &detail::_buildRFID, {8, 12}},
      {icon("restore"),
       detail::text("Compatibility Mode", "兼容模式"),
       &detail::_buildCompatibilityMode,
       {0, 2, 12}},
      {icon("keyboard"), detail::text("Shortcuts", "快捷键"), &detail::_buildShortcuts, {4, 11}},
  };
  return table;
}

ManualColumn buildSectionContent(int index) {
  if (index < 0 || index >= SectionCount)
    return {};
  return sections().at(index).build();
}

Text linkText(int section) {
  // Tested first because a Block's target is -1 by default, which must not reach at(); the result
  // is then a pair of empty strings.
  if (section < 0 || section >= SectionCount)
    return {};
  const Text &title = sections().at(section).title;
  return {QLatin1Char('"') + title.en + QLatin1Char('"'),
          QStringLiteral("「") + title.zh + QStringLiteral("」")};
}

}  // namespace user_manual_content
