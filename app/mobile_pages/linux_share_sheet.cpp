/*
 * Offers to save a copy of a shared file, since the user picks the place in a desktop dialog
 * rather than an app to send to. share() builds the content, puts it in a MobileBottomSheet, waits
 * for the sheet to end, then waits for a target path and hands both paths to copyWhole(). The
 * content builder names the two buttons and share() finds them again by those names, so both sides
 * must use the constants of LinuxShareSheet.
 */
#include "mobile_pages/linux_share_sheet.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace {

// The value the save button closes the sheet with. share() checks only that an int came back, not
// which one, so a further choice would need a comparison there.
constexpr int kChoiceSave = 1;

QToolButton *shareSheetButton(const ui_widgets::DesignUnits &u, const char *name, const QString &text,
                              const QString &background) {
  auto *button = new QToolButton;
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setFixedHeight(qRound(u.h(44)));
  button->setStyleSheet(QStringLiteral("QToolButton { color: white; background: %1; border: none; "
                                       "border-radius: %2px; font-size: %3px; }")
                            .arg(background)
                            .arg(qRound(u.r(10)))
                            .arg(qRound(u.sp(15))));
  return button;
}

// The sheet's content: what is shared and the two choices.
QWidget *shareSheetContent(const platform::ShareRequest &request) {
  const auto u = ui_widgets::DesignUnits::of(nullptr);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("linuxShareSheet"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(u.w(20)), qRound(u.h(4)), qRound(u.w(20)), qRound(u.h(20)));
  column->setSpacing(qRound(u.h(10)));
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorShare")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(u.sp(17))));
  column->addWidget(title);
  auto *text = new QLabel(request.text);
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: %1px;").arg(qRound(u.sp(14))));
  column->addWidget(text);
  auto *file = new QLabel(QFileInfo(request.filePath).fileName() + QStringLiteral(" · ") + request.mimeType);
  file->setWordWrap(true);
  file->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px;").arg(qRound(u.sp(12))));
  column->addWidget(file);
  column->addSpacing(qRound(u.h(6)));
  column->addWidget(shareSheetButton(u, LinuxShareSheet::kSaveButton, i18n::tr(QStringLiteral("saveAsFile")),
                                     QStringLiteral("#2F80ED")));
  column->addWidget(shareSheetButton(u, LinuxShareSheet::kCancelButton, i18n::tr(QStringLiteral("cancel")),
                                     QStringLiteral("#3A3A3C")));
  return content;
}

}  // namespace

bool LinuxShareSheet::copyWhole(const QString &source, const QString &target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    return false;
  }
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) {
    return false;
  }
  // Copying in blocks keeps memory use fixed whatever the file's size: a file of 150,000 bytes
  // takes reads of 65,536, 65,536 and 18,928, and the next read returns 0 and ends the loop.
  char buffer[64 * 1024];
  for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) {
    if (out.write(buffer, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  // read() gives 0 at the end of the file and -1 on a failure, and both end the loop. Without this
  // check a copy cut short by a read error would be committed over the target.
  if (in.error() != QFileDevice::NoError) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

void LinuxShareSheet::installIfNone() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<platform::ShareSheet>()) {
    locator.put<platform::ShareSheet>(std::make_unique<LinuxShareSheet>());
  }
}

// The request is taken by value so that it lives in the coroutine's frame; its file path is needed
// again after both waits.
QCoro::Task<platform::ShareStatus> LinuxShareSheet::share(platform::ShareRequest request) {
  if (!QFileInfo(request.filePath).isFile()) {
    co_return platform::ShareStatus::unavailable;
  }
  QWidget *content = shareSheetContent(request);
  auto owned = std::make_unique<MobileBottomSheet>(content);
  // Taken before show() receives the ownership, as the connections below still need the sheet. The
  // QPointer becomes null once the sheet is destroyed.
  MobileBottomSheet *sheet = owned.get();
  QPointer<MobileBottomSheet> shown(sheet);
  QObject::connect(content->findChild<QToolButton *>(QString::fromLatin1(kSaveButton)), &QToolButton::clicked,
                   sheet, [shown] {
                     if (shown) {
                       shown->closeWith(std::any(kChoiceSave));
                     }
                   });
  QObject::connect(content->findChild<QToolButton *>(QString::fromLatin1(kCancelButton)),
                   &QToolButton::clicked, sheet, [shown] {
                     if (shown) {
                       shown->dismiss();
                     }
                   });
  QCoro::Task<std::any> closed = MobileBottomSheet::show(std::move(owned));
  const std::any choice = co_await std::move(closed);
  // A dismissed sheet yields an empty value. The pointer form of any_cast returns null for another
  // type instead of throwing.
  if (!choice.has_value() || std::any_cast<int>(&choice) == nullptr) {
    co_return platform::ShareStatus::dismissed;
  }
  QCoro::Task<std::optional<QString>> asked =
      ui_widgets::DesktopFileDialog::getSaveLocation(QFileInfo(request.filePath).fileName());
  const std::optional<QString> target = co_await std::move(asked);
  if (!target || target->isEmpty()) {
    co_return platform::ShareStatus::dismissed;
  }
  // A failed copy leaves the coroutine as an exception, unlike a cancelled dialog or a path that
  // is not a file, which are reported as a status.
  if (!copyWhole(request.filePath, *target)) {
    throw std::runtime_error("cannot write the copy");
  }
  co_return platform::ShareStatus::shared;
}
