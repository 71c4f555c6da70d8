#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

// The desktop connection-status holder: who the current printer is and the status
// message the desktop pages show. The link layer reaches it through
// globals::connectInfo(); the desktop shell registers the implementation (the
// refresh of name, model, icon and status, the driver notice) in the service locator.
class UpdateConnectInfo : public QObject {
  Q_OBJECT

 public:
  struct Options {
    bool connectOldPrinter = false;
    bool keepIdentity = false;
    bool resetMenu = true;
    bool resetUtility = true;
  };

  using QObject::QObject;

  // The current printer: "IP", "uid", "name", "model".
  const nlohmann::ordered_json &currentPrinter() const { return _currentPrinter; }
  const QString &message() const { return _message; }

  // Replaces the current printer's values with those of printer (an address change
  // rewrites its "IP"); keys printer lacks stay as they are.
  virtual void setCurrentPrinter(const nlohmann::ordered_json &printer) {
    for (const auto &[key, value] : printer.items()) {
      _currentPrinter[key] = value;
    }
    emit changed();
  }

  // Sets the connection status message.
  void updateMsg(const QString &text) {
    _message = text;
    emit changed();
  }

  // Refreshes the current printer's identity and status from the link state.
  virtual QCoro::Task<> updateConnectInfo(Options options) = 0;
  // Offers the printer's driver when it is not installed.
  virtual void driverInstallNotification(const nlohmann::ordered_json &printerEntry) = 0;
  // Starts the USB printer's status poll again (it ends when the poll finds the
  // device gone), after its link was made anew.
  virtual void resumeStatusPoll() {}

 signals:
  void changed();

 protected:
  nlohmann::ordered_json _currentPrinter = nlohmann::ordered_json::object();
  QString _message;
};
