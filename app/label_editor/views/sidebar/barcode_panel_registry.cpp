/*
 * Pairs each barcode kind with the function that builds its panel; the 2D kinds share one builder.
 */
#include "label_editor/views/sidebar/barcode_panel_registry.h"

#include "label_editor/views/sidebar/barcode1d_panel.h"
#include "label_editor/views/sidebar/barcode2d_panel.h"

namespace barcode_panel_registry {

std::vector<std::pair<LabelWidgetType, SidebarPanelFactory::Builder>> builders() {
  std::vector<std::pair<LabelWidgetType, SidebarPanelFactory::Builder>> all{
      {LabelWidgetType::qrCode, &Barcode2DPanel::buildPanel},
      {LabelWidgetType::pdf417, &Barcode2DPanel::buildPanel},
      {LabelWidgetType::dataMatrix, &Barcode2DPanel::buildPanel},
      {LabelWidgetType::hanxinCode, &Barcode2DPanel::buildPanel},
  };
  // The linear kinds come from the panel's own list, so a kind added there is registered without a
  // change here.
  for (const LabelWidgetType kind : Barcode1DPanel::kinds())
    all.emplace_back(kind, &Barcode1DPanel::buildPanel);
  return all;
}

}  // namespace barcode_panel_registry
