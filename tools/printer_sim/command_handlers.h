#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>
#include <optional>
#include <utility>

#include <string>
#include <vector>

namespace printer_sim {

class FaultSettings;
class PrinterState;

// The body of a reply frame: the JSON text, and after one zero byte the binary
// that "data"."offset" and "data"."size" point at (counted from the start of the
// data area).
struct ReplyBody {
  // A part of the binary that "data" names under key, written at encoding as
  // {"offset", "size"} counted from the start of the data area.
  struct Range {
    std::string key;
    qsizetype start = 0;
    qsizetype size = 0;
  };

  Json json;
  QByteArray binary;
  std::vector<Range> ranges;
  // "data"."size" when it must not be the binary's length (a reply that announces
  // more than it carries).
  std::optional<qsizetype> announcedSize;

  QByteArray encode() const;
};

// The printer's JSON command handlers: reads a command's data area and answers it,
// changing the printer's state as the command says.
class CommandHandlers {
 public:
  explicit CommandHandlers(PrinterState &state, FaultSettings *faults = nullptr)
      : _state(state), _faults(faults) {}

  ReplyBody handle(QByteArray dataArea);
  // Whether the last command left work for after its answer (a golden's digest), and
  // that work.
  bool hasWorkAfterAnswer() const { return _lastCommand == "visualPassthrough"; }
  void afterAnswer();
  // How long the answer of the last handled command waits before it is sent.
  qint64 lastDelayMs() const { return _lastDelayMs; }
  // The command word of the last handled command ("getAllProperty").
  const std::string &lastCommand() const { return _lastCommand; }
  // The static IPv4 address the last setProperty asked for ("isIpv4Dhcp" false with
  // an "ipv4Addr"), taken once.
  std::optional<QString> takeRequestedAddress() { return std::exchange(_requestedAddress, std::nullopt); }
  // True when the last handled command is to be left unanswered (taken once).
  bool takeNoReply() { return std::exchange(_noReply, false); }
  // The tags the last handled command read ("rfidReadNext"), to be pushed on the link
  // after the answer (taken once).
  std::optional<Json> takeRfidPush() { return std::exchange(_rfidPush, std::nullopt); }
  // Whether the last request was an over-the-air update the printer took: it then
  // fetches its firmware itself, reports its progress and restarts.
  bool takeOtaUpgrade() { return std::exchange(_otaUpgrade, false); }

 private:
  using Handler = ReplyBody (CommandHandlers::*)(const Json &request, const Json &data,
                                                 const QByteArray &binary, qsizetype jsonLength);
  struct Entry {
    const char *cmd;
    Handler handler;
  };
  static const Entry kHandlers[];

  ReplyBody getAllInfo(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody getAllProperty(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody getPrinterSeries(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody getDetectAd(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody getWifiInfo(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody setProperty(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody control(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody fileInquire(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody fileUpload(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody fileDownload(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody fileDelete(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody user(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody changePassword(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody userLogin(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody getLabelPic(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody maintenance(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody visualPassthrough(const Json &, const Json &, const QByteArray &, qsizetype);
  ReplyBody sendTargetInfo(const Json &, const Json &, const QByteArray &, qsizetype);

  ReplyBody answer(const std::string &cmd, const Json &request, const Json &data, const QByteArray &binary,
                   qsizetype jsonLength);

  PrinterState &_state;
  std::optional<QString> _requestedAddress;
  FaultSettings *_faults;
  qint64 _lastDelayMs = 0;
  std::string _lastCommand;
  bool _noReply = false;
  std::optional<Json> _rfidPush;
  bool _otaUpgrade = false;
};

// The bytes of the label pictures a "getLabelPic" answer carries.
QByteArray labelPicture();

// A reply body with the printer's fixed keys; errorMsg is written when code is not 200.
Json replyJson(const Json &request, const std::string &retCmd, int code, Json data,
               const std::string &errorMsg = {});

}  // namespace printer_sim
