#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include "printer_sim/control_outcome.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace printer_sim {

// The next `count` answers to one command carry `retCode` instead of being carried out;
// with `skip`, that many answers are first carried out as usual (skip k-1 to refuse the
// k-th).
struct CommandFault {
  int count = 1;
  int retCode = 500;
  int skip = 0;
  bool operator==(const CommandFault &) const = default;
};

// The next `count` control commands of one key are answered as `outcome` says (the
// persona's outcome for that key, if any, applies again once the count runs out).
struct CountedControlOutcome {
  int count = 1;
  ControlOutcome outcome;
  bool operator==(const CountedControlOutcome &) const = default;
};

// The faults a test can switch on while the printer runs. Counts say how many of
// the next replies are affected (-1: all of them, 0: none); the other settings hold
// until they are changed.
struct Faults {
  int resendRequests = 0;    // data frames answered 0x28 (send again)
  int outOfStep = 0;         // data frames answered 0x20 (identifiers out of step)
  int otherCodeReplies = 0;  // data frames answered with otherCode
  std::uint8_t otherCode = 0x04;
  int statusByteReplies = 0;  // data frames answered with one status byte
  std::uint8_t statusByte = 3;
  int badMd5 = 0;                 // reply frames whose MD5 is wrong
  int noReply = 0;                // requests that get no answer at all
  qint64 delayMs = 0;             // every answer waits this long first
  qint64 stallAfterBytes = -1;    // the next answer stops after this many bytes (once)
  qint64 closeAfterBytes = -1;    // the next answer is cut here and the link closed (once)
  QList<qint64> splitAt;          // answers are written in pieces cut here; negative counts from the end
  qint64 splitPauseMs = 20;       // pause between the pieces
  bool deafHeartbeat = false;     // pings on the status port go unanswered
  bool statusPortClosed = false;  // the status port refuses and drops connections
  bool dataPortClosed = false;    // the data port (9001) refuses connections
  bool discoverySilent = false;   // discovery requests on UDP 5354 go unanswered
  int statusGarbageBytes = 0;     // undecryptable bytes written before each status message
  qint64 slowReaderBytes = 0;     // the data link reads at most this many bytes per 100 ms (0: no limit)
  bool stallReading = false;      // the data links stop reading: the sender's writes are no longer taken
  int badCheckReplies = 0;        // identity checks answered with an empty status field
  std::map<std::string, CommandFault> commandFaults;  // by command word ("getPrinterSeries")
  std::map<std::string, qint64> commandDelayMs;       // answers to that command wait this long first
  std::map<std::string, CountedControlOutcome> controlOutcomes;  // by control key ("rfidReadNext")
  int rfidPushesSkipped = 0;                                     // the next RFID reads push no tags
  qint64 handshakeDelayMs = 0;     // the connect reply (0x40) waits this long first
  qint64 rawStallAfterBytes = -1;  // the raw print ports stop reading after this many bytes of a connection
  qint64 rawSlowReaderBytes = 0;  // the raw print ports read at most this many bytes per 100 ms (0: no limit)
  // The raw print ports take this many bytes of a connection, then close it (-1: never):
  // a link lost in the middle of a job.
  qint64 rawCloseAfterBytes = -1;
  // The raw print ports accept connections while the printer has recorded fewer raw jobs
  // than this, then refuse every connect (-1: never); setRawPortOpen(true) listens again.
  int rawRefuseAfterJobs = -1;
  int refuseConnect = 0;  // connect requests (0x40) answered 0x04, then the link is closed
  // Successful "user" answers reshaped: the next ones carry no data at all, or (for
  // answers that have none) the data {"userName": the account}.
  int userRepliesWithoutData = 0;
  int userRepliesWithData = 0;
  // Firmware upgrade: the DF5 header of the k-th package of an upgrade (from 1; 0 none)
  // is answered "#OM>:result=0", left unanswered, or answered with 12 bytes.
  int df5RejectPackage = 0;
  int df5SilentPackage = 0;
  int df5MalformedPackage = 0;
  bool upRejected = false;                // "#OM>UP" answered "#OM>:result=0" (nothing is applied)
  bool upSilent = false;                  // "#OM>UP" applied but left unanswered
  QByteArray staleBytesOnConnect;         // written unasked as soon as a data link opens
  QList<QByteArray> extraUpgradeReports;  // status reports sent before the upgrade's own ones
  qint64 rebootMs = 0;                    // after the apply step the ports 9001 and 9000 refuse this long
  bool usbNeverUpgrading = false;         // the USB status byte never shows 6 during an upgrade
  bool usbStaysUpgrading = false;         // the USB status byte stays 6 after the restart
  qint64 addressMovePauseMs = 500;  // a new loopback address is listened on this long after the old closed
  // A USB re-plug in the middle of an exchange: the next answer on the USB device to
  // usbReplugOn (a command word, "connect" for the connect request, empty for any
  // request) is cut after this many bytes (0: nothing of it goes out), and the device
  // is plugged out and back in as a new device whose link knows no session (-1: never).
  qint64 usbReplugAfterBytes = -1;
  std::string usbReplugOn;
  // The USB device takes this many more bytes, then reads nothing: the host's transfer
  // under way is held, not done, until this is -1 again (it completes) or the device is
  // unplugged (it fails). -1: no hold.
  qint64 usbTakeBytes = -1;

  bool operator==(const Faults &) const = default;
};

// What one reply on a data link must suffer, taken from the settings when it is sent.
struct ReplyPlan {
  bool drop = false;
  bool corruptMd5 = false;
  qint64 delayMs = 0;
  qint64 stallAfter = -1;
  qint64 closeAfter = -1;
  QList<qint64> splitAt;
  qint64 splitPauseMs = 0;
};

// How a data frame is answered instead of being carried out.
enum class FrameFault { None, Resend, OutOfStep, OtherCode, StatusByte };

// A command fault as written on the command line, "COMMAND[:COUNT[:CODE[:SKIP]]]"
// ("getPrinterSeries:1:500:1" refuses the second answer once); throws
// std::invalid_argument with the reason when the text is no such fault.
std::pair<std::string, CommandFault> parseCommandFault(const QString &text);

// The thread-safe holder of the faults.
class FaultSettings {
 public:
  Faults get() const;
  void set(const Faults &faults);
  void update(const std::function<void(Faults &)> &change);
  // Called (on the changing thread) after every change.
  void setOnChange(std::function<void()> onChange);

  // Consume one use of the counted faults.
  FrameFault takeFrameFault(std::uint8_t *code);
  // True when this connect request is to be refused.
  bool takeRefuseConnect();
  ReplyPlan takeReplyPlan(bool isFrame);
  bool takeBadCheckReply();
  // How the next successful "user" answer is shaped: 0 as usual, 1 without data,
  // 2 with data where it would have none.
  int takeUserReplyShape(bool hasData);
  // The reply code a fault puts in place of the command's answer, if one is armed.
  std::optional<int> takeCommandFault(const std::string &command);
  qint64 commandDelay(const std::string &command) const;
  // The outcome an armed fault gives the next control of this key, if one is armed.
  std::optional<ControlOutcome> takeControlOutcome(const std::string &key);
  // True when this RFID read is to push nothing.
  bool takeRfidPushSkipped();
  qint64 handshakeDelay() const;
  // Where the answer to this request ("connect" or a command word) is cut for an armed
  // USB re-plug, taken once; none when no re-plug is armed for it.
  std::optional<qint64> takeUsbReplug(const std::string &request);
  // Of `wanted` bytes, how many the USB device takes now (all but an armed hold's
  // rest), counted against the hold; no change is announced.
  qint64 takeUsbBytes(qint64 wanted);
  qint64 usbBytesLeft() const;

 private:
  void changed();

  mutable QMutex _mutex;
  Faults _faults;
  std::function<void()> _onChange;
};

}  // namespace printer_sim
