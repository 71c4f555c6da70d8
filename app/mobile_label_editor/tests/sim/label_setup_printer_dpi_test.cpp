// The setup controller takes the print-head resolution the connected printer reported.
#include "command/tests/send/send_fixture.h"

#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"

namespace {

// Runs the setup controller against a simulated printer, with an in-memory draft store in the
// service locator and preferences kept in memory.
class LabelSetupPrinterDpi : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    auto store = std::make_unique<InMemoryLabelDraftStore>();
    store->setWriter([](const auto &) -> QCoro::Task<bool> { co_return true; });
    // The locator is a shared instance, so a store already registered under this type is removed
    // before the new one is put in.
    core::ServiceLocator::instance().remove<InMemoryLabelDraftStore>({}, /*force=*/true);
    core::ServiceLocator::instance().put(std::move(store)).openDraft(QStringLiteral("draft_1"));
  }
  void TearDown() override {
    core::ServiceLocator::instance().remove<InMemoryLabelDraftStore>({}, /*force=*/true);
    // Connecting writes the printer's resolution into this global; a fresh Label keeps the 600 out
    // of later tests.
    globals::label = Label();
    SendFixture::TearDown();
  }

  core::MemoryPreferences preferences;
  // Declared after preferences, so it is destroyed first, while the object it refers to still
  // exists.
  core::ScopedPreferences scopedPreferences{preferences};
};

}  // namespace

TEST_F(LabelSetupPrinterDpi, ANewControllerTakesTheConnectedPrintersResolution) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.dpi = QStringLiteral("600");
  startPrinter(false, persona);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_EQ(globals::label.dpi, QStringLiteral("600"));  // from the printer's check reply

  // Not connected: the default resolution.
  {
    // globals::label already holds 600 here, yet the controller stays at its default until
    // isConnected is set.
    MobileLabelEditorController controller;
    controller.onInit();
    EXPECT_EQ(controller.dpi(), 203);
  }
  globals::isConnected = true;  // what the printers module records for this link
  MobileLabelEditorController controller;
  controller.onInit();
  EXPECT_EQ(controller.dpi(), 600);
  EXPECT_EQ(controller.createSpecSnapshot()["dpi"], 600);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}
