#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

#include "core/json_fwd.h"

// The bodies of the file commands, apart from sending them.
namespace sdk_func {

// Where the quick count puts the first file byte of an upload: 117 + the UTF-8
// length of name + the digits of size + the digits of the request id. Right while
// the type has one digit, the offset three and the name needs no JSON escapes.
qint64 predictedUploadOffset(const QString &name, qint64 size, int requestId);

// The "data" of an upload: type, name, size, offset in this order.
nlohmann::ordered_json uploadData(int type, const QString &name, qint64 size, qint64 offset);

// The offset that makes an upload body consistent: the UTF-8 length of the JSON text
// carrying it, plus one for the NUL. Starts from the prediction above, so a body the
// prediction gets right is byte for byte the same.
qint64 uploadOffset(int type, const QString &name, qint64 size, int requestId);

// The whole payload of an upload: the JSON body (built with json_func::generateJsonCmd,
// so it takes the next request id), one NUL, then the file bytes.
QByteArray fileUploadPayload(int type, const QString &name, const QByteArray &bytes);
// The same payload for `size` bytes read from `file` straight into it, so a large file
// is not held twice; throws std::runtime_error when the file gives fewer bytes.
QByteArray fileUploadPayload(int type, const QString &name, QIODevice &file, qint64 size);

// A file name as the printer's delete takes it. The printer puts the name between
// single quotes in a shell command, so every "'" is written "'\''" and the name stays
// one word whatever it holds. Every delete command quotes its names through this.
QString printerShellQuoted(const QString &name);

}  // namespace sdk_func
