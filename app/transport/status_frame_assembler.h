#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace transport_func {

// The error lines of one cause that a peer can repeat as fast as it sends: the first
// is written at once, the repeats within the next second are only counted, and the
// first one after it is written with the count of those it stands for. A peer that
// sends garbage without pause must not push the earlier log out of its file.
class RepeatedErrorLog {
 public:
  static constexpr qint64 kIntervalMs = 1000;
  void error(const QString &text);

 private:
  std::optional<qint64> _loggedAtMs;
  int _unlogged = 0;
};

// Cuts the encrypted byte stream of a status connection into report lines. The
// printer sends each report as its own padded AES message without a delimiter, so
// message ends are found by trial decryption; long "postInfo" reports come as
// 1008-byte segments that are collected into one line.
class StatusFrameAssembler {
 public:
  static constexpr qsizetype kSegment = 1008;
  static constexpr qsizetype kMaxMessage = 1024;
  static constexpr qsizetype kUnframableLimit = 1040;
  static constexpr qint64 kStaleMs = 3000;
  static constexpr qint64 kMaxPostInfoTotal = 262143;

  StatusFrameAssembler();
  // With a key other than the channel key (tests).
  explicit StatusFrameAssembler(QByteArray key);

  // Appends a chunk and returns the lines it completed, in order.
  QStringList feed(const QByteArray &bytes);
  // Drops whatever is buffered; lastProgressAtMs stays.
  void reset();

  // One decryptable message from the head of the buffer (removed), or nothing.
  std::optional<QByteArray> _frameOneSegment(bool requireKnownPrefix = false);
  // The byte count of a whole "req;postInfo;N;" report whose first segment this is.
  static std::optional<qint64> _postInfoExpectedTotal(const QByteArray &segment);
  // Decodes bytes as strict UTF-8 and appends the text; drops them with a log line
  // when they are not UTF-8.
  static void _emit(QStringList &lines, const QByteArray &bytes);

  qsizetype bufferedBytes() const { return _buffer.size(); }
  bool isCollecting() const { return _pending.has_value(); }
  qint64 lastProgressAtMs() const { return _lastProgressAtMs; }

 private:
  QByteArray _key;
  RepeatedErrorLog _staleLog;
  RepeatedErrorLog _unframableLog;
  QByteArray _buffer;
  std::optional<QByteArray> _pending;
  std::optional<qint64> _expectedTotal;
  qint64 _lastProgressAtMs = 0;
};

}  // namespace transport_func
