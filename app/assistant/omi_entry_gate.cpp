/*
 * Decides whether the assistant may open and turns a refusal into what the phone does about it.
 * omiEntryVerdict reduces three facts to one verdict, messageFor gives a blocking verdict its
 * translated text, and reactOnMobile acts on the verdict and tells the caller whether to go on.
 * The visible effects run through three process-wide hooks handed out by reference, which hold
 * logging defaults until someone assigns over them.
 */
#include "assistant/omi_entry_gate.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"

namespace {

void logOnly(const QString &message) {
  sdk_func::info(QStringLiteral("[OmiEntryGate] ") + message);
}

void noAccountTab() {
  sdk_func::debug(QStringLiteral("[OmiEntryGate] MobileController 未注册，无法切到账户页"));
}

}  // namespace

// The reference leads to a function-local static, so an assignment to showError() takes effect for
// every later caller. An empty function can be assigned as well, which is why reactOnMobile tests
// each hook before calling it.
OmiEntryGate::Message &OmiEntryGate::showError() {
  static Message hook = logOnly;
  return hook;
}

OmiEntryGate::Message &OmiEntryGate::showInfo() {
  static Message hook = logOnly;
  return hook;
}

std::function<void()> &OmiEntryGate::switchToAccountTab() {
  static std::function<void()> hook = noAccountTab;
  return hook;
}

QString toString(OmiEntryVerdict verdict) {
  switch (verdict) {
    case OmiEntryVerdict::open:
      return QStringLiteral("OmiEntryVerdict.open");
    case OmiEntryVerdict::needLoginOrPrinter:
      return QStringLiteral("OmiEntryVerdict.needLoginOrPrinter");
    case OmiEntryVerdict::noInternet:
      return QStringLiteral("OmiEntryVerdict.noInternet");
  }
  return QStringLiteral("OmiEntryVerdict.unknown");
}

// Login and printer are judged before the network: with neither of them and no internet the
// verdict is needLoginOrPrinter. One of the two is enough, so (false, true, true) gives open.
OmiEntryVerdict omiEntryVerdict(bool loggedIn, bool printerConnected, bool hasInternet) {
  if (!loggedIn && !printerConnected) {
    return OmiEntryVerdict::needLoginOrPrinter;
  }
  return hasInternet ? OmiEntryVerdict::open : OmiEntryVerdict::noInternet;
}

QString OmiEntryGate::messageFor(OmiEntryVerdict verdict) {
  switch (verdict) {
    case OmiEntryVerdict::noInternet:
      return i18n::tr(QStringLiteral("networkErrorTips"));
    case OmiEntryVerdict::needLoginOrPrinter:
      return i18n::tr(QStringLiteral("loginOrConnectTips"));
    case OmiEntryVerdict::open:
      break;
  }
  return QString();
}

bool OmiEntryGate::reactOnMobile(OmiEntryVerdict verdict, const std::function<void()> &popToFirstRoute) {
  switch (verdict) {
    case OmiEntryVerdict::open:
      return true;
    case OmiEntryVerdict::needLoginOrPrinter:
      if (popToFirstRoute) {
        popToFirstRoute();
      }
      if (switchToAccountTab()) {
        switchToAccountTab()();
      }
      if (showInfo()) {
        showInfo()(i18n::tr(QStringLiteral("omiGoToLoginTips")));
      }
      return false;
    case OmiEntryVerdict::noInternet:
      if (showError()) {
        showError()(messageFor(verdict));
      }
      return false;
  }
  return false;
}
