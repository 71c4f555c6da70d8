/*
 * Runs the report dialog's picking, checking, submitting and closing against fakes, with no real
 * picker, network or server. SetUp installs the fakes as static hooks of the dialog class and then
 * opens the dialog, whose task stays in showing until the dialog closes. Tests steer the fakes
 * through the fixture's fields, call the dialog's own coroutines inside RunningTask, and then look
 * at the toasts, the payloads and the result of showing. TearDown closes the dialog and clears the
 * hooks, because they capture the fixture and would outlive it.
 */
#include "report_fixture.h"

#include "mobile_settings_pages/report_issue_dialog.h"

#include "cloud/auth_controller.h"
#include "core/completion.h"
#include "mobile_pages/button_drop_down.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "testing/saved_screens.h"

#include <QTest>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <deque>

namespace {

using report_test::RecordingNotices;

// The dialog in a phone-sized window with a fake picker, network and snapshot, and an
// onSubmit whose answer the test gives.
class ReportIssueDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(390, 844);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x17, 0x17, 0x1C));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    // Hands out the queued paths in order, and an empty queue stands for a user who cancels. The
    // call is counted either way, so pickerCalls tells whether the picker was opened at all.
    ReportIssueDialog::setMediaPicker([this]() -> QCoro::Task<std::optional<QString>> {
      ++pickerCalls;
      if (picks.empty()) {
        co_return std::nullopt;
      }
      const QString next = picks.front();
      picks.pop_front();
      co_return next;
    });
    // Reads network when it is asked, so a test can change the answer between two attempts with
    // the same dialog.
    ReportIssueDialog::setConnectivityQuery([this]() -> QCoro::Task<platform::ConnectivityKinds> {
      if (holdNetwork) {
        co_await core::Completion();  // never answers
      }
      co_return network;
    });
    // Numbers the files, so a second snapshot would have another path and could not pass for the
    // first one kept.
    ReportIssueDialog::setSnapshotMaker([this]() -> std::optional<QString> {
      ++snapshotsMade;
      return env.writeFile(QStringLiteral("snapshot-%1.txt").arg(snapshotsMade), 64);
    });
    // The payload is stored before the wait on release, so a test can look at it while the
    // submission is still pending. Both release and answer are read through the fixture at that
    // time, so they may be set after the dialog is open.
    showing = std::make_unique<RunningTask<std::optional<bool>>>(
        ReportIssueDialog::open(&window, [this](FeedbackPayload payload) -> QCoro::Task<bool> {
          payloads.push_back(payload);
          co_await release;
          co_return answer;
        }));
    window.show();
    dialog = ReportIssueDialog::shown();
    ASSERT_NE(dialog, nullptr);
  }
  // A test may already have closed the dialog, in which case the QPointer is null once the widget
  // is deleted and there is nothing left to close.
  void TearDown() override {
    if (dialog) {
      dialog->close(std::nullopt);
    }
    // Deferred deletions are not carried out by themselves here, since no event loop runs between
    // the steps; flushing them destroys the dialog while the window and the environment still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReportIssueDialog::setMediaPicker({});
    ReportIssueDialog::setConnectivityQuery({});
    ReportIssueDialog::setSnapshotMaker({});
  }
  // Runs one whole pick. It must finish within the call, which it can because the fake picker
  // answers without suspending. The ASSERT leaves only this helper, not the calling test.
  void pickFile(const QString &name, qint64 size) {
    picks.push_back(env.writeFile(name, size));
    RunningTask<void> picking(dialog->_pickMedia());
    ASSERT_TRUE(picking.done());
  }
  // A negative typeIndex leaves the issue type as it was rather than clearing it. Otherwise the
  // dialog's value and the button's selection are set together, so that the two agree.
  void fill(const QString &description, int typeIndex) {
    dialog->descriptionField()->setPlainText(description);
    if (typeIndex >= 0) {
      dialog->_issueType = dialog->_issueTypes.at(typeIndex);
      dialog->issueTypeButton()->setSelectedIndex(typeIndex);
    }
  }
  // Pending layout and paint events are handled first, so the picture shows the state the test has
  // just set.
  QImage grab() {
    QCoreApplication::processEvents();
    return window.grab().toImage();
  }

  // Declared first and so destroyed last: the window, the dialog's task and the payloads go while
  // the scratch folder and the services are still there.
  report_test::PhoneSettingsEnvironment env;
  QWidget window;
  std::deque<QString> picks;
  int pickerCalls = 0;
  platform::ConnectivityKinds network{true, false};
  bool holdNetwork = false;
  int snapshotsMade = 0;
  // Completed from the start, so onSubmit runs straight through; a test that wants a submission to
  // hang puts a fresh Completion here before submitting.
  core::Completion release = core::Completion::completed();
  bool answer = true;
  std::vector<FeedbackPayload> payloads;
  std::unique_ptr<RunningTask<std::optional<bool>>> showing;
  // Turns null by itself when the dialog is deleted, which lets tests check that it is really
  // gone.
  QPointer<ReportIssueDialog> dialog;
};

TEST_F(ReportIssueDialogTest, AFifthAttachmentStopsThePickerUntilOneIsRemoved) {
  for (int i = 0; i < 5; ++i) {
    pickFile(QStringLiteral("p%1.png").arg(i), 1000 + i);
  }
  ASSERT_EQ(dialog->_attachments.size(), 5);
  EXPECT_EQ(pickerCalls, 5);
  // Nothing is queued for this pick, so the attachments alone could not tell a refusal from a
  // cancel; the call count staying at 5 shows that the limit is checked before the picker opens.
  RunningTask<void> sixth(dialog->_pickMedia());
  EXPECT_EQ(pickerCalls, 5);
  EXPECT_EQ(env.notices->shown.last(),
            QStringLiteral("info:") + i18n::tr(QStringLiteral("maximumAttachmentsAllowed"),
                                               {{QStringLiteral("count"), QStringLiteral("5")}}));
  ASSERT_EQ(dialog->removeButtons().size(), 5);
  // Index 4 is the last of the five tiles. Four remain, so the next pick opens the picker a sixth
  // time and brings the count back to five.
  dialog->removeButtons().at(4)->click();
  pickFile(QStringLiteral("again.mov"), 10);
  EXPECT_EQ(pickerCalls, 6);
  EXPECT_EQ(dialog->_attachments.size(), 5);
}

TEST_F(ReportIssueDialogTest, RemovingTheMiddleAttachmentKeepsSizesInStep) {
  pickFile(QStringLiteral("a.jpg"), 100);
  pickFile(QStringLiteral("b.mp4"), 2000);
  pickFile(QStringLiteral("c.png"), 30);
  ASSERT_EQ(dialog->attachmentsTotal(), 2130);
  // Path and size are held in two parallel lists, and both must lose index 1: 100 + 2000 + 30 =
  // 2130 becomes 100 + 30 = 130, with c.png moved up to index 1.
  dialog->removeButtons().at(1)->click();
  EXPECT_EQ(dialog->_attachmentSizes, (QList<qint64>{100, 30}));
  EXPECT_TRUE(dialog->_attachments.at(1).endsWith(QStringLiteral("c.png")));
  EXPECT_EQ(dialog->attachmentsTotal(), 130);
  dialog->_removeItem(7);  // no such tile: nothing
  EXPECT_EQ(dialog->_attachments.size(), 2);
}

TEST_F(ReportIssueDialogTest, PickedFilesAreCheckedAndRefusalsToasted) {
  // The path is queued without creating the file, so the picker succeeds and it is the reading of
  // the file that fails.
  picks.push_back(env.dir.filePath(QStringLiteral("gone.png")));
  RunningTask<void> missing(dialog->_pickMedia());
  EXPECT_EQ(env.notices->shown.last(), QStringLiteral("error:") + report_test::tx("attachmentReadFailed"));
  pickFile(QStringLiteral("anim.gif"), 10);
  EXPECT_EQ(env.notices->shown.last(),
            QStringLiteral("error:") + report_test::tx("feedbackAttachmentUnsupported"));
  // One byte over the image limit, the smallest size that has to be refused.
  pickFile(QStringLiteral("big.jpg"), FeedbackAttachmentPolicy::kMaxImageBytes + 1);
  EXPECT_EQ(env.notices->shown.last(), QStringLiteral("error:") + report_test::tx("feedbackImageTooLarge"));
  EXPECT_TRUE(dialog->_attachments.isEmpty());
  picks.clear();
  RunningTask<void> cancelled(dialog->_pickMedia());  // the picker gives nothing
  EXPECT_TRUE(dialog->_attachments.isEmpty());
}

// The first row has a type but only blanks as description, which count as none. The second lacks
// both and must still complain about the description, and the third gets as far as the type.
TEST_F(ReportIssueDialogTest, ValidationShowsTheDescriptionErrorFirst) {
  struct Row {
    const char *description;
    int type;
    QString toast;
    bool fieldError;
  } rows[] = {
      {"   ", 1, report_test::tx("pleaseInput") + report_test::tx("issueDescription"), true},
      {"", -1, report_test::tx("pleaseInput") + report_test::tx("issueDescription"), true},
      {"it crashes", -1, report_test::tx("selectIssueType"), false},
  };
  for (const auto &row : rows) {
    // fill() leaves the type alone for -1, so without this the type chosen in the first row would
    // carry over into the later ones.
    dialog->_issueType.reset();
    fill(QString::fromUtf8(row.description), row.type);
    RunningTask<void> submitting(dialog->_submit());
    ASSERT_TRUE(submitting.done());
    EXPECT_EQ(env.notices->shown.last(), QStringLiteral("error:") + row.toast) << row.description;
    EXPECT_EQ(dialog->descriptionErrorLabel()->isVisibleTo(dialog), row.fieldError);
    if (row.fieldError) {
      EXPECT_EQ(dialog->descriptionErrorLabel()->text(), QStringLiteral("Please input Issue Description"));
    }
    EXPECT_TRUE(payloads.empty());
  }
}

// The red line under the description goes as soon as the user types one, not at the next
// Confirm; blanks alone keep it.
TEST_F(ReportIssueDialogTest, TheDescriptionErrorGoesOnceADescriptionIsTyped) {
  fill(QString(), 1);
  RunningTask<void> submitting(dialog->_submit());
  ASSERT_TRUE(submitting.done());
  ASSERT_TRUE(dialog->descriptionErrorLabel()->isVisibleTo(dialog));
  dialog->descriptionField()->setFocus();
  QTest::keyClicks(dialog->descriptionField(), QStringLiteral("  "));
  EXPECT_TRUE(dialog->descriptionErrorLabel()->isVisibleTo(dialog));
  QTest::keyClicks(dialog->descriptionField(), QStringLiteral("it"));
  EXPECT_FALSE(dialog->descriptionErrorLabel()->isVisibleTo(dialog));
  EXPECT_TRUE(payloads.empty());
}

TEST_F(ReportIssueDialogTest, WithoutNetworkTheFormAndSnapshotAreKeptForTheNextAttempt) {
  fill(QStringLiteral("  labels skip  "), 0);
  dialog->contactField()->setText(QStringLiteral(" 555 0100 "));
  pickFile(QStringLiteral("a.jpg"), 10);
  // No kind of connection is set, which the dialog takes as being offline. The attempt ends before
  // a snapshot is made or onSubmit is called.
  network = {};
  RunningTask<void> offline(dialog->_submit());
  ASSERT_TRUE(offline.done());
  // An offline attempt ends with two toasts in this order, the network hint and then the general
  // failure.
  EXPECT_EQ(env.notices->shown.mid(env.notices->shown.size() - 2),
            (QStringList{QStringLiteral("error:") + report_test::tx("networkErrorTips"),
                         QStringLiteral("error:") + report_test::tx("submissionFailedCheckNetwork")}));
  EXPECT_EQ(snapshotsMade, 0);
  EXPECT_FALSE(dialog->_submitting);

  network = {false, true};
  answer = false;
  RunningTask<void> refused(dialog->_submit());
  ASSERT_TRUE(refused.done());
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].issueType, report_test::tx("functionalIssue"));
  // The blanks typed around the description and the contact are trimmed before they reach the
  // payload.
  EXPECT_EQ(payloads[0].description, QStringLiteral("labels skip"));
  EXPECT_EQ(payloads[0].contactInfo, QStringLiteral("555 0100"));
  EXPECT_EQ(payloads[0].attachments.size(), 1);
  ASSERT_TRUE(payloads[0].logFile);
  EXPECT_TRUE(payloads[0].deleteLogSnapshot);
  EXPECT_EQ(env.notices->shown.last(),
            QStringLiteral("error:") + report_test::tx("submissionFailedCheckNetwork"));

  answer = true;
  RunningTask<void> accepted(dialog->_submit());
  ASSERT_TRUE(accepted.done());
  ASSERT_EQ(payloads.size(), 2u);
  // Three attempts, one snapshot: the offline one made none, the refused one made it, and the
  // accepted one sent the same file again.
  EXPECT_EQ(snapshotsMade, 1);
  EXPECT_EQ(payloads[1].logFile, payloads[0].logFile);
  EXPECT_EQ(env.notices->shown.last(),
            QStringLiteral("success:") + report_test::tx("feedbackSubmittedSuccess"));
  ASSERT_TRUE(showing->done());
  EXPECT_EQ(showing->take(), std::optional<bool>(true));
  // The dialog has to be destroyed before the file check below, which would otherwise not show
  // that its destruction leaves the snapshot alone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  // The receiver owns the snapshot now.
  EXPECT_TRUE(QFile::exists(*payloads[1].logFile));
}

// Until a submission is accepted the snapshot belongs to the dialog, so cancelling must delete it.
// The path is copied out first, and the result is nullopt rather than false.
TEST_F(ReportIssueDialogTest, CancelAfterAFailedAttemptDeletesTheSnapshot) {
  fill(QStringLiteral("x"), 2);
  answer = false;
  RunningTask<void> refused(dialog->_submit());
  ASSERT_EQ(payloads.size(), 1u);
  const QString snapshot = *payloads[0].logFile;
  ASSERT_TRUE(QFile::exists(snapshot));
  dialog->cancelButton()->click();
  ASSERT_TRUE(showing->done());
  EXPECT_EQ(showing->take(), std::nullopt);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_FALSE(QFile::exists(snapshot));
}

TEST_F(ReportIssueDialogTest, ASecondTapWhileSubmittingDoesNothing) {
  fill(QStringLiteral("x"), 3);
  // Must be replaced before the click, because onSubmit picks it up as soon as it runs; the
  // submission then stays pending until complete() is called.
  release = core::Completion();
  dialog->submitButton()->click();
  ASSERT_TRUE(dialog->_submitting);
  EXPECT_FALSE(dialog->submitButton()->isEnabled());
  EXPECT_FALSE(dialog->cancelButton()->isEnabled());
  EXPECT_FALSE(dialog->addBox()->isEnabled());
  EXPECT_FALSE(dialog->descriptionField()->isEnabled());
  // Returns at once because a submission is under way; the single payload counted at the end shows
  // that it sent nothing.
  RunningTask<void> second(dialog->_submit());
  ASSERT_TRUE(second.done());
  // The back action is refused meanwhile.
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog, &back);
  EXPECT_FALSE(showing->done());
  testing_support::saveScreenImage(grab(), QStringLiteral("report_issue_submitting"));
  // Resumes onSubmit inside this call, and the dialog closes in the same go, so showing is done
  // without any event processing.
  release.complete();
  EXPECT_EQ(payloads.size(), 1u);
  ASSERT_TRUE(showing->done());
}

TEST_F(ReportIssueDialogTest, ANetworkQueryThatNeverAnswersEndsAfterFifteenSeconds) {
  fill(QStringLiteral("x"), 4);
  holdNetwork = true;
  RunningTask<void> submitting(dialog->_submit());
  // Stops one millisecond short of the limit and then takes the last one, which pins the exact
  // moment at which the waiting ends.
  env.clock().advance(ReportIssueDialog::kConnectivityLimitMs - 1);
  EXPECT_FALSE(submitting.done());
  env.clock().advance(1);
  ASSERT_TRUE(submitting.done());
  EXPECT_EQ(env.notices->shown.last(),
            QStringLiteral("error:") + report_test::tx("submissionFailedCheckNetwork"));
  EXPECT_TRUE(env.log.text().contains(QStringLiteral("[ReportIssueDialog/_submit] 提交反馈失败: ")));
  EXPECT_FALSE(dialog->_submitting);
  EXPECT_TRUE(payloads.empty());
}

TEST_F(ReportIssueDialogTest, TheKeyboardGrowsTheSpaceUnderTheFormAndAThumbnailOpensFullScreen) {
  MobileKeyboardInset::instance().setBottom(260);
  EXPECT_EQ(dialog->keyboardSpace()->height(), 260);
  // The inset is a shared instance, so putting it back to 0 also keeps the keyboard from staying
  // up for later tests.
  MobileKeyboardInset::instance().setBottom(0);
  EXPECT_EQ(dialog->keyboardSpace()->height(), 0);

  QImage picture(1600, 1200, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const QString path = env.dir.filePath(QStringLiteral("wide.png"));
  ASSERT_TRUE(picture.save(path));
  // Queued directly because this must be a picture that decodes; pickFile() would make a file
  // without image content.
  picks.push_back(path);
  RunningTask<void> picking(dialog->_pickMedia());
  auto faces = dialog->attachmentStrip()->findChildren<QPushButton *>(QStringLiteral("reportIssueTileFace"));
  ASSERT_EQ(faces.size(), 1);
  faces[0]->click();
  // Looked up under the window and not the dialog, since the full-screen view has to cover the
  // whole window.
  auto *full = window.findChild<QWidget *>(QStringLiteral("reportIssueFullImage"));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->geometry(), window.rect());
  full->findChild<QPushButton *>(QStringLiteral("reportIssueFullImageBack"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("reportIssueFullImage")), nullptr);
}

TEST_F(ReportIssueDialogTest, ContactIsEmptyWithoutASignedInUser) {
  EXPECT_TRUE(dialog->contactField()->text().isEmpty());
  // This order is what the indexes given to fill() refer to, from 0 for Functional Issue to 4 for
  // Other.
  EXPECT_EQ(dialog->_issueTypes, (QStringList{QStringLiteral("Functional Issue"), QStringLiteral("UI Issue"),
                                              QStringLiteral("Connection Issue"),
                                              QStringLiteral("Performance Issue"), QStringLiteral("Other")}));
}

// The signed-in user's phone number is the contact the form starts with, and what a
// submission carries unless the user changes it.
TEST_F(ReportIssueDialogTest, ContactStartsAsTheSignedInUsersPhoneNumber) {
  // The dialog from SetUp was opened with nobody signed in, so it is closed and a new one opened
  // after the sign-in.
  dialog->close(std::nullopt);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto &locator = core::ServiceLocator::instance();
  locator.remove<AuthController>(QString(), true);
  auto &auth = locator.put<AuthController>(std::make_unique<AuthController>());
  auth.setSignedIn(AppUser{"Ann", "ann@x.org", "+420 555 0101", "7"});
  showing = std::make_unique<RunningTask<std::optional<bool>>>(
      ReportIssueDialog::open(&window, [this](FeedbackPayload payload) -> QCoro::Task<bool> {
        payloads.push_back(payload);
        co_return true;
      }));
  dialog = ReportIssueDialog::shown();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->contactField()->text(), QStringLiteral("+420 555 0101"));
  fill(QStringLiteral("The printer stops after ten labels."), 0);
  RunningTask<void> submitting(dialog->_submit());
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads.front().contactInfo, QStringLiteral("+420 555 0101"));
  // The locator outlives the test, and a controller left in it would give later dialogs a contact
  // that is expected to be empty.
  locator.remove<AuthController>(QString(), true);
}

TEST_F(ReportIssueDialogTest, Screens) {
  // Submitting the untouched form brings up the error state for the first picture.
  RunningTask<void> empty(dialog->_submit());
  testing_support::saveScreenImage(grab(), QStringLiteral("report_issue_errors"));
  fill(QStringLiteral("The label feed stops after two labels."), 1);
  dialog->issueTypeButton()->setSelectedIndex(1);
  for (const auto &[name, colour] : {std::pair{"red.png", Qt::red}, std::pair{"blue.jpg", Qt::blue}}) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = env.dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(picture.save(path));
    picks.push_back(path);
    RunningTask<void> picking(dialog->_pickMedia());
  }
  pickFile(QStringLiteral("clip.mp4"), 4096);
  ASSERT_EQ(dialog->_attachments.size(), 3);
  pickFile(QStringLiteral("phone.HEIC"), 2048);  // no decoder here: an image icon and the name
  ASSERT_EQ(dialog->_attachments.size(), 4);
  EXPECT_EQ(dialog->attachmentStrip()
                ->findChildren<QPushButton *>(QStringLiteral("reportIssueTileFace"))
                .at(3)
                ->property("tileKind")
                .toString(),
            QStringLiteral("imageIcon"));
  // Takes the tile without a thumbnail out again, so the saved picture shows two thumbnails and
  // the video.
  dialog->_removeItem(3);
  const auto faces =
      dialog->attachmentStrip()->findChildren<QPushButton *>(QStringLiteral("reportIssueTileFace"));
  ASSERT_EQ(faces.size(), 3);
  EXPECT_EQ(faces[0]->property("tileKind").toString(), QStringLiteral("thumbnail"));
  // The picture is decoded at tile size in device pixels and not at its full 640: 80 at a ratio of
  // 1, 160 at a ratio of 2.
  EXPECT_EQ(faces[0]->property("decodedWidth").toInt(), int(80 * dialog->devicePixelRatioF()));
  EXPECT_EQ(faces[2]->property("tileKind").toString(), QStringLiteral("video"));
  testing_support::saveScreenImage(grab(), QStringLiteral("report_issue_attachments"));
}

}  // namespace
