/*
 * Base fixture for tests of the Advanced page against a simulated printer. A test connects its
 * printer, calls openAdvancedPage, and then edits fields or retrieves from the top bar, with each
 * helper settling the widgets before it returns.
 */
#pragma once

#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "pages_support.h"

#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "link/globals.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"

#include <QLineEdit>
#include <QString>
#include <QTest>

#include <functional>

namespace pages_test {

// The settings page on its Advanced entry, the real controller and a simulated
// printer of its own on loopback.
class AdvancedPageSim : public command_sim::CommandSimTest, protected PagesWorld {
 protected:
  void openAdvancedPage() {
    // The window owns the page from here on. Both page pointers are null until this function has
    // run.
    page = show(new settings_pages::UtilityPage);
    menu->update_utilityMenu(3);
    settle();
    advanced = qobject_cast<settings_pages::AdvancedPage *>(page->subPage());
    ASSERT_NE(advanced, nullptr);
  }
  void pumpSettled(const std::function<bool()> &condition, qint64 horizonMs = 1000) {
    pumpUntil(condition, horizonMs);
    settle();
  }
  qsizetype readBacks() const { return sim->state().commands().count(QStringLiteral("getAllProperty")); }
  void retrieveFromTheBar() {
    const qsizetype before = readBacks();
    // The command reaching the simulator is only the start of a retrieve, so the wait also needs
    // status polling resumed and the button idle again.
    click(page->topbar()->retrieveButton());
    pumpSettled([&] {
      return readBacks() > before && !globals::statusPollPaused && page->topbar()->retrieveButton()->isIdle();
    });
  }
  // Types text over the named field of root, as the operator does.
  void typeOver(QWidget *root, const QString &field, const QString &text) {
    QLineEdit *line = root->findChild<ui_widgets::EditorTextNew *>(field)->field();
    line->setFocus();
    // Select and Backspace clear the old text, and real key events make the line emit textEdited.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    settle();
  }

  settings_pages::UtilityPage *page = nullptr;
  settings_pages::AdvancedPage *advanced = nullptr;
};

}  // namespace pages_test
