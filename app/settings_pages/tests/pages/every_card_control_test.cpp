// Every drop-down and number field of every card on every settings page reaches the
// settings controller: a pick of another entry, or a number typed, notifies it (the few
// controls that keep a choice of their own card show it instead). A control wired to
// nothing fails here. In the sanitized build the walk also runs every card's
// callbacks, so a card that calls a setter of its table the way GCC's -fsanitize=vptr
// builds wrong (see SettingsCard::setterCall) stops the suite at its first control.
#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/command_page/command_page.h"
#include "settings_pages/communication_page/communication_page.h"
#include "settings_pages/general_page/general_page.h"
#include "settings_pages/manage_page/manage_page.h"
#include "settings_pages/rfid_page/rfid_page.h"
#include "settings_pages/settings_card.h"

#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/widget_list.h"
#include "testing/task_wait.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// Controls whose choice stays with their card until a later action uses it: the reset
// card's list names the reset its button runs, the command card's encoding and path name
// how and where its commands are sent.
const QStringList kOwnChoices{QStringLiteral("resetActionList"), QStringLiteral("encodingList"),
                              QStringLiteral("pathField")};

struct CardsPage {
  const char *name;
  std::function<settings_pages::CardPageFrame *()> make;
};

void PrintTo(const CardsPage &c, std::ostream *os) {
  *os << c.name;
}

class EveryCardControl : public pages_test::PagesTest, public ::testing::WithParamInterface<CardsPage> {
 protected:
  // A printer of series 0 with RFID (module 5), every card supported.
  void readBack() {
    pages_test::readBackRfidPrinter(*controller);
    controller->setfunctionPermission(0);
    settle();
  }
  // Whether doing reached the controller (it notified at least once).
  bool notifies(const std::function<void()> &doing) {
    QSignalSpy spy(controller, &settings::UtilityFunctionController::changed);
    doing();
    advance(600);
    return spy.count() > 0;
  }
  static bool usable(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }
};

TEST_P(EveryCardControl, EachDropDownPickAndTypedNumberReachesTheController) {
  auto *page = show(GetParam().make());
  readBack();
  // Every card under the page: the RFID card is not one of its rows.
  const QList<settings_pages::SettingsCard *> cards = page->findChildren<settings_pages::SettingsCard *>();
  ASSERT_FALSE(cards.isEmpty());
  int controls = 0;
  for (const QPointer<settings_pages::SettingsCard> card : cards) {
    const std::string where = std::string(GetParam().name) + " card " + std::to_string(card->row().index);
    std::vector<QPointer<ui_widgets::WidgetList>> lists;
    for (auto *list : card->findChildren<ui_widgets::WidgetList *>()) {
      lists.emplace_back(list);
    }
    for (const QPointer<ui_widgets::WidgetList> &list : lists) {
      if (!usable(list) || list->selectionFlags().size() < 2) {
        continue;
      }
      const QString name = list->objectName();
      const int other = (list->selectedIndex() + 1) % int(list->selectionFlags().size());
      const bool notified = notifies([&] {
        list->open();
        settle();
        ASSERT_NE(list->openList(), nullptr) << where << ": " << name.toStdString();
        list->openList()->pick(other);
      });
      if (kOwnChoices.contains(name)) {
        // The card may have been built anew around the choice: the list of that name.
        auto *shown = card->findChild<ui_widgets::WidgetList *>(name);
        ASSERT_NE(shown, nullptr) << where << ": " << name.toStdString();
        EXPECT_EQ(shown->selectedIndex(), other) << where << ": " << name.toStdString();
      } else {
        EXPECT_TRUE(notified) << where << ": drop-down " << name.toStdString();
      }
      ++controls;
    }
    std::vector<QPointer<QLineEdit>> fields;
    for (auto *editor : card->findChildren<ui_widgets::EditorTextNew *>()) {
      fields.emplace_back(editor->field());
    }
    for (const QPointer<QLineEdit> &field : fields) {
      if (!usable(field) || field->isReadOnly()) {
        continue;
      }
      const QString name = field->parentWidget()->objectName();
      const QString typed = field->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
      const bool notified = notifies([&] {
        QApplication::setActiveWindow(window.get());
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
      });
      if (kOwnChoices.contains(name)) {
        auto *shown = card->findChild<ui_widgets::EditorTextNew *>(name);
        ASSERT_NE(shown, nullptr) << where << ": " << name.toStdString();
        EXPECT_EQ(shown->field()->text(), typed) << where << ": " << name.toStdString();
      } else {
        EXPECT_TRUE(notified) << where << ": field " << name.toStdString();
      }
      ++controls;
    }
    ASSERT_FALSE(card.isNull()) << where;
  }
  // The walk met controls at all (a page built without its cards would pass empty).
  EXPECT_GT(controls, 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EveryCardControl,
    ::testing::Values(CardsPage{"General", [] { return new settings_pages::GeneralPage; }},
                      CardsPage{"Advanced", [] { return new settings_pages::AdvancedPage; }},
                      CardsPage{"Communication", [] { return new settings_pages::CommunicationPage; }},
                      CardsPage{"Command", [] { return new settings_pages::CommandPage; }},
                      CardsPage{"RFID", [] { return new settings_pages::RFIDPage; }},
                      CardsPage{"Manage", [] { return new settings_pages::ManagePage; }}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
