#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The integers and texts of a frame's byte fields, in one place for every reader.
namespace sdk_func {

// A byte list read as a little-endian integer: at most four bytes, a longer list
// reads as -1.
qint64 byteListToInt(const QByteArray &bytes);

// The little-endian integer of width bytes at offset (the caller has checked that
// they are there).
qint64 littleEndianAt(QByteArrayView bytes, qsizetype offset, int width = 4);

// Each byte as the character of its code (a log line of a reply read as text).
QString byteText(const QByteArray &bytes);
// The byte values as a list: "[35, 85, 84]".
QString byteListText(const QByteArray &bytes);

}  // namespace sdk_func
