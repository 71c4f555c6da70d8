// Every page the phone home leads to, as a user gets it: through the program's own
// phone start-up (its dark application palette, its 390 x 844 phone window, pages
// placed by the shell after they are built), with a printer of the maintenance persona
// connected from its card on the home and a notification waiting. On every page the
// text stands out from what lies under it; pages built before the shell places them
// take the phone window's sizes; and on a real X server (scripts/test runs those cases
// under Xvfb) the server shows what the widgets draw.
#include "phone_sims_startup.h"

#include "assistant/connectivity_controller.h"
#include "cloud/app_user.h"
#include "cloud/auth_controller.h"
#include "cloud_pages/account_windows.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "maintenance/maintenance_controller.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_pages/phone_home_bar.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_settings_pages/maintenance_details_page.h"
#include "mobile_settings_pages/maintenance_item.h"
#include "mobile_settings_pages/maintenance_page.h"
#include "mobile_settings_pages/notification_page.h"
#include "mobile_settings_pages/time_card.h"
#include "mobile_settings_pages/utility_tab_page.h"
#include "printer_sim/printer_simulator.h"
#include "shell/notification_controller.h"
#include "testing/real_display.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"
#include "testing/text_contrast.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Json = nlohmann::ordered_json;

// The name the maintenance persona reports, which its card shows once it is read.
const char *const kPrinter = "QV420-Maintenance";

class PhonePagesFixture : public PhoneWithSimsStartup {
 protected:
  explicit PhonePagesFixture(const QByteArray &key) : PhoneWithSimsStartup(key) {
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
  }
  void TearDown() override {
    ToastManager::instance().dismiss();
    PhoneWithSimsStartup::TearDown();
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
  }

  // The phone with its printer connected from the home, a notification waiting and a
  // signed-in user (the assistant opens for one).
  void startWithPrinter() {
    ASSERT_NE(&cloud_pages::showAccountLogin, nullptr);
    printer_sim::Persona persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/maintenance.json"));
    printer_sim::PrinterSimulator &sim = addSimulator(std::move(persona));
    startPhone();
    if (auto *maintenance = MaintenanceController::registered()) {
      maintenance->setDocumentsFolder(documents.path());
    }
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    settle();
    ASSERT_TRUE(connectFromHome(sim, kPrinter)) << log.text().toStdString();
    settleAfterConnect();
    NotificationRecord record;
    record.data = Json{{"id", "n1"}, {"title", "Printer"}, {"description", "Paper out"}, {"uid", "U1"}};
    core::ServiceLocator::instance().find<NotificationController>().insertNewNotification(record,
                                                                                          clock().now());
    AuthController::registered()->setSignedIn(
        AppUser{.name = QStringLiteral("Kim"), .email = QStringLiteral("kim@example.com")});
    settle();
  }
  void settle(int rounds = 4) {
    runWithTime([] { return false; }, rounds);
    finishSlides();
  }
  PhoneHomeBar *bar() const { return home() ? home()->homeBar() : nullptr; }
  template <class Page>
  Page *top() const {
    return shell() ? qobject_cast<Page *>(shell()->currentPage()) : nullptr;
  }
  // Until the shown page is of that class and ready (its first read over).
  bool openUntil(const char *className, const std::function<bool(QWidget *)> &ready) {
    return runWithTime([&] {
      finishSlides();
      QWidget *page = shell()->currentPage();
      return page && page->inherits(className) && !sdk_func::isSdkCommandRunning && ready(page);
    });
  }

  // Opens every page the home leads to by its control, hands each one to look (its
  // name and the page), and goes back home.
  void visitEveryPage(const std::function<void(const QString &, QWidget &)> &look) {
    struct Entry {
      const char *name;
      std::function<void()> open;
      const char *page;
      std::function<bool(QWidget *)> ready;
    };
    const auto any = [](QWidget *) { return true; };
    const auto card = [this](const char *button) {
      return [this, button] {
        QAbstractButton *found = nullptr;
        runWithTime(
            [&] {
              found = cardButton(QString::fromLatin1(kPrinter), button);
              return found != nullptr;
            },
            40);
        ASSERT_NE(found, nullptr) << button << " " << debugCards().toStdString();
        found->click();
      };
    };
    const auto onBar = [this](PhoneHomeBarButton *(PhoneHomeBar::*button)() const) {
      return [this, button] {
        // This machine has no internet; the assistant's door asks for it at the tap.
        core::ServiceLocator::instance().find<ConnectivityController>().hasInternet = true;
        (bar()->*button)()->click();
      };
    };
    const Entry entries[] = {
        {"home", [] {}, "PhoneDashboardPage", any},
        {"labels", onBar(&PhoneHomeBar::labels), "MobileLabelDraftListPage", any},
        {"notifications", onBar(&PhoneHomeBar::notifications), "NotificationPage", any},
        {"assistant", onBar(&PhoneHomeBar::assistant), "OmiChatPage", any},
        {"system", onBar(&PhoneHomeBar::system), "SystemSettings", any},
        {"account", onBar(&PhoneHomeBar::account), "PhoneAccountPage", any},
        {"printer_details", card("printerDetailsButton"), "PrinterDetailsPage",
         [](QWidget *page) {
           return static_cast<PrinterDetailsPage *>(page)->shownState() != QStringLiteral("loading");
         }},
        {"maintenance", card("maintenanceCenterButton"), "MobileMaintenancePage",
         [](QWidget *page) { return !static_cast<MobileMaintenancePage *>(page)->state().isLoading(); }},
        {"printer_settings", card("printerSettingsButton"), "UtilityTabPage",
         [](QWidget *page) {
           return static_cast<UtilityTabPage *>(page)->shownBody() == QStringLiteral("settings");
         }},
        {"label_editor", card("labelEditorButton"), "MobileLabelDraftListPage", any},
    };
    for (const Entry &entry : entries) {
      SCOPED_TRACE(entry.name);
      ASSERT_NE(home(), nullptr);
      entry.open();
      ASSERT_TRUE(openUntil(entry.page, entry.ready))
          << "on " << shell()->currentPage()->metaObject()->className() << "\n"
          << log.text().toStdString();
      ToastManager::instance().dismiss();
      settle(60);  // the page's entrance (the assistant's greeting) has played
      look(QString::fromLatin1(entry.name), *shell()->currentPage());
      if (entry.name == QStringLiteral("maintenance")) {
        // The details of the first routine task, one page further.
        auto *centre = top<MobileMaintenancePage>();
        ASSERT_FALSE(centre->items(true).isEmpty());
        centre->items(true)[0]->detailsButton()->click();
        ASSERT_TRUE(openUntil("mobile_maintenance::MaintenanceDetailsPage", any));
        settle(20);
        look(QStringLiteral("maintenance_details"), *shell()->currentPage());
        shell()->pop();
        settle();
      }
      while (shell()->depth() > 1) {
        shell()->pop();
        settle();
      }
      if (shell()->shownTab() != MobileTab::dashboard) {
        auto *back = shell()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("accountBack"));
        ASSERT_NE(back, nullptr);
        back->click();
        settle();
      }
      runWithTime([this] { return home() != nullptr; }, 40);
    }
  }

  QString debugCards() const {
    QStringList texts;
    for (QWidget *card : home()->findChildren<QWidget *>(QStringLiteral("connectedPrinterCard")))
      for (QLabel *label : card->findChildren<QLabel *>())
        texts << label->text() + (card->isHidden() ? QStringLiteral("(hidden)") : QString());
    return texts.join(QStringLiteral(" | "));
  }

  QTemporaryDir documents;
};

class PhonePagesInTheProgramsPalette : public PhonePagesFixture {
 protected:
  PhonePagesInTheProgramsPalette() : PhonePagesFixture(QByteArrayLiteral("pages-palette-16")) {}
};

// White text on a white card is what the program's palette gives a label with no
// colour of its own.
TEST_F(PhonePagesInTheProgramsPalette, EveryPageFromTheHomeHasTextThatStandsOutFromItsBackground) {
  startWithPrinter();
  visitEveryPage([this](const QString &name, QWidget &page) {
    const QImage picture = window->grab().toImage();
    testing_support::saveScreenImage(picture, QStringLiteral("phone_palette_") + name);
    const QStringList hard = testing_support::textsHardToRead(page, picture);
    EXPECT_TRUE(hard.isEmpty()) << name.toStdString() << ":\n" << hard.join(QLatin1Char('\n')).toStdString();
  });
}

// What stands wider than the phone window on a page, as "name 'text' left..right": a
// visible widget that reaches past the window's sides, and a one-line label whose text is
// wider than its room (the text is cut where it leaves the label).
QStringList widerThanThePhone(QWidget &page) {
  QStringList found;
  QWidget *window = page.window();
  const int width = window->width();
  for (QWidget *widget : page.findChildren<QWidget *>()) {
    if (!widget->isVisible() || widget->window() != window || widget->width() <= 0) {
      continue;
    }
    // What a scroll area shows is clipped by its viewport: judge the viewport, and
    // the content only where the area scrolls sideways.
    QWidget *clip = widget->parentWidget();
    while (clip && !qobject_cast<QAbstractScrollArea *>(clip->parentWidget())) {
      clip = clip->parentWidget();
    }
    auto *area = clip ? qobject_cast<QAbstractScrollArea *>(clip->parentWidget()) : nullptr;
    if (area && clip != area->viewport()) {
      continue;  // the area's own scroll bars
    }
    const QString name =
        QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
    if (area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        area->horizontalScrollBar()->maximum() > 0) {
      found << name +
                   QStringLiteral(": scrolls sideways by %1 px").arg(area->horizontalScrollBar()->maximum());
      continue;
    }
    // Inside a scroll area the room is its viewport's width; elsewhere the window's.
    QWidget *within = area ? area->viewport() : window;
    const int roomWidth = area ? area->viewport()->width() : width;
    const QRect placed(widget->mapTo(within, QPoint(0, 0)), widget->size());
    // A page of a pager waiting beside the shown one lies wholly outside: not shown, not cut.
    const bool partlyShown = placed.right() >= 0 && placed.left() < roomWidth;
    if (partlyShown && (placed.left() < -1 || placed.right() > roomWidth)) {
      found << name +
                   QStringLiteral(" at %1..%2 of %3").arg(placed.left()).arg(placed.right()).arg(roomWidth);
      continue;
    }
    auto *label = qobject_cast<QLabel *>(widget);
    if (!label || label->wordWrap() || label->text().trimmed().isEmpty() || !label->pixmap().isNull() ||
        label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
      continue;
    }
    const QString text = label->text();
    if (text.contains(QLatin1Char('\n'))) {
      continue;
    }
    const int advance = QFontMetrics(label->font()).horizontalAdvance(text);
    const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
    if (advance > room + 1) {
      found << name + QStringLiteral(" '%1': %2 px in %3").arg(text).arg(advance).arg(room);
    }
  }
  return found;
}

// Every page the home leads to fits the 390 px phone in each of the four languages:
// nothing stands past its sides and no one-line text is cut (the Spanish printer
// settings' long group titles widened the page until its values were cut).
TEST_F(PhonePagesInTheProgramsPalette, EveryPageFromTheHomeFitsThePhoneInEveryLanguage) {
  startWithPrinter();
  ASSERT_EQ(window->width(), 390);
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().find<Localization>());
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(language);
    RunningTask<void> switching(localization.setLanguage(language));
    runWithTime([&] { return switching.done(); });
    ASSERT_TRUE(switching.done());
    settle();
    visitEveryPage([&](const QString &name, QWidget &page) {
      const QStringList wide = widerThanThePhone(page);
      testing_support::saveScreenImage(window->grab().toImage(),
                                       QStringLiteral("phone_fit_%1_").arg(language) + name);
      EXPECT_TRUE(wide.isEmpty()) << name.toStdString() << " in language " << language << ":\n"
                                  << wide.join(QLatin1Char('\n')).toStdString();
    });
  }
  RunningTask<void> back(localization.setLanguage(0));
  runWithTime([&] { return back.done(); });
}

// The notifications and the maintenance details are built before the shell places
// them; in the phone window they have its sizes, not those of a window of their own.
TEST_F(PhonePagesInTheProgramsPalette, PagesBuiltBeforePlacementTakeThePhoneWindowsSizes) {
  startWithPrinter();
  const ui_widgets::DesignUnits phone(window->size());
  ASSERT_EQ(window->size(), QSize(390, 844));

  bar()->notifications()->click();
  ASSERT_TRUE(openUntil("NotificationPage", [](QWidget *) { return true; }));
  auto *notices = top<NotificationPage>();
  ASSERT_FALSE(notices->cards().isEmpty());
  ASSERT_FALSE(notices->cards()[0]->rows().isEmpty());
  EXPECT_EQ(notices->cards()[0]->rows()[0]->height(), int(phone.h(85)));
  shell()->pop();
  settle();

  cardButton(QString::fromLatin1(kPrinter), "maintenanceCenterButton")->click();
  ASSERT_TRUE(openUntil("MobileMaintenancePage", [](QWidget *page) {
    return !static_cast<MobileMaintenancePage *>(page)->state().isLoading();
  })) << log.text().toStdString();
  top<MobileMaintenancePage>()->items(true)[0]->detailsButton()->click();
  ASSERT_TRUE(openUntil("mobile_maintenance::MaintenanceDetailsPage", [](QWidget *) { return true; }));
  auto *details = top<mobile_maintenance::MaintenanceDetailsPage>();
  // The newest title: a rebuild's old widgets go with the next round of events.
  const QList<QLabel *> titles = details->findChildren<QLabel *>(QStringLiteral("maintenanceDetailsTitle"));
  ASSERT_FALSE(titles.isEmpty());
  QLabel *title = titles.last();
  title->ensurePolished();
  EXPECT_EQ(title->font().pixelSize(), int(phone.sp(18)));
  EXPECT_EQ(details->pictureLabel()->height(), int(phone.h(details->shownPictureSize().height())));
}

// On a real X server with the program's palette: every page shows as drawn, and its
// text stands out in what the server shows.
class PhonePagesOnRealDisplay : public PhonePagesFixture {
 protected:
  PhonePagesOnRealDisplay() : PhonePagesFixture(QByteArrayLiteral("pages-display-16")) {}
  void SetUp() override {
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
    }
  }
};

TEST_F(PhonePagesOnRealDisplay, EveryPageFromTheHomeShowsAsDrawnWithTextThatStandsOut) {
  startWithPrinter();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  visitEveryPage([this](const QString &name, QWidget &page) {
    testing_support::processEventsFor(20);
    EXPECT_LT(testing_support::shownAgainstDrawn(*window, QStringLiteral("phone_page_") + name),
              testing_support::kScreenAllowedShare)
        << name.toStdString();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    const QStringList hard = testing_support::textsHardToRead(page, shown);
    EXPECT_TRUE(hard.isEmpty()) << name.toStdString() << ":\n" << hard.join(QLatin1Char('\n')).toStdString();
  });
}

}  // namespace
