#pragma once

#include "label_editor/elements/label_widget_type.h"
#include "label_editor/views/sidebar/element_panel_builder.h"

#include <utility>
#include <vector>

// The property panels of the barcode kinds, which the sidebar's panel factory serves.
namespace barcode_panel_registry {

std::vector<std::pair<LabelWidgetType, SidebarPanelFactory::Builder>> builders();

}  // namespace barcode_panel_registry
