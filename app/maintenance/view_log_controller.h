#pragma once

#include <QObject>

#include <optional>

#include <nlohmann/json.hpp>

// The state of the view-log window: the entries it shows (the log deduplicated,
// newest first) and the measured height of their column, the timeline's length.
class ViewLogController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const nlohmann::ordered_json &entries() const { return _entries; }
  // The "log" of a maintenance log map, deduplicated.
  void setEntriesFromLog(const nlohmann::ordered_json &maintenanceLog);
  double contentHeight() const { return _contentHeight; }
  // The column's laid-out height, none while it is not on screen; a change of more
  // than 0.5 px is kept and announced (which ends the measure-and-rebuild cycle).
  void afterLayout(std::optional<double> measuredHeight);

 signals:
  void changed();

 private:
  nlohmann::ordered_json _entries = nlohmann::ordered_json::array();
  double _contentHeight = 0;
};
