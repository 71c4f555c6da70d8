// The editing screen's open command: a desktop label document picked through the
// shell's file dialog replaces the label and becomes the draft's committed content.

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "support/editor_page_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class EditorOpen : public EditorPageFixture {
 protected:
  EditorOpen() {
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
    // The phone start-up installs the picker; this page runs without it.
    MobileFilePicker::setCurrent(std::make_shared<DesktopMobileFilePicker>());
    core::ServiceLocator::instance().put<PhoneNotices>(std::make_unique<PhoneNoticesView>());
  }
  ~EditorOpen() override {
    MobileFilePicker::setCurrent(nullptr);
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    core::ServiceLocator::instance().remove<PhoneNotices>({}, /*force=*/true);
  }

  QString writeDocument(const Json &doc) {
    const QString path = folder.filePath(QStringLiteral("desk.znte"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(SerializationManager::encodeLabelJson(doc)));
    return path;
  }
  // The menu's "Open File"; the save decision it asks first is answered with Save.
  void openFromMenu() {
    page->appBar()->_onMenuSelected(QStringLiteral("open"));
    for (int i = 0; i < 40 && !ShowMobileDialogTips::shownDialog(); ++i) {
      advance(50);
    }
    ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr) << "the unsaved label is decided on first";
    ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
    framesAfterWorkers(10);  // the saved draft's thumbnail
  }

  static constexpr double S = 185.0 / 26.0;
  QTemporaryDir folder;
  std::shared_ptr<ui_widgets_test::ChosenFilesDialog> dialog =
      std::make_shared<ui_widgets_test::ChosenFilesDialog>();
};

Json desktopDocument() {
  Json doc = Json::object();
  doc["name"] = "desk";
  doc["version"] = "1.0";
  doc["tag"] = "";
  doc["labelsetting"] = {{"labelWidth", 60.0}, {"labelHeight", 40.0}, {"tphDpi", 1}};
  const double s = 185.0 / 26.0;
  doc["widgetobjects"] = Json::array({
      {{"uuid", "box"},
       {"values",
        {{"widgetType", "Unfilled Box"},
         {"displayXPos", 3.0},
         {"displayYPos", 3.0},
         {"width", 54 * s},
         {"height", 34 * s},
         {"border", 0.6 * s}}}},
      {{"uuid", "title"},
       {"values",
        {{"widgetType", "Text"},
         {"displayXPos", 8.0},
         {"displayYPos", 6.0},
         {"width", 44 * s},
         {"height", 8 * s},
         {"data", "Shelf 4"},
         {"fontSize", "36"}}}},
      {{"uuid", "code"},
       {"values",
        {{"widgetType", "Code128"},
         {"displayXPos", 8.0},
         {"displayYPos", 17.0},
         {"width", 30 * s},
         {"height", 12 * s},
         {"data", "A-1042"}}}},
      {{"uuid", "qr"},
       {"values",
        {{"widgetType", "QR Code"},
         {"displayXPos", 42.0},
         {"displayYPos", 17.0},
         {"width", 12 * s},
         {"height", 12 * s},
         {"data", "https://example.org"}}}},
      {{"uuid", "sky"}, {"values", {{"widgetType", "Weather"}, {"name", "Forecast"}}}},
  });
  return doc;
}

TEST_F(EditorOpen, OpenButtonLoadsTheDocumentAndCommitsIt) {
  open(50, 30);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5)});
  controller->document().setHasUnsavedChanges(true);
  dialog->files = QStringList{writeDocument(desktopDocument())};
  openFromMenu();
  EXPECT_EQ(dialog->asks, 1);
  EXPECT_EQ(controller->document().labelWidth(), 60);
  ASSERT_EQ(controller->document().shapes().size(), 4u);
  EXPECT_EQ(controller->document().shapes()[1]->textContent, "Shelf 4");
  EXPECT_FALSE(controller->document().hasUnsavedChanges());
  ASSERT_EQ(controller->document().unsupportedDocumentWidgets().size(), 1u);
  const auto stored = Store::instance().contentSnapshot();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ((*stored)["shapes"].size(), 4u);
  // The notice about what cannot be shown is not replaced by the success toast.
  EXPECT_TRUE(ToastManager::instance().text().contains(QStringLiteral("Weather (Forecast)")))
      << ToastManager::instance().text().toStdString();
  advance(500);  // the toast has faded in
  saveScreen("editor_opened_desktop_document");
}

TEST_F(EditorOpen, CancelledOpenChangesNothingAndSaysSo) {
  open(50, 30);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5)});
  controller->document().setHasUnsavedChanges(true);
  openFromMenu();
  EXPECT_EQ(dialog->asks, 1);
  EXPECT_EQ(controller->document().labelWidth(), 50);
  EXPECT_EQ(controller->document().shapes().size(), 1u);
  EXPECT_EQ(ToastManager::instance().text(),
            i18n::tr(QStringLiteral("mobileLabelEditorLoadCancelledOrFailed")));
}
}  // namespace

namespace {
// A draft write that fails once the loaded label is in it: the user must learn that the
// label on screen is not in the draft, and no success toast may replace that.
TEST_F(EditorOpen, AFailedDraftWriteAfterTheLoadKeepsItsToastAndTheChangedMark) {
  open(50, 30);
  Store::instance().setWriter([this](const std::map<QString, Store::Draft> &drafts) -> QCoro::Task<bool> {
    ++writes;
    bool holdsLoaded = false;
    for (const auto &entry : drafts) {
      holdsLoaded |= entry.second.content && entry.second.content->value("labelWidth", 0.0) == 60.0;
    }
    co_return !holdsLoaded;
  });
  Json doc = desktopDocument();
  doc["widgetobjects"].erase(doc["widgetobjects"].size() - 1);  // no notice of unsupported ones
  dialog->files = QStringList{writeDocument(doc)};
  page->appBar()->_onMenuSelected(QStringLiteral("open"));
  framesAfterWorkers(10);
  EXPECT_EQ(dialog->asks, 1);
  EXPECT_EQ(controller->document().labelWidth(), 60) << "the loaded label is on screen";
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("saveFail")));
  advance(1000);
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("saveFail")));
}

// Opening from a new label that never held anything: leaving that empty draft deletes
// it, so the opened document gets a draft of its own, kept when the editor is left.
TEST_F(EditorOpen, ADocumentOpenedFromAnEmptyNewLabelStaysInADraft) {
  open(50, 30);
  dialog->files = QStringList{writeDocument(desktopDocument())};
  page->appBar()->_onMenuSelected(QStringLiteral("open"));
  framesAfterWorkers(10);
  ASSERT_EQ(controller->document().labelWidth(), 60);
  ASSERT_NE(Store::instance().currentDraft(), nullptr);
  const QString id = Store::instance().currentDraftId();
  const int depth = shell->depth();
  page->requestPop();
  framesAfterWorkers(10);
  EXPECT_EQ(shell->depth(), depth - 1) << "left without a question: the document is saved";
  const LabelDraftRecord *kept = Store::instance().draft(id);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->content, nullptr);
  EXPECT_EQ(kept->content->value("labelWidth", 0.0), 60.0);
}
}  // namespace
