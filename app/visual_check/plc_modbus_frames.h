#pragma once

#include <QByteArray>

// The two Modbus TCP requests the PLC link sends (big-endian, unit 1) and the bound
// of a response frame.
namespace plc_modbus {

// The largest Modbus TCP frame: 7 bytes of header and a PDU of at most 253.
inline constexpr int MaxFrameBytes = 260;

// Function 0x06, write one register: 12 bytes, the value's low 16 bits.
QByteArray writeSingleRegisterRequest(int transactionId, int address, int value);
// Function 0x10, write the two registers from the address: 17 bytes.
QByteArray writeRegisterPairRequest(int transactionId, int address, int high, int low);
// How many bytes the frame that begins with these (at least 6) bytes announces, bounded
// by MaxFrameBytes.
int announcedFrameLength(const QByteArray &head);

}  // namespace plc_modbus
