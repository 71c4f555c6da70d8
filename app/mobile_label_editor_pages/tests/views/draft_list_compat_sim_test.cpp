// "My Labels" over a real dashboard controller working with an older printer that only
// takes raw print jobs, simulated on loopback.
#include "mobile/tests/connect/connect_fixture.h"

#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor_pages/draft_list/compat_mode_banner.h"
#include "mobile_label_editor_pages/draft_list/compat_mode_link.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

namespace {

// The compat printer addresses, the link factory and the overlay root are process-wide, so
// TearDown resets each of them before the base fixture is taken down. The simulated printer and
// the dashboard come from the base; this class adds the window, the shell and the draft list's
// route.
class DraftListCompatSim : public PhoneConnectFixture {
 protected:
  phone_shell_parts::SavedParts savedShellParts;
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    window = std::make_unique<QMainWindow>();
    window->resize(390, 844);
    window->show();
    shell::overlay_host::setRoot(window.get());
    auto store = std::make_unique<InMemoryLabelDraftStore>();
    // This writer answers true at once and stores nothing, so drafts live in memory for the length
    // of one case.
    store->setWriter([](const auto &) -> QCoro::Task<bool> { co_return true; });
    core::ServiceLocator::instance().put(std::move(store));
    // The lambda captures this and reads dashboard only when a link is asked for. It must not
    // outlive the fixture, which is why TearDown replaces it with an empty factory.
    CompatModeLink::setFactory([this] { return CompatModeLink::ofDashboard(dashboard.get()); });
    phone_shell_parts::setRoute(QStringLiteral("/label_editor"), [] { return new MobileLabelDraftListPage; });
    phoneShell = new PhoneShell(nullptr);
    // The window takes ownership of the shell here, so phoneShell is a borrowed pointer that must
    // not be used after window.reset().
    window->setCentralWidget(phoneShell);
  }
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    ToastManager::instance().dismiss();
    CompatModeLink::setFactory({});
    // The root is cleared before the window is destroyed, so the overlay host is not left with a
    // pointer to a dead widget.
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    PhoneConnectFixture::TearDown();
  }
  // An older printer: raw print jobs on 9100 and nothing else.
  QString startLegacyPrinter() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = QStringLiteral("OLD-LIST");
    options.persona.name = QStringLiteral("QV420-OLD-LIST");
    options.persona.legacyRawOnly = true;
    // Kept in sims so that the printer goes on running after this method returns its address.
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return options.address.toString();
  }

  std::unique_ptr<QMainWindow> window;
  PhoneShell *phoneShell = nullptr;
};

}  // namespace

TEST_F(DraftListCompatSim, TheBannerLeavesCompatibilityModeAndClosesTheLink) {
  const QString ip = startLegacyPrinter();
  // The raw connection is opened before the page is pushed, so the list starts with compatibility
  // mode already on.
  RunningTask<bool> prepared(dashboard->prepareCompatPrint(ip, 1, [] { return true; }));
  ASSERT_TRUE(driveTask(prepared));
  ASSERT_TRUE(dashboard->hasActiveCompatConnection());

  ASSERT_TRUE(phoneShell->pushNamed(QStringLiteral("/label_editor")));
  // A QPointer turns null when the page is destroyed, which is how the wait below learns that it
  // has closed.
  QPointer<MobileLabelDraftListPage> list =
      qobject_cast<MobileLabelDraftListPage *>(phoneShell->currentPage());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->compatBanner()->isVisibleTo(list));

  list->compatBanner()->exitButton()->click();
  ASSERT_TRUE(runUntil([this] {
    clock().advance(50);
    return ShowMobileDialogTips::shownDialog() != nullptr;
  })) << "no confirmation";
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  ASSERT_TRUE(runUntil([&] {
    clock().advance(50);
    // A widget released with deleteLater() lives until its deferred delete is delivered. Sending
    // these events by hand in each poll lets the page really go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return list.isNull();
  })) << "the page did not close";
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());
  EXPECT_FALSE(globals::compatibilityMode);
  // Nothing of the link stays open on the printer.
  EXPECT_TRUE(runUntil([this] { return sims[0]->openRawConnections() == 0; }));
  // Depth 1 means that only the shell's bottom page is left.
  EXPECT_EQ(phoneShell->depth(), 1);
}
