#include "mobile_settings_pages/compat_network_dialog.h"

#include "mobile_settings_pages/compat_dialog_parts.h"
#include "mobile_settings_pages/compat_ip_input_field.h"

#include "core/completion.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_functional_dialog.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace compat_network_dialog {

namespace {

QString compatTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

void hideKeyboard(QWidget *field) {
  if (field)
    field->clearFocus();
  QGuiApplication::inputMethod()->hide();
}

}  // namespace

QCoro::Task<> showCompatNetworkDialog(QWidget *context, int dpiIndex, QString address, Confirm onConfirm) {
  (void)context;  // the dialog covers the window the page is in
  auto closed = std::make_shared<core::Completion>();

  auto *title = MobileFunctionalDialog::titleText(compatTr("compatibilityMode"));
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName(QStringLiteral("compatNetworkTitle"));

  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  column->addWidget(compat_dialog_parts::warningBox(compatTr("compatOldPrinterWarning"),
                                                    QStringLiteral("compatOldPrinterWarning")));

  auto *intro = new QLabel(compatTr("compatNetworkIntro"));
  intro->setWordWrap(true);
  intro->setStyleSheet(QStringLiteral("color: #C8C8D0;"));
  column->addWidget(intro);

  auto *field = new CompatIpInputField(compatTr("compatIpPlaceholder"));
  field->setText(address);
  field->selectAll();  // the last address, replaced by what is typed
  field->setStyleSheet(
      QStringLiteral("QLineEdit { background: #2A2A30; color: white; border: 1px solid #3A3A42; "
                     "border-radius: 6px; padding: 8px; }"));
  column->addWidget(field);

  const compat_dialog_parts::DpiSelector dpi = compat_dialog_parts::dpiSelector(dpiIndex);
  QButtonGroup *group = dpi.group;
  column->addWidget(dpi.widget);

  QPointer<CompatIpInputField> fieldRef(field);
  auto dialogRef = std::make_shared<QPointer<MobileFunctionalDialog>>();
  auto *cancel = MobileFunctionalDialog::cancelButton([fieldRef] {
    hideKeyboard(fieldRef);
    MobileFunctionalDialog::closeTopmost();
  });
  cancel->setText(compatTr("DEF_LANG_CANCEL_2"));
  cancel->setObjectName(QStringLiteral("compatNetworkCancel"));
  auto *confirm = MobileFunctionalDialog::primaryButton(
      compatTr("DEF_LANG_YES"), [fieldRef, group, dialogRef, onConfirm] {
        if (!fieldRef || !*dialogRef)
          return;
        hideKeyboard(fieldRef);
        if (onConfirm)
          onConfirm(dialogRef->data(), fieldRef->text(), group->checkedId());
      });
  confirm->setObjectName(QStringLiteral("compatNetworkConfirm"));

  auto dialog = std::make_unique<MobileFunctionalDialog>(title, content, QList<QWidget *>{cancel, confirm});
  dialog->setObjectName(QStringLiteral("compatNetworkDialog"));
  dialog->setMaxWidthUnits(320);
  *dialogRef = dialog.get();
  QObject::connect(dialog.get(), &QObject::destroyed, [closed] { closed->complete(); });
  MobileFunctionalDialog::show(std::move(dialog));
  if (fieldRef) {
    fieldRef->setFocus(Qt::OtherFocusReason);
  }
  co_await *closed;
}

}  // namespace compat_network_dialog
