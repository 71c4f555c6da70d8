#pragma once

#include "assistant/chat_item.h"
#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/memory_preferences.h"
#include "testing/log_capture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The assistant on a stopped clock with its own preferences and fresh printer state:
// a registered chat client linked to a registered controller, both talking to the
// fake cloud on a loopback address of its own.
class OmiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the fake cloud's and the client's events until done() holds, moving the
  // clock by stepMs whenever nothing else is left to do (a real-time guard only stops
  // a hung test).
  bool runUntil(const std::function<bool()> &done, qint64 stepMs = 0, int guardMs = 10000);
  // Lets every event that is ready run, without moving the clock.
  void drain();
  // Moves the clock by ms, letting the events run on the way.
  void advance(qint64 ms);

  // "kind:content" (and ":time" for videos) of every chat item, tags left out unless asked.
  QStringList itemsText(bool withTags = false) const;
  // How many entries of the log carry message.
  int logged(const QString &message) const;

  // The session file of the chat's current session, parsed; null when there is none.
  nlohmann::ordered_json storedSession() const;

  LogCapture log;
  QTemporaryDir documents;  // the documents folder the chat history is kept in
  core::MemoryPreferences prefs;
  cloud_sim::CloudSimulator sim;
  OmiChatController *controller = nullptr;
  DoubaoClient *client = nullptr;
};
