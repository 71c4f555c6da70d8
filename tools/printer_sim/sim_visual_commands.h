#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <optional>

namespace printer_sim {

// The camera printer's raw visual commands, as they arrive on a raw print link:
// "#VISUALJ" starts the light calibration (only recorded), "#VISUALY" writes the
// current visual configuration as the user file "config.json" (listed from the k-th
// user-file inquiry on, as a printer that needs a moment to write it), "#VISUALU"
// takes the stored "config.json" as the new configuration. Every member may be
// called from any thread.
class SimVisualCommands {
 public:
  static constexpr int ConfigFileType = 3;
  static inline const QString ConfigFileName = QStringLiteral("config.json");

  // The persona's "camera" block: "configJson" (the configuration, an object by
  // default) and "configVisibleFromInquiry" (k, 1 by default).
  explicit SimVisualCommands(const Json &camera);

  // The commands in the next raw bytes of the stream, in order (a command split over
  // two reads counts once, when its letter arrives). Each is recorded.
  QList<QByteArray> feed(const QByteArray &bytes);
  // Every command recorded so far ("#VISUALJ", "#VISUALY", "#VISUALU"), in order.
  QList<QByteArray> commands() const;

  // "#VISUALY" arrived: the file is due at the k-th user-file inquiry from now.
  void configFileRequested();
  // One user-file inquiry: the file's bytes when it becomes visible with this one.
  std::optional<QByteArray> takeDueConfigFile();
  void setConfigVisibleFromInquiry(int k);

  // "#VISUALU" arrived with the stored file's bytes (none: nothing to take). A file
  // that is no JSON object is refused and the configuration stays.
  bool takeConfigFile(const std::optional<QByteArray> &stored);
  Json configuration() const;
  // Replaces the configuration a "#VISUALY" writes out (tests).
  void setConfiguration(Json configuration);
  // Every configuration taken by "#VISUALU", in arrival order.
  QList<Json> configurationsTaken() const;

 private:
  mutable QMutex _mutex;
  QByteArray _tail;
  QList<QByteArray> _commands;
  Json _configuration;
  QList<Json> _taken;
  int _visibleFromInquiry = 1;
  std::optional<QByteArray> _pendingFile;
  int _inquiriesLeft = 0;
};

}  // namespace printer_sim
