#pragma once

#include <QString>

#include <functional>

// Whether the assistant may open now, in this order.
enum class OmiEntryVerdict {
  open,                // signed in or a printer connected, and the internet reachable
  needLoginOrPrinter,  // neither signed in nor connected to a printer
  noInternet,          // signed in or connected, but the internet is not reachable
};

// "OmiEntryVerdict.<name>".
QString toString(OmiEntryVerdict verdict);

// The verdict from the three facts the callers know.
OmiEntryVerdict omiEntryVerdict(bool loggedIn, bool printerConnected, bool hasInternet);

// What the phone does at the assistant's door when it may not open. The three hooks
// are class-wide and replaceable; the phone's screens install the toasts and the
// account tab; until then they only log.
struct OmiEntryGate {
  using Message = std::function<void(const QString &message)>;
  // Made on first use, so that an assignment while the libraries load stays whatever
  // the order of their initialisations.
  static Message &showError();
  static Message &showInfo();
  static std::function<void()> &switchToAccountTab();

  // The blocking verdict's text ("" for open).
  static QString messageFor(OmiEntryVerdict verdict);
  // True when the caller may open the assistant. Needing a login or a printer goes
  // back to the first route (popToFirstRoute), to the account tab and tells the user
  // to sign in; no internet shows the error.
  static bool reactOnMobile(OmiEntryVerdict verdict, const std::function<void()> &popToFirstRoute);
};
