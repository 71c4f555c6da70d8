#include "cloud_pages/account_info.h"

#include "cloud/auth_controller.h"
#include "cloud_pages/account_confirm.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_phone_form.h"
#include "cloud_pages/account_toast.h"
#include "cloud_pages/delete_account_window.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace cloud_pages {

namespace {

const char *labelKeyOf(const QString &key) {
  if (key == QLatin1String("name")) {
    return "name";
  }
  if (key == QLatin1String("phone")) {
    return "phoneNumber";
  }
  if (key == QLatin1String("organization")) {
    return "organizationName";
  }
  return key == QLatin1String("address") ? "address" : "region";
}

QLabel *infoText(const QString &text, int size, const char *colour, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setFont(ui_widgets::uiFont(size));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
  return label;
}

// A small text icon of a row (edit, save, cancel).
TextLink *rowIcon(const QString &glyph, std::function<void()> onPressed, QWidget *parent) {
  auto *icon = new TextLink(glyph, std::move(onPressed), parent);
  icon->setFont(ui_widgets::uiFont(15));
  return icon;
}

}  // namespace

AccountInfo::AccountInfo(shell::OverlayControllers &controllers, AuthController &auth)
    : AccountScreenFrame(controllers, QSize(kWidth, kHeight), OnPhone::WholeWindow),
      _auth(auth),
      _panel(new QWidget(this)) {
  // Shown at once: there is no fade on opening.
  setFadeMs(0);
  setVisibleFlag(true);
  setFadeMs(FadeMs);
  for (const QString &key : kKeys) {
    _editing[key] = false;
    _fieldControllers[key] = new ui_widgets::TextModel(_currentValueOf(key).value_or(QString()), this);
  }
  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(30, 16, 16, 24);
  auto *header = new QHBoxLayout();
  auto *title = infoText(i18n::tr(QStringLiteral("accountInfo")), 16, "white", _panel);
  title->setFont(ui_widgets::uiFont(16, 600));
  header->addWidget(title);
  header->addStretch();
  header->addWidget(new ui_widgets::WidgetButtonClose({[this] { close(); }}, _panel));
  column->addLayout(header);
  _rows = new QVBoxLayout();
  if (account_phone_form::active()) {
    // The phone's window is narrow and may be short: the rows scroll, the edit fields
    // take the width there is.
    column->setContentsMargins(20, 16, 12, 24);
    _editWidth = 0;
    auto *scroll = new QScrollArea(_panel);
    scroll->setObjectName(QStringLiteral("accountRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #accountRowsBox { background: transparent; }"));
    auto *box = new QWidget(scroll);
    box->setObjectName(QStringLiteral("accountRowsBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addLayout(_rows);
    boxLayout->addStretch();
    scroll->setWidget(box);
    column->addWidget(scroll, 1);
    column->addSpacing(12);
  } else {
    column->addLayout(_rows);
    column->addStretch();
  }
  // Red text in a red outline: the account's way out is not its main action.
  auto *logout = new TextLink(
      i18n::tr(QStringLiteral("logout")), [this] { handleLogout(); }, _panel);
  logout->setObjectName(QStringLiteral("logout"));
  logout->setAlignment(Qt::AlignCenter);
  logout->setFixedSize(132, 28);
  logout->setStyleSheet(
      QStringLiteral("#logout { color: #EC6A5E; border: 1px solid #EC6A5E; border-radius: 5px; }"));
  column->addWidget(logout, 0, Qt::AlignHCenter);
  column->addSpacing(10);
  auto *deleteLink = new TextLink(
      i18n::tr(QStringLiteral("deleteAccount")), [this] { handleDeleteAccount(); }, _panel);
  deleteLink->setObjectName(QStringLiteral("deleteAccount"));
  deleteLink->setStyleSheet(QStringLiteral("color: #FF8A80;"));
  column->addWidget(deleteLink, 0, Qt::AlignHCenter);
  connect(&_auth, &AuthController::currentUserChanged, this, [this] { rebuild(); });
  connect(&_auth, &AuthController::loginStatusChanged, this, [this] { rebuild(); });
  rebuild();
  printer_hooks::runDetached(_loadOMIToken(), QStringLiteral("AccountInfo._loadOMIToken"));
}

QString AccountInfo::tokenRowText(qint64 remainingTokens) {
  const double percent = remainingTokens > 0 ? double(remainingTokens) / double(kTokenQuota) * 100.0 : 0.0;
  return QString::number(kTokenQuota - remainingTokens) + QLatin1Char(' ') +
         i18n::tr(QStringLiteral("DEF_LANG_HAS_USED")) + QLatin1Char('/') + QString::number(remainingTokens) +
         QLatin1Char(' ') + i18n::tr(QStringLiteral("remaining")) + QStringLiteral(" (") +
         QString::number(percent, 'f', 2) + QStringLiteral("%)");
}

std::optional<QString> AccountInfo::_currentValueOf(const QString &key) const {
  if (!kKeys.contains(key)) {
    return std::nullopt;
  }
  const std::optional<AppUser> &user = _auth.currentUser();
  if (!user) {
    return QString();
  }
  if (key == QLatin1String("name")) {
    return user->name;
  }
  if (key == QLatin1String("phone")) {
    return user->phoneNumber;
  }
  if (key == QLatin1String("organization")) {
    return user->organization;
  }
  return key == QLatin1String("address") ? user->address : user->region;
}

QString AccountInfo::shownValue(const QString &key) const {
  QString value;
  if (key == QLatin1String("email")) {
    value = _auth.currentUser() ? _auth.currentUser()->email : QString();
  } else {
    value = _currentValueOf(key).value_or(QString());
  }
  return value.isEmpty() ? QStringLiteral("N/A") : value;
}

QString AccountInfo::tokenRow() const {
  return tokenRowText(_remainingTokens);
}

QCoro::Task<> AccountInfo::_loadOMIToken() {
  if (!_auth.currentUser()) {
    co_return;
  }
  QPointer<AccountInfo> self(this);
  const std::optional<qint64> tokens = co_await _auth.fetchOmiToken();
  if (!self || !tokens) {
    co_return;
  }
  _remainingTokens = *tokens;
  rebuild();
}

void AccountInfo::setEditing(const QString &key, bool editing) {
  _editing[key] = editing;
  rebuild();
}

void AccountInfo::cancelEdit(const QString &key) {
  _editing[key] = false;
  _fieldControllers.value(key)->setText(_currentValueOf(key).value_or(QString()));
  rebuild();
}

QCoro::Task<> AccountInfo::handleSave(const QString &key) {
  setEditing(key, false);
  const QString text = _fieldControllers.value(key)->text();
  const std::optional<QString> stored = _currentValueOf(key);
  if (!stored || *stored == text) {
    co_return;
  }
  auto arg = [&](const char *k) {
    return key == QLatin1String(k) ? std::optional<QString>(text) : std::nullopt;
  };
  QPointer<AccountInfo> self(this);
  const AuthResult result = co_await _auth.updateUserMetadata(
      arg("address"), arg("name"), arg("organization"), arg("phone"), arg("region"));
  if (!result.success && self) {
    _showErrorMessage(result.message.value_or(i18n::tr(QStringLiteral("updateInfoFail"))));
  }
}

void AccountInfo::handleLogout() {
  QPointer<AccountInfo> self(this);
  AuthController *auth = &_auth;
  // The window goes before the question, whatever the answer; the log-out itself does
  // not need the window, only what it shows afterwards does.
  hideSelf();
  AccountConfirm::ask(i18n::tr(QStringLiteral("logout")), i18n::tr(QStringLiteral("confirmLogout")),
                      [self, auth](std::optional<bool> confirmed) {
                        if (confirmed.value_or(false)) {
                          printer_hooks::runDetached(_logOut(self, *auth),
                                                     QStringLiteral("AccountInfo.handleLogout"));
                        }
                      });
}

QCoro::Task<> AccountInfo::_logOut(QPointer<AccountInfo> self, AuthController &auth) {
  const AuthResult result = co_await auth.logout();
  if (!self) {
    co_return;
  }
  if (result.success) {
    self->buildOut();
  } else {
    self->_showErrorMessage(result.message.value_or(i18n::tr(QStringLiteral("signOutFail"))));
  }
}

void AccountInfo::handleDeleteAccount() {
  QPointer<AccountInfo> self(this);
  controllers().showOverlay1(std::make_unique<DeleteAccountWindow>(controllers(), _auth, [self] {
    if (!self) {
      return;
    }
    AccountToast::show(i18n::tr(QStringLiteral("zantorDeleteAccountSuccess")),
                       QColor::fromRgba(AccountToast::kSuccessGreen));
    self->buildOut();
    self->hideSelf();
  }));
}

void AccountInfo::_showErrorMessage(const QString &text) {
  AccountToast::show(text, QColor::fromRgba(AccountToast::kErrorRed));
}

void AccountInfo::buildOut() {
  setVisibleFlag(false);
}

void AccountInfo::close() {
  buildOut();
  hideSelfAfter(kCloseMs);
}

void AccountInfo::backdropPressed() {
  close();
}

void AccountInfo::layoutCard(const QRectF &card) {
  const QRect area = card.toAlignedRect();
  const bool widthChanged = _panel->width() != area.width();
  _panel->setGeometry(area);
  if (_editWidth == 0 && widthChanged &&
      std::find(_editing.begin(), _editing.end(), true) != _editing.end()) {
    rebuild();  // the open edit fields take the new width
  }
}

qreal AccountInfo::visibleOpacity() const {
  return account_phone_form::active() ? 1.0 : PrinterOverlayFrame::visibleOpacity();
}

void AccountInfo::rebuild() {
  // Rebuilt from a row's own click: the old rows go once that click has returned.
  if (_rowsBox) {
    _rowsBox->hide();
    _rowsBox->deleteLater();
  }
  _rowsBox = new QWidget(_panel);
  auto *rows = new QVBoxLayout(_rowsBox);
  rows->setContentsMargins(0, 12, 14, 0);
  rows->setSpacing(8);
  rows->addWidget(infoText(i18n::tr(QStringLiteral("personalInformation")), 14, "white", _rowsBox));
  auto addRow = [&](const QString &key, bool editable) {
    auto *row = new QWidget(_rowsBox);
    row->setObjectName(QStringLiteral("row_") + key);
    auto *line = new QVBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(3);
    const QString labelKey =
        key == QLatin1String("email") ? QStringLiteral("email") : QString::fromLatin1(labelKeyOf(key));
    line->addWidget(infoText(i18n::tr(labelKey), 12, "#9B9B9A", row));
    auto *value = new QHBoxLayout();
    if (editable && _editing.value(key)) {
      ui_widgets::EditorTextNew::Params params;
      params.controller = _fieldControllers.value(key);
      // On the phone: the row's width less its two icons.
      params.width = _editWidth > 0 ? _editWidth : std::max(120, _panel->width() - 120);
      value->addWidget(new ui_widgets::EditorTextNew(params, row));
      value->addWidget(rowIcon(
          QStringLiteral("✓"),
          [this, key] {
            printer_hooks::runDetached(handleSave(key), QStringLiteral("AccountInfo.handleSave"));
          },
          row));
      value->addWidget(rowIcon(
          QStringLiteral("✕"), [this, key] { cancelEdit(key); }, row));
    } else {
      QLabel *shown = infoText(shownValue(key), 13, "white", row);
      shown->setWordWrap(_editWidth == 0);  // a long address stays on the phone's screen
      value->addWidget(shown, _editWidth == 0 ? 1 : 0);
      if (editable) {
        value->addWidget(rowIcon(
            QStringLiteral("✎"), [this, key] { setEditing(key, true); }, row));
      }
    }
    value->addStretch();
    line->addLayout(value);
    rows->addWidget(row);
  };
  addRow(QStringLiteral("name"), true);
  addRow(QStringLiteral("email"), false);
  for (const char *key : {"phone", "organization", "address", "region"}) {
    addRow(QString::fromLatin1(key), true);
  }
  rows->addSpacing(8);
  rows->addWidget(infoText(i18n::tr(QStringLiteral("accountStatus")), 14, "white", _rowsBox));
  rows->addWidget(infoText(i18n::tr(QStringLiteral("remainingToken")), 12, "#9B9B9A", _rowsBox));
  auto *tokens = infoText(tokenRow(), 13, "white", _rowsBox);
  tokens->setObjectName(QStringLiteral("tokenRow"));
  rows->addWidget(tokens);
  _rows->addWidget(_rowsBox);
}

}  // namespace cloud_pages
