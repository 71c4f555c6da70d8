#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

namespace printer_sim {

// The printer's visual-check configuration file and the two raw commands about it:
// "#VISUALY" writes the current configuration out as the user file "config.json"
// (type 3), which shows in the file listing from the k-th type-3 inquiry on;
// "#VISUALU" takes the stored "config.json" as the new configuration. Thread-safe.
class VisualConfigFile {
 public:
  // The persona's "camera"."configJson" (any JSON value; a string is taken as its text).
  explicit VisualConfigFile(const Json &camera);

  // The raw commands found in bytes received on the raw ports, in order (a command may
  // arrive split over two reads).
  enum class Command { write, take };
  QList<Command> scan(const QByteArray &bytes);

  // "#VISUALY" arrived: the file is due at the k-th type-3 inquiry from now.
  void armWrite();
  // A type-3 inquiry: the bytes to store as "config.json" when they are due now.
  std::optional<QByteArray> onInquiry();
  // "#VISUALU" arrived with the stored file's bytes (none when the printer has none).
  void take(const std::optional<QByteArray> &stored);

  QByteArray current() const;
  void setCurrent(QByteArray bytes);
  // The inquiry from which a written file shows (1: the first one after "#VISUALY").
  void setVisibleFromInquiry(int k);
  // Every configuration "#VISUALU" took, in order; an empty entry when no file was stored.
  QList<QByteArray> taken() const;

 private:
  mutable QMutex _mutex;
  QByteArray _current;
  QByteArray _tail;  // the end of the last read, for a command split over two reads
  int _visibleFrom = 1;
  int _inquiriesLeft = 0;  // 0: nothing written is pending
  QList<QByteArray> _taken;
};

}  // namespace printer_sim
