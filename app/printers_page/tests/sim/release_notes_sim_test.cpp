// The release notes window end to end: the registered controller, configured with the
// fake update server's address, fetches over loopback when the window opens and on
// every refresh.
#include "core/app_config.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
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

#include <optional>

namespace {

// Two kinds of time run side by side here: the requests go over a real loopback socket and need
// waitFor, while delays in the window follow the fixture's stopped clock and need advance. A step
// that depends on both, such as a refresh with its delay after the answer, needs both to be
// driven.
class ReleaseNotesEndToEnd : public PageFixture {
 protected:
  // The flag is saved after the base constructor has reset the printer globals, so the destructor
  // puts back the value found at that point.
  ReleaseNotesEndToEnd() : _language(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    EXPECT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    QFile defaults(dir.filePath(QStringLiteral("zantor.json")));
    EXPECT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("{\"updateServerUrl\": \"" + server.baseUrl().toString().toUtf8() + "\"}");
    // Closing flushes the text to disk. AppConfig gets the path and not the open file, so the
    // write has to be complete first.
    defaults.close();
    // The user file is left empty and the environment is switched off, so settings of the machine
    // running the test cannot replace the simulator's address.
    core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(core::AppConfig::Sources{
        .userFile = {}, .defaultsFile = defaults.fileName(), .useEnvironment = false}));
  }
  ~ReleaseNotesEndToEnd() override {
    // The window goes first, while its configuration, the server and the registered services still
    // exist. The base destructor clears the services only after this body.
    controllers.reset();
    core::AppConfig::setCurrent(nullptr);
    globals::isNonChineseLanguage = _language;
  }
  // The returned pointer is borrowed from controllers, so it dangles after the next open or reset.
  // Advancing by 0 runs what is due now without moving the clock. The result is null when the
  // overlay on top is not the notes window.
  ReleaseNotes *open() {
    controllers = std::make_unique<shell::OverlayControllers>();
    controllers->showOverlay(std::make_unique<ReleaseNotes>(*controllers));
    advance(0);
    return controllers ? qobject_cast<ReleaseNotes *>(controllers->entry()) : nullptr;
  }
  // The count runs on through a whole test, so later steps compare it with an earlier reading.
  int gets() const {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/releaseNotes.json"));
  }
  bool waitFor(const std::function<bool()> &done) { return testing_support::processEventsUntil(done, 10000); }

  QTemporaryDir dir;
  update_sim::UpdateServerSimulator server;
  // Declared after the server, and so destroyed before it even without the reset in the
  // destructor.
  std::unique_ptr<shell::OverlayControllers> controllers;

 private:
  bool _language;
};

// Follows the request count through one window: 1 after opening and redraws, 2 after a refresh,
// and still 2 once the server is closed.
TEST_F(ReleaseNotesEndToEnd, OpeningFetchesOnceRefreshFetchesAgainAStoppedServerShows404) {
  ReleaseNotes *w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(waitFor([&] { return w->cards().size() == 3; }));
  advance(500);
  EXPECT_EQ(gets(), 1);
  // Redraws (the cards' fade, the measurement) fetch nothing.
  for (int frame = 0; frame < 50; ++frame) {
    w->rebuild();
    // Fifty rounds of 16 ms make 800 ms of page time.
    advance(16);
  }
  settle(5);
  EXPECT_EQ(gets(), 1);
  EXPECT_EQ(w->cards()[2]->versionText(), "V2.2.0");
  EXPECT_EQ(w->timelineLine()->height(), w->notesColumn()->height());

  // The spy is in place before the refresh starts, so an early signal cannot be missed.
  QSignalSpy answered(&w->controller(), &Releasenotescontroller::changed);
  RunningTask<void> refreshed(w->refresh());
  ASSERT_TRUE(waitFor([&] { return answered.count() > 0; }));  // the answer is in
  EXPECT_EQ(gets(), 2);
  // 460 is the 450 ms delay plus one of advance's 10 ms steps. The refresh task is expected to be
  // done only after it, not when the answer arrives.
  advance(460);  // the line is fitted again 450 ms after the answer
  settle(5);
  EXPECT_TRUE(refreshed.done());
  EXPECT_EQ(tipsShown(), 0);

  // No request reaches a closed server, which the unchanged count of 2 confirms. The 404 in the
  // tip is therefore not a status the server sent, and the three cards already shown stay.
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
  // The padding alone is twice the cap, and the document is otherwise well-formed JSON, so size is
  // the reason for the refusal. Its EN list is empty, so the three cards found at the end are the
  // earlier ones.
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

// A server that takes the request and never answers, or sends a byte a second, holds
// neither the opening fetch nor a refresh past the fetch's limit: each ends at it with
// words saying the notes took too long, and the next refresh works again.
TEST_F(ReleaseNotesEndToEnd, ASilentOrDrippingServerEndsTheFetchAtItsLimitInWords) {
  // atOpening picks the fetch that meets the faulty route: the one the window starts by itself, or
  // a refresh after a good opening.
  const struct {
    const char *name;
    update_sim::Route route;
    bool atOpening;
  } cases[] = {
      {"silent, on refresh", {200, "{}", "application/json", update_sim::Fault::noAnswer}, false},
      {"a byte a second, on refresh",
       {200, update_sim::UpdateServerSimulator::sampleReleaseNotes(), "application/json",
        update_sim::Fault::slowBody, std::nullopt, 1, 1000},
       false},
      {"a byte a second, at the opening",
       {200, update_sim::UpdateServerSimulator::sampleReleaseNotes(), "application/json",
        update_sim::Fault::slowBody, std::nullopt, 1, 1000},
       true},
  };
  const QString tookTooLong = i18n::tr(QStringLiteral("releaseNotesTookTooLong"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Tips and requests add up over the three cases, so each case measures from its own start.
    const int tipsBefore = tipsShown();
    int before = gets();
    // The route has to be set before the window opens, because opening already sends the request.
    server.setRoute("/releaseNotes.json",
                    c.atOpening
                        ? c.route
                        : update_sim::Route{200, update_sim::UpdateServerSimulator::sampleReleaseNotes()});
    ReleaseNotes *w = open();
    ASSERT_NE(w, nullptr);
    // Empty in the opening case, where the window runs the fetch and the test holds no task for
    // it.
    std::optional<RunningTask<void>> refreshed;
    if (!c.atOpening) {
      ASSERT_TRUE(waitFor([&] { return w->cards().size() == 3; }));
      advance(500);
      server.setRoute("/releaseNotes.json", c.route);
      // Read again because the good opening has used one request.
      before = gets();
      refreshed.emplace(w->refresh());
    }
    // The request has to be at the server before page time moves, so that the limit runs out while
    // the answer is outstanding.
    ASSERT_TRUE(waitFor([&] { return gets() == before + 1; }));
    qint64 waited = 0;
    // Page time passes here, not real time, so even a long limit is quick to test. The extra 2000
    // ms ends the loop if no tip comes.
    while (tipsShown() == tipsBefore && waited <= Releasenotescontroller::FetchLimitMs + 2000) {
      advance(1000);
      waited += 1000;
      settle(3);
    }
    // Time is counted in whole seconds, so a tip due exactly at the limit may be noticed up to one
    // round late.
    EXPECT_LE(waited, Releasenotescontroller::FetchLimitMs + 1000);
    ASSERT_EQ(tipsShown(), tipsBefore + 1);
    auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->showMessage().contains(tookTooLong)) << tip->showMessage().toStdString();
    if (refreshed) {
      ASSERT_TRUE(waitFor([&] { return refreshed->done(); }));
    }
    // The control works again.
    server.setRoute("/releaseNotes.json", {200, update_sim::UpdateServerSimulator::sampleReleaseNotes()});
    const int asked = gets();
    RunningTask<void> again(w->refresh());
    // The answer needs real events and the delay after it needs page time, so each check also
    // moves the clock. At 50 ms a check, the 450 ms delay takes nine of them.
    ASSERT_TRUE(waitFor([&] {
      advance(50);
      return again.done();
    }));
    EXPECT_EQ(gets(), asked + 1);
    EXPECT_EQ(w->cards().size(), 3);
    EXPECT_EQ(tipsShown(), tipsBefore + 1);
    // The tip and the window are removed so that the next case does not find this one's overlays.
    // From here w points to a deleted window.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    controllers.reset();
    settle(3);
  }
}

TEST_F(ReleaseNotesEndToEnd, TheChineseInterfaceGetsTheChineseNotesAtTheNextFetch) {
  ReleaseNotes *w = open();
  ASSERT_TRUE(waitFor([&] { return w->cards().size() == 3; }));
  EXPECT_EQ(w->cards()[0]->bulletList()->lineLabels()[0]->text(),
            "Firmware path menu remembers several folders");
  // Switching the flag leaves the cards as they are; the new language shows once a refresh has
  // brought its notes.
  globals::isNonChineseLanguage = false;
  RunningTask<void> refreshed(w->refresh());
  ASSERT_TRUE(waitFor([&] {
    // The list is checked for being empty first, since the first card is read by index while the
    // cards may be in the middle of a change.
    return !w->cards().isEmpty() && w->cards()[0]->bulletList()->lineLabels()[0]->text() !=
                                        QStringLiteral("Firmware path menu remembers several folders");
  }));
  EXPECT_EQ(w->cards()[0]->bulletList()->lineLabels()[0]->text(),
            QString::fromUtf8("固件路径菜单可记住多个文件夹"));
  // Lets the refresh finish its 450 ms delay before its task and the window are destroyed.
  advance(460);
}

}  // namespace
