#pragma once

#include "printer_sim/byte_link.h"
#include "printer_sim/command_handlers.h"
#include "printer_sim/fault_settings.h"
#include "printer_sim/frame.h"
#include "printer_sim/request_reader.h"
#include "printer_sim/sim_cipher.h"

#include "core/clock.h"

#include <QObject>

#include <QPointer>
#include <optional>

namespace printer_sim {

class OutputPacer;
class PrinterState;
struct ReaderItem;
namespace script {
struct Command;
}

// The printer's identifiers of one link kind (network or USB). They outlive single
// connections: a host that reconnects goes on where it left off.
struct LinkIds {
  bool open = false;
  std::uint32_t printerSeq = 0;
  std::uint32_t expectSeq = 0;
  std::uint32_t nextHandshakeSeq = 0;
  // The form of the last answer the host read as a reply: what its channel flag says.
  bool lastAnswerEncrypted = false;
  // Firmware packages received since the last apply command (a USB host opens the
  // device anew for every request), and how many package headers came.
  QStringList receivedPackages;
  int packagesSeen = 0;
  // Frames the printer sent of its own while no host had the USB device open.
  QList<QByteArray> heldPushes;
};

// One data link of the printer (TCP port 9001 or the USB device): reads what the
// host sends and answers it as the printer does.
class DataSession : public QObject {
  Q_OBJECT

 public:
  struct Context {
    PrinterState *state = nullptr;
    FaultSettings *faults = nullptr;
    LinkIds *ids = nullptr;
    ChannelCipher cipher;  // valid when the printer runs the encrypted channel
    bool usb = false;      // the USB device (answers the "^G1" probe)
    // The printer-language bytes taken on the link are print jobs, as on the raw print
    // port (a link with no raw port beside it: Bluetooth LE).
    bool printsRaw = false;
  };

  DataSession(ByteLink *link, Context context, QObject *parent = nullptr);
  ~DataSession() override;

  ByteLink *link() const { return _link; }

 signals:
  // A connect request was answered on this link.
  void handshakeAccepted();
  // The host asked the printer to apply the firmware it received ("#OM>UP").
  void upgradeRequested(const QStringList &packages);
  // A setProperty asked the printer to take this static IPv4 address (answered first).
  void addressChangeRequested(const QString &address);
  // A script started (1) or ended (2).
  void scriptStateChanged(int state);
  void finished();
  // The USB device is to be plugged out and back in once this link has closed.
  void replugRequested();

 private:
  void onReceived(const QByteArray &bytes);
  void handle(ReaderItem item);
  void handleFrame(RequestFrame frame);
  void handleBadFrame();
  void handleScript(const ReaderItem &item);
  void handleOm(const ReaderItem &item);
  void startRun(const script::Command &command);
  void runStep();
  void finishRun();
  void sendFrame(std::uint8_t control, std::uint32_t seq, std::uint32_t ack, const QByteArray &sid,
                 const QByteArray &data = {}, qint64 extraDelayMs = 0, bool thenClose = false);
  // The bytes of one frame as this link writes them.
  QByteArray frameBytes(std::uint8_t control, std::uint32_t seq, std::uint32_t ack, const QByteArray &sid,
                        const QByteArray &data, bool corruptMd5);
  // Sends message unasked as a data frame of its own, delayMs from now.
  void schedulePush(const Json &message, const QByteArray &sid, qint64 delayMs);
  // A text answer; setsHostFlag is false for the answers a host reads raw (the probe).
  void sendText(const QByteArray &text, bool setsHostFlag = true);

  QPointer<ByteLink> _link;
  Context _context;
  // An armed USB re-plug: where the next frame is cut, and whether the link's close
  // asks for the re-plug.
  std::optional<qint64> _replugCut;
  bool _replugWhenClosed = false;
  int _rawJob = -1;  // the print job of this link's printer-language bytes (printsRaw)
  RequestReader _reader;
  CommandHandlers _handlers;
  OutputPacer *_pacer;

  // The script that runs now, if any.
  struct Run {
    bool active = false;
    QByteArray word;
    QByteArray seq;
    QString name;
    int step = 0;
    QString terminal;
    core::TimerId timer = 0;
  } _run;
};

}  // namespace printer_sim
