// The real start-up in-process (offscreen, on the test clock) with Czech as the stored
// interface language: the toolkit's own texts follow it, so the file dialog the label
// editor opens speaks Czech too; back in English, so does the dialog.
#include "shell/tests/support/one_printer_startup.h"

#include "i18n/app_localization.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

const QByteArray kLanguageChannelKey = QByteArrayLiteral("language-k16!!!!");

class InterfaceLanguageOnStartup : public OnePrinterStartupTest {
 protected:
  InterfaceLanguageOnStartup() : OnePrinterStartupTest(kLanguageChannelKey) {}

  // The file dialog the editor's open asks with, and its look-in label and Cancel.
  struct Shown {
    QString lookIn;
    QString cancel;
  };
  Shown openDialogTexts() {
    RunningTask<QList<ui_widgets::ChosenFile>> asking(ui_widgets::DesktopFileDialog::openFiles());
    QFileDialog *dialog = nullptr;
    runUntil([&] {
      for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<QFileDialog *>(top); found && found->isVisible())
          dialog = found;
      return dialog != nullptr;
    });
    if (!dialog)
      return {};
    Shown shown;
    if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel")))
      shown.lookIn = label->text();
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
      if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
        shown.cancel = cancel->text();
    EXPECT_TRUE(testing_support::saveScreenImage(
        dialog->grab().toImage(), QStringLiteral("file_dialog_%1").arg(prefs.getInt("language"))));
    dialog->reject();
    runUntil([&asking] { return asking.done(); });
    return shown;
  }
};

TEST_F(InterfaceLanguageOnStartup, TheFileDialogSpeaksTheInterfaceLanguage) {
  prefs.setInt(QStringLiteral("language"), 2);  // Czech, as a Czech user left it
  window->show();
  startApplication();
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  const Shown czech = openDialogTexts();
  EXPECT_EQ(czech.lookIn, QStringLiteral("Hledat v:"));
  EXPECT_EQ(czech.cancel, QStringLiteral("Zrušit"));

  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().find<Localization>());
  RunningTask<void> english(localization.setLanguage(0));
  ASSERT_TRUE(runUntil([&] { return english.done(); }));
  const Shown back = openDialogTexts();
  EXPECT_EQ(back.lookIn, QStringLiteral("Look in:"));
  EXPECT_EQ(back.cancel, QStringLiteral("Cancel"));
}

}  // namespace
