// The chat's contact form: its fields and submit rules, the attachments with their
// limit, grid and tiles, the picking guard, the send-button highlight, its entry
// motion, and the report it hands on through the fake cloud and its object storage.
#include "../../../assistant/tests/support/oss_test_settings.h"
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_get_user_info.h"
#include "assistant_pages/omi_user_attachment_grid.h"
#include "assistant_pages/omi_user_display_video.h"
#include "assistant_pages/omi_user_image_preview_overlay.h"
#include "core/completion.h"
#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "shell/overlay_controllers.h"
#include "support/video_fixture.h"
#include "testing/saved_screens.h"
#include "video_player/mpv_player.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The open dialog held open until the test answers it.
class HeldFilesDialog final : public ui_widgets::NativeFileDialog {
 public:
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup> groups, QString,
                                                    bool multiple) override {
    // Counted before the wait, so a test can see the request while the dialog is still open.
    ++asks;
    offered = groups;
    offeredMultiple = multiple;
    // A copy is awaited because answerWith() puts a new completion into the member; the copy still
    // refers to the one this request has to wait for.
    const core::Completion answered = _answered;
    co_await answered;
    // Read after the wait, when answerWith() has stored the files.
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString, QList<ui_widgets::FileTypeGroup>) override {
    co_return std::nullopt;
  }
  // Ends the open request. The answer is stored first, since completing may resume the waiting
  // coroutine at once. The member is replaced before that too, so a request made afterwards waits
  // for its own answer instead of passing straight through.
  void answerWith(std::optional<QStringList> files) {
    answer = std::move(files);
    core::Completion answered = std::exchange(_answered, core::Completion());
    answered.complete();
  }

  int asks = 0;
  QList<ui_widgets::FileTypeGroup> offered;
  // Starts as true, so a false value later proves that the form itself asked for a single file.
  bool offeredMultiple = true;
  std::optional<QStringList> answer;

 private:
  core::Completion _answered;
};

class ContactForm : public VideoFixture {
 protected:
  void TearDown() override {
    // The storage settings were built on the simulator, so they are dropped before the base class
    // tears down.
    storage.reset();
    VideoFixture::TearDown();
  }
  // The column owns the form as its parent. A test may still delete it earlier, as some do between
  // cases or to see a late answer arrive.
  OmiGetUserInfo *form() {
    auto *shown = new OmiGetUserInfo(column());
    shown->move(10, 10);
    shown->show();
    drain();
    return shown;
  }
  QString path(const char *name) const { return files.filePath(QLatin1String(name)); }
  // Sets the file the dialog will answer with, then presses the button; the drain lets the picking
  // finish. At the limit of six the press opens no dialog and the file is not added.
  void attach(OmiGetUserInfo *shown, const char *name) {
    dialog->files = QStringList{path(name)};
    QTest::mouseClick(shown->addButton(), Qt::LeftButton);
    drain();
  }
  static void fill(OmiGetUserInfo *shown, const QString &name, const QString &email, const QString &phone) {
    shown->nameField()->setText(name);
    shown->emailField()->setText(email);
    shown->phoneField()->setText(phone);
  }
  static ShowPrinterDialog *shownDialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  void closeDialog() {
    ShowMobileDialogTips::dismissCurrentDialog();
    advance(400);
  }
  QList<nlohmann::json> reports() {
    sim.sync();
    QList<nlohmann::json> out;
    for (const auto &post : sim.requestsTo(QStringLiteral("/api/feedback"))) {
      out << nlohmann::json::parse(post.body.toStdString(), nullptr, false);
    }
    return out;
  }
  bool untilReports(int count) {
    return runUntil([&] { return reports().size() >= count; }, 100);
  }
  static std::string text(const nlohmann::json &report, const char *key) {
    return report.is_object() && report.contains(key) && report[key].is_string()
               ? report[key].get<std::string>()
               : std::string("<none>");
  }

  // Set by the test that uploads files; the others leave it empty.
  std::unique_ptr<testing_support::OssTestSettings> storage;
};

TEST_F(ContactForm, SubmittingNeedsAllThreeFieldsAndTakesBlanks) {
  // A single blank counts as filled in, while an empty field is refused, whichever of the three it
  // is.
  const struct {
    const char *name;
    const char *email;
    const char *phone;
    bool accepted;
  } cases[] = {
      {"Ann Lee", "ann@example.com", "+420 123", true}, {" ", " ", " ", true},
      {"", "ann@example.com", "+420 123", false},       {"Ann Lee", "", "+420 123", false},
      {"Ann Lee", "ann@example.com", "", false},
  };
  // Counts over all cases, because the simulator keeps the earlier reports.
  int sent = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\" \"" + c.email + "\" \"" + c.phone + "\"");
    OmiGetUserInfo *shown = form();
    fill(shown, QString::fromUtf8(c.name), QString::fromUtf8(c.email), QString::fromUtf8(c.phone));
    host->activateWindow();
    // The focus is placed in a field on purpose, to show that submitting takes it away. The window
    // is activated first, as hasFocus() would be false without that in any case.
    shown->phoneField()->setFocus();
    QTest::mouseClick(shown->submitButton(), Qt::LeftButton);
    drain();
    EXPECT_FALSE(shown->phoneField()->hasFocus());
    ShowPrinterDialog *told = shownDialog();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->titleLines().join(QString()),
              i18n::tr(QLatin1String(c.accepted ? "DEF_LANG_DEVICES_INFO" : "error")));
    EXPECT_EQ(told->message(), i18n::tr(QLatin1String(c.accepted ? "infoHasRecord" : "infoNotCompleted")));
    EXPECT_EQ(told->iconType(), c.accepted ? DialogIconType::info : DialogIconType::error);
    EXPECT_EQ(told->confirmButton()->text(), i18n::tr(QStringLiteral("confirm")));
    closeDialog();
    if (c.accepted) {
      ++sent;
      ASSERT_TRUE(untilReports(sent));
      EXPECT_EQ(text(reports().last(), "name"), c.name);
      EXPECT_EQ(text(reports().last(), "email"), c.email);
      EXPECT_EQ(text(reports().last(), "phone"), c.phone);
    } else {
      // Gives a wrongly sent report time to arrive before the unchanged count is checked.
      advance(1000);
      EXPECT_EQ(reports().size(), sent);
    }
    // What was typed stays after a submission.
    EXPECT_EQ(shown->nameField()->text(), QString::fromUtf8(c.name));
    delete shown;
  }
}

TEST_F(ContactForm, SubmittingTwiceSendsTheDetailsAndFilesTwice) {
  storage = std::make_unique<testing_support::OssTestSettings>(sim);
  OmiGetUserInfo *shown = form();
  attach(shown, "photo.png");
  attach(shown, "notes.txt");
  fill(shown, QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"), QStringLiteral("+420 123"));
  QTest::mouseClick(shown->submitButton(), Qt::LeftButton);
  // Pressed again with no event handling in between, so the second submission begins before the
  // first report has been seen to arrive. Both must go through in full.
  QTest::mouseClick(shown->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(untilReports(2)) << sim.rejections().join(';').toStdString();
  EXPECT_EQ(sim.acceptedKeys().size(), 4);  // each report uploads both files
  for (const nlohmann::json &report : reports()) {
    EXPECT_EQ(text(report, "name"), "Ann Lee");
    // Each path is followed by a comma and a line break, the last one too. Two files therefore
    // split into three parts, with an empty one at the end.
    const QStringList media =
        QString::fromStdString(text(report, "user_media_paths")).split(QStringLiteral(",\n"));
    ASSERT_EQ(media.size(), 3) << text(report, "user_media_paths");
    EXPECT_TRUE(media.at(0).endsWith(QLatin1String(".png"))) << media.at(0).toStdString();
    EXPECT_TRUE(media.at(1).endsWith(QLatin1String(".txt"))) << media.at(1).toStdString();
    EXPECT_TRUE(media.at(2).isEmpty());
  }
  // The bytes in the storage equal those of the picked file, so the picture is uploaded unchanged.
  EXPECT_EQ(sim.uploadedFiles().first(), servedBytes(QStringLiteral("photo.png")));
  // The files are read, never moved.
  EXPECT_TRUE(QFile::exists(path("photo.png")));
  EXPECT_EQ(shown->attachments().size(), 2);
}

TEST_F(ContactForm, TheSixthFileIsAddedTheSeventhPressShowsTheLimitAndNoDialog) {
  OmiGetUserInfo *shown = form();
  // "wide.png" appears twice: the same file may be attached again and counts again.
  const char *names[] = {"wide.png", "tall.png", "photo.png", "small.png", "wide.png", "notes.txt"};
  for (const char *name : names) {
    attach(shown, name);
  }
  EXPECT_EQ(dialog->asks, 6);
  EXPECT_EQ(shown->attachments().size(), 6);
  EXPECT_EQ(shown->badgeText(), QStringLiteral("6/6"));
  EXPECT_EQ(shownDialog(), nullptr);
  QTest::mouseClick(shown->addButton(), Qt::LeftButton);
  drain();
  // Still six: the limit is checked before the dialog is asked for.
  EXPECT_EQ(dialog->asks, 6);
  EXPECT_EQ(shown->attachments().size(), 6);
  ShowPrinterDialog *limit = shownDialog();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->titleLines().join(QString()), i18n::tr(QStringLiteral("DEF_LANG_DEVICES_INFO")));
  EXPECT_EQ(limit->message(), QStringLiteral("Maximum 6 attachments allowed"));
  EXPECT_EQ(limit->iconType(), DialogIconType::info);
}

TEST_F(ContactForm, RemovingShiftsTheOthersAndTheGridFollowsTheCount) {
  OmiGetUserInfo *shown = form();
  EXPECT_TRUE(shown->grid()->isHidden());
  EXPECT_EQ(shown->badgeText(), QString());
  // The height of the tile area after each file. Three tiles fill a row, so the fourth file opens
  // the second row and the fifth joins it. The width stays at 320, which is three tiles of 96 and
  // two gaps of 16.
  const int heights[] = {106, 106, 106, 210, 210};
  const char *names[] = {"wide.png", "tall.png", "photo.png", "small.png", "busy.png"};
  for (int i = 0; i < 5; ++i) {
    attach(shown, names[i]);
    EXPECT_EQ(shown->grid()->tileArea().size(), QSize(320, heights[i])) << i + 1 << " attached";
  }
  EXPECT_FALSE(shown->grid()->isHidden());
  EXPECT_EQ(shown->badgeText(), QStringLiteral("5/6"));
  // Two rows of three, 96 square and 16 apart.
  const QList<QWidget *> tiles = shown->grid()->tiles();
  const QRect area = shown->grid()->tileArea();
  EXPECT_EQ(tiles.at(0)->geometry(), QRect(area.topLeft(), QSize(96, 96)));
  // The third tile starts after two tiles and two gaps: 2 * (96 + 16) = 224. The fourth begins the
  // next row at 96 + 16 = 112.
  EXPECT_EQ(tiles.at(2)->geometry().topLeft(), area.topLeft() + QPoint(224, 0));
  EXPECT_EQ(tiles.at(3)->geometry().topLeft(), area.topLeft() + QPoint(0, 112));
  grab(shown, QStringLiteral("contact_form_five_attachments"));

  // Back to four, then three: one row again; the files after the removed one move up.
  QTest::mouseClick(shown->grid()->removeButton(4), Qt::LeftButton);
  // The higher index was removed first, so index 3 still means the same file here.
  QTest::mouseClick(shown->grid()->removeButton(3), Qt::LeftButton);
  EXPECT_EQ(shown->grid()->tileArea().height(), 106);
  // Watches the tile of "tall.png", which is about to move from the second place to the first. The
  // pointer would turn null if the grid deleted the tile and built another.
  const QPointer<QWidget> second = shown->grid()->tiles().at(1);
  QTest::mouseClick(shown->grid()->removeButton(0), Qt::LeftButton);
  EXPECT_EQ(shown->attachments(), (QStringList{path("tall.png"), path("photo.png")}));
  EXPECT_EQ(shown->badgeText(), QStringLiteral("2/6"));
  EXPECT_EQ(shown->grid()->tileArea().height(), 106);
  ASSERT_FALSE(second.isNull());  // kept, not made again
  EXPECT_EQ(shown->grid()->tiles().at(0), second.data());
  EXPECT_EQ(second->geometry().topLeft(), area.topLeft());
  // An index past the end removes nothing.
  shown->_removeItem(2);
  EXPECT_EQ(shown->attachments().size(), 2);
  shown->_removeItem(0);
  shown->_removeItem(0);
  // With the last file gone the form is back in its first state, with the grid hidden and no badge
  // text.
  EXPECT_TRUE(shown->grid()->isHidden());
  EXPECT_EQ(shown->badgeText(), QString());
}

TEST_F(ContactForm, TilesByFileType) {
  OmiGetUserInfo *shown = form();
  attach(shown, "wide.png");
  attach(shown, "tall.png");
  attach(shown, Wide);
  attach(shown, "notes.txt");
  const QList<QWidget *> tiles = shown->grid()->tiles();
  ASSERT_EQ(tiles.size(), 4);
  // Pictures are decoded just large enough to fill the 96 square, never at full size.
  auto *wide = qobject_cast<OmiUserPictureTile *>(tiles.at(0));
  auto *tall = qobject_cast<OmiUserPictureTile *>(tiles.at(1));
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(tall, nullptr);
  // The tile's side in device pixels, rounded up: at a ratio of 1.25 it is 120. The shorter side
  // of a picture is fitted to it, so the wide one becomes 240 by 120 and the tall one 120 by 240.
  const int side = int(std::ceil(96 * wide->devicePixelRatioF()));
  EXPECT_EQ(wide->picture().size(), QSize(2 * side, side));
  EXPECT_EQ(tall->picture().size(), QSize(side, 2 * side));
  auto *video = tiles.at(2)->findChild<UserDisplayVideo *>();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->path(), path(Wide));
  // The video loads on its own time, so its state is waited for.
  EXPECT_TRUE(runUntil([&] { return video->state() == UserDisplayVideo::State::ready; }));
  // Pictures and videos carry the remove button over their top right corner, reaching
  // 8 beyond it; any other file is an empty tile without one, still counted.
  for (int i = 0; i < 3; ++i) {
    QAbstractButton *remove = shown->grid()->removeButton(i);
    ASSERT_NE(remove, nullptr) << i;
    EXPECT_EQ(remove->size(), QSize(18, 18));
    EXPECT_EQ(remove->geometry().topRight(), tiles.at(i)->geometry().topRight() + QPoint(8, -8)) << i;
  }
  // The tile of "notes.txt" has no remove button, so callers must expect null from here for such a
  // file.
  EXPECT_EQ(shown->grid()->removeButton(3), nullptr);
  EXPECT_EQ(qobject_cast<OmiUserPictureTile *>(tiles.at(3)), nullptr);
  EXPECT_EQ(tiles.at(3)->findChild<UserDisplayVideo *>(), nullptr);
  EXPECT_EQ(shown->badgeText(), QStringLiteral("4/6"));
}

TEST_F(ContactForm, TwoQuickPressesOpenOneDialog) {
  auto held = std::make_shared<HeldFilesDialog>();
  // This setting is static and outlives the form, so it is put back at the end of the test.
  ui_widgets::DesktopFileDialog::setNativeFileDialog(held);
  OmiGetUserInfo *shown = form();
  QTest::mouseClick(shown->addButton(), Qt::LeftButton);
  QTest::mouseClick(shown->addButton(), Qt::LeftButton);
  drain();
  // The second press came while the first request was open and was ignored.
  EXPECT_EQ(held->asks, 1);
  EXPECT_TRUE(shown->picking());
  // One filter without a label, of the eleven picture and video types, for one file.
  ASSERT_EQ(held->offered.size(), 1);
  EXPECT_EQ(held->offered.first().label, QString());
  EXPECT_EQ(held->offered.first().extensions,
            (QStringList{"jpg", "jpeg", "png", "bmp", "gif", "webp", "mp4", "mov", "avi", "mkv", "webm"}));
  EXPECT_FALSE(held->offeredMultiple);
  held->answerWith(QStringList{path("photo.png")});
  drain();
  EXPECT_FALSE(shown->picking());
  EXPECT_EQ(shown->attachments(), QStringList{path("photo.png")});
  // Cancelled: nothing added, the next press asks again.
  QTest::mouseClick(shown->addButton(), Qt::LeftButton);
  drain();
  // No value stands for a cancelled dialog. The form must leave its picking state on this path as
  // well, or the next press would be ignored.
  held->answerWith(std::nullopt);
  drain();
  EXPECT_FALSE(shown->picking());
  EXPECT_EQ(shown->attachments().size(), 1);
  QTest::mouseClick(shown->addButton(), Qt::LeftButton);
  drain();
  // The first request, the cancelled one and the one that is open now.
  EXPECT_EQ(held->asks, 3);
  // The form going while its dialog is open: the late answer changes nothing.
  delete shown;
  // The form's picking is still waiting on this answer although the form is gone, so resuming it
  // must not touch the form.
  held->answerWith(QStringList{path("wide.png")});
  drain();
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
}

TEST_F(ContactForm, TypingANameLightsTheSendButtonAndDeletingItTurnsItOff) {
  OmiGetUserInfo *shown = form();
  EXPECT_FALSE(controller->sendButtonHighlight);
  // Text in the email field leaves the button dark; the name field is the one that lights it.
  QTest::keyClicks(shown->emailField(), QStringLiteral("a@b.c"));
  EXPECT_FALSE(controller->sendButtonHighlight);
  QTest::keyClicks(shown->nameField(), QStringLiteral("Jo"));
  EXPECT_TRUE(controller->sendButtonHighlight);
  QTest::keyClick(shown->nameField(), Qt::Key_Backspace);
  // One letter of "Jo" is left, which is enough to keep the light on. It goes out when the name is
  // empty.
  EXPECT_TRUE(controller->sendButtonHighlight);
  QTest::keyClick(shown->nameField(), Qt::Key_Backspace);
  EXPECT_FALSE(controller->sendButtonHighlight);
}

TEST_F(ContactForm, ATapOnAPictureOpensItsViewerUnlessNoWindowWasOpened) {
  OmiGetUserInfo *shown = form();
  attach(shown, "photo.png");
  // Raised first, so that the check below shows the tap lowering it.
  auto keyboard = controller->setShowKeyboard(true);
  drain();
  QTest::mouseClick(shown->grid()->tiles().first(), Qt::LeftButton);
  drain();
  auto *viewer = qobject_cast<DesktopUserImagePreviewOverlay *>(controller->overlayControllers->entry1());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->path(), path("photo.png"));
  EXPECT_FALSE(controller->showKeyboard);
  controller->overlayControllers->hideOverlay1();
  // Taking the overlay controllers away gives the state in which no window was opened. The tap
  // must then do nothing. They are kept in a local to check that, and are put back for the
  // teardown.
  const auto overlaySlots = std::exchange(controller->overlayControllers, nullptr);
  QTest::mouseClick(shown->grid()->tiles().first(), Qt::LeftButton);
  drain();
  EXPECT_EQ(overlaySlots->entry1(), nullptr);
  controller->overlayControllers = overlaySlots;
}

TEST_F(ContactForm, EntersWithTheChatsMotionUnlessTheChatIsReplayed) {
  controller->animateChat = true;
  OmiGetUserInfo *shown = form();
  // No time has passed since the form was made, so this is the start of the motion: nearly
  // transparent and moved from its place.
  EXPECT_LT(shown->entrance()->opacity(), 0.01);
  EXPECT_GT(shown->entrance()->offset(), 0);
  advance(1000);
  // The two parts end at different times: the shift is over after 1000, while the fade still runs
  // and is complete at 2000.
  EXPECT_EQ(shown->entrance()->offset(), 0);
  EXPECT_LT(shown->entrance()->opacity(), 1);
  advance(1000);
  EXPECT_DOUBLE_EQ(shown->entrance()->opacity(), 1);
  controller->animateChat = false;
  // A form made while the flag is off stands at its place, fully opaque, from the start.
  OmiGetUserInfo *replayed = form();
  EXPECT_DOUBLE_EQ(replayed->entrance()->opacity(), 1);
  EXPECT_EQ(replayed->entrance()->offset(), 0);
}

TEST_F(ContactForm, Screens) {
  OmiGetUserInfo *shown = form();
  grab(shown, QStringLiteral("contact_form_empty"));
  attach(shown, "photo.png");
  attach(shown, Wide);
  auto *video = shown->grid()->tiles().at(1)->findChild<UserDisplayVideo *>();
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(runUntil([&] { return video->state() == UserDisplayVideo::State::ready; }));
  // Being ready does not yet prove that a frame has been decoded; without this wait the saved
  // picture might show the video tile without its image.
  ASSERT_TRUE(runUntil([&] { return !video->desktopVideoController()->frame().isNull(); }));
  fill(shown, QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"), QStringLiteral("+420 123 456"));
  grab(shown, QStringLiteral("contact_form_two_attachments"));
  EXPECT_EQ(shown->badgeText(), QStringLiteral("2/6"));
}

}  // namespace
