#pragma once

#include "printer_sim/byte_link.h"
#include "printer_sim/fault_settings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <deque>

namespace printer_sim {

// Writes a data link's answers in their order, each as its reply plan says: after a
// delay, in pieces with pauses between them, stopping part-way or closing the link
// part-way. All waits go through the clock seam.
class OutputPacer : public QObject {
  Q_OBJECT

 public:
  OutputPacer(ByteLink *link, QObject *parent = nullptr);

  void send(const QByteArray &bytes, const ReplyPlan &plan);
  // Writes bytes after what is queued, then closes the link.
  void sendThenClose(const QByteArray &bytes);
  // Pieces split at these positions (negative: counted from the end), sorted, with
  // the positions outside the bytes left out. Exposed for tests.
  static QList<qsizetype> cutPoints(qsizetype size, const QList<qint64> &splitAt);

 private:
  enum class Then { Continue, Stall, Close };
  struct Piece {
    QByteArray bytes;
    qint64 delayMs = 0;
    Then then = Then::Continue;
  };
  void pump();

  QPointer<ByteLink> _link;
  std::deque<Piece> _queue;
  bool _waiting = false;
  bool _stalled = false;
};

}  // namespace printer_sim
