#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace printer_sim {

// Control codes of the link frames (first control byte; the other two are zero).
namespace control {
inline constexpr std::uint8_t kRequest = 0x40;       // connect request from the host
inline constexpr std::uint8_t kAck = 0x08;           // ack: host ends the handshake / printer answers
inline constexpr std::uint8_t kPshAck = 0x18;        // data frame from the host
inline constexpr std::uint8_t kFinAck = 0x88;        // close request from the host
inline constexpr std::uint8_t kConnectReply = 0x48;  // printer answers a connect request
inline constexpr std::uint8_t kOutOfStep = 0x20;     // printer: identifiers out of step
inline constexpr std::uint8_t kResend = 0x28;        // printer: send that again
}  // namespace control

inline constexpr char kFrameStart[] = "#UT>";
inline constexpr char kEndMarker[] = "#End\n";
inline constexpr qsizetype kStartSize = 4;
inline constexpr qsizetype kHeaderSize = 32;  // bytes 4 to 35 of a plain frame
inline constexpr qsizetype kMd5Size = 16;
inline constexpr std::uint8_t kDataOffset = 9;
// The most data one frame may carry; a larger announced length is refused unread.
inline constexpr std::uint32_t kMaxFrameData = 128u * 1024u * 1024u;

// The 32 header bytes that follow "#UT>".
struct FrameHeader {
  QByteArray pid = QByteArray(9, '0');
  QByteArray sid = QByteArray(3, '\0');
  std::uint32_t seq = 0;
  std::uint32_t ack = 0;
  std::uint8_t dataOffset = kDataOffset;
  std::uint8_t control = 0;
  std::uint32_t dataLen = 0;
  QByteArray recvSize = QByteArray::fromHex("00400600");

  QByteArray encode() const;
  // Nothing unless the bytes look like a header: 32 bytes, data offset 9 and the
  // second and third control bytes zero.
  static std::optional<FrameHeader> decode(const QByteArray &bytes);
};

// One request frame as the printer received it.
struct RequestFrame {
  FrameHeader header;
  QByteArray data;
  bool encrypted = false;
};

// One reply frame as the printer writes it.
struct ReplyFrame {
  FrameHeader header;  // dataLen is taken from data
  QByteArray data;
};

// The plain bytes of a reply: "#UT>", header, data, the MD5 of all of that, "#End\n".
QByteArray encodeReply(const ReplyFrame &frame);

// The plain bytes of a request (what a host sends on the plain channel); tests and
// the scripted clients use it.
QByteArray encodePlainRequest(const FrameHeader &header, const QByteArray &data);

}  // namespace printer_sim
