/*
 * Exercises the two phone dialogs for the service interval and the maintenance record on their
 * own, without a printer or an overlay holder. A test fills the fields, calls confirm or cancel
 * directly and reads the outcome from the dialog, which holds a result only after an accepted
 * confirm. The dialogs take their surroundings from the registered controllers: the switch for
 * time intervals decides whether the day row shows, and the signed-in account fills the record's
 * fields.
 */
#include "maintenance/maintenance_controller.h"
#include "maintenance/ui/maintenance_forms.h"

#include "cloud/auth_controller.h"
#include "core/service_locator.h"
#include "shell/widgets/button_custom.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using maintenance_ui::MaintenanceIntervalDialog;
using maintenance_ui::MaintenanceRecordDialog;

// The phone dialogs with the maintenance controller and the cloud account registered.
class PhoneDialogsTest : public ::testing::Test {
 protected:
  // Fresh controllers for each test mean that time intervals start off and nobody is signed in.
  // The locator owns them, and the two pointers are valid until TearDown.
  void SetUp() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MaintenanceController>({}, true);
    locator.remove<AuthController>({}, true);
    controller = &locator.put<MaintenanceController>(std::make_unique<MaintenanceController>());
    auth = &locator.put<AuthController>(std::make_unique<AuthController>());
  }
  void TearDown() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<AuthController>({}, true);
    locator.remove<MaintenanceController>({}, true);
  }
  // Sends real key events so that the field's input filter sees each character; setText would skip
  // a validator.
  static void typeInto(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  static void savePng(QWidget *dialog, const QString &name) {
    QDir().mkpath(QStringLiteral("/tmp/maintenance_details_png"));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("/tmp/maintenance_details_png/") + name + ".png"));
  }

  MaintenanceController *controller = nullptr;
  AuthController *auth = nullptr;
};

TEST_F(PhoneDialogsTest, TheIntervalDialogFiltersTypingAndKeepsHiddenDays) {
  // The second argument is in seconds, the field in whole days: 90000 / 86400 is a little over 1,
  // so it shows 1. Confirming gives 1 * 86400 = 86400, and the odd 3600 seconds are dropped.
  MaintenanceIntervalDialog dialog(300, 90000);
  dialog.show();
  EXPECT_EQ(dialog.lengthField()->text(), QStringLiteral("300.0"));
  EXPECT_EQ(dialog.timeField()->text(), QStringLiteral("1"));
  EXPECT_FALSE(dialog.timeRowShown());  // the time intervals are off

  // Without edits: the opening values.
  dialog.confirm();
  ASSERT_TRUE(dialog.intervalResult());
  EXPECT_DOUBLE_EQ(dialog.intervalResult()->length, 300);
  EXPECT_EQ(dialog.intervalResult()->seconds, 86400);

  // Typed key by key, or pasted over the whole text.
  struct Typing {
    const char *typed;
    bool pasted;
    const char *shown;
  };
  // Leading zeros are refused key by key, so "007" leaves 7 and "0.5" can only arrive by pasting.
  // A second dot empties the field, and an eleventh digit is not taken.
  const Typing typings[] = {{"0", false, ""},
                            {"007", false, "7"},
                            {"0.5", true, "0.5"},
                            {"1.2.", false, ""},
                            {"12345678901", false, "1234567890"}};
  for (const Typing &t : typings) {
    if (t.pasted) {
      // Selecting the whole text first makes insert replace it in one edit, as a paste would, so
      // the filter judges the finished text.
      dialog.lengthField()->selectAll();
      dialog.lengthField()->insert(QString::fromLatin1(t.typed));
    } else {
      typeInto(dialog.lengthField(), QString::fromLatin1(t.typed));
    }
    EXPECT_EQ(dialog.lengthField()->text(), QString::fromLatin1(t.shown)) << t.typed;
  }

  // The dialog is already open and has to follow the switch without being opened again.
  controller->setTimeIntervalEnabled(true);
  EXPECT_TRUE(dialog.timeRowShown());
  typeInto(dialog.timeField(), QStringLiteral("0"));
  EXPECT_EQ(dialog.timeField()->text(), QString());
  // At most three digits fit, so the fourth is ignored.
  typeInto(dialog.timeField(), QStringLiteral("1234"));
  EXPECT_EQ(dialog.timeField()->text(), QStringLiteral("123"));

  // An empty length is refused with the dialog's one message.
  typeInto(dialog.lengthField(), QStringLiteral("0"));
  dialog.confirm();
  // The earlier confirm had left a result; a refused one has to clear it, or the caller would take
  // over the old values.
  EXPECT_FALSE(dialog.intervalResult());
  EXPECT_EQ(dialog.errorText().value_or(QString()),
            QStringLiteral("Please enter a valid interval length and number of days."));
  savePng(&dialog, QStringLiteral("phone_interval_dialog_error"));
  dialog.cancel();
  EXPECT_FALSE(dialog.intervalResult());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PhoneDialogsTest, TheRecordDialogFillsFromTheAccountAndTrims) {
  auth->setSignedIn(AppUser{QStringLiteral("Ann"), QStringLiteral("ann@x.org"), QStringLiteral("555-1")});
  MaintenanceRecordDialog dialog;
  dialog.show();
  EXPECT_EQ(dialog.operatorNameField()->text(), QStringLiteral("Ann"));
  EXPECT_EQ(dialog.contactInfoField()->text(), QStringLiteral("555-1"));
  savePng(&dialog, QStringLiteral("phone_record_dialog"));

  // A name of blanks counts as empty, and no values are handed out.
  typeInto(dialog.operatorNameField(), QStringLiteral("   "));
  dialog.confirm();
  EXPECT_FALSE(dialog.values());
  EXPECT_EQ(dialog.errorText().value_or(QString()), QStringLiteral("Operator name cannot be empty"));

  typeInto(dialog.operatorNameField(), QStringLiteral("  bob "));
  typeInto(dialog.contactInfoField(), QStringLiteral(" 42 "));
  // The annotation is a multi-line field, which typeInto cannot take, so its text is set directly.
  // Its trailing line break is trimmed along with the blanks.
  dialog.annotationField()->setPlainText(QStringLiteral("  oiled\n"));
  dialog.confirm();
  ASSERT_TRUE(dialog.values());
  EXPECT_EQ(dialog.values()->operatorName, QStringLiteral("bob"));
  EXPECT_EQ(dialog.values()->contactInfo, QStringLiteral("42"));
  EXPECT_EQ(dialog.values()->annotation, QStringLiteral("oiled"));
  // An accepted confirm also clears the message left by the refused one.
  EXPECT_FALSE(dialog.errorText());
}

TEST_F(PhoneDialogsTest, CancelAfterAnErrorGivesNoValues) {
  MaintenanceRecordDialog dialog;  // nobody signed in: empty fields
  EXPECT_EQ(dialog.operatorNameField()->text(), QString());
  dialog.confirm();
  EXPECT_TRUE(dialog.errorText());
  // Cancelling after a refused confirm must end as rejected and leave no values behind.
  dialog.cancel();
  EXPECT_FALSE(dialog.values());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
