#pragma once

// Every change of globals::currentMobilePrinter goes through the functions below, never through
// the variable itself: each moves the entry's revision, so what the phone derives from
// the entry (its identity key, its card in the connected list) can be kept until the
// entry changes instead of being rebuilt on every read.

#include "link/globals.h"

#include <QtGlobal>

#include <string>
#include <utility>

namespace globals {

inline quint64 _currentMobilePrinterRevision = 0;

// Moves on every change of the entry (never back, also across a replacement).
inline quint64 currentMobilePrinterRevision() {
  return _currentMobilePrinterRevision;
}

inline void setCurrentMobilePrinter(nlohmann::ordered_json entry) {
  currentMobilePrinter = std::move(entry);
  ++_currentMobilePrinterRevision;
}

// One field of the entry, added when missing (as the entry's operator[] does).
inline void setCurrentMobilePrinterValue(const std::string &key, nlohmann::ordered_json value) {
  currentMobilePrinter[key] = std::move(value);
  ++_currentMobilePrinterRevision;
}

// The fields of the update overwrite the entry's (nlohmann's update).
inline void updateCurrentMobilePrinter(const nlohmann::ordered_json &update) {
  currentMobilePrinter.update(update);
  ++_currentMobilePrinterRevision;
}

}  // namespace globals
