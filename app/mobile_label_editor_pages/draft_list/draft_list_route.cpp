#include "mobile_label_editor_pages/draft_list/draft_list_route.h"

#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_pages/phone_shell.h"

bool draft_list_route::install() {
  phone_shell_parts::setRoute(kRoute, [] { return new MobileLabelDraftListPage; });
  return true;
}

namespace {
const bool kDraftListRouteInstalled = draft_list_route::install();
}  // namespace
