#include "runner/build_info.h"
#include "runner/host_window.h"
#include "runner/unsaved_documents_guard.h"
#include "runner/update_preparation.h"
#include "support/fake_update_library.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class NoValueSettings : public platform::update::UpdateSettings {
 public:
  Read readCheckForUpdates() const override { return Read::NotFound; }
};

// The runner's window and guard as the program sets them up, the update library a
// fake that asks the can-shutdown question on a thread of its own, and the
// application side a stub on the channel that reports its unsaved documents and
// counts the notices it gets.
class CanShutdownFromUpdateThread : public ::testing::Test {
 protected:
  void SetUp() override {
    runner::storeUnsavedDocumentsFlag(false);
    window = std::make_unique<runner::HostWindow>();
    ASSERT_TRUE(window->create(QStringLiteral("ZANTOR"), runner::kWindowOrigin, runner::kWindowSize));
    window->channel()->setAppHandler([this](const QString &method, const QVariant &) {
      appCalls.append(method);
      return app_entry::MethodResult::success();
    });
    runner::UpdatePreparation preparation(loader, settings, [](const QString &) {});
    preparation.installUnsavedDocumentGuard(&runner::canShutdownForUpdate);
    ASSERT_NE(library.canShutdown, nullptr);
  }

  void TearDown() override {
    window.reset();
    runner::storeUnsavedDocumentsFlag(false);
  }

  // The application tells the runner over the channel, as its bridge does.
  void appReportsUnsaved(bool unsaved) {
    const auto reply =
        window->channel()->invokeOnRunner(QStringLiteral("setHasUnsavedDocuments"), QVariant(unsaved));
    ASSERT_TRUE(reply.isSuccess());
  }

  // The update library's question, asked on another thread; then the main thread
  // handles what was posted to it.
  int askFromUpdateThread() {
    int answer = -1;
    auto ask = library.canShutdown;
    std::thread updateThread([&answer, ask] { answer = ask(); });
    updateThread.join();
    QCoreApplication::sendPostedEvents();
    return answer;
  }

  runner_test::FakeLibraryState library;
  runner_test::FakeUpdateLibraryLoader loader{library};
  NoValueSettings settings;
  std::unique_ptr<runner::HostWindow> window;
  QStringList appCalls;
};

TEST_F(CanShutdownFromUpdateThread, NoUnsavedDocumentsLetsTheUpdateCloseTheProgram) {
  appReportsUnsaved(false);
  EXPECT_EQ(askFromUpdateThread(), 1);
  EXPECT_TRUE(appCalls.isEmpty());
}

TEST_F(CanShutdownFromUpdateThread, UnsavedDocumentsRefuseAndNotifyTheApplicationOnce) {
  appReportsUnsaved(true);
  EXPECT_EQ(askFromUpdateThread(), 0);
  EXPECT_EQ(appCalls, QStringList{QStringLiteral("onUpdateBlockedByUnsavedDocuments")});
}

TEST_F(CanShutdownFromUpdateThread, EachQuestionGivesOneNotice) {
  appReportsUnsaved(true);
  EXPECT_EQ(askFromUpdateThread(), 0);
  EXPECT_EQ(askFromUpdateThread(), 0);
  EXPECT_EQ(appCalls.size(), 2);
}

TEST_F(CanShutdownFromUpdateThread, SavingEverythingLetsTheNextUpdateThrough) {
  appReportsUnsaved(true);
  EXPECT_EQ(askFromUpdateThread(), 0);
  appReportsUnsaved(false);
  EXPECT_EQ(askFromUpdateThread(), 1);
  EXPECT_EQ(appCalls.size(), 1);
}

TEST_F(CanShutdownFromUpdateThread, AnInvalidReportKeepsTheLastAnswer) {
  appReportsUnsaved(true);
  const auto reply = window->channel()->invokeOnRunner(QStringLiteral("setHasUnsavedDocuments"), QVariant(0));
  EXPECT_EQ(reply.kind, app_entry::MethodResult::Kind::Error);
  EXPECT_EQ(askFromUpdateThread(), 0);
}

TEST_F(CanShutdownFromUpdateThread, AnApplicationNotListeningChangesNothing) {
  appReportsUnsaved(true);
  window->channel()->setAppHandler({});
  EXPECT_EQ(askFromUpdateThread(), 0);
  EXPECT_TRUE(appCalls.isEmpty());
}

TEST_F(CanShutdownFromUpdateThread, AfterTheWindowIsGoneTheAnswerStaysNoAndNothingIsPosted) {
  appReportsUnsaved(true);
  window.reset();
  EXPECT_EQ(askFromUpdateThread(), 0);
  EXPECT_TRUE(appCalls.isEmpty());
}

}  // namespace
