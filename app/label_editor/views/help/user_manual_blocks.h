#pragma once

// What the manual's section files share: the builders of one block each and the
// builder of every section's column. Only the manual's content files include it.
#include "label_editor/views/help/user_manual_content.h"

#include <initializer_list>
#include <utility>

namespace user_manual_content::detail {

using Pair = std::pair<const char *, const char *>;

Text text(const char *en, const char *zh);
Block paragraph(const char *en, const char *zh);
Block subTitle(const char *en, const char *zh);
Block bullets(std::initializer_list<Pair> entries);
Block tipBox(const char *en, const char *zh);
// The suffix of every link bullet is the section word after the quoted title.
Block linkBullet(const char *prefixEn, const char *prefixZh, int target);
Block relatedSections(std::initializer_list<int> indexes);
Block shortcutTable(std::initializer_list<std::pair<const char *, Pair>> rows);
Block gap(int height);

// The sections, in the table's order.
ManualColumn _buildInterfaceOverview();
ManualColumn _buildFileManagement();
ManualColumn _buildLabelSettings();
ManualColumn _buildAddComponents();
ManualColumn _buildEditComponents();
ManualColumn _buildTextComponent();
ManualColumn _buildBarcodeComponent();
ManualColumn _buildTableComponent();
ManualColumn _buildDataLinking();
ManualColumn _buildSharedVariables();
ManualColumn _buildLayerManagement();
ManualColumn _buildGroupAndAlign();
ManualColumn _buildPrintAndPreview();
ManualColumn _buildRFID();
ManualColumn _buildCompatibilityMode();
ManualColumn _buildShortcuts();

}  // namespace user_manual_content::detail
