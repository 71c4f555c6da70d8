#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

// The cloud's answer to "is there a newer app": registered in core::ServiceLocator by
// the module that talks to the cloud. Without one the check finds no update.
class AppVersionSource {
 public:
  virtual ~AppVersionSource() = default;
  // The version record (an empty object when the answer is not one), or null when the
  // query failed: a check that learnt nothing must not say the app is the latest.
  virtual QCoro::Task<nlohmann::ordered_json> checkVersion() = 0;
};

namespace app_update_offer {
// Offers a newer version to the user (the phone dialog on this desktop); installed by
// the phone screens. Without one the check only logs the version found.
using Offer = std::function<QCoro::Task<>(QString version, QString url)>;
void setOffer(Offer offer);
const Offer &offer();
}  // namespace app_update_offer
