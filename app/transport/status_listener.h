#pragma once

#include <QString>

class QTcpSocket;

namespace transport_func {

// The printer's error for a label its camera failed: on the status port it also asks to
// store the check's images, in a postInfo report it carries the check's error groups.
inline constexpr int visualCheckFailedError = 33072;

// What an "error" or "status" report carries beside its status code.
struct StatusReportDetails {
  QString ip;
  bool headOpen = false;
  int errorCode = 0;
  QString errorMsg;
  QString hostname;
  QTcpSocket *sourceSession = nullptr;  // the status socket the report came on (identity only)
};

// The status listener as the status port sees it: the printer-status state and the
// link supervision implement it and install themselves as changeUi at start-up.
// Every call is made on the main thread; none is awaited by the status port.
class StatusListener {
 public:
  virtual ~StatusListener() = default;

  // A "status" or "error" report.
  virtual void updateStatusEx(int code, const StatusReportDetails &details) = 0;
  // The end of a status connection, reported once as 3003.
  virtual void updateStatus(int code, const QString &ip, QTcpSocket *sourceSession) = 0;
  virtual void updateQvScriptInfo(const QString &text) = 0;
  virtual void updateDisposablesLeft(int mediaLeft, int ribbonLeft, const QString &ip) = 0;
  virtual void getFrameImageNums(int n) = 0;
  virtual void getGradeStep(const QString &text) = 0;

  // Connect-side questions and notices of the status port.
  // True while the user has not yet decided on a takeover of ip by another host.
  virtual bool desktopTakeoverBlocksRecovery(const QString &ip) = 0;
  virtual void desktopStatusSessionStarted(const QString &ip, QTcpSocket *socket) = 0;
  virtual void checkFWUpgrade() = 0;
};

// The installed status listener (not owned); null until one is installed, and then
// every report is dropped with a log line.
StatusListener *changeUi();
// Installs (or with null removes) the status listener.
void setChangeUi(StatusListener *listener);

}  // namespace transport_func
