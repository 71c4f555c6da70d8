#pragma once

#include "link/printer.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The firmware update controller as far as the printer link needs it: constructed
// and registered on first use by sdk_func::upgradeFWController(), the version
// order, and the upgrade pause count that keeps the heartbeat and status poll away
// from a printer being upgraded. The firmware page builds on it.
class UpgradeFWController : public QObject {
  Q_OBJECT

 public:
  explicit UpgradeFWController(QObject *parent = nullptr);

  // 1 when a sorts after b, 0 when equal, -1 when before (see firmware_version).
  static int compareVersions(const QString &a, const QString &b);

  // Counts an upgrade of the current primary printer; the first one saves the
  // heartbeat and status-poll pause flags, and every one sets both.
  void _acquireUpgradeMutex(const QString &targetIp);
  // Ends one count; at 0 the saved flags come back.
  void _releaseUpgradeMutex(const QString &targetIp = {});
  int upgradeMutexDepth() const { return _upgradeMutexDepth; }

  // The printers the page offers and their per-printer state.
  const QList<Printer> &printers() const { return _printers; }
  const QMap<QString, bool> &inProgress() const { return _inProgress; }
  const QMap<QString, QString> &printerVersions() const { return _printerVersions; }
  const QMap<QString, QString> &serverVersions() const { return _serverVersions; }

 signals:
  void changed();

 private:
  bool isPrimaryTarget(const QString &targetIp) const;

  QList<Printer> _printers;
  QMap<QString, bool> _inProgress;
  QMap<QString, QString> _printerVersions;
  QMap<QString, QString> _serverVersions;
  int _upgradeMutexDepth = 0;
  bool _savedHeartBeatPausedAll = false;
  bool _savedStatusPollPaused = false;
};
