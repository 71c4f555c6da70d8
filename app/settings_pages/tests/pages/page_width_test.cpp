// The card pages in the program's first window (1280 px, the wide sidebar beside
// them): every card and control lies within the width the page shows, a row too wide
// for it going on below and the Ethernet card stacking its two address boxes; in a
// wide window the rows and the card stay side by side.
#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/command_page/command_page.h"
#include "settings_pages/communication_page/communication_cards.h"
#include "settings_pages/communication_page/communication_page.h"
#include "settings_pages/general_page/general_page.h"
#include "settings_pages/manage_page/manage_page.h"

#include "i18n/app_localization.h"
#include "settings_pages/card_page_frame.h"
#include "testing/task_wait.h"

namespace {

using pages_test::settle;

struct PageCase {
  const char *name;
  std::function<settings_pages::CardPageFrame *()> make;
};

class PageWidthTest : public pages_test::PagesTest {
 protected:
  PageWidthTest() {
    core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>());
  }
  // The visible widgets of page that reach past its right edge, by class and name.
  static QStringList pastTheRightEdge(QWidget *page) {
    QStringList out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
      if (!w->isVisible() || w->width() == 0) {
        continue;
      }
      const int right = w->mapTo(page, QPoint(w->width(), 0)).x();
      if (right > page->width()) {
        out << QStringLiteral("%1 '%2' to %3").arg(w->metaObject()->className(), w->objectName()).arg(right);
      }
    }
    return out;
  }
  // The visible widgets of root that reach past their parent's right or bottom edge
  // (the parent clips them), by class and name.
  static QStringList clippedByTheirParents(QWidget *root) {
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
      if (!w->isVisible() || w->width() == 0 || !w->parentWidget()) {
        continue;
      }
      if (!w->parentWidget()->rect().contains(w->geometry())) {
        out << QStringLiteral("%1 '%2' %3 x %4 at %5, %6 in %7 x %8")
                   .arg(w->metaObject()->className(), w->objectName())
                   .arg(w->width())
                   .arg(w->height())
                   .arg(w->x())
                   .arg(w->y())
                   .arg(w->parentWidget()->width())
                   .arg(w->parentWidget()->height());
      }
    }
    return out;
  }
  static QList<PageCase> pages() {
    return {{"General", [] { return new settings_pages::GeneralPage; }},
            {"Communication", [] { return new settings_pages::CommunicationPage; }},
            {"Advanced", [] { return new settings_pages::AdvancedPage; }},
            {"Manage", [] { return new settings_pages::ManagePage; }},
            {"Command", [] { return new settings_pages::CommandPage; }}};
  }
};

TEST_F(PageWidthTest, InTheFirstWindowEveryCardLiesWithinThePage) {
  for (bool nonChinese : {true, false}) {
    globals::isNonChineseLanguage = nonChinese;
    for (const PageCase &c : pages()) {
      settings_pages::CardPageFrame *page = show(c.make());
      ASSERT_EQ(page->width(), settings_pages::CardPageFrame::pageWidth(1280)) << c.name;
      EXPECT_EQ(pastTheRightEdge(page).join(QLatin1Char('\n')).toStdString(), "")
          << c.name << (nonChinese ? "" : " (Chinese gaps)");
      pages_test::saveScreen(
          window.get(),
          QStringLiteral("page_width_%1%2").arg(QLatin1String(c.name), nonChinese ? "" : "_zh"));
    }
  }
  globals::isNonChineseLanguage = false;
}

TEST_F(PageWidthTest, TheEthernetCardStacksOnlyWhereItsBoxesDoNotFitSideBySide) {
  auto *page = show(new settings_pages::CommunicationPage);
  auto *ethernet = page->card<settings_pages::EthernetPort>();
  ASSERT_NE(ethernet, nullptr);
  QWidget *v4 = ethernet->findChild<QWidget *>(QStringLiteral("ipv4Box"));
  QWidget *v6 = ethernet->findChild<QWidget *>(QStringLiteral("ipv6Box"));
  ASSERT_TRUE(v4 && v6);
  EXPECT_TRUE(ethernet->stacked());
  EXPECT_GT(v6->mapTo(ethernet, QPoint()).y(), v4->mapTo(ethernet, QPoint()).y() + v4->height() - 1);
  pages_test::expectNothingCut(ethernet, "stacked Ethernet card");

  window->resize(1920, 1080);
  settle();
  ethernet = page->card<settings_pages::EthernetPort>();
  v4 = ethernet->findChild<QWidget *>(QStringLiteral("ipv4Box"));
  v6 = ethernet->findChild<QWidget *>(QStringLiteral("ipv6Box"));
  ASSERT_TRUE(v4 && v6);
  EXPECT_FALSE(ethernet->stacked());
  EXPECT_EQ(v6->mapTo(ethernet, QPoint()).y(), v4->mapTo(ethernet, QPoint()).y());
  EXPECT_EQ(pastTheRightEdge(page).join(QLatin1Char('\n')).toStdString(), "");
}

// Side by side, in any window wide enough for it and in each language, the address boxes
// lie within the Ethernet card (at 1590 px the IPv6 box ran past it).
TEST_F(PageWidthTest, TheEthernetCardHoldsItsAddressBoxesAtEveryWidth) {
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().find<Localization>());
  for (int language = 0; language < 4; ++language) {
    RunningTask<void> switching(localization.setLanguage(language));
    settle();
    ASSERT_TRUE(switching.done());
    for (const QSize size : {QSize(1280, 720), QSize(1590, 990), QSize(1920, 1080)}) {
      window->resize(size);
      auto *page = show(new settings_pages::CommunicationPage);
      settle();
      auto *ethernet = page->card<settings_pages::EthernetPort>();
      ASSERT_NE(ethernet, nullptr);
      EXPECT_EQ(clippedByTheirParents(ethernet).join(QLatin1Char('\n')).toStdString(), "")
          << "language " << language << " at " << size.width() << (ethernet->stacked() ? " (stacked)" : "");
      EXPECT_EQ(pastTheRightEdge(page).join(QLatin1Char('\n')).toStdString(), "")
          << "language " << language << " at " << size.width();
      pages_test::expectNothingCut(ethernet, "Ethernet card in language " + std::to_string(language));
      if (language == 3 && size.width() == 1590) {
        pages_test::saveScreen(window.get(), QStringLiteral("ethernet_1590_spanish"));
      }
    }
  }
}

TEST_F(PageWidthTest, AWideWindowKeepsThreeCardsInARowANarrowOneWrapsThem) {
  auto *page = show(new settings_pages::AdvancedPage);
  const QList<settings_pages::SettingsCard *> &cards = page->cards();
  ASSERT_GE(cards.size(), 3);
  auto top = [&](int i) { return cards[i]->mapTo(page, QPoint()).y(); };
  EXPECT_EQ(top(0), top(1)) << "two cards fit side by side";
  EXPECT_GT(top(2), top(0)) << "the third card goes on below";
  window->resize(1920, 1080);
  settle();
  EXPECT_EQ(top(0), top(2));
  EXPECT_EQ(pastTheRightEdge(page).join(QLatin1Char('\n')).toStdString(), "");
  window->resize(1280, 720);
  settle();
  EXPECT_GT(top(2), top(0));
}

}  // namespace
