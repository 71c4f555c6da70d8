#include "printer_sim/request_reader.h"

#include "printer_sim/sim_bytes.h"

#include "link/sdk_data_pack_buffer.h"

#include <array>

namespace printer_sim {

namespace {

constexpr std::array<const char *, 5> kPrefixes = {"#UT>", "#QVScript;", "#OM>", "#UM>", "^G1"};
// A text command that has not ended within this many bytes cannot be read.
constexpr qsizetype kMaxTextCommand = 1 << 20;
constexpr qsizetype kMaxHeaderLine = 4096;

// 1: data begins with the prefix; 0: data is shorter and could still become it; -1: no.
int matchPrefix(const char *data, qsizetype size, const char *prefix) {
  const qsizetype length = static_cast<qsizetype>(qstrlen(prefix));
  const qsizetype n = std::min(size, length);
  if (qstrncmp(data, prefix, static_cast<uint>(n)) != 0) {
    return -1;
  }
  return size >= length ? 1 : 0;
}

int matchAny(const char *data, qsizetype size) {
  int best = -1;
  for (const char *prefix : kPrefixes) {
    best = std::max(best, matchPrefix(data, size, prefix));
  }
  return best;
}

std::optional<qsizetype> parseCount(const QByteArray &text) {
  if (text.isEmpty() || text.size() > 10) {
    return std::nullopt;
  }
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  if (!ok || value > kMaxFrameData) {
    return std::nullopt;
  }
  return static_cast<qsizetype>(value);
}

}  // namespace

void RequestReader::clear() {
  _buffer.clear();
  _pending.reset();
  _packageMd5.result();
  _packageHashed = 0;
  _scanFrom = 0;
  _rawOpen = false;
}

ReaderItem RequestReader::take(ReaderItem::Kind kind, qsizetype length) {
  ReaderItem item;
  item.kind = kind;
  item.text = _buffer.left(length);
  _buffer.remove(0, length);
  _scanFrom = 0;
  // Once printer-language data flows, line ends are its data, not gaps between
  // commands: a stored graphic's bytes after its "GM" line may start with one (a PCX
  // picture's first byte is 0x0A). It flows until a command of the link starts.
  _rawOpen = kind == ReaderItem::Kind::Raw;
  return item;
}

void RequestReader::feed(const QByteArray &bytes) {
  qsizetype used = 0;
  // The bytes of a frame under way, with nothing before them still waiting, go into it
  // at once: a large frame is then copied once, not first into the buffer.
  if (_pending && _buffer.isEmpty()) {
    used = takeFrameBytes(bytes.constData(), bytes.size());
  }
  const qsizetype rest = bytes.size() - used;
  if (rest == 0) {
    return;
  }
  // Room grows by doubling: a large file transfer arrives in many pieces, and growing
  // by each piece would copy everything received so far again and again.
  if (_buffer.capacity() - _buffer.size() < rest) {
    _buffer.reserve(std::max(2 * _buffer.size(), _buffer.size() + rest));
  }
  _buffer.append(bytes.constData() + used, rest);
}

std::optional<ReaderItem> RequestReader::next() {
  if (_pending && _pending->taken >= _pending->total) {
    return finishFrame();  // its last bytes went in as they were fed
  }
  if (!_pending && _scanFrom == 0 && !_rawOpen) {
    qsizetype skip = 0;
    while (skip < _buffer.size() && (_buffer[skip] == '\r' || _buffer[skip] == '\n')) {
      ++skip;
    }
    _buffer.remove(0, skip);
  }
  if (_buffer.isEmpty()) {
    return std::nullopt;
  }
  const char *data = _buffer.constData();
  const qsizetype size = _buffer.size();
  if (matchAny(data, size) == 1) {
    _rawOpen = false;
  }
  if (_pending || matchPrefix(data, size, kPrefixes[0]) == 1) {
    return nextFrame();
  }
  if (matchPrefix(data, size, kPrefixes[1]) == 1) {
    return nextScript();
  }
  if (matchPrefix(data, size, kPrefixes[2]) == 1) {
    return nextOm();
  }
  if (matchPrefix(data, size, kPrefixes[3]) == 1) {
    return nextLine(ReaderItem::Kind::Um);
  }
  if (matchPrefix(data, size, kPrefixes[4]) == 1) {
    return nextLine(ReaderItem::Kind::Probe);
  }
  if (matchAny(data, size) == 0) {
    return std::nullopt;  // the start of a known command: wait for the rest
  }
  return nextRaw();
}

std::optional<ReaderItem> RequestReader::nextFrame() {
  if (!_pending) {
    switch (startFrame()) {
      case Need::More:
        return std::nullopt;
      case Need::Garbage:
        return take(ReaderItem::Kind::Garbage, _buffer.size());
      case Need::Item:
        break;
    }
  }
  takeBufferedFrameBytes();
  if (_pending->taken < _pending->total) {
    return std::nullopt;
  }
  return finishFrame();
}

// Reads the header at the front of the buffer and makes the frame pending (Item);
// More when the header is not all here yet, Garbage when it cannot be read.
RequestReader::Need RequestReader::startFrame() {
  const qsizetype plainHeaderEnd = kStartSize + kHeaderSize;
  const qsizetype cipherHeaderEnd = kStartSize + ChannelCipher::cipherLength(kHeaderSize);
  std::optional<FrameHeader> header;
  QByteArray headerPlain;
  bool encrypted = false;
  if (_cipher.isValid()) {
    // Both forms are at least 52 bytes long; try the encrypted header first.
    if (_buffer.size() < cipherHeaderEnd) {
      return Need::More;
    }
    if (auto plain = _cipher.decrypt(_buffer.mid(kStartSize, cipherHeaderEnd - kStartSize))) {
      header = FrameHeader::decode(*plain);
      encrypted = header.has_value();
      if (encrypted) {
        headerPlain = *plain;
      }
    }
  } else if (_buffer.size() < plainHeaderEnd) {
    return Need::More;
  }
  if (!header) {
    header = FrameHeader::decode(_buffer.mid(kStartSize, kHeaderSize));
  }
  if (!header || header->dataLen > kMaxFrameData) {
    return Need::Garbage;
  }
  const qsizetype n = header->dataLen;
  _pending = PendingFrame{};  // not emplace(): clang rejects it for a nested struct with member defaults
  PendingFrame &p = *_pending;
  p.encrypted = encrypted;
  p.header = *header;
  // Room for the data at once (the announced length is capped above), so a large
  // upload is not moved while it grows.
  p.data = sdk_func::reserveLargeBuffer(n);
  if (encrypted) {
    p.dataEnd = cipherHeaderEnd + ChannelCipher::cipherLength(n);
    p.total = p.dataEnd + ChannelCipher::cipherLength(kMd5Size);
    // On this channel the digest covers the header and the data, not "#UT>".
    p.md5.add(headerPlain);
    p.taken = cipherHeaderEnd;
  } else {
    p.dataEnd = plainHeaderEnd + n;
    p.total = p.dataEnd + kMd5Size;
    p.md5.add(_buffer.constData(), plainHeaderEnd);
    p.taken = plainHeaderEnd;
  }
  _buffer.remove(0, p.taken);
  return Need::Item;
}

void RequestReader::takeBufferedFrameBytes() {
  const qsizetype count = takeFrameBytes(_buffer.constData(), _buffer.size());
  if (count == _buffer.size()) {
    _buffer.clear();
  } else {
    _buffer.remove(0, count);
  }
}

qsizetype RequestReader::takeFrameBytes(const char *at, qsizetype size) {
  PendingFrame &p = *_pending;
  const qsizetype count = std::min(size, p.total - p.taken);
  qsizetype left = count;
  if (p.taken < p.dataEnd && left > 0) {
    const qsizetype n = std::min(left, p.dataEnd - p.taken);
    if (p.encrypted) {
      takeCipher(at, n, p.taken + n == p.dataEnd);
    } else {
      p.data.append(at, n);
      p.md5.add(at, n);
    }
    p.taken += n;
    at += n;
    left -= n;
  }
  if (left > 0) {
    p.trailer.append(at, left);
    p.taken += left;
  }
  return count;
}

// Decrypts the whole 1024-byte pieces of the data's ciphertext as they arrive; the
// shorter last piece when `last` says the ciphertext is complete.
void RequestReader::takeCipher(const char *data, qsizetype size, bool last) {
  PendingFrame &p = *_pending;
  if (p.broken) {
    return;
  }
  p.cipherCarry.append(data, size);
  const qsizetype whole = last ? p.cipherCarry.size() : p.cipherCarry.size() / 1024 * 1024;
  if (whole == 0) {
    return;
  }
  const std::optional<QByteArray> plain =
      _cipher.decrypt(QByteArray::fromRawData(p.cipherCarry.constData(), whole));
  if (!plain) {
    p.broken = true;
    p.cipherCarry.clear();
    return;
  }
  p.md5.add(*plain);
  p.data.append(*plain);
  p.cipherCarry.remove(0, whole);
}

ReaderItem RequestReader::finishFrame() {
  PendingFrame p = std::move(*_pending);
  _pending.reset();
  _scanFrom = 0;
  ReaderItem item;
  item.frame.header = p.header;
  item.frame.encrypted = p.encrypted;
  const QByteArray digest = p.md5.result();
  bool md5Ok = false;
  if (!p.encrypted) {
    md5Ok = digest == p.trailer;
  } else if (!p.broken && p.data.size() == p.header.dataLen) {
    const std::optional<QByteArray> md5 = _cipher.decrypt(p.trailer);
    md5Ok = md5 && *md5 == digest;
  }
  if (md5Ok || !p.encrypted) {
    item.frame.data = std::move(p.data);
  }
  item.kind = md5Ok ? ReaderItem::Kind::Frame : ReaderItem::Kind::BadFrame;
  return item;
}

std::optional<ReaderItem> RequestReader::nextScript() {
  constexpr qsizetype prefix = 10;  // "#QVScript;"
  const qsizetype wordEnd = _buffer.indexOf(';', prefix);
  if (wordEnd < 0) {
    return _buffer.size() > kMaxHeaderLine ? std::optional(take(ReaderItem::Kind::Garbage, _buffer.size()))
                                           : std::nullopt;
  }
  const QByteArray word = _buffer.mid(prefix, wordEnd - prefix);
  if (word == "ping") {
    // "#QVScript;ping;N;" carries no end marker.
    const qsizetype end = _buffer.indexOf(';', wordEnd + 1);
    if (end < 0) {
      return std::nullopt;
    }
    ReaderItem item = take(ReaderItem::Kind::Script, end + 1);
    return item;
  }
  if (word == "update") {
    // "#QVScript;update;seq;name;size;" + file bytes + ";md5;flag;#End\n": the file
    // bytes are counted, so an end marker inside them does not end the command.
    qsizetype at = wordEnd;
    std::array<qsizetype, 3> semis{};
    for (qsizetype &s : semis) {
      s = _buffer.indexOf(';', at + 1);
      if (s < 0) {
        return _buffer.size() > kMaxHeaderLine
                   ? std::optional(take(ReaderItem::Kind::Garbage, _buffer.size()))
                   : std::nullopt;
      }
      at = s;
    }
    const auto size = parseCount(_buffer.mid(semis[1] + 1, semis[2] - semis[1] - 1));
    if (!size) {
      return take(ReaderItem::Kind::Garbage, _buffer.size());
    }
    const qsizetype fileStart = semis[2] + 1;
    const qsizetype fileEnd = fileStart + *size;
    if (_buffer.size() < fileEnd) {
      return std::nullopt;
    }
    const qsizetype end = _buffer.indexOf(kEndMarker, std::max(fileEnd, _scanFrom));
    if (end < 0) {
      if (_buffer.size() - fileEnd > kMaxHeaderLine) {
        return take(ReaderItem::Kind::Garbage, _buffer.size());
      }
      _scanFrom = std::max(fileEnd, _buffer.size() - 4);
      return std::nullopt;
    }
    ReaderItem item;
    item.kind = ReaderItem::Kind::Script;
    item.payload = _buffer.mid(fileStart, *size);
    item.text = _buffer.left(fileStart) + _buffer.mid(fileEnd, end + 5 - fileEnd);
    _buffer.remove(0, end + 5);
    _scanFrom = 0;
    return item;
  }
  const qsizetype end = _buffer.indexOf(kEndMarker, std::max(prefix, _scanFrom));
  if (end < 0) {
    if (_buffer.size() > kMaxTextCommand) {
      return take(ReaderItem::Kind::Garbage, _buffer.size());
    }
    _scanFrom = std::max(prefix, _buffer.size() - 4);
    return std::nullopt;
  }
  return take(ReaderItem::Kind::Script, end + 5);
}

std::optional<ReaderItem> RequestReader::nextOm() {
  if (!_buffer.startsWith("#OM>DF")) {
    return nextLine(ReaderItem::Kind::Om);
  }
  // "#OM>DF<type>,<size>,<md5>,\"<name>\"\n" then exactly size bytes.
  const qsizetype lineEnd = _buffer.indexOf('\n');
  if (lineEnd < 0) {
    return _buffer.size() > kMaxHeaderLine ? std::optional(take(ReaderItem::Kind::Garbage, _buffer.size()))
                                           : std::nullopt;
  }
  const QByteArray line = _buffer.left(lineEnd);
  const QList<QByteArray> fields = line.mid(6).split(',');
  const auto size = fields.size() >= 4 ? parseCount(fields[1]) : std::nullopt;
  if (!size) {
    return take(ReaderItem::Kind::Om, lineEnd + 1);  // answered as a failed transfer
  }
  const qsizetype total = lineEnd + 1 + *size;
  const qsizetype from = std::max(_packageHashed, lineEnd + 1);
  const qsizetype upTo = std::min(_buffer.size(), total);
  if (upTo > from) {
    _packageMd5.add(_buffer.constData() + from, upTo - from);
    _packageHashed = upTo;
  }
  if (_buffer.size() < total) {
    // Room for the whole package at once (capped like a frame's data), and for the
    // line feed and a command that follow it, so that a firmware package is neither
    // moved while it grows nor copied out at the end.
    if (_buffer.capacity() < total && *size <= kMaxFrameData) {
      QByteArray room = sdk_func::reserveLargeBuffer(total + kMaxHeaderLine);
      room.append(_buffer);
      _buffer = std::move(room);
    }
    return std::nullopt;
  }
  ReaderItem item;
  item.kind = ReaderItem::Kind::Om;
  item.text = _buffer.left(lineEnd + 1);
  item.payloadMd5Hex = _packageMd5.result().toHex();
  _packageHashed = 0;
  QByteArray rest = _buffer.size() > total ? _buffer.mid(total) : QByteArray();
  // The payload keeps the buffer's bytes: dropping the line in front moves nothing.
  item.payload = std::move(_buffer);
  item.payload.remove(0, lineEnd + 1);
  item.payload.truncate(*size);
  _buffer = std::move(rest);
  _scanFrom = 0;
  return item;
}

std::optional<ReaderItem> RequestReader::nextLine(ReaderItem::Kind kind) {
  const qsizetype end = _buffer.indexOf('\n');
  if (end < 0) {
    return _buffer.size() > kMaxHeaderLine ? std::optional(take(ReaderItem::Kind::Garbage, _buffer.size()))
                                           : std::nullopt;
  }
  return take(kind, end + 1);
}

std::optional<ReaderItem> RequestReader::nextRaw() {
  const char *data = _buffer.constData();
  const qsizetype size = _buffer.size();
  qsizetype cut = size;
  for (qsizetype i = 1; i < size; ++i) {
    if (data[i - 1] == '\n') {
      cut = i;
      break;
    }
    if ((data[i] == '#' || data[i] == '^') && matchAny(data + i, size - i) >= 0) {
      cut = i;
      break;
    }
  }
  return take(ReaderItem::Kind::Raw, cut);
}

}  // namespace printer_sim
