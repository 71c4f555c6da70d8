#pragma once

#include "core/json_fwd.h"

#include <QString>

// The signed-in cloud account's record (inside a token reply and in the replies of
// sign-up and profile update); every field may be empty.
struct AppUser {
  QString name;
  QString email;
  QString phoneNumber;
  QString id;
  QString region;
  QString address;
  QString organization;

  // An account object of the cloud: each field is its JSON value as text, empty when
  // the key is missing or null; further keys are ignored. Not an object: all empty.
  static AppUser fromJson(const nlohmann::ordered_json &json);
  bool operator==(const AppUser &) const = default;
};
