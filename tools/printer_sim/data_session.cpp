#include "printer_sim/data_session.h"

#include "printer_sim/byte_link.h"
#include "printer_sim/firmware_package.h"
#include "printer_sim/om_text.h"
#include "printer_sim/output_pacer.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/script_text.h"
#include "printer_sim/sim_bytes.h"
#include "printer_sim/sim_files.h"

#include "core/sdk_log.h"

#include <utility>

namespace printer_sim {

namespace {
// The printer's sequence numbers of consecutive handshakes lie this far apart.
constexpr std::uint32_t kHandshakeSeqStep = 1000;
// The pause between the receipt note of a script update and its final answer.
constexpr qint64 kUpdateAnswerMs = 100;
// The code of a reset answer to a data frame outside any session.
constexpr std::uint8_t kReset = 0x04;
}  // namespace

DataSession::DataSession(ByteLink *link, Context context, QObject *parent)
    : QObject(parent),
      _link(link),
      _context(std::move(context)),
      _reader(_context.cipher),
      _handlers(*_context.state, _context.faults),
      _pacer(new OutputPacer(link, this)) {
  link->setParent(this);
  if (_context.ids->nextHandshakeSeq == 0) {
    _context.ids->nextHandshakeSeq = _context.state->persona().initialSeq;
  }
  connect(link, &ByteLink::received, this, &DataSession::onReceived);
  // What the USB device had to say while the host had it closed comes first.
  for (const QByteArray &held : std::exchange(_context.ids->heldPushes, {})) {
    _pacer->send(held, ReplyPlan{});
  }
  if (const QByteArray stale = _context.faults->get().staleBytesOnConnect;
      !stale.isEmpty() && !_context.usb) {
    _pacer->send(stale, ReplyPlan{});
  }
  connect(link, &ByteLink::closed, this, [this] {
    if (_run.active) {
      core::clock().cancel(_run.timer);
      _run.active = false;
      emit scriptStateChanged(2);
    }
    if (_replugWhenClosed) {
      emit replugRequested();
    }
    emit finished();
  });
}

DataSession::~DataSession() {
  if (_run.timer) {
    core::clock().cancel(_run.timer);
  }
}

void DataSession::onReceived(const QByteArray &bytes) {
  _reader.feed(bytes);
  while (auto item = _reader.next()) {
    handle(std::move(*item));
    if (!_link || !_link->isOpen()) {
      return;
    }
  }
}

void DataSession::handle(ReaderItem item) {
  switch (item.kind) {
    case ReaderItem::Kind::Frame:
      handleFrame(std::move(item.frame));
      break;
    case ReaderItem::Kind::BadFrame:
      handleBadFrame();
      break;
    case ReaderItem::Kind::Script:
      handleScript(item);
      break;
    case ReaderItem::Kind::Om:
      handleOm(item);
      break;
    case ReaderItem::Kind::Um:
      sendText("#UM>HS0:" + _context.state->persona().model.toUtf8() + ',' +
                   _context.state->persona().uid.toUtf8() + "\r\n",
               false);
      break;
    case ReaderItem::Kind::Probe:
      if (!_context.state->persona().usbProbeReply.isEmpty()) {
        sendText(_context.state->persona().usbProbeReply, false);
      }
      break;
    case ReaderItem::Kind::Raw:
      _context.state->recordRaw(item.text);
      if (_context.printsRaw) {
        if (_rawJob < 0) {
          _rawJob = _context.state->beginRawJob();  // one job per link, as per raw connection
        }
        _context.state->appendRawJob(_rawJob, item.text);
      }
      break;
    case ReaderItem::Kind::Garbage:
      sdk_func::warning(QStringLiteral("[printer-sim] ") + QString::number(item.text.size()) +
                        QStringLiteral(" unreadable bytes on the data link dropped"));
      break;
  }
}

void DataSession::handleFrame(RequestFrame frame) {
  LinkIds &ids = *_context.ids;
  const FrameHeader &h = frame.header;
  const std::uint32_t n = h.dataLen;
  if (_context.state->persona().strictRequestForm && frame.encrypted != ids.lastAnswerEncrypted) {
    sdk_func::warning(QStringLiteral("[printer-sim] strict: a ") +
                      (frame.encrypted ? QStringLiteral("encrypted") : QStringLiteral("plain")) +
                      QStringLiteral(" frame after a ") +
                      (ids.lastAnswerEncrypted ? QStringLiteral("encrypted") : QStringLiteral("plain")) +
                      QStringLiteral(" answer refused"));
    sendFrame(kReset, ids.printerSeq, h.seq, h.sid);
    return;
  }
  switch (h.control) {
    case control::kRequest: {
      _context.state->recordConnectRequest();
      if (_context.faults->takeRefuseConnect()) {
        sendFrame(kReset, ids.nextHandshakeSeq, h.seq + 1, h.sid, {}, 0, true);
        return;
      }
      const std::uint32_t seq = ids.nextHandshakeSeq;
      ids.nextHandshakeSeq += kHandshakeSeqStep;
      ids.open = true;
      ids.printerSeq = seq + 1;
      ids.expectSeq = h.seq + 1;
      if (_context.usb) {
        _replugCut = _context.faults->takeUsbReplug("connect");
      }
      sendFrame(control::kConnectReply, seq, h.seq + 1, h.sid, {}, _context.faults->handshakeDelay());
      emit handshakeAccepted();
      return;
    }
    case control::kAck:
      return;  // the host ends the handshake; nothing is answered
    case control::kFinAck:
      ids.open = false;
      sendFrame(control::kAck, ids.printerSeq, h.seq + 1, h.sid);
      return;
    case control::kPshAck:
      break;
    default:
      sendFrame(control::kResend, ids.printerSeq, h.seq, h.sid);
      return;
  }
  if (!ids.open) {
    sendFrame(kReset, ids.printerSeq, h.seq, h.sid);
    return;
  }
  std::uint8_t code = 0;
  const FrameFault fault = _context.faults->takeFrameFault(&code);
  if (fault == FrameFault::Resend) {
    sendFrame(control::kResend, ids.printerSeq, h.seq, h.sid);
    return;
  }
  if (fault == FrameFault::OutOfStep || h.seq != ids.expectSeq || h.ack != ids.printerSeq) {
    sendFrame(control::kOutOfStep, ids.printerSeq, ids.expectSeq, h.sid);
    return;
  }
  if (fault == FrameFault::OtherCode) {
    sendFrame(code, ids.printerSeq, h.seq, h.sid);
    return;
  }
  qint64 delayMs = 0;
  QByteArray body;
  if (fault == FrameFault::StatusByte) {
    body = QByteArray(1, char(code));
  } else {
    body = _handlers.handle(std::move(frame.data)).encode();
    delayMs = _handlers.lastDelayMs();
  }
  ids.expectSeq = h.seq + n;
  if (_handlers.takeNoReply()) {
    return;  // taken, never answered: nothing was written, so the printer's number stays
  }
  const std::uint32_t seq = ids.printerSeq;
  ids.printerSeq += static_cast<std::uint32_t>(body.size());
  if (_context.usb) {
    _replugCut = _context.faults->takeUsbReplug(_handlers.lastCommand());
  }
  sendFrame(control::kAck, seq, h.seq + n, h.sid, body, delayMs);
  if (std::optional<Json> tags = _handlers.takeRfidPush()) {
    schedulePush(Json{{"cmd", "postInfo"},
                      {"source", "main"},
                      {"target", "utility"},
                      {"data", Json{{"allRFIDData", std::move(*tags)}}}},
                 h.sid, delayMs + _context.state->persona().rfidPushDelayMs);
  }
  if (_handlers.takeOtaUpgrade()) {
    emit upgradeRequested({});
  }
  if (const auto address = _handlers.takeRequestedAddress(); address && !_context.usb) {
    emit addressChangeRequested(*address);
  }
  // The answer leaves first, once the command is handled whole (a host that has it sees
  // every effect of the command); the host does not wait for what the command left.
  if (_handlers.hasWorkAfterAnswer() && _link && _link->isOpen()) {
    _link->flush();
    _handlers.afterAnswer();
  }
}

void DataSession::handleBadFrame() {
  sdk_func::warning(QStringLiteral("[printer-sim] a frame failed its MD5 check; asking for it again"));
  sendFrame(control::kResend, _context.ids->printerSeq, _context.ids->expectSeq, QByteArray(3, '\0'));
}

namespace {
// The bytes of one frame as a link of this context writes them (encrypted on the
// encrypted channel).
QByteArray encodeFrame(const DataSession::Context &context, std::uint8_t code, std::uint32_t seq,
                       std::uint32_t ack, const QByteArray &sid, const QByteArray &data, bool corruptMd5) {
  ReplyFrame reply;
  reply.header.pid = context.state->persona().pid;
  reply.header.sid = sid;
  reply.header.seq = seq;
  reply.header.ack = ack;
  reply.header.control = code;
  reply.data = data;
  QByteArray bytes = encodeReply(reply);
  if (corruptMd5) {
    const qsizetype last = bytes.size() - 6;  // the last MD5 byte, before "#End\n"
    bytes[last] = char(bytes[last] ^ 0x5a);
  }
  if (context.cipher.isValid()) {
    bytes = context.cipher.encrypt(bytes);
  }
  context.ids->lastAnswerEncrypted = context.cipher.isValid();
  return bytes;
}
}  // namespace

QByteArray DataSession::frameBytes(std::uint8_t code, std::uint32_t seq, std::uint32_t ack,
                                   const QByteArray &sid, const QByteArray &data, bool corruptMd5) {
  return encodeFrame(_context, code, seq, ack, sid, data, corruptMd5);
}

void DataSession::sendFrame(std::uint8_t code, std::uint32_t seq, std::uint32_t ack, const QByteArray &sid,
                            const QByteArray &data, qint64 extraDelayMs, bool thenClose) {
  ReplyPlan plan = _context.faults->takeReplyPlan(true);
  plan.delayMs += extraDelayMs;
  if (const std::optional<qint64> cut = std::exchange(_replugCut, std::nullopt)) {
    plan.closeAfter = *cut;
    plan.stallAfter = -1;
    _replugWhenClosed = true;
  }
  const QByteArray bytes = frameBytes(code, seq, ack, sid, data, plan.corruptMd5);
  if (thenClose) {
    _pacer->sendThenClose(bytes);
    return;
  }
  _pacer->send(bytes, plan);
}

void DataSession::schedulePush(const Json &message, const QByteArray &sid, qint64 delayMs) {
  const QByteArray body = QByteArray::fromStdString(message.dump());
  // The call belongs to the link's owner: a USB host closes the device after its read,
  // and the printer has its say all the same.
  QObject *owner = parent() ? parent() : this;
  core::clock().callAfter(
      delayMs, owner, [self = QPointer<DataSession>(this), context = _context, body, sid] {
        LinkIds &ids = *context.ids;
        const bool open = self && self->_link && self->_link->isOpen();
        if (!ids.open || (!open && !context.usb)) {
          return;  // the network host went away meanwhile: nobody to tell
        }
        // A frame of the printer's own, in step with its answers: its number moves on by
        // the data it carries. The reply faults are the requests' and leave it alone.
        const std::uint32_t seq = ids.printerSeq;
        ids.printerSeq += static_cast<std::uint32_t>(body.size());
        const QByteArray bytes = encodeFrame(context, control::kAck, seq, ids.expectSeq, sid, body, false);
        if (open) {
          self->_pacer->send(bytes, ReplyPlan{});
        } else {
          ids.heldPushes << bytes;  // the device keeps it until the host opens it again
        }
      });
}

void DataSession::sendText(const QByteArray &text, bool setsHostFlag) {
  if (setsHostFlag) {
    _context.ids->lastAnswerEncrypted = false;
  }
  _pacer->send(text, _context.faults->takeReplyPlan(false));
}

void DataSession::handleScript(const ReaderItem &item) {
  const auto command = script::parse(item.text, item.payload);
  if (!command || command->word == "ping") {
    return;
  }
  _context.state->recordCommand(QStringLiteral("#QVScript;") + QString::fromUtf8(command->word));
  if (item.payload.isEmpty()) {
    _context.state->recordScriptText(item.text);
  } else {
    // The text around the file bytes, the bytes put back where they came.
    const qsizetype seqEnd = item.text.indexOf(';', item.text.indexOf(";update;") + 8);
    const qsizetype bytesAt = item.text.indexOf(';', item.text.indexOf(';', seqEnd + 1) + 1) + 1;
    _context.state->recordScriptText(item.text.left(bytesAt) + item.payload + item.text.mid(bytesAt));
  }
  const Persona &persona = _context.state->persona();
  if (!persona.answersScriptText) {
    return;
  }
  if (command->word == "check") {
    const QByteArray answer = _context.faults->takeBadCheckReply()
                                  ? script::checkReplyWithoutStatus(command->seq, persona)
                                  : script::checkReply(command->seq, persona, _context.state->status());
    if (persona.checkAnswerEncrypted && _context.cipher.isValid()) {
      _context.ids->lastAnswerEncrypted = true;
      _pacer->send(_context.cipher.encrypt(answer), _context.faults->takeReplyPlan(false));
    } else {
      sendText(answer);
    }
  } else if (command->word == "run") {
    startRun(*command);
  } else if (command->word == "close") {
    if (_run.active) {
      core::clock().cancel(_run.timer);
      _run.terminal += QStringLiteral("closed\n");
      finishRun();
    }
  } else if (command->word == "update") {
    const QList<QByteArray> &f = command->fields;  // name, size, md5, flag
    if (f.size() < 3 || f[1].toLongLong() != command->payload.size() ||
        bytes::md5Hex(command->payload) != f[2].toLower()) {
      sendText(script::errorReply(command->seq, 400, QStringLiteral("md5 check failed")));
      return;
    }
    const QString name = script::unescapeName(f[0]);
    _context.state->putFile(3, name, command->payload, printerFileTime(core::clock().now()));
    const QString note = QStringLiteral("received ") + name + QStringLiteral(" (") +
                         QString::number(command->payload.size()) + QStringLiteral(" bytes)\n");
    sendText(script::terminalUpdate("update", command->seq, note));
    const QByteArray seq = command->seq;
    core::clock().callAfter(kUpdateAnswerMs, this, [this, seq, note] {
      const int values[3] = {0, 0, 0};
      sendText(script::finalReply("update", seq, values, QByteArray(), note));
    });
  } else {
    sendText(script::errorReply(command->seq, 404, QStringLiteral("unknown command")));
  }
}

void DataSession::startRun(const script::Command &command) {
  const QString name = command.fields.isEmpty() ? QString() : script::unescapeName(command.fields[0]);
  const auto &scripts = _context.state->persona().scripts;
  if (_run.active) {
    sendText(script::errorReply(command.seq, 409, QStringLiteral("a script is running")));
    return;
  }
  if (!scripts.count(name)) {
    sendText(script::errorReply(command.seq, 404, QStringLiteral("no such script: ") + name));
    return;
  }
  _run = Run{true, "run", command.seq, name, 0, QString(), 0};
  emit scriptStateChanged(1);
  if (scripts.at(name).silent) {
    return;  // it runs on and on without a word
  }
  runStep();
}

void DataSession::runStep() {
  const ScriptProgram &program = _context.state->persona().scripts.at(_run.name);
  if (_run.step >= program.output.size()) {
    finishRun();
    return;
  }
  _run.terminal += program.output[_run.step++];
  sendText(script::terminalUpdate(_run.word, _run.seq, _run.terminal));
  _run.timer = core::clock().callAfter(program.intervalMs, this, [this] {
    _run.timer = 0;
    runStep();
  });
}

void DataSession::finishRun() {
  const ScriptProgram &program = _context.state->persona().scripts.at(_run.name);
  _run.active = false;
  _run.timer = 0;
  sendText(script::finalReply(_run.word, _run.seq, program.values, program.imageBase64, _run.terminal));
  emit scriptStateChanged(2);
}

void DataSession::handleOm(const ReaderItem &item) {
  const om::Command command = om::parse(item.text, item.payload);
  PrinterState &state = *_context.state;
  switch (command.kind) {
    case om::Command::Kind::Download: {
      const int k = ++_context.ids->packagesSeen;
      const Faults faults = _context.faults->get();
      const QByteArray digest =
          item.payloadMd5Hex.isEmpty() ? bytes::md5Hex(command.payload) : item.payloadMd5Hex;
      bool ok = command.valid && digest == command.md5Hex;
      if (k == faults.df5RejectPackage) {
        ok = false;
      }
      // A firmware package is unpacked whole before it is kept; a damaged one is refused.
      if (ok && firmware::identityKeyForPrinterFile(command.name)) {
        if (const auto problem = firmware::packageProblem(command.payload)) {
          sdk_func::info(QStringLiteral("[printer-sim] firmware package ") + command.name +
                         QStringLiteral(" refused: ") + *problem);
          ok = false;
        }
      }
      if (ok) {
        state.putFile(command.type, command.name, command.payload, printerFileTime(core::clock().now()));
        _context.ids->receivedPackages << command.name;
      }
      state.recordCommand(QStringLiteral("#OM>DF"));
      if (k == faults.df5SilentPackage) {
        return;
      }
      sendText(k == faults.df5MalformedPackage ? om::resultReply(ok).left(12) : om::resultReply(ok));
      return;
    }
    case om::Command::Kind::Update: {
      state.recordCommand(QStringLiteral("#OM>UP"));
      _context.ids->packagesSeen = 0;
      const Faults faults = _context.faults->get();
      if (faults.upRejected) {
        _context.ids->receivedPackages.clear();
        sendText(om::resultReply(false));
        return;
      }
      if (!faults.upSilent) {
        sendText(state.persona().omUpReply.toUtf8());
      }
      emit upgradeRequested(std::exchange(_context.ids->receivedPackages, {}));
      return;
    }
    case om::Command::Kind::Upload: {
      state.recordCommand(QStringLiteral("#OM>UF"));
      const auto file = command.valid ? state.file(command.type, command.name) : std::nullopt;
      sendText(file ? om::fileReply(command.type, command.name, file->content) : om::resultReply(false));
      return;
    }
    case om::Command::Kind::Authenticate:
      state.recordCommand(QStringLiteral("#OM>AU"));
      sendText(om::resultReply(command.valid));
      return;
    case om::Command::Kind::Other:
      sendText(om::resultReply(false));
      return;
  }
}

}  // namespace printer_sim
