#pragma once

#include "printer_sim/sim_label.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace printer_sim {

// The vision PC's OCR side: the held template (0x101 to 0x103), the result of the
// inspected label (0x105) and the match tolerance (0x106, 0x107). Not locked: the
// vision PC holds it under its own mutex.
class SimOcrStore {
 public:
  struct Region {
    int id = 0, x = 0, y = 0, w = 0, h = 0;
    int type = 1;
    int role = 0;  // 0 standalone, 1 baseline, 2 compare
    int baseline = -1;
    int rotation = 0;
  };
  struct Template {
    QString id;
    int width = 0, height = 0;
    QList<Region> regions;
  };
  enum class TailFault { none, noTail, shortTail };

  // 0x101 without its code; false for a layout the vision PC cannot read.
  bool setTemplate(const QByteArray &afterCode);
  void clear() { _template.reset(); }
  QByteArray templateReply() const;
  // Empty without a template or a label.
  QByteArray resultReply(const SimLabel *label, int frameId);
  // The compare regions whose reading differs from their baseline's.
  int mismatchCount(const SimLabel &label) const;
  bool setMatchLevel(const QByteArray &afterCode);
  QByteArray matchLevelReply() const;
  int matchLevel() const { return _level; }
  std::optional<int> matchMaxSubs() const { return _maxSubs; }

  std::optional<Template> held() const { return _template; }
  // Faults: the next count results echo another id; the held template's id changes
  // as if edited on the printer; the rotation tail of 0x103.
  void echoOtherId(const QString &id, int count) {
    _echoId = id;
    _echoCount = count;
  }
  void renameHeld(const QString &id) {
    if (_template)
      _template->id = id;
  }
  void setTailFault(TailFault fault) { _tailFault = fault; }

 private:
  bool textsMatch(const QString &a, const QString &b) const;

  std::optional<Template> _template;
  int _level = 0;
  std::optional<int> _maxSubs;
  QString _echoId;
  int _echoCount = 0;
  TailFault _tailFault = TailFault::none;
};

}  // namespace printer_sim
