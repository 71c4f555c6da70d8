#pragma once

#include <cmath>

// Stores a value that differs from the field's; whether it did. Setters notify only then.
template <typename T>
bool assignIfDiffers(T &field, const T &value) {
  if (field == value) {
    return false;
  }
  field = value;
  return true;
}

// Doubles compare exactly, and a NaN equals a NaN, so a NaN field cannot notify on
// every set.
inline bool assignIfDiffers(double &field, double value) {
  if (field == value || (std::isnan(field) && std::isnan(value))) {
    return false;
  }
  field = value;
  return true;
}
