/*
 * Turns link frames into bytes and reads a header back. Both encoders work on a copy of the
 * caller's header, overwrite its dataLen with the real data size, and append an MD5 taken over
 * everything written before it, start marker included. Numbers of four bytes are little-endian,
 * and decode reads them at the offsets where encode puts them.
 */
#include "printer_sim/frame.h"

#include "printer_sim/sim_bytes.h"

namespace printer_sim {

QByteArray FrameHeader::encode() const {
  QByteArray out;
  out.reserve(kHeaderSize);
  // Text fields are cut, then zero-padded to a fixed width: a pid of 5 or of 12 bytes still leaves
  // sid at offset 9 and dataLen at 24.
  out += pid.left(9).leftJustified(9, '\0');
  out += sid.left(3).leftJustified(3, '\0');
  out += bytes::le32(seq);
  out += bytes::le32(ack);
  out += char(dataOffset);
  out += char(control);
  out += '\0';
  out += '\0';
  out += bytes::le32(dataLen);
  out += recvSize.left(4).leftJustified(4, '\0');
  return out;
}

std::optional<FrameHeader> FrameHeader::decode(const QByteArray &b) {
  if (b.size() != kHeaderSize || std::uint8_t(b[20]) != kDataOffset || b[22] != '\0' || b[23] != '\0') {
    return std::nullopt;
  }
  FrameHeader h;
  h.pid = b.mid(0, 9);
  h.sid = b.mid(9, 3);
  h.seq = bytes::readLe32(b, 12);
  h.ack = bytes::readLe32(b, 16);
  h.dataOffset = std::uint8_t(b[20]);
  h.control = std::uint8_t(b[21]);
  h.dataLen = bytes::readLe32(b, 24);
  h.recvSize = b.mid(28, 4);
  return h;
}

QByteArray encodeReply(const ReplyFrame &frame) {
  FrameHeader header = frame.header;
  header.dataLen = static_cast<std::uint32_t>(frame.data.size());
  QByteArray out;
  out.reserve(kStartSize + kHeaderSize + frame.data.size() + kMd5Size + 5);
  out += kFrameStart;
  out += header.encode();
  out += frame.data;
  out += bytes::md5(out);
  out += kEndMarker;
  return out;
}

QByteArray encodePlainRequest(const FrameHeader &header, const QByteArray &data) {
  FrameHeader h = header;
  h.dataLen = static_cast<std::uint32_t>(data.size());
  QByteArray out = QByteArray(kFrameStart) + h.encode() + data;
  out += bytes::md5(out);
  return out;
}

}  // namespace printer_sim
