/*
 * Lets a test decide when and in what order sensor requests are answered. Each call through send()
 * records a pending reply and suspends until answer() sets it by its index. The function holds
 * this object's address, so the object must not move or go while sends can still be made.
 */
#pragma once

#include "sidebar_model/sensor_profile_controller.h"
#include "transport/report_listener_pending.h"

#include <memory>
#include <vector>

// Sensor reading sends that wait until the test answers them, in the order they were
// made.
struct HeldSensorSends {
  struct Sent {
    int type;
    std::shared_ptr<SharedPending<SdkReplyValue>> reply;
  };
  std::vector<Sent> sent;

  // Static with explicit parameters because a coroutine keeps copies of those, while a lambda's
  // captures go with the lambda.
  static QCoro::Task<SdkReplyValue> hold(HeldSensorSends *self, int type) {
    auto reply = std::make_shared<SharedPending<SdkReplyValue>>();
    self->sent.push_back(Sent{type, reply});
    QCoro::Task<SdkReplyValue> waiting = awaitShared(reply);
    co_return co_await std::move(waiting);
  }
  SensorProfileController::Send send() {
    return [this](int type) { return hold(this, type); };
  }
  void answer(size_t i, SdkReplyValue value) { sent.at(i).reply->set(std::move(value)); }
  std::vector<int> types() const {
    std::vector<int> out;
    for (const Sent &s : sent) {
      out.push_back(s.type);
    }
    return out;
  }
};

inline SdkReplyValue sensorReadings(nlohmann::ordered_json list) {
  return SdkReplyValue(nlohmann::ordered_json{{"adValue", std::move(list)}});
}
