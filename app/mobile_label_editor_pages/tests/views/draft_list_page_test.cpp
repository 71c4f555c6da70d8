#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"

#include "core/app_config.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// 2026-01-01 12:00 UTC (the fixture's clock and 12 h): a date seven days back reads the
// same in every time zone.
constexpr qint64 kListNowMs = 1767225600000 + 12 * 3600 * 1000LL;

// The phone window with the draft list over a store that writes into a folder of its own.
class DraftListPageTest : public PhoneWindowFixture {
 protected:
  DraftListPageTest() {
    clock.advance(kListNowMs - clock.nowMs());
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    Json config = Json::object();
    config["phoneDocumentsDir"] = documents.path().toStdString();
    const QString path = documents.filePath(QStringLiteral("zantor.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(config.dump()));
    file.close();
    core::AppConfig::Sources sources;
    sources.defaultsFile = path;
    sources.useEnvironment = false;
    core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(sources));
    auto store = std::make_unique<InMemoryLabelDraftStore>();
    store->setWriter([](const auto &) -> QCoro::Task<bool> { co_return true; });
    drafts = &core::ServiceLocator::instance().put(std::move(store));
    drafts->onInit();
    QCoro::waitFor(drafts->whenRestored());
    MobileLabelDraftListPage::setNavigation({[this](QWidget *) { opened << QStringLiteral("setup"); },
                                             [this](QWidget *) { opened << QStringLiteral("editor"); }});
  }
  ~DraftListPageTest() override {
    MobileLabelDraftListPage::setNavigation({});
    window->setCentralWidget(new QWidget);
    flush();
    core::AppConfig::setCurrent(nullptr);
  }

  // A draft named and sized, its last change ageMs ago.
  QString addDraft(const QString &name, std::optional<double> width, std::optional<double> height) {
    const QString id = drafts->createNewDraft();
    drafts->renameDraft(id, name);
    if (width && height) {
      drafts->saveSpecSnapshot(Json{{"labelWidth", *width}, {"labelHeight", *height}});
    }
    clock.advance(1000);
    return id;
  }
  MobileLabelDraftListPage &show() {
    page = new MobileLabelDraftListPage;
    window->setCentralWidget(page);
    flush();
    return *page;
  }
  QStringList rowNames() {
    QStringList names;
    for (const LabelDraftRecord &d : page->visibleDrafts()) {
      names << d.name;
    }
    return names;
  }

  QTemporaryDir documents;
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  InMemoryLabelDraftStore *drafts = nullptr;
  MobileLabelDraftListPage *page = nullptr;
  QStringList opened;
};

}  // namespace

TEST_F(DraftListPageTest, TimeTextsByElapsedTime) {
  struct Case {
    qint64 agoMs;
    const char *text;
  } cases[] = {
      {59 * 1000, "Just now"},
      {-5 * 60 * 1000, "Just now"},  // ahead of the clock
      {61 * 60 * 1000, "1 hr ago"},
      {5 * 60 * 1000 + 999, "5 min ago"},
      {(6 * 24 + 23) * 3600 * 1000LL, "6 day(s) ago"},
      {7 * 24 * 3600 * 1000LL, "2025-12-25"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MobileLabelDraftListPage::formatTime((kListNowMs - c.agoMs) * 1000), QString::fromUtf8(c.text))
        << c.agoMs;
  }
}

TEST_F(DraftListPageTest, NoDraftsShowsTheEmptyViewAndANewLabelOpensTheSetupPage) {
  show();
  EXPECT_FALSE(page->searchField()->isVisibleTo(page));
  EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("draftListEmpty"))->text(),
            QStringLiteral("No label drafts yet"));
  saveScreen(QStringLiteral("draft_list_empty"));
  page->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
  EXPECT_EQ(opened, QStringList{QStringLiteral("setup")});
  EXPECT_NE(drafts->currentDraft(), nullptr);  // the draft exists from now on
}

TEST_F(DraftListPageTest, SearchAndSizeChipsNarrowTheList) {
  addDraft(QStringLiteral("Shelf A"), 50, 30);
  addDraft(QStringLiteral("shelf b"), 50.04, 30);
  addDraft(QStringLiteral("Bin"), 40, 20);
  addDraft(QString(), std::nullopt, std::nullopt);
  show();
  EXPECT_EQ(rowNames(), (QStringList{QString(), QStringLiteral("Bin"), QStringLiteral("shelf b"),
                                     QStringLiteral("Shelf A")}));
  EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("draftSizeChips"))->isVisibleTo(page));
  EXPECT_EQ(window->width(), 390);  // the chip row scrolls instead of widening the screen
  QStringList chips;
  for (auto *chip :
       page->findChild<QWidget *>(QStringLiteral("draftSizeChips"))->findChildren<QPushButton *>()) {
    chips << chip->text();
  }
  EXPECT_EQ(chips, (QStringList{"All sizes", "40 × 20 mm", "50 × 30 mm", "Size not set"}));
  saveScreen(QStringLiteral("draft_list_chips"));

  page->searchField()->setText(QStringLiteral("  SHELF "));
  EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("shelf b"), QStringLiteral("Shelf A")}));
  page->searchField()->clear();
  page->setSizeFilter(LabelDraftSizeFilter{40, 20, false});
  EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Bin")});
  // A chosen size whose group has gone shows every draft.
  page->setSizeFilter(LabelDraftSizeFilter{90, 90, false});
  EXPECT_EQ(rowNames().size(), 4);
}

TEST_F(DraftListPageTest, ADraftOpensWhereItsWorkStands) {
  const QString untouched = addDraft(QStringLiteral("New"), 50, 30);
  const QString edited = addDraft(QStringLiteral("Edited"), 50, 30);
  drafts->markContentEditorEntered();
  show();
  page->openDraft(untouched);
  page->openDraft(edited);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("setup"), QStringLiteral("editor")}));
  EXPECT_EQ(drafts->currentDraftId(), edited);
}
