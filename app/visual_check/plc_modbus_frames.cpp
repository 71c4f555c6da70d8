/*
 * Builds the Modbus TCP write requests byte by byte and works out from a frame's first bytes how
 * long it will be.
 */
#include "visual_check/plc_modbus_frames.h"

#include <algorithm>

namespace plc_modbus {

namespace {

void appendWord(QByteArray &out, int value) {
  out.append(char((value >> 8) & 0xFF));
  out.append(char(value & 0xFF));
}

QByteArray mbapHeader(int transactionId, int lengthOfRest) {
  QByteArray out;
  appendWord(out, transactionId);
  appendWord(out, 0);  // protocol: Modbus
  appendWord(out, lengthOfRest);
  out.append(char(1));  // unit
  return out;
}

}  // namespace

QByteArray writeSingleRegisterRequest(int transactionId, int address, int value) {
  // The length counts what follows its own field: unit 1, function 1, address 2, value 2.
  QByteArray out = mbapHeader(transactionId, 6);
  out.append(char(0x06));
  appendWord(out, address);
  appendWord(out, value);
  return out;
}

QByteArray writeRegisterPairRequest(int transactionId, int address, int high, int low) {
  // Unit 1, function 1, address 2, register count 2, byte count 1 and data 4 make 11.
  QByteArray out = mbapHeader(transactionId, 11);
  out.append(char(0x10));
  appendWord(out, address);
  appendWord(out, 2);
  out.append(char(4));
  appendWord(out, high);
  appendWord(out, low);
  return out;
}

int announcedFrameLength(const QByteArray &head) {
  // The quint8 casts stop bytes from 0x80 up being sign-extended.
  const int length = (quint8(head.at(4)) << 8) | quint8(head.at(5));
  // A bogus length field could ask for 65 541 bytes.
  return std::min(6 + length, MaxFrameBytes);
}

}  // namespace plc_modbus
