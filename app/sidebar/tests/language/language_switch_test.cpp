// The real start-up in-process with the pages of the program, against a simulated printer on
// a loopback address of its own, on the test clock: a language picked in the About window
// turns the page on screen and its open overlays to the new language at once, and the page
// keeps what it holds.

#include "command/cmd_scripts_console.h"
#include "dashboard/dashboard_install.h"
#include "firmware/ui/firmware_ui_install.h"
#include "firmware/ui/upgrade_firmware_window.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "maintenance/ui/maintenance_ui_install.h"
#include "printer_files/files_controller.h"
#include "printer_files/qv_script_class.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_sim/printer_simulator.h"
#include "printers_page/about_software.h"
#include "settings/settings_registration.h"
#include "settings/utility_function_controller.h"
#include "settings_pages/settings_pages_ui.h"
#include "shell/menu_page_controller.h"
#include "shell/tests/support/one_printer_startup.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/widget_list.h"
#include "sidebar/sidebar_install.h"
#include "testing/drawn_texts.h"
#include "testing/event_pump.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace language_switch_test {

const QByteArray kSwitchChannelKey = QByteArrayLiteral("lang-channel-k08");

// One shipped table, key to text.
QMap<QString, QString> shippedTable(const char *code) {
  QFile file(QStringLiteral(":/i18n/%1.json").arg(QString::fromLatin1(code)));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QMap<QString, QString> texts;
  const auto table = nlohmann::ordered_json::parse(file.readAll().toStdString());
  for (const auto &[key, text] : table.items()) {
    texts.insert(QString::fromStdString(key), QString::fromStdString(text.get<std::string>()));
  }
  return texts;
}

// Language names stand in their own script wherever a language is picked (the printer's
// menu language, the program's own).
QStringList endonyms() {
  QStringList names = settings::UtilityFunctionController::languageNames();
  if (auto *localization = i18n::registeredLocalization()) {
    names += localization->languageNames;
  }
  return names;
}

// The drawn texts that are a text of the old language where the new one reads otherwise.
QStringList oldLanguageTexts(const QStringList &drawn, const char *oldCode, const char *newCode) {
  const QMap<QString, QString> before = shippedTable(oldCode);
  const QMap<QString, QString> after = shippedTable(newCode);
  QSet<QString> oldOnly;
  QSet<QString> inNew;
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    inNew.insert(it.value().trimmed());
  }
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const QString text = it.value().trimmed();
    if (!text.isEmpty() && after.value(it.key()).trimmed() != text && !inNew.contains(text)) {
      oldOnly.insert(text);
    }
  }
  const QStringList names = endonyms();
  QStringList found;
  for (const QString &text : drawn) {
    if (names.contains(text)) {
      continue;
    }
    // a text drawn with its joining colon or star still counts
    QString bare = text;
    while (!bare.isEmpty() && QStringLiteral(":：*").contains(bare.back())) {
      bare.chop(1);
    }
    if ((oldOnly.contains(text) || oldOnly.contains(bare)) && !found.contains(text)) {
      found.append(text);
    }
  }
  return found;
}

// Drawn texts with Chinese characters (after a switch away from Chinese, none may remain:
// some screens write their Chinese text themselves).
QStringList chineseTexts(const QStringList &drawn) {
  const QStringList names = endonyms();
  QStringList found;
  for (const QString &text : drawn) {
    if (names.contains(text)) {
      continue;
    }
    const bool cjk = std::any_of(text.cbegin(), text.cend(),
                                 [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
    if (cjk && !found.contains(text)) {
      found.append(text);
    }
  }
  return found;
}

class LanguageSwitch : public OnePrinterStartupTest {
 protected:
  // The start-up installs the program's module list (app_modules::install).
  LanguageSwitch() : OnePrinterStartupTest(kSwitchChannelKey) {}

  void pass(qint64 ms, qint64 stepMs = 100) { OnePrinterStartupTest::pass(ms, stepMs); }

  void startConnected() {
    const QString address = startPrinter(printer_sim::Persona::current(true), kSwitchChannelKey);
    ASSERT_TRUE(sim->isRunning());
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
    startApplication();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    pass(2000);
  }

  MenuPageController &menu() { return core::ServiceLocator::instance().find<MenuPageController>(); }
  i18n::AppLocalization &localization() { return *i18n::registeredLocalization(); }

  void open(int entry) {
    auto selecting = menu().update_mainMenuSelect(entry);
    pass(1000);
    ASSERT_EQ(menu().selectedMainMenu, entry);
  }

  // The user's way: the About window, its language list, a pick.
  void switchLanguage(int index) {
    AboutSoftware::open();
    pass(600);
    auto *about = window->findChild<AboutSoftware *>();
    ASSERT_NE(about, nullptr);
    about->languageList()->open();
    testing_support::processEventsFor(3);
    ASSERT_NE(about->languageList()->openList(), nullptr);
    about->languageList()->openList()->pick(index);
    ASSERT_TRUE(runUntil([&] { return localization().languageIndex() == index; }));
    pass(600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // and closes the window with its close button
    about = window->findChild<AboutSoftware *>();
    ASSERT_NE(about, nullptr);
    auto *close = about->findChild<ui_widgets::WidgetButtonClose *>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    pass(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void picture(const QString &name) {
    if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty()) {
      window->grab().save(QString::fromUtf8(dir) + QStringLiteral("/") + name + QStringLiteral(".png"));
    }
  }

  QWidget *page() { return home() ? home()->currentPage() : nullptr; }
};

struct PageKind {
  const char *name;
  int entry;        // main-menu entry; -1: the firmware window over the settings page
  int subPage = 0;  // the settings page's sub-page
  // Whether the switch leaves the printer alone. The maintenance page and the label-format
  // card read their lists again when built (nothing they hold is lost).
  bool asksThePrinterNothing = true;
};

void PrintTo(const PageKind &c, std::ostream *os) {
  *os << c.name;
}

class LanguageSwitchOnPage : public LanguageSwitch, public ::testing::WithParamInterface<PageKind> {};

TEST_P(LanguageSwitchOnPage, EveryTextOfThePageFollowsTheSwitch) {
  const PageKind kind = GetParam();
  startConnected();
  open(kind.entry < 0 ? 0 : kind.entry);
  if (kind.subPage != 0) {
    menu().update_utilityMenu(kind.subPage);
    pass(1000);
  }
  QWidget *shown = page();
  if (kind.entry < 0) {
    upgrade_firmware_window::openUpgradeFirmwareWindow();
    pass(1500);
    shown = upgrade_firmware_window::currentWindow();
  }
  ASSERT_NE(shown, nullptr);
  // What the page holds before the switch, checked after each one.
  std::function<void(const char *)> expectKept = [](const char *) {};
  if (kind.entry == 0 && kind.subPage == 0) {
    // a pending edit and a scrolled card page
    auto &settings = settings::registerController();
    const double speed = settings.printSpeed + 1;
    settings.update_PrintSpeedValue(speed);
    pass(300);
    ASSERT_TRUE(settings.changed_PrintSpeed);
    QAbstractScrollArea *scrolled = nullptr;
    for (auto *area : shown->findChildren<QAbstractScrollArea *>()) {
      if (!scrolled && area->isVisible() && area->verticalScrollBar()->maximum() > 40) {
        scrolled = area;
      }
    }
    ASSERT_NE(scrolled, nullptr) << "the settings page has nothing to scroll at 1280 by 720";
    scrolled->verticalScrollBar()->setValue(40);
    expectKept = [this, speed](const char *language) {
      auto &now = settings::registerController();
      EXPECT_EQ(now.printSpeed, speed) << language;
      EXPECT_TRUE(now.changed_PrintSpeed) << language;
      int position = -1;
      for (auto *area : page()->findChildren<QAbstractScrollArea *>()) {
        if (position < 0 && area->isVisible() && area->verticalScrollBar()->maximum() > 40) {
          position = area->verticalScrollBar()->value();
        }
      }
      EXPECT_EQ(position, 40) << language << ": the card page's scroll position";
    };
  } else if (kind.entry == 1) {
    // another category than the visit's first
    auto &files = core::ServiceLocator::instance().find<file_management::FilesController>();
    auto switching = files.switchMenus(1);
    pass(1000);
    const int category = files.currentType;
    expectKept = [category](const char *language) {
      EXPECT_EQ(core::ServiceLocator::instance().find<file_management::FilesController>().currentType,
                category)
          << language;
    };
  } else if (kind.entry == 2) {
    // what the script console holds
    qv_script::controller().setSearchText(QStringLiteral("label"));
    pass(300);
    expectKept = [](const char *language) {
      EXPECT_EQ(qv_script::controller().searchText(), QStringLiteral("label")) << language;
    };
  } else if (kind.entry == 6) {
    ASSERT_NE(qobject_cast<LabelEditor *>(shown), nullptr);
    // a document with a text element, the element selected
    LabelEditorController &editor = LabelEditorController::instance();
    if (editor.tabManager()->tabs().isEmpty()) {
      editor.tabManager()->addTab();
    }
    pass(500);
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("switch-text"));
    editor.addLabelItem(text, text->returnCopyValues());
    editor.setCurrentWidgetController(text.get());
    pass(500);
    ASSERT_NE(editor.currentWidgetController(), nullptr);
    ASSERT_FALSE(qobject_cast<LabelEditor *>(shown)->detailTree()->showsLabelSettings());
    expectKept = [this](const char *language) {
      LabelEditorController &now = LabelEditorController::instance();
      EXPECT_EQ(now.tabManager()->tabs().size(), 1) << language;
      EXPECT_TRUE(now.labelItems().contains(QStringLiteral("switch-text"))) << language;
      ASSERT_NE(now.currentWidgetController(), nullptr) << language << ": the selection is gone";
      EXPECT_EQ(now.currentWidgetController()->uuid(), QStringLiteral("switch-text")) << language;
      auto *editorPage = qobject_cast<LabelEditor *>(page());
      ASSERT_NE(editorPage, nullptr);
      EXPECT_FALSE(editorPage->detailTree()->showsLabelSettings())
          << language << ": the element's panel is gone";
      // the element list's button is one text of the language, not "new" joined to the noun
      const QString newShared =
          i18n::registeredLocalization()->translate(QStringLiteral("newSharedVariable"));
      const QStringList drawn = testing_support::drawnTexts(editorPage);
      EXPECT_TRUE(drawn.contains(newShared)) << language << ": " << drawn.join(" | ").toStdString();
    };
  }
  const QStringList english = testing_support::drawnTexts(shown);
  EXPECT_FALSE(english.isEmpty()) << kind.name << " " << shown->isVisible() << " " << shown->width() << "x"
                                  << shown->height();

  const qsizetype commandsBefore = sim->state().commands().size();
  switchLanguage(1);
  if (kind.asksThePrinterNothing) {
    // a switch is no new visit: the page asks the printer nothing
    EXPECT_EQ(sim->state().commands().mid(commandsBefore).join(",").toStdString(), "") << kind.name;
  }
  shown = kind.entry < 0 ? static_cast<QWidget *>(upgrade_firmware_window::currentWindow()) : page();
  ASSERT_NE(shown, nullptr) << kind.name << ": the page is gone after the switch";
  EXPECT_EQ(oldLanguageTexts(testing_support::drawnTexts(shown), "en", "zh").join(" | ").toStdString(), "")
      << kind.name << " in Chinese";
  // the whole window: sidebar, status bar and every overlay open over the page
  EXPECT_EQ(oldLanguageTexts(testing_support::drawnTexts(window.get()), "en", "zh").join(" | ").toStdString(),
            "")
      << kind.name << " window in Chinese";
  expectKept("zh");
  picture(QStringLiteral("language_switch_%1_zh").arg(QString::fromLatin1(kind.name)));

  switchLanguage(2);
  shown = kind.entry < 0 ? static_cast<QWidget *>(upgrade_firmware_window::currentWindow()) : page();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(oldLanguageTexts(testing_support::drawnTexts(shown), "zh", "cs").join(" | ").toStdString(), "")
      << kind.name << " in Czech";
  EXPECT_EQ(oldLanguageTexts(testing_support::drawnTexts(window.get()), "zh", "cs").join(" | ").toStdString(),
            "")
      << kind.name << " window in Czech";
  EXPECT_EQ(chineseTexts(testing_support::drawnTexts(window.get())).join(" | ").toStdString(), "")
      << kind.name << " window in Czech";
  // nor English that Czech writes otherwise (a choice a screen writes itself)
  EXPECT_EQ(oldLanguageTexts(testing_support::drawnTexts(shown), "en", "cs").join(" | ").toStdString(), "")
      << kind.name << " in Czech";
  expectKept("cs");
  picture(QStringLiteral("language_switch_%1_cs").arg(QString::fromLatin1(kind.name)));
  if (kind.entry == 6) {
    // the editor itself, once the tutorial video that opens over it is closed
    if (auto *video = window->findChild<QWidget *>(QStringLiteral("LabelEditorIntroVideo"))) {
      auto *close = video->findChild<ui_widgets::WidgetButtonClose *>();
      ASSERT_NE(close, nullptr);
      QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
      pass(1500);
    }
    EXPECT_EQ(chineseTexts(testing_support::drawnTexts(window.get())).join(" | ").toStdString(), "");
    picture(QStringLiteral("language_switch_label_editor_cs_editor"));
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, LanguageSwitchOnPage,
                         ::testing::Values(PageKind{"settings", 0}, PageKind{"settings_communication", 0, 1},
                                           PageKind{"settings_rfid", 0, 2},
                                           PageKind{"settings_advanced", 0, 3},
                                           PageKind{"settings_management", 0, 4, false},
                                           PageKind{"settings_command", 0, 5}, PageKind{"files", 1},
                                           PageKind{"scripts", 2}, PageKind{"dashboard", 3},
                                           PageKind{"maintenance", 5, 0, false}, PageKind{"label_editor", 6},
                                           PageKind{"firmware_window", -1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace language_switch_test
