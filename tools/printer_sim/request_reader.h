#pragma once

#include <algorithm>

#include "printer_sim/frame.h"
#include "printer_sim/sim_bytes.h"
#include "printer_sim/sim_cipher.h"

#include <QByteArray>

#include <optional>

namespace printer_sim {

// One complete thing a host sent on a data link.
struct ReaderItem {
  enum class Kind {
    Frame,     // a framed request whose MD5 checked out
    BadFrame,  // a framed request whose MD5 did not check out
    Script,    // "#QVScript;..." text; for "update" the file bytes are in payload
    Om,        // "#OM>..." text; for "DF" the package bytes are in payload
    Um,        // "#UM>..." text
    Probe,     // "^G1" printer-language probe
    Raw,       // anything else (printer-language data)
    Garbage,   // bytes that cannot be read; dropped
  };
  Kind kind = Kind::Raw;
  RequestFrame frame;
  QByteArray text;           // the text command without its payload (Script, Om, Um, Probe, Raw)
  QByteArray payload;        // file bytes of "#QVScript;update" and "#OM>DF"
  QByteArray payloadMd5Hex;  // "#OM>DF": the payload's MD5, taken while it arrived
};

// The printer's request reader: cuts the byte stream of a data link into frames and
// text commands, decrypting frames on the encrypted channel. Works incrementally:
// feed() bytes as they arrive, take items with next() until it returns nothing.
class RequestReader {
 public:
  // A valid cipher makes the reader accept frames on the encrypted channel as well
  // as plain ones (a printer on that channel takes both).
  explicit RequestReader(ChannelCipher cipher = {}) : _cipher(std::move(cipher)) {}

  void feed(const QByteArray &bytes);
  std::optional<ReaderItem> next();
  // Bytes held that no item has given out yet.
  qsizetype buffered() const { return _buffer.size() + (_pending ? _pending->taken : 0); }
  void clear();

 private:
  enum class Need { More, Item, Garbage };
  std::optional<ReaderItem> nextFrame();
  Need startFrame();
  // Takes what the buffer holds of the pending frame.
  void takeBufferedFrameBytes();
  // Takes of these bytes what belongs to the pending frame; how many it took.
  qsizetype takeFrameBytes(const char *at, qsizetype size);
  void takeCipher(const char *data, qsizetype size, bool last);
  ReaderItem finishFrame();
  std::optional<ReaderItem> nextScript();
  std::optional<ReaderItem> nextOm();
  std::optional<ReaderItem> nextLine(ReaderItem::Kind kind);
  std::optional<ReaderItem> nextRaw();
  ReaderItem take(ReaderItem::Kind kind, qsizetype length);

  ChannelCipher _cipher;
  QByteArray _buffer;
  // A frame whose header has been read and whose rest is awaited. Its bytes are
  // taken out of the buffer as they come: the data is collected (decrypted piece by
  // piece on the encrypted channel) and digested on the way, so a large frame is
  // copied once and checked without a second pass.
  struct PendingFrame {
    bool encrypted = false;
    FrameHeader header;
    qsizetype total = 0;     // bytes of the whole frame on the wire
    qsizetype taken = 0;     // bytes of it taken so far, the header included
    qsizetype dataEnd = 0;   // where its data (or the data's ciphertext) ends
    QByteArray data;         // the plain data so far
    QByteArray cipherCarry;  // ciphertext of a piece that is not whole yet
    QByteArray trailer;      // the MD5 bytes as sent (encrypted on that channel)
    bytes::Md5Stream md5;    // of what the printer's check covers, so far
    bool broken = false;     // a piece did not decrypt
  };
  std::optional<PendingFrame> _pending;
  // A firmware package still arriving: digested as its bytes come, so the printer
  // can answer as soon as the last byte is in.
  bytes::Md5Stream _packageMd5;
  qsizetype _packageHashed = 0;  // bytes of the buffer digested so far, its line included
  qsizetype _scanFrom = 0;       // where the search for an end marker resumes
  bool _rawOpen = false;         // the last item was printer-language data cut before its line end
};

}  // namespace printer_sim
