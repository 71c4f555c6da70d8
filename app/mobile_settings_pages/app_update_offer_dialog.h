#pragma once

#include <QUrl>

#include <functional>

// The desktop's offer of a newer app version: the phone dialog names the version, and
// confirming opens the answer's download page in the browser (an https address only).
namespace app_update_offer_dialog {
using UrlOpener = std::function<bool(const QUrl &)>;
// Points the version check at this offer.
void install();
// Tests record the address instead of opening a browser; empty restores the platform's.
void setUrlOpener(UrlOpener opener);
}  // namespace app_update_offer_dialog
