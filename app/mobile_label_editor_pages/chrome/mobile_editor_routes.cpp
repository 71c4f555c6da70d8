#include "mobile_label_editor_pages/chrome/mobile_editor_routes.h"

#include "core/completion.h"
#include "mobile_label_editor_pages/manual/mobile_user_manual_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_pages/phone_shell.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace mobile_editor_routes {

namespace {
PhoneShell *shellOf(QWidget *from) {
  for (QWidget *up = from; up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      return shell;
    }
  }
  return nullptr;
}

// Pushes a page made by make under route; the page, or null when none was pushed.
template <class Page, class Make>
QPointer<Page> pushPage(QWidget *from, const char *route, Make make) {
  PhoneShell *shell = shellOf(from);
  if (!shell) {
    return nullptr;
  }
  // The route makes one page for this push and holds nothing of this call afterwards.
  auto made = std::make_shared<QPointer<Page>>();
  phone_shell_parts::setRoute(QString::fromLatin1(route), [made, make]() -> QWidget * {
    Page *page = make();
    *made = page;
    return page;
  });
  if (!shell->pushNamed(QString::fromLatin1(route))) {
    return nullptr;
  }
  return *made;
}

// Completes once the page is gone (a popped page is deleted).
core::Completion whenDestroyed(QObject *page) {
  core::Completion gone;
  QObject::connect(page, &QObject::destroyed, [gone]() mutable { gone.complete(); });
  return gone;
}
}  // namespace

QCoro::Task<> openPrintPreview(QWidget *from, MobileLabelContentEditorController &document) {
  QPointer<MobileLabelContentEditorController> target(&document);
  QPointer<MobilePrintPreviewPage> page =
      pushPage<MobilePrintPreviewPage>(from, kPrintPreviewRoute, [target]() -> MobilePrintPreviewPage * {
        return target ? new MobilePrintPreviewPage(*target) : nullptr;
      });
  if (!page) {
    co_return;
  }
  core::Completion closed = whenDestroyed(page);
  co_await closed;
}

QCoro::Task<std::shared_ptr<const nlohmann::ordered_json>> openLabelSetupForSpec(QWidget *from) {
  QPointer<MobileLabelEditorPage> page = pushPage<MobileLabelEditorPage>(
      from, kLabelSetupRoute, [] { return new MobileLabelEditorPage(/*returnSpecToCaller=*/true); });
  if (!page) {
    co_return MobileLabelEditorPage::Result();
  }
  // The page says once how it ended, also when it is destroyed without a result.
  auto result = std::make_shared<MobileLabelEditorPage::Result>();
  core::Completion ended = whenDestroyed(page);
  QObject::connect(page.data(), &MobileLabelEditorPage::finished,
                   [result, ended](MobileLabelEditorPage::Result r) mutable {
                     *result = std::move(r);
                     ended.complete();
                   });
  co_await ended;
  co_return *result;
}

void openUserManual(QWidget *from) {
  pushPage<MobileUserManualPage>(from, kUserManualRoute, [] { return new MobileUserManualPage; });
}

}  // namespace mobile_editor_routes
