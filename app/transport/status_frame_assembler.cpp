#include "transport/status_frame_assembler.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/aes.h"

#include <QStringDecoder>

namespace transport_func {

namespace {

bool hasKnownPrefix(const QByteArray &plain) {
  return (plain.size() >= 4 && (plain.startsWith("pong") || plain.startsWith("req;"))) ||
         (plain.size() >= 10 && plain.startsWith("#QVScript;"));
}

}  // namespace

void RepeatedErrorLog::error(const QString &text) {
  const qint64 now = core::clock().nowMs();
  if (_loggedAtMs && now - *_loggedAtMs < kIntervalMs) {
    ++_unlogged;
    return;
  }
  QString line = text;
  if (_unlogged > 0) {
    line += QStringLiteral(" (%1 times in the last %2 ms)").arg(_unlogged + 1).arg(now - *_loggedAtMs);
  }
  sdk_func::error(line);
  _loggedAtMs = now;
  _unlogged = 0;
}

StatusFrameAssembler::StatusFrameAssembler() : StatusFrameAssembler(aes::channelKey()) {}

StatusFrameAssembler::StatusFrameAssembler(QByteArray key)
    : _key(std::move(key)), _lastProgressAtMs(core::clock().nowMs()) {}

QStringList StatusFrameAssembler::feed(const QByteArray &bytes) {
  const qint64 now = core::clock().nowMs();
  if (!_buffer.isEmpty() && now - _lastProgressAtMs > kStaleMs) {
    _staleLog.error(QStringLiteral("[status端口] 残留") + QString::number(_buffer.size()) +
                    QStringLiteral("B超时未成帧，复位"));
    reset();
  }
  _buffer.append(bytes);
  QStringList lines;
  while (true) {
    if (!_pending) {
      std::optional<QByteArray> segment = _frameOneSegment(true);
      if (!segment) {
        break;
      }
      _lastProgressAtMs = now;
      const std::optional<qint64> total =
          segment->size() == kSegment ? _postInfoExpectedTotal(*segment) : std::nullopt;
      if (total && *total >= kSegment + 1 && *total <= kMaxPostInfoTotal) {
        _pending = *segment;
        _expectedTotal = total;
      } else {
        _emit(lines, *segment);
      }
    } else {
      std::optional<QByteArray> segment = _frameOneSegment(false);
      if (!segment) {
        // A long report is still being collected. The limit below applies here too:
        // a head of 1040 bytes that no message fits will never frame, and keeping
        // it would let the buffer grow without bound.
        break;
      }
      _pending->append(*segment);
      _lastProgressAtMs = now;
      if (segment->size() >= kSegment && _pending->size() < *_expectedTotal) {
        continue;
      }
      _emit(lines, *_pending);
      _pending.reset();
      _expectedTotal.reset();
    }
  }
  if (_buffer.size() >= kUnframableLimit) {
    _unframableLog.error(QStringLiteral("[status端口] 前导数据无法成帧(") + QString::number(_buffer.size()) +
                         QStringLiteral("B)，复位"));
    reset();
  }
  return lines;
}

void StatusFrameAssembler::reset() {
  _buffer.clear();
  _pending.reset();
  _expectedTotal.reset();
}

std::optional<QByteArray> StatusFrameAssembler::_frameOneSegment(bool requireKnownPrefix) {
  for (qsizetype n = 16; n <= kMaxMessage && _buffer.size() >= n; n += 16) {
    QByteArray plain;
    try {
      plain = aes::decryptAes(_buffer.left(n), _key);
    } catch (const aes::AesError &) {
      continue;  // not the end of a message: wrong padding
    }
    if (requireKnownPrefix && !hasKnownPrefix(plain)) {
      continue;
    }
    _buffer.remove(0, n);
    return plain;
  }
  return std::nullopt;
}

std::optional<qint64> StatusFrameAssembler::_postInfoExpectedTotal(const QByteArray &segment) {
  if (segment.size() <= 12 || !segment.startsWith("req;postInfo;")) {
    return std::nullopt;
  }
  const qsizetype first = segment.indexOf(';');
  const qsizetype second = first < 0 ? -1 : segment.indexOf(';', first + 1);
  const qsizetype third = second < 0 ? -1 : segment.indexOf(';', second + 1);
  if (second < 0 || third < 0 || third == second + 1) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 declared = segment.mid(second + 1, third - second - 1).trimmed().toLongLong(&ok);
  // A length no report can have is refused before the header is added to it, so the
  // sum cannot overflow.
  if (!ok || declared < 0 || declared > kMaxPostInfoTotal) {
    return std::nullopt;
  }
  return third + 1 + declared;
}

void StatusFrameAssembler::_emit(QStringList &lines, const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    sdk_func::error(QStringLiteral("[status端口] 报文utf8解码失败(") + QString::number(bytes.size()) +
                    QStringLiteral("B): ") + QStringLiteral("invalid UTF-8 sequence"));
    return;
  }
  lines.append(text);
}

}  // namespace transport_func
