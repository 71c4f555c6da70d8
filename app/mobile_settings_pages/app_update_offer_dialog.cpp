#include "mobile_settings_pages/app_update_offer_dialog.h"

#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "mobile_settings/app_version_source.h"

#include <QDesktopServices>

namespace app_update_offer_dialog {

namespace {

UrlOpener &openerSeam() {
  static UrlOpener opener;
  return opener;
}

QCoro::Task<> offerNewerVersion(QString version, QString url) {
  PhoneNotices::ConfirmRequest request;
  request.message = i18n::tr(QStringLiteral("LinuxUpdateAvailable"), {{QStringLiteral("ver"), version}});
  request.title = i18n::tr(QStringLiteral("DEF_LANG_DEVICES_INFO"));
  request.iconType = DialogIconType::info;
  auto asking = phoneNotices().confirm(std::move(request));
  const MobileDialogResult result = co_await std::move(asking);
  if (result != MobileDialogResult::confirm) {
    co_return;
  }
  const QUrl address(url.trimmed(), QUrl::StrictMode);
  // Only a secure download page is handed to the browser.
  bool opened = false;
  if (address.isValid() && address.scheme() == QStringLiteral("https") && !address.host().isEmpty()) {
    opened = openerSeam() ? openerSeam()(address) : QDesktopServices::openUrl(address);
  }
  if (!opened) {
    phoneNotices().showError(i18n::tr(QStringLiteral("LinuxUpdateOpenBrowserFailed")));
  }
}

}  // namespace

void install() {
  app_update_offer::setOffer(&offerNewerVersion);
}

void setUrlOpener(UrlOpener opener) {
  openerSeam() = std::move(opener);
}

}  // namespace app_update_offer_dialog
