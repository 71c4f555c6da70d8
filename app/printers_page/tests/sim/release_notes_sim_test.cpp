// The release notes window end to end: the registered controller, configured with the
// fake update server's address, fetches over loopback when the window opens and on
// every refresh.
#include "core/app_config.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/releasenotes_controller.h"
#include "printers_page/release_notes.h"
#include "printers_page/release_notes_card.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "support/page_fixture.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"
#include "update_sim/update_server_simulator.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

class ReleaseNotesEndToEnd : public PageFixture {
 protected:
  ReleaseNotesEndToEnd() : _language(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    EXPECT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    QFile defaults(dir.filePath(QStringLiteral("zantor.json")));
    EXPECT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("{\"updateServerUrl\": \"" + server.baseUrl().toString().toUtf8() + "\"}");
    defaults.close();
    core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(core::AppConfig::Sources{
        .userFile = {}, .defaultsFile = defaults.fileName(), .useEnvironment = false}));
  }
  ~ReleaseNotesEndToEnd() override {
    controllers.reset();
    core::AppConfig::setCurrent(nullptr);
    globals::isNonChineseLanguage = _language;
  }
  ReleaseNotes *open() {
    controllers = std::make_unique<shell::OverlayControllers>();
    controllers->showOverlay(std::make_unique<ReleaseNotes>(*controllers));
    advance(0);
    return controllers ? qobject_cast<ReleaseNotes *>(controllers->entry()) : nullptr;
  }
  int gets() const {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/releaseNotes.json"));
  }
  bool waitFor(const std::function<bool()> &done) { return testing_support::processEventsUntil(done, 10000); }

  QTemporaryDir dir;
  update_sim::UpdateServerSimulator server;
  std::unique_ptr<shell::OverlayControllers> controllers;

 private:
  bool _language;
};

TEST_F(ReleaseNotesEndToEnd, OpeningFetchesOnceRefreshFetchesAgainAStoppedServerShows404) {
  ReleaseNotes *w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(waitFor([&] { return w->cards().size() == 3; }));
  advance(500);
  EXPECT_EQ(gets(), 1);
  // Redraws (the cards' fade, the measurement) fetch nothing.
  for (int frame = 0; frame < 50; ++frame) {
    w->rebuild();
    advance(16);
  }
  settle(5);
  EXPECT_EQ(gets(), 1);
  EXPECT_EQ(w->cards()[2]->versionText(), "V2.2.0");
  EXPECT_EQ(w->timelineLine()->height(), w->notesColumn()->height());

  QSignalSpy answered(&w->controller(), &Releasenotescontroller::changed);
  RunningTask<void> refreshed(w->refresh());
  ASSERT_TRUE(waitFor([&] { return answered.count() > 0; }));  // the answer is in
  EXPECT_EQ(gets(), 2);
  advance(460);  // the line is fitted again 450 ms after the answer
  settle(5);
  EXPECT_TRUE(refreshed.done());
  EXPECT_EQ(tipsShown(), 0);

  server.close();
  RunningTask<void> failed(w->refresh());
  ASSERT_TRUE(waitFor([&] { return failed.done(); }));
  EXPECT_EQ(tipsShown(), 1);
  EXPECT_EQ(lastTipCode(), "404");
  EXPECT_EQ(w->cards().size(), 3);
  EXPECT_EQ(gets(), 2);
}

// A document past the cap is said as too large, not as a server out of reach.
TEST_F(ReleaseNotesEndToEnd, ATooLargeDocumentIsSaidTooLargeOnRefresh) {
  ReleaseNotes *w = open();
  ASSERT_TRUE(waitFor([&] { return w->cards().size() == 3; }));
  advance(500);
  server.setRoute("/releaseNotes.json",
                  {200, "{\"EN\": [], \"pad\": \"" +
                            QByteArray(2 * Releasenotescontroller::MaxDocumentBytes, 'p') + "\"}"});
  RunningTask<void> refreshed(w->refresh());
  ASSERT_TRUE(waitFor([&] { return refreshed.done(); }));
  EXPECT_EQ(tipsShown(), 1);
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(
      tip->showMessage().contains(QStringLiteral("The server's answer is too large and was not taken.")))
      << tip->showMessage().toStdString();
  EXPECT_EQ(w->cards().size(), 3);
}

TEST_F(ReleaseNotesEndToEnd, TheChineseInterfaceGetsTheChineseNotesAtTheNextFetch) {
  ReleaseNotes *w = open();
  ASSERT_TRUE(waitFor([&] { return w->cards().size() == 3; }));
  EXPECT_EQ(w->cards()[0]->bulletList()->lineLabels()[0]->text(),
            "Firmware path menu remembers several folders");
  globals::isNonChineseLanguage = false;
  RunningTask<void> refreshed(w->refresh());
  ASSERT_TRUE(waitFor([&] {
    return !w->cards().isEmpty() && w->cards()[0]->bulletList()->lineLabels()[0]->text() !=
                                        QStringLiteral("Firmware path menu remembers several folders");
  }));
  EXPECT_EQ(w->cards()[0]->bulletList()->lineLabels()[0]->text(),
            QString::fromUtf8("固件路径菜单可记住多个文件夹"));
  advance(460);
}

}  // namespace
