#include "printer_sim/output_pacer.h"

#include "printer_sim/byte_link.h"

#include "core/clock.h"

#include <algorithm>

namespace printer_sim {

OutputPacer::OutputPacer(ByteLink *link, QObject *parent) : QObject(parent), _link(link) {}

QList<qsizetype> OutputPacer::cutPoints(qsizetype size, const QList<qint64> &splitAt) {
  QList<qsizetype> cuts;
  for (qint64 at : splitAt) {
    const qint64 position = at < 0 ? size + at : at;
    if (position > 0 && position < size) {
      cuts << qsizetype(position);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

void OutputPacer::send(const QByteArray &bytes, const ReplyPlan &plan) {
  if (plan.drop || _stalled) {
    return;
  }
  QByteArray data = bytes;
  Then last = Then::Continue;
  if (plan.closeAfter >= 0 && plan.closeAfter < data.size()) {
    data.truncate(plan.closeAfter);
    last = Then::Close;
  } else if (plan.stallAfter >= 0 && plan.stallAfter < data.size()) {
    data.truncate(plan.stallAfter);
    last = Then::Stall;
  }
  qsizetype from = 0;
  QList<qsizetype> cuts = cutPoints(data.size(), plan.splitAt);
  cuts << data.size();
  for (qsizetype cut : cuts) {
    Piece piece;
    piece.bytes = data.mid(from, cut - from);
    piece.delayMs = from == 0 ? plan.delayMs : plan.splitPauseMs;
    _queue.push_back(std::move(piece));
    from = cut;
  }
  _queue.back().then = last;
  pump();
}

void OutputPacer::sendThenClose(const QByteArray &bytes) {
  if (_stalled) {
    return;
  }
  Piece piece;
  piece.bytes = bytes;
  piece.then = Then::Close;
  _queue.push_back(std::move(piece));
  pump();
}

void OutputPacer::pump() {
  while (!_queue.empty() && !_waiting) {
    Piece &front = _queue.front();
    if (front.delayMs > 0) {
      _waiting = true;
      core::clock().callAfter(front.delayMs, this, [this] {
        _waiting = false;
        if (!_queue.empty()) {
          _queue.front().delayMs = 0;
        }
        pump();
      });
      return;
    }
    const Piece piece = std::move(front);
    _queue.pop_front();
    if (!_link) {
      _queue.clear();
      return;
    }
    if (!piece.bytes.isEmpty()) {
      _link->write(piece.bytes);
    }
    if (piece.then == Then::Stall) {
      _stalled = true;  // the printer says nothing more on this link
      _queue.clear();
    } else if (piece.then == Then::Close) {
      _queue.clear();
      _link->close();
    }
  }
}

}  // namespace printer_sim
