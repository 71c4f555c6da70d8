#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// A printer's status report that another client has taken it over, and how long such a
// report may word a later loss of the link it came on.
namespace takeover_report {

// The one rule for telling a takeover report by its error message.
bool isTakeoverReport(const QString &errorMsg);

// The takeover report kept from the last status report, bound to the link it came on:
// it names the other client only for a loss of that link, and only until this program
// makes the link to that printer anew (the printer tells the old link of the new one,
// which is this program's own). A report that cannot be tied to a link is not kept.
class KeptTakeover {
 public:
  // The last status report: a takeover report not taken as a takeover is kept, any
  // other report ends the one kept.
  void reported(bool takeover, const QString &ip, QObject *session, const QString &hostname);
  // This program makes the link to ip anew (a new status session, a new connect).
  void linkMadeAnew(const QString &ip);
  // The other client to name for the loss of the link to ip that session reports
  // (none: the loss is worded as a loss); a loss without a session is the link's own.
  std::optional<QString> otherClientFor(const QString &ip, const QObject *session) const;

 private:
  QString _ip;
  QPointer<QObject> _session;
  QString _hostname;
  bool _kept = false;
};

}  // namespace takeover_report
