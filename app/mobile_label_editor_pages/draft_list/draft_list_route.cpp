#include "mobile_label_editor_pages/draft_list/draft_list_route.h"

#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_pages/phone_shell.h"

namespace {
// Set when the program loads, like the other phone routes.
const bool kDraftListRouteInstalled = [] {
  phone_shell_parts::setRoute(draft_list_route::kRoute, [] { return new MobileLabelDraftListPage; });
  return true;
}();
}  // namespace

bool draft_list_route::installed() {
  return kDraftListRouteInstalled;
}
