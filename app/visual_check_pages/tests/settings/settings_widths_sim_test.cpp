// The settings menu and its two dialogs on the wide, compact and narrow windows: the
// menu stays in the window below its button and lights the enabled row under the
// pointer; the dialogs' cards stay whole and centred.
#include "page/page_beside_camera_fixture.h"
#include "testing/saved_screens.h"
#include "visual_check_pages/settings_dialogs.h"
#include "visual_check_pages/settings_menu.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Each window size is built from scratch, then the menu and both dialogs are opened in turn
// through the top bar's state and measured against the window. The dialogs share the state's
// single openDialog pointer, so one has to be closed and its task finished before the next is
// opened. A second test marks an operation as running and moves a made-up pointer over enabled and
// disabled rows.
struct WindowWidth {
  const char *name;
  QSize size;
};
// The loop below measures all three sizes but saves pictures of the wide and narrow ones only.
const WindowWidth kWidths[] = {{"wide", {1920, 1080}}, {"compact", {1000, 700}}, {"narrow", {850, 700}}};

class SettingsWidthsBesideCamera : public PageBesideCameraFixture {
 protected:
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  // Drops the old page pointer and window before opening the page again, so no state is carried
  // over from the previous size. Menu, button and dialog pointers taken earlier are invalid
  // afterwards.
  void open(QSize size) {
    page = nullptr;
    window.reset();
    QApplication::processEvents();
    openPage(size);
    pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
  }
  // Takes a point in the menu's own coordinates. Qt discards a move without a pressed button for a
  // widget that has no mouse tracking, even when sent directly, so this also relies on the menu
  // having it switched on.
  void hover(visual_check::SettingsMenu *menu, const QPoint &at) {
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
  }
  void shoot(const QString &name) {
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
  // Every visible widget of the card lies inside it.
  static void expectWhole(QFrame *card, const char *what) {
    for (QWidget *child : card->findChildren<QWidget *>()) {
      // Rows that are hidden on purpose may have any geometry, so they are left out.
      if (!child->isVisibleTo(card))
        continue;
      // A child's position is relative to its direct parent, which may be nested deeper, so it is
      // mapped to the card first.
      const QRect box(child->mapTo(card, QPoint(0, 0)), child->size());
      EXPECT_TRUE(card->rect().contains(box)) << what << " " << child->metaObject()->className();
    }
  }
};

TEST_P(SettingsWidthsBesideCamera, TheMenuAndDialogsFitEachWindow) {
  for (const WindowWidth &w : kWidths) {
    SCOPED_TRACE(w.name);
    open(w.size);
    const QString suffix = QStringLiteral("_") + QString::fromLatin1(w.name);
    visual_check::SettingsButton *button = page->topbar()->settingsButton();
    EXPECT_EQ(button->isCompact(), page->topbar()->isCompact());
    visual_check::SettingsMenu *menu = page->topbar()->openSettingsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(window->rect().contains(menu->listRect()));
    EXPECT_EQ(menu->listRect().top(), button->mapTo(window.get(), QPoint(0, 0)).y() + 36);
    hover(menu, menu->rowRect(2).center());
    EXPECT_EQ(menu->hoveredRow(), 2);
    // Compared as std::string, because == on two char pointers would compare addresses.
    if (std::string(w.name) != "compact")
      shoot(QStringLiteral("visual_check_settings_menu_hovered") + suffix);
    menu->close();
    QApplication::processEvents();

    RunningTask<void> advanced(state()._showAdvancedConfigDialog());
    // Stops on the task's end as well, so a failed read shows at the assertion below instead of
    // using up the limit.
    pumpUntil([&] { return advanced.done() || state().openDialog; }, 20000);
    auto *dialog = qobject_cast<visual_check::AdvancedConfigDialog *>(state().openDialog.data());
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(dialog->card()->width(), 425);
    EXPECT_TRUE(window->rect().contains(dialog->card()->geometry()));
    // One pixel of slack covers integer rounding: in the 850 window a card of 425 starting at 212
    // ends at 636, and its centre is 424 against 425.
    EXPECT_NEAR(dialog->card()->geometry().center().x(), window->width() / 2, 1);
    expectWhole(dialog->card(), "advanced settings");
    if (std::string(w.name) != "compact")
      shoot(QStringLiteral("visual_check_advanced_settings") + suffix);
    dialog->findChild<QPushButton *>(QStringLiteral("settingsClose"))->click();
    pumpUntil([&] { return advanced.done(); }, 5000);
    advanced.take();

    RunningTask<void> preferences(state()._showPreferencesDialog());
    QApplication::processEvents();
    auto *prefsDialog = qobject_cast<visual_check::PreferencesDialog *>(state().openDialog.data());
    ASSERT_NE(prefsDialog, nullptr);
    // A further pass lets the layout settle before the geometry is read.
    QApplication::processEvents();
    EXPECT_TRUE(window->rect().contains(prefsDialog->card()->geometry()));
    expectWhole(prefsDialog->card(), "preferences");
    if (std::string(w.name) != "compact")
      shoot(QStringLiteral("visual_check_preferences") + suffix);
    prefsDialog->findChild<QPushButton *>(QStringLiteral("settingsClose"))->click();
    pumpUntil([&] { return preferences.done(); }, 5000);
    preferences.take();
  }
}

TEST_P(SettingsWidthsBesideCamera, OnlyEnabledRowsLightUnderThePointer) {
  open({1000, 700});
  // Must be set before the menu opens, as the entries take their enabled state from it.
  state()._isOperating = true;
  state()._operationMessage = QStringLiteral("更新配置");
  visual_check::SettingsMenu *menu = page->topbar()->openSettingsMenu();
  ASSERT_NE(menu, nullptr);
  // "advanced" is disabled while an operation runs; "only_fetch_error" is not.
  hover(menu, menu->rowRect(0).center());
  // -1 stands for no lit row.
  EXPECT_EQ(menu->hoveredRow(), -1);
  int failedOnly = -1;
  for (int i = 0; i < menu->entries().size(); ++i)
    if (menu->entries()[i].value == QStringLiteral("only_fetch_error"))
      failedOnly = i;
  ASSERT_GE(failedOnly, 0);
  hover(menu, menu->rowRect(failedOnly).center());
  EXPECT_EQ(menu->hoveredRow(), failedOnly);
  shoot(QStringLiteral("visual_check_settings_menu_operating_hovered"));
  hover(menu, QPoint(2, window->height() - 2));  // beside the list
  EXPECT_EQ(menu->hoveredRow(), -1);
  QEvent leave(QEvent::Leave);
  // Leaving when no row is lit must keep it that way.
  QApplication::sendEvent(menu, &leave);
  EXPECT_EQ(menu->hoveredRow(), -1);
  menu->close();
  state()._isOperating = false;
}

INSTANTIATE_TEST_SUITE_P(Channels, SettingsWidthsBesideCamera, ::testing::Values(false),
                         [](const auto &) { return "plain"; });

}  // namespace
