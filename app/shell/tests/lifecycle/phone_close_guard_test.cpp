/*
 * Checks that closing the phone window first gives the label editor's unsaved edit a chance to
 * reach the draft writer, and that a slow writer cannot hold the window for long. The fixture
 * connects the lifecycle source to the forwarding function, puts the guard on the window and gives
 * the draft store a writer that records what it receives. Time comes from a manual clock, so waits
 * end only when a test advances it.
 */
#include "shell/phone_close_guard.h"
#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/app_lifecycle_source.h"

#include <QWidget>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;
using Store = InMemoryLabelDraftStore;
using Controller = MobileLabelContentEditorController;

// A phone window with its lifecycle source forwarded as the start-up does, a draft
// store whose writer the test answers, and an open label editor registered by type.
class PhoneCloseGuardTest : public testing::Test {
 protected:
  // The clock is installed before anything that may wait on it is created. Store and editor are
  // removed by force first, so each test starts with a new store holding the one draft d1.
  PhoneCloseGuardTest() {
    core::setClock(&clock);
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Store>({}, /*force=*/true);
    locator.remove<Controller>({}, /*force=*/true);
    Store::instance().openDraft(QStringLiteral("d1"));
    Store::instance().setWriter([this](const std::map<QString, Store::Draft> &drafts) -> QCoro::Task<bool> {
      ++writes;
      // The count and the content are recorded before the wait, so a write that hangs is still
      // seen to have started.
      written = drafts.at(QStringLiteral("d1")).recoveryContent;
      if (writerDelayMs > 0) {
        co_await core::clock().delay(writerDelayMs);
      }
      co_return true;
    });
    QObject::connect(&source, &AppLifecycleSource::lifecycleStateChanged, &forwardPhoneLifecycleState);
    guard = new PhoneCloseGuard(window, source);
    window.show();
  }
  // The editor is closed while the store still exists, then both are removed. The clock goes last
  // because it is a member of this fixture, and the global pointer must not outlive it.
  ~PhoneCloseGuardTest() override {
    auto &locator = core::ServiceLocator::instance();
    if (auto *editor = locator.tryFind<Controller>()) {
      editor->onClose();
    }
    locator.remove<Controller>({}, /*force=*/true);
    locator.remove<Store>({}, /*force=*/true);
    core::setClock(nullptr);
  }

  Controller &openEditor() {
    auto &editor = core::ServiceLocator::instance().put(std::make_unique<Controller>());
    editor.onInit();
    return editor;
  }

  core::ManualClock clock;
  QWidget window;
  AppLifecycleSource source;
  PhoneCloseGuard *guard = nullptr;
  int writes = 0;
  qint64 writerDelayMs = 0;
  Store::Snapshot written;
};
}  // namespace

TEST_F(PhoneCloseGuardTest, AnEditJustBeforeTheWindowClosesReachesTheWriter) {
  Controller &editor = openEditor();
  editor.document().setLabelWidth(61);
  clock.advance(500);  // well within the 2 s of the recovery timer
  window.close();
  EXPECT_TRUE(window.isVisible());  // held until the write ended
  // No time passes, but what waits on the clock gets to run, and the held close completes.
  clock.advance(0);
  EXPECT_FALSE(window.isVisible());
  ASSERT_GE(writes, 1);
  ASSERT_TRUE(written);
  EXPECT_EQ((*written)["labelWidth"], 61.0);
  EXPECT_TRUE(Store::instance().hasRecoverySnapshot());
}

TEST_F(PhoneCloseGuardTest, AWriteThatHangsHoldsTheWindowTwoSecondsAtMost) {
  Controller &editor = openEditor();
  editor.document().setLabelWidth(61);
  writerDelayMs = 60000;
  window.close();
  // One millisecond short of the limit the window is still held; the next one releases it although
  // the writer would need 60 seconds.
  clock.advance(1999);
  EXPECT_TRUE(window.isVisible());
  clock.advance(1);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(PhoneCloseGuardTest, AClosedEditorOrNoEditsWriteNoRecoverySnapshot) {
  Controller &editor = openEditor();
  editor.document().setLabelWidth(61);
  // Closing the editor ends its part in the recovery, so the edit to 61 is not written when the
  // window closes afterwards.
  editor.onClose();  // the route closed after the exit confirmation
  window.close();
  clock.advance(0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(Store::instance().hasRecoverySnapshot());
}
