/*
 * Drives the scan button and the scan page inside a phone shell, with camera, permissions and
 * notices replaced by fakes in the service locator. A click asks for the permission, has the
 * factory make a scanner and opens the page; the first code with text stops the scanner, closes
 * the page and reaches the panel's field through the button's callback. Tests set the fakes' state
 * before the click and read their counters afterwards. Closing is finished only by flush(), which
 * also releases the scanner, so the counters of a closing scanner are read before it.
 */
#include "mobile_label_editor_pages/scan/mobile_scan_page.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"

#include "barcode_readback/barcode_readback.h"
#include "core/completion.h"
#include "core/service_locator.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile/permission_platform.h"
#include "mobile/phone_notices.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"
#include "platform/camera_scanner/picture_folder_scanner.h"
#include "platform/camera_scanner/scripted_camera_scanner.h"
#include "support/camera_picture.h"
#include "zint/barcode_generation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <deque>

namespace {

// The same current value answers both status and request, so asking again does not turn a refusal
// into a grant.
class ScanPermissions final : public PermissionPlatform {
 public:
  QCoro::Task<PlatformPermissionStatus> status(QString) override {
    if (hold) {
      // The gate is copied into the coroutine, so changing hold during the wait cannot pull it
      // away. The value of current is read after the wait, so the answer is the one in force when
      // the gate opens.
      const core::Completion gate = *hold;
      co_await gate;
    }
    co_return current;
  }
  QCoro::Task<PlatformPermissionStatus> request(QString) override { co_return current; }
  QCoro::Task<bool> openAppSettings() override {
    ++settingsOpened;
    co_return true;
  }
  PlatformPermissionStatus current = PlatformPermissionStatus::granted;
  std::optional<core::Completion> hold;
  int settingsOpened = 0;
};

// Every confirmation abandoned: a refused permission stays refused.
class ScanNotices final : public PhoneNotices {
 public:
  void showInfo(const QString &text, int) override { shown << text; }
  void showError(const QString &text, int) override { shown << text; }
  void showSuccess(const QString &text, int) override { shown << text; }
  void showProgress(const QString &) override {}
  void dismiss() override {}
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override {
    co_return MobileDialogResult::abandoned;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  QStringList shown;
};

// Scanners made by the pages: scripted ones, or the picture stand-in over a folder.
class ScanFactory final : public CameraBarcodeScannerFactory {
 public:
  // The caller owns the scanner; last only watches it and turns null once it is destroyed. The
  // folder is looked up on each call, so setting it before a tap affects the next page. The
  // picture branch leaves last untouched, while made counts both kinds.
  std::unique_ptr<CameraBarcodeScanner> create() override {
    ++made;
    if (pictureFolder) {
      return std::make_unique<PictureFolderScanner>(*pictureFolder);
    }
    auto scanner = std::make_unique<ScriptedCameraScanner>();
    last = scanner.get();
    return scanner;
  }
  int made = 0;
  QPointer<ScriptedCameraScanner> last;
  std::optional<QString> pictureFolder;
};

class ScanPage : public PhoneWindowFixture {
 protected:
  ScanPage() {
    auto &locator = core::ServiceLocator::instance();
    // The locator takes ownership and the fixture keeps a plain pointer for setting up and
    // counting. The fakes go in before the shell is built, so lookups made from then on find them.
    permissions = new ScanPermissions;
    locator.put<PermissionPlatform>(std::unique_ptr<PermissionPlatform>(permissions));
    notices = new ScanNotices;
    locator.put<PhoneNotices>(std::unique_ptr<PhoneNotices>(notices));
    factory = new ScanFactory;
    locator.put<CameraBarcodeScannerFactory>(std::unique_ptr<CameraBarcodeScannerFactory>(factory));
    // The test panel: a field and its scan button, as the tab's page.
    phone_shell_parts::setTabPage(MobileTab::dashboard, [this]() -> QWidget * {
      auto *panel = new QWidget;
      panel->setObjectName(QStringLiteral("testPanel"));
      panel->setAttribute(Qt::WA_StyledBackground);
      panel->setStyleSheet(
          QStringLiteral("#testPanel { background: #1E1E1E; } QLineEdit { color: white; "
                         "background: #252525; border: 1px solid #444444; padding: 6px; }"));
      auto *column = new QVBoxLayout(panel);
      column->setContentsMargins(16, 80, 16, 16);
      auto *line = new QHBoxLayout;
      // The starting text lets a test tell a field left alone from one that was filled.
      field = new QLineEdit(QStringLiteral("before"));
      line->addWidget(field, 1);
      button = new ScanFillButton([this](const MobileScanResult &result) {
        field->setText(result.text);
        // The list grows by one with each delivered result, so its size reveals a second delivery
        // that the field's text alone could hide.
        formats.append(result.format);
      });
      line->addWidget(button);
      column->addLayout(line);
      column->addStretch(1);
      return panel;
    });
    shell = new PhoneShell(nullptr);
    window->setCentralWidget(shell);
    flush();
  }
  ~ScanPage() override {
    // QMainWindow disposes of its old central widget with deleteLater, so the flush must follow
    // for the shell and its pages to go now.
    window->setCentralWidget(nullptr);
    flush();
    // These containers are static and outlive the fixture. Clearing them keeps a request left
    // waiting in one test from reaching the next.
    MobilePermissionManager::_inFlight.clear();
    MobilePermissionManager::_resumeWaiters.clear();
  }
  // The click starts an asynchronous chain that may end with or without a page, so callers check
  // page() or the shell's depth afterwards. With a held permission this returns while the question
  // is still open.
  void tapScan() {
    QTest::mouseClick(button, Qt::LeftButton);
    finishSlides();
    flush();
  }
  // Gives null when the shell's current page is another widget, such as the test panel, so tests
  // assert on it before use.
  MobileScanPage *page() const { return qobject_cast<MobileScanPage *>(shell->currentPage()); }
  static Capture capture(std::initializer_list<DetectedCode> codes) {
    return Capture{QList<DetectedCode>(codes)};
  }

  ScanPermissions *permissions = nullptr;
  ScanNotices *notices = nullptr;
  ScanFactory *factory = nullptr;
  PhoneShell *shell = nullptr;
  QPointer<QLineEdit> field;
  QPointer<ScanFillButton> button;
  QList<MobileScanFormat> formats;
};

}  // namespace

TEST_F(ScanPage, TheFirstCodeWithTextFillsTheFieldAndClosesThePage) {
  tapScan();
  ASSERT_NE(page(), nullptr);
  // The test panel counts as depth 1 and the scan page above it as 2.
  ASSERT_EQ(shell->depth(), 2);
  ASSERT_TRUE(factory->last);
  EXPECT_EQ(factory->last->starts, 1);
  QPointer<ScriptedCameraScanner> scanner = factory->last;
  // The first code has no text: the second is taken.
  scanner->sendCapture(capture({{std::nullopt, MobileScanFormat::qrCode},
                                {QString(), MobileScanFormat::code39},
                                {QStringLiteral("B-2"), MobileScanFormat::code128}}));
  flush();
  // Both a missing text and an empty one are passed over, so the third entry wins, and its own
  // format is delivered with it.
  EXPECT_EQ(field->text(), QStringLiteral("B-2"));
  EXPECT_EQ(formats, QList<MobileScanFormat>{MobileScanFormat::code128});
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_TRUE(scanner.isNull());  // released with the page
}

TEST_F(ScanPage, OnlyTheFirstUsableCaptureCountsAndTheScannerStopsOnce) {
  tapScan();
  ASSERT_NE(page(), nullptr);
  MobileScanPage *opened = page();
  ScriptedCameraScanner *scanner = factory->last;
  int stops = -1;
  // A capture without a usable code keeps the page scanning.
  scanner->sendCapture(capture({{std::nullopt, MobileScanFormat::unknown}}));
  EXPECT_FALSE(opened->handled());
  // Two captures in quick succession, before the page has gone.
  scanner->sendCapture(capture({{QStringLiteral("FIRST"), MobileScanFormat::ean13}}));
  // The count is read before flush(), because the plain scanner pointer dangles once the page has
  // released the scanner.
  stops = scanner->stops;
  EXPECT_TRUE(opened->handled());
  EXPECT_EQ(stops, 1);
  flush();
  EXPECT_EQ(field->text(), QStringLiteral("FIRST"));
  EXPECT_EQ(formats.size(), 1);
}

TEST_F(ScanPage, LaterCapturesWhileClosingAreIgnored) {
  tapScan();
  MobileScanPage *opened = page();
  ASSERT_NE(opened, nullptr);
  ScriptedCameraScanner *scanner = factory->last;
  int results = 0;
  QObject::connect(opened, &MobileScanPage::finished,
                   [&results](std::optional<MobileScanResult>) { ++results; });
  // Calling the handler directly goes round the scanner, which the first capture has already
  // stopped. With no flush between the calls the page still exists, so it must itself refuse the
  // second code.
  opened->_onDetect(capture({{QStringLiteral("ONE"), MobileScanFormat::code128}}));
  opened->_onDetect(capture({{QStringLiteral("TWO"), MobileScanFormat::code128}}));
  EXPECT_EQ(results, 1);
  EXPECT_EQ(scanner->stops, 1);
  flush();
  EXPECT_EQ(field->text(), QStringLiteral("ONE"));
  EXPECT_EQ(formats.size(), 1);
}

TEST_F(ScanPage, GoingBackGivesNothingAndReleasesTheScannerOnce) {
  tapScan();
  ASSERT_NE(page(), nullptr);
  ScriptedCameraScanner *scanner = factory->last;
  int stopsAtDestruction = -1;
  // The count is taken inside the finished signal, while the scanner still exists; this also shows
  // that it was stopped by the time the signal went out. The initial -1 would remain if the signal
  // never came.
  QObject::connect(page(), &MobileScanPage::finished,
                   [&stopsAtDestruction, scanner](auto) { stopsAtDestruction = scanner->stops; });
  QTest::mouseClick(page()->backButton(), Qt::LeftButton);
  flush();
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_EQ(stopsAtDestruction, 1);
  EXPECT_EQ(field->text(), QStringLiteral("before"));
  EXPECT_TRUE(formats.isEmpty());

  // Going back through the shell (the system back) too.
  tapScan();
  ASSERT_NE(page(), nullptr);
  scanner = factory->last;
  int stops = -1;
  QObject::connect(page(), &MobileScanPage::finished, [&stops, scanner](auto) { stops = scanner->stops; });
  // The shell's own pop bypasses the page's back button, yet must also stop the scanner once and
  // leave the field alone.
  ASSERT_TRUE(shell->pop());
  flush();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(field->text(), QStringLiteral("before"));
}

TEST_F(ScanPage, ARefusedPermissionOrAPanelClosedMeanwhileOpensNoPage) {
  permissions->current = PlatformPermissionStatus::permanentlyDenied;
  tapScan();
  // Moving the time on by a second would bring out a page that opens late.
  advance(1000);
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_EQ(factory->made, 0);

  permissions->current = PlatformPermissionStatus::granted;
  core::Completion gate;
  // The permission is granted this time, but the answer waits for the gate, so the tap returns
  // with the shell still at depth 1.
  permissions->hold = gate;
  tapScan();
  EXPECT_EQ(shell->depth(), 1);
  button->hide();  // the panel holding the button closed while the permission was asked
  // The grant arrives after the button was hidden. The button must notice this when it resumes:
  // neither a page nor a scanner may be made.
  gate.complete();
  flush();
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_EQ(factory->made, 0);
}

TEST_F(ScanPage, ADeniedCameraShowsTheSettingsWayAndAFailureItsMessage) {
  tapScan();
  ASSERT_NE(page(), nullptr);
  // The text sent with the error, "denied" here and "busy" below, is not what the page shows: its
  // message follows from the kind of error.
  factory->last->sendError(ScannerError::Kind::permissionDenied, QStringLiteral("denied"));
  flush();
  ASSERT_TRUE(page()->showsError());
  EXPECT_EQ(page()->errorMessage()->text(),
            QStringLiteral("Camera permission is not granted. Scanning is unavailable."));
  ASSERT_TRUE(page()->openSettingsButton()->isVisible());
  EXPECT_EQ(page()->openSettingsButton()->text(), QStringLiteral("Open Settings"));
  saveScreen(QStringLiteral("scan_page_denied"));
  QTest::mouseClick(page()->openSettingsButton(), Qt::LeftButton);
  flush();
  EXPECT_EQ(permissions->settingsOpened, 1);
  EXPECT_EQ(shell->depth(), 2);  // stays until the user goes back
  QTest::mouseClick(page()->backButton(), Qt::LeftButton);
  flush();
  EXPECT_EQ(field->text(), QStringLiteral("before"));

  tapScan();
  // The second tap made a new scanner, so last is read afresh here; the first one belonged to the
  // page that was closed.
  factory->last->sendError(ScannerError::Kind::other, QStringLiteral("busy"));
  flush();
  ASSERT_TRUE(page()->showsError());
  EXPECT_EQ(page()->errorMessage()->text(), QStringLiteral("Camera failed to start. Please try again."));
  EXPECT_FALSE(page()->openSettingsButton()->isVisible());
  saveScreen(QStringLiteral("scan_page_failed"));
}

TEST_F(ScanPage, TheBarAndTheButtonSayWhatTheyDo) {
  EXPECT_EQ(button->text(), QStringLiteral("Scan Input"));
  saveScreen(QStringLiteral("scan_fill_button"));
  tapScan();
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->torchButton()->toolTip(), QStringLiteral("Flashlight"));
  EXPECT_EQ(page()->switchCameraButton()->toolTip(), QStringLiteral("Switch Camera"));
  EXPECT_EQ(page()->hint()->text(), QStringLiteral("Align the barcode or QR code inside the frame"));
  QTest::mouseClick(page()->torchButton(), Qt::LeftButton);
  QTest::mouseClick(page()->switchCameraButton(), Qt::LeftButton);
  // The clicks must reach the scanner within the event itself, as there is no flush before the
  // counters are read.
  EXPECT_EQ(factory->last->torchToggles, 1);
  EXPECT_EQ(factory->last->cameraSwitches, 1);
}

TEST_F(ScanPage, ThePictureStandInFillsTheFieldAndAnEmptyFolderFails) {
  QTemporaryDir empty;
  // The folder has to be set before the tap, since the factory picks the kind of scanner when the
  // page asks for one. The empty folder fails at the start, so the error is already there when the
  // tap returns.
  factory->pictureFolder = empty.path();
  tapScan();
  ASSERT_NE(page(), nullptr);
  ASSERT_TRUE(page()->showsError());
  EXPECT_EQ(page()->errorMessage()->text(), QStringLiteral("Camera failed to start. Please try again."));
  // The failed page must be closed first, because the next tap needs the panel's button back on
  // top.
  QTest::mouseClick(page()->backButton(), Qt::LeftButton);
  flush();

  // A folder holding a Code 128 "ABC-123" picture.
  QTemporaryDir pictures;
  const std::optional<QImage> picture =
      cameraPictureOfCode(20 /* zint's BARCODE_CODE128 */, QStringLiteral("ABC-123"));
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->save(pictures.filePath(QStringLiteral("a_code128.png"))));
  factory->pictureFolder = pictures.path();
  tapScan();
  ASSERT_NE(page(), nullptr);
  EXPECT_FALSE(page()->showsError());
  saveScreen(QStringLiteral("scan_page_preview"));
  // The picture scanner delivers only after its capture interval, which is why the page could
  // still be saved as a preview above. Moving the time by exactly one interval brings the first
  // capture, and that one must fill the field and close the page.
  advance(PictureFolderScanner::kCaptureIntervalMs);
  EXPECT_EQ(field->text(), QStringLiteral("ABC-123"));
  EXPECT_EQ(formats, QList<MobileScanFormat>{MobileScanFormat::code128});
  EXPECT_EQ(shell->depth(), 1);
}
