#pragma once

#include <QByteArray>

// Constants and small helpers of the printer frame shared by the whole link layer.
namespace sdk_func {

// Control codes the application sends: the code, then two zero bytes.
inline const QByteArray REQUEST{"\x40\x00\x00", 3};  // connect request
inline const QByteArray ACK{"\x08\x00\x00", 3};      // ends the handshake
inline const QByteArray PSHACK{"\x18\x00\x00", 3};   // every data frame
inline const QByteArray FINACK{"\x88\x00\x00", 3};   // close request

// Control codes the printer answers with.
inline constexpr int kReplyHandshake = 0x48;  // answer to the connect request
inline constexpr int kReplyData = 0x08;       // a data reply, or the close acknowledged
inline constexpr int kReplyOutOfStep = 0x20;  // the frame numbers disagree
inline constexpr int kReplyResend = 0x28;     // the printer asks for the frame again

// The largest reply a transport may deliver for one command (100 MiB).
inline constexpr qint64 CMDMAXLENGTH = 104857600;

// Four bytes, least significant first. Negative values give four zero bytes;
// values above 4294967295 saturate at FF FF FF FF.
QByteArray intToList(qint64 value);

// The MD5 of bytes as 32 lower-case hexadecimal digits (ASCII codes).
QByteArray GenerateMd5Ascii(const QByteArray &bytes);

}  // namespace sdk_func
