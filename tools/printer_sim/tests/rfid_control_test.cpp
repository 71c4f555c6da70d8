// The RFID encoder's tags pushed on the data link after a read, and control commands
// answered per key, with time driven by hand.
#include "sim_fixture.h"
#include "sim_paths.h"

#include "core/manual_clock.h"

#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

using namespace sim_test;
using printer_sim::ControlOutcome;
using printer_sim::Faults;
using printer_sim::Persona;

namespace {

const Json kTwoTags =
    Json::array({{{"key", "EPC"}, {"value", "3000ABCD"}}, {{"key", "TID"}, {"value", "E2801160"}}});

class RfidControlTest : public SimFixture {
 protected:
  void start(Persona persona, bool encrypted = false) {
    persona.aesChannel = encrypted;
    startPrinter(std::move(persona));
    c = connectedClient(encrypted);
  }
  static Persona withTags(std::optional<Json> tags, qint64 delayMs = 100) {
    Persona p = Persona::current(false);
    p.rfidTags = std::move(tags);
    p.rfidPushDelayMs = delayMs;
    return p;
  }
  Reply control(const char *key) {
    return c->command(commandBody("control", Json{{"key", key}}, c->nextRequestId++));
  }
  void advance(qint64 ms) {
    clock.advance(ms);
    sim->sync();
  }
  // Whether anything has come since the printer's thread last ran.
  bool somethingArrived() {
    sim->sync();
    return !c->pending().isEmpty();
  }
  // Runs the printer's thread until it has taken `count` controls in all.
  bool controlsTaken(std::size_t count) {
    for (int i = 0; i < 100000; ++i) {
      sim->sync();
      if (sim->state().controls().size() >= count) {
        sim->sync();  // the answer is sent in the same turn that recorded the control
        return true;
      }
      QThread::yieldCurrentThread();
    }
    return false;
  }
  QStringList controlKeys() const {
    QStringList keys;
    for (const Json &control : sim->state().controls()) {
      keys << QString::fromStdString(control.value("key", ""));
    }
    return keys;
  }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  std::unique_ptr<SimClient> c;
};

}  // namespace

// The push is a frame of the printer's own: its number follows the answer's data, and a
// host that takes it goes on in step.
TEST_F(RfidControlTest, TheTagsArePushedAfterTheReadInStepWithTheAnswers) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    start(withTags(kTwoTags), encrypted);
    const Reply answer = control("rfidReadNext");
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.json["retCode"], 200);
    advance(99);
    EXPECT_FALSE(somethingArrived());
    advance(1);
    const Reply push = c->readReply();
    ASSERT_TRUE(push.ok);
    EXPECT_EQ(push.control, 0x08);
    EXPECT_EQ(push.seq, answer.seq + std::uint32_t(answer.data.size()));
    EXPECT_EQ(push.json, (Json{{"cmd", "postInfo"},
                               {"source", "main"},
                               {"target", "utility"},
                               {"data", {{"allRFIDData", kTwoTags}}}}));
    c->follow(push);
    const Reply next = c->command(commandBody("getAllInfo", Json::object(), c->nextRequestId++));
    EXPECT_EQ(next.control, 0x08);
    EXPECT_EQ(next.json["retCode"], 200);
    TearDown();
  }
}

TEST_F(RfidControlTest, WhatAReadPushes) {
  struct Case {
    const char *name;
    std::optional<Json> tags;
    std::function<void(Faults &)> faults;
    std::optional<Json> pushed;  // nothing: no push
  };
  const std::vector<Case> cases = {
      {"an empty list", Json::array(), {}, Json::array()},
      {"no list", std::nullopt, {}, std::nullopt},
      {"a skipped push", kTwoTags, [](Faults &f) { f.rfidPushesSkipped = 1; }, std::nullopt},
      {"a failed read", kTwoTags,
       [](Faults &f) {
         f.controlOutcomes["rfidReadNext"] = {1, {500}};
       },
       std::nullopt},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    start(withTags(k.tags));
    if (k.faults) {
      sim->faults().update(k.faults);
    }
    c->command(commandBody("control", Json{{"key", "rfidReadNext"}}, c->nextRequestId++));
    advance(5000);
    if (k.pushed) {
      const Reply push = c->readReply();
      ASSERT_TRUE(push.ok);
      EXPECT_EQ(push.json["data"]["allRFIDData"], *k.pushed);
    } else {
      EXPECT_FALSE(somethingArrived());
    }
    TearDown();
  }
}

// Skipped pushes are counted: the read after them pushes again; a long delay is kept.
TEST_F(RfidControlTest, SkippedPushesRunOutAndTheDelayIsThePersonas) {
  start(withTags(kTwoTags, 2500));
  sim->faults().update([](Faults &f) { f.rfidPushesSkipped = 1; });
  control("rfidReadNext");
  advance(5000);
  EXPECT_FALSE(somethingArrived());
  control("rfidReadNext");
  advance(2499);
  EXPECT_FALSE(somethingArrived());
  advance(1);
  EXPECT_EQ(c->readReply().json["data"]["allRFIDData"], kTwoTags);
  EXPECT_EQ(sim->faults().get().rfidPushesSkipped, 0);
}

// A control's answer depends on its key: the persona's outcome holds, an armed fault
// comes first and runs out; every control is recorded, the refused ones too.
TEST_F(RfidControlTest, ControlsAreAnsweredByTheirKey) {
  Persona p = withTags(std::nullopt);
  p.controlOutcomes["checkOtaUpdates"] = ControlOutcome{503, "no update server"};
  start(p);
  sim->faults().update([](Faults &f) {
    f.controlOutcomes["calibrationMediaAndRfid"] = {1, ControlOutcome{500, "jammed"}};
  });
  const Reply check = control("checkOtaUpdates");
  EXPECT_EQ(check.json["retCode"], 503);
  EXPECT_EQ(check.json["errorMsg"], "no update server");
  const Reply refused = control("calibrationMediaAndRfid");
  EXPECT_EQ(refused.json["retCode"], 500);
  EXPECT_EQ(refused.json["errorMsg"], "jammed");
  EXPECT_EQ(control("calibrationMediaAndRfid").json["retCode"], 200);
  EXPECT_EQ(control("checkOtaUpdates").json["retCode"], 503);
  EXPECT_EQ(control("otaUpdatesNonQVScript").json["retCode"], 200);
  EXPECT_EQ(controlKeys(),
            (QStringList{"checkOtaUpdates", "calibrationMediaAndRfid", "calibrationMediaAndRfid",
                         "checkOtaUpdates", "otaUpdatesNonQVScript"}));
  EXPECT_TRUE(sim->faults().get().controlOutcomes.empty());
}

TEST_F(RfidControlTest, AControlKeyCanBeHeldBackOrLeftUnanswered) {
  Persona p = withTags(std::nullopt);
  p.controlOutcomes["otaUpdatesNonQVScript"] = ControlOutcome{200, {}, false, 700};
  p.controlOutcomes["otaUpdates"] = ControlOutcome{200, {}, true, 0};
  start(p);
  c->writeFrame(0x18, QByteArray::fromStdString(
                          commandBody("control", Json{{"key", "otaUpdatesNonQVScript"}}, 1).dump()));
  ASSERT_TRUE(controlsTaken(1));
  advance(699);
  EXPECT_FALSE(somethingArrived());
  advance(1);
  const Reply held = c->readReply();
  EXPECT_EQ(held.json["retCode"], 200);
  c->follow(held);
  c->writeFrame(0x18,
                QByteArray::fromStdString(commandBody("control", Json{{"key", "otaUpdates"}}, 2).dump()));
  ASSERT_TRUE(controlsTaken(2));
  advance(60000);
  EXPECT_FALSE(somethingArrived());
  EXPECT_EQ(controlKeys(), (QStringList{"otaUpdatesNonQVScript", "otaUpdates"}));
  // Nothing was written, so a host that sends on from where it stands is in step.
  c->seq += std::uint32_t(commandBody("control", Json{{"key", "otaUpdates"}}, 2).dump().size());
  EXPECT_EQ(c->command(commandBody("getAllInfo", Json::object(), 3)).json["retCode"], 200);
}

TEST(RfidPersona, TagsAndOutcomesAreReadFromTheFileAndCheckedThere) {
  const Persona p = Persona::load(personasDir() + QStringLiteral("/assistant.json"));
  EXPECT_EQ(p.rfidTags, std::optional<Json>(kTwoTags));
  EXPECT_EQ(p.rfidPushDelayMs, 100);
  EXPECT_EQ(p.series.value("rfidModuleType", 0), 3);
  EXPECT_TRUE(p.allInfo.contains("deviceSN"));
  EXPECT_TRUE(p.allInfo.contains("appQvVersion"));

  const Persona read = Persona::fromJson(Json{{"controlOutcomes",
                                               {{"checkOtaUpdates", {{"retCode", 500}, {"errorMsg", "down"}}},
                                                {"otaUpdates", {{"noReply", true}}}}}});
  EXPECT_EQ(read.controlOutcomes.at("checkOtaUpdates"), (ControlOutcome{500, "down"}));
  EXPECT_TRUE(read.controlOutcomes.at("otaUpdates").noReply);
  EXPECT_FALSE(read.rfidTags.has_value());

  for (const Json &bad : {Json{{"rfidTags", Json::object()}}, Json{{"rfidTags", Json::array({"EPC"})}},
                          Json{{"rfidTags", Json::array({{{"value", "x"}}})}}, Json{{"rfidPushDelayMs", -1}},
                          Json{{"controlOutcomes", Json::array()}},
                          Json{{"controlOutcomes", {{"checkOtaUpdates", {{"retCode", "500"}}}}}},
                          Json{{"controlOutcomes", {{"checkOtaUpdates", {{"delayMs", -5}}}}}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(Persona::fromJson(bad), std::invalid_argument);
  }
}

// A USB host closes the device after its read; the tags the encoder reports meanwhile
// wait in the device and come first when the host opens it again.
TEST_F(RfidControlTest, OverUsbTheTagsWaitForTheNextOpen) {
  QTemporaryDir usb;
  ASSERT_TRUE(usb.isValid());
  Persona p = withTags(kTwoTags);
  startPrinter(p, usb.path());
  auto open = [&] {
    auto device = std::make_unique<SimClient>(sim->usbSocketPath(), std::nullopt);
    EXPECT_TRUE(device->connectToPrinter());
    return device;
  };
  auto first = open();
  ASSERT_TRUE(first->handshake());
  const Reply answer = first->command(commandBody("control", Json{{"key", "rfidReadNext"}}, 1));
  EXPECT_EQ(answer.json["retCode"], 200);
  const std::uint32_t seq = first->seq;
  const std::uint32_t ack = first->ack;
  first.reset();
  // The printer's thread takes the close before the encoder is done.
  for (int round = 0; round < 200; ++round) {
    sim->sync();
    QThread::yieldCurrentThread();
  }
  advance(100);
  auto second = open();
  second->seq = seq;
  second->ack = ack;
  const Reply push = second->readReply();
  ASSERT_TRUE(push.ok);
  EXPECT_EQ(push.seq, answer.seq + std::uint32_t(answer.data.size()));
  EXPECT_EQ(push.json["data"]["allRFIDData"], kTwoTags);
}

// An over-the-air update the printer takes makes it fetch its firmware itself: the
// status port hears it upgrading and its progress, then the printer restarts. A
// refused or unanswered one changes nothing.
TEST_F(RfidControlTest, AnAcceptedOverTheAirUpdateReportsItsProgressAndRestarts) {
  Persona p = Persona::current(false);
  start(p);
  StatusClient status(address, kTestKey);
  ASSERT_TRUE(status.connectToPrinter());
  for (int i = 0; i < 3; ++i) {  // the greeting: status, media and ribbon
    ASSERT_FALSE(status.readMessage().isEmpty());
  }
  EXPECT_EQ(control("otaUpdates").json["retCode"], 200);
  EXPECT_EQ(status.readMessage(), QByteArray("req;status;6"));
  advance(500);
  EXPECT_EQ(status.readMessage(), QByteArray("req;upgrade;50,1/1"));
  advance(500);
  EXPECT_EQ(status.readMessage(), QByteArray("req;upgrade;100,1/1"));
  advance(2000);
  EXPECT_TRUE(c->socket().state() == QAbstractSocket::UnconnectedState ||
              c->socket().waitForDisconnected(5000));
  EXPECT_EQ(sim->state().status(), 0);
}

TEST_F(RfidControlTest, ARefusedOverTheAirUpdateStartsNoUpgrade) {
  Persona p = Persona::current(false);
  p.controlOutcomes["otaUpdates"] = ControlOutcome{500, "no package"};
  start(p);
  EXPECT_EQ(control("otaUpdates").json["retCode"], 500);
  EXPECT_EQ(control("checkOtaUpdates").json["retCode"], 200);  // a later control starts none either
  advance(5000);
  EXPECT_EQ(c->socket().state(), QAbstractSocket::ConnectedState);
  EXPECT_NE(sim->state().status(), 6);
}
