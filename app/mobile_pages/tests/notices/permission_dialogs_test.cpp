// The camera permission's dialogs in the phone window: the rationale with its allow
// and deny buttons, and the way to the system settings when the permission is blocked.
#include "i18n/app_localization.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/show_printer_dialog.h"
#include "support/phone_window_fixture.h"

#include <QPushButton>
#include <QTest>

namespace {

// A camera the user has not allowed yet; a request allows it, the settings page opens.
class UndecidedCamera final : public PermissionPlatform {
 public:
  // Answers with current as it stands when asked, so a test picks its case by writing that field
  // before it starts the permission call.
  QCoro::Task<PlatformPermissionStatus> status(QString) override { co_return current; }
  QCoro::Task<PlatformPermissionStatus> request(QString) override {
    current = PlatformPermissionStatus::granted;
    co_return current;
  }
  // Only counts the openings; current keeps its value, so a trip to the settings grants nothing
  // here.
  QCoro::Task<bool> openAppSettings() override {
    ++settingsOpened;
    co_return true;
  }
  PlatformPermissionStatus current = PlatformPermissionStatus::denied;
  int settingsOpened = 0;
};

class PermissionDialogs : public PhoneWindowFixture {
 protected:
  PermissionDialogs() {
    auto &locator = core::ServiceLocator::instance();
    locator.put<PhoneNotices>(std::make_unique<PhoneNoticesView>());
    // The locator takes ownership through the unique_ptr; camera merely borrows the object and
    // must not be deleted. The downcast holds because the object put in is the UndecidedCamera
    // made on this line.
    camera = static_cast<UndecidedCamera *>(
        &locator.put<PermissionPlatform>(std::unique_ptr<PermissionPlatform>(new UndecidedCamera)));
  }
  // _inFlight is static and outlives the fixture, so an entry left by one test would still be
  // there for the next.
  ~PermissionDialogs() override { MobilePermissionManager::_inFlight.clear(); }
  // Null when no dialog is up or the one shown is of another type, hence the ASSERT_NE before each
  // test uses it.
  static ShowPrinterDialog *dialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  static QString tr(const char *key) { return i18n::tr(QString::fromLatin1(key)); }
  UndecidedCamera *camera = nullptr;
};

TEST_F(PermissionDialogs, TheRationaleAsksWithAllowAndDeny) {
  auto allowed = start(MobilePermissionManager::ensureCameraPermission());
  flush();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->titleLines(), QStringList{tr("permissionRequiredTitle")});
  EXPECT_EQ(dialog()->confirmButton()->text(), tr("allow"));
  EXPECT_EQ(dialog()->cancelButton()->text(), tr("deny"));
  advance(400);
  saveScreen(QStringLiteral("phone_camera_permission_rationale"));
  // Allow leads to request(), which turns denied into granted, and so the task ends with true.
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  flush();
  ASSERT_TRUE(allowed.done());
  EXPECT_TRUE(allowed.get());
}

TEST_F(PermissionDialogs, ABlockedCameraLeadsToTheSettings) {
  // Must come before start(): the call takes the blocked path, with its other title and button,
  // from this status.
  camera->current = PlatformPermissionStatus::permanentlyDenied;
  auto allowed = start(MobilePermissionManager::ensureCameraPermission());
  flush();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->titleLines(), QStringList{tr("permissionDenied")});
  EXPECT_EQ(dialog()->confirmButton()->text(), tr("mobileScanOpenSettings"));
  advance(400);
  saveScreen(QStringLiteral("phone_camera_permission_settings"));
  // Declining ends the task with false, leaves settingsOpened at 0 and puts up the error toast.
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  flush();
  ASSERT_TRUE(allowed.done());
  EXPECT_FALSE(allowed.get());
  EXPECT_EQ(camera->settingsOpened, 0);
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::error);
  EXPECT_EQ(ToastManager::instance().text(), tr("mobileScanCameraDenied"));
}

}  // namespace
