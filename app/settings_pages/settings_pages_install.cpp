#include "settings_pages/settings_pages_install.h"

#include "settings_pages/settings_pages_ui.h"
#include "settings_pages/status_bar.h"
#include "settings_pages/utility_page.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "settings/command_controller.h"
#include "shell/my_home_page.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "transport/raw_command_client.h"

#include <memory>

namespace settings_pages {

void install() {
  home_page_parts::setPage(0, [] {
    auto &locator = core::ServiceLocator::instance();
    if (!locator.isRegistered<SettingsUiHooks>()) {
      locator.put<SettingsUiHooks>(std::make_unique<ShellSettingsUi>());
      // A file dialog that cannot be shown says so in the window.
      ui_widgets::DesktopFileDialog::setFailureNotice([] {
        shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x000"), false,
                                                      i18n::tr(QStringLiteral("fileDialogFailed"))),
                              QStringLiteral("tips"))
            .show();
      });
    }
    return new UtilityPage;
  });
  home_page_parts::setStatusBar([] { return new StatusBar; });
  // Replies of the raw command client land in the console's controller, also when
  // the client is made before the Command sub-page.
  SendCommandData::setReplyViewFactory([] { return std::make_unique<settings::CommandController>(); });
}

}  // namespace settings_pages
