#include "core/service_locator.h"
#include "mobile/mobile_controller.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"

#include <QApplication>
#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;
using Store = InMemoryLabelDraftStore;

std::shared_ptr<const Json> widthRoute(double width) {
  auto arguments = std::make_shared<Json>(Json::object());
  (*arguments)["width"] = width;
  (*arguments)["height"] = 30.0;
  return arguments;
}

// The real start-up in the phone layout, on the test clock, with a draft current and a
// draft store whose writer records what it is given.
class ContentEditorOpener : public PhoneStartupTest {
 protected:
  ContentEditorOpener() : PhoneStartupTest(QByteArrayLiteral("phone-label-editor-pa4")) {}

  void startPhone() {
    PhoneStartupTest::startPhone();
    window->show();
    Store &store = Store::instance();
    store.openDraft(QStringLiteral("draft-1"));
    store.setWriter([this](const std::map<QString, Store::Draft> &drafts) -> QCoro::Task<bool> {
      ++writes;
      const auto found = drafts.find(QStringLiteral("draft-1"));
      if (found != drafts.end() && found->second.recoveryContent) {
        written = found->second.recoveryContent;
      }
      co_return true;
    });
  }

  int writes = 0;
  Store::Snapshot written;
};
}  // namespace

TEST_F(ContentEditorOpener, EachRouteGetsAControllerOfItsOwn) {
  startPhone();
  auto &locator = core::ServiceLocator::instance();
  const int depth = shell()->depth();
  Controller *first = ContentEditorScreenFactory::open(*shell(), widthRoute(50.0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(locator.tryFind<Controller>(), first);
  EXPECT_EQ(shell()->depth(), depth + 1);
  auto *page = qobject_cast<MobileLabelContentEditorPage *>(shell()->currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->controller(), first);
  // The page builds its screen in the phone window and lays the label out.
  ASSERT_NE(page->canvasArea(), nullptr);
  testing_support::processEventsFor(3);
  EXPECT_NE(first->frameScheduler(), nullptr);
  EXPECT_NE(first->focusWatcher(), nullptr);
  EXPECT_EQ(first->editing().canvasViewportSize().width(), page->width());
  EXPECT_EQ(first->editing().canvasLabelWidthMm(), 50.0);
  EXPECT_EQ(first->document().labelWidth(), 50.0);  // started by the page
  EXPECT_TRUE(first->document().isLifecycleObserver());

  QPointer<Controller> replaced(first);
  Controller *second = ContentEditorScreenFactory::open(*shell(), widthRoute(60.0));
  ASSERT_NE(second, nullptr);
  // Closed and out of the locator at once, destroyed only once the events in flight
  // have run: the first page, still under the second, never holds a dangling one.
  ASSERT_FALSE(replaced.isNull());
  EXPECT_TRUE(replaced->isDisposed());
  EXPECT_EQ(page->controller(), first);
  EXPECT_EQ(locator.tryFind<Controller>(), second);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(replaced.isNull());
  EXPECT_EQ(page->controller(), nullptr);
  EXPECT_EQ(second->document().labelWidth(), 60.0);

  // Leaving the route closes its controller and removes it. The pop is guarded: the
  // exit request (nothing unsaved, so no question) pops at the end of the frame.
  const auto leave = [this] {
    shell()->pop();
    clock().advance(16);
    testing_support::processEventsFor(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  leave();  // the second page
  EXPECT_EQ(shell()->depth(), depth + 1);
  EXPECT_EQ(locator.tryFind<Controller>(), nullptr);
  leave();  // the first page: its controller is already gone
  EXPECT_EQ(shell()->depth(), depth);
  EXPECT_EQ(locator.tryFind<Controller>(), nullptr);
}

TEST_F(ContentEditorOpener, AnEditJustBeforeThePhoneWindowClosesIsWritten) {
  startPhone();
  Controller *editor = ContentEditorScreenFactory::open(*shell(), widthRoute(50.0));
  ASSERT_NE(editor, nullptr);
  editor->document().setLabelWidth(72);
  window->close();
  EXPECT_TRUE(window->isVisible());  // held for the write
  clock().advance(0);
  testing_support::processEventsFor(3);
  ASSERT_FALSE(window->isVisible()) << "the window did not close";
  ASSERT_TRUE(written) << "no recovery snapshot reached the writer";
  EXPECT_EQ((*written)["labelWidth"], 72.0);
  EXPECT_GE(writes, 1);
}
