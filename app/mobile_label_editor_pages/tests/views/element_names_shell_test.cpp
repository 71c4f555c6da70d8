// The names a phone label's elements carry in the document it is saved as, through the
// real phone start-up: those of the program's interface language, at the start and
// after the language is changed in the running program.
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::pair<std::string, std::string>>;  // (name, description), sorted

// The save dialog answered with the path the case sets.
class ChosenPathPicker final : public MobileFilePicker {
 public:
  QString path;
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QStringList) override {
    std::optional<QString> answer = path;
    co_return answer;
  }
  QCoro::Task<bool> confirmReplace(QString) override { co_return true; }
};

class ElementNamesInShell : public PhoneStartupTest {
 protected:
  ElementNamesInShell() : PhoneStartupTest(QByteArrayLiteral("phone-element-names-n7")) {
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
    MobileFilePicker::setCurrent(picker);
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    PhoneStartupTest::TearDown();
    MobileFilePicker::setCurrent(nullptr);
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
    globals::isNonChineseLanguage = _languageBefore;  // the start-up applies its language
  }
  void settle(int ms = 16) {
    clock().advance(ms);
    testing_support::processEventsFor(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void tap(QAbstractButton *button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // My Labels, New Label, then the setup page's main button: the content editor.
  MobileLabelContentEditorPage *openNewLabel() {
    if (!shell()->pushNamed(draft_list_route::kRoute)) {
      return nullptr;
    }
    finishSlides();
    settle();
    auto *list = qobject_cast<MobileLabelDraftListPage *>(shell()->currentPage());
    if (!list) {
      return nullptr;
    }
    list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
    finishSlides();
    settle();
    auto *setup = qobject_cast<MobileLabelEditorPage *>(shell()->currentPage());
    if (!setup) {
      return nullptr;
    }
    setup->mainButton()->click();
    runUntil([this] {
      finishSlides();
      settle();
      return qobject_cast<MobileLabelContentEditorPage *>(shell()->currentPage()) != nullptr;
    });
    return qobject_cast<MobileLabelContentEditorPage *>(shell()->currentPage());
  }
  // The add button of the panel the tool `tool` of the bottom row opens.
  void addWith(MobileLabelContentEditorPage *page, int tool, const char *addButton) {
    tap(page->bottomToolbar()->toolButton(tool));
    QWidget *panel = page->bottomToolbar()->hostedPanel();
    ASSERT_NE(panel, nullptr);
    tap(panel->findChild<QAbstractButton *>(QString::fromLatin1(addButton)));
  }
  // Saves through the app bar's save and gives the names of the saved elements.
  Names saveAndReadNames(MobileLabelContentEditorPage *page, const QString &fileName) {
    picker->path = documents.filePath(fileName);
    // Shared: a save still running when the case gives up must not write into its frame.
    const auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> saving, std::shared_ptr<bool> out) -> QCoro::Task<> {
      co_await std::move(saving);
      *out = true;
    }(page->appBar()->_handleSave(), done);
    // The draft it also writes and its thumbnail are done on workers.
    runUntil([&] {
      settle(50);
      return *done;
    });
    EXPECT_TRUE(*done) << "the save did not end";
    QFile file(picker->path);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "nothing saved at " << picker->path.toStdString();
      return {};
    }
    Names names;
    const auto document = nlohmann::ordered_json::parse(file.readAll().toStdString());
    for (const auto &element : document.at("widgetobjects")) {
      const auto &values = element.at("values");
      names.emplace_back(values.value("name", ""), values.value("description", ""));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void switchLanguage(int index) {
    auto *localization = i18n::registeredLocalization();
    ASSERT_NE(localization, nullptr);
    const auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> switching, std::shared_ptr<bool> out) -> QCoro::Task<> {
      co_await std::move(switching);
      *out = true;
    }(localization->setLanguage(index), done);
    runUntil([&] {
      settle();
      return *done;
    });
    ASSERT_TRUE(*done);
  }

  QTemporaryDir documents;
  std::shared_ptr<ChosenPathPicker> picker = std::make_shared<ChosenPathPicker>();

 private:
  const bool _languageBefore = globals::isNonChineseLanguage;
};

}  // namespace

TEST_F(ElementNamesInShell, ASavedLabelNamesItsElementsInTheInterfaceLanguage) {
  const Names english{{"QR Code", "QR Code Widget 1"}, {"Text", "Text Widget 1"}, {"Text", "Text Widget 2"}};
  const Names chinese{{"QR Code", "QR码 1"}, {"文本控件", "文本控件 1"}, {"文本控件", "文本控件 2"}};
  prefs.setInt(QStringLiteral("language"), 0);  // English chosen in the program
  globals::isNonChineseLanguage = false;        // what a process holds before any language
  startPhone();
  window->resize(390, 844);  // the phone window
  window->show();
  settle();
  QPointer<MobileLabelContentEditorPage> page = openNewLabel();
  ASSERT_NE(page, nullptr) << "the content editor did not open";
  addWith(page, 0, "textAddButton");
  addWith(page, 0, "textAddButton");
  addWith(page, 3, "qrCodeAddButton");
  ASSERT_EQ(page->controller()->document().shapes().size(), 3u);

  EXPECT_EQ(saveAndReadNames(page, QStringLiteral("english.znte")), english);
  switchLanguage(1);
  EXPECT_EQ(saveAndReadNames(page, QStringLiteral("chinese.znte")), chinese);
  switchLanguage(0);
  EXPECT_EQ(saveAndReadNames(page, QStringLiteral("english_again.znte")), english);
}
