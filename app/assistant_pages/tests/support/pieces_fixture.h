#pragma once

#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/memory_preferences.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

// The answer pieces in a phone-sized host (360 x 690, so one design unit is one
// pixel) on a stopped clock, with the chat controller and its client talking to the
// fake cloud on a loopback address of its own.
class PiecesFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Interface language by index (0 English, 1 Chinese, 2 Czech, 3 Spanish).
  void useLanguage(int index);
  void drain();
  void advance(qint64 ms);
  // Writes the widget, on the chat's dark background, to docs/screens/assistant/<name>.png.
  void grab(QWidget *widget, const QString &name);
  // The bodies of the feedback posts the fake cloud received.
  QStringList feedbackSent();
  // The "query" of every chat question the fake cloud received.
  QStringList chatQueries();

  LogCapture log;
  core::MemoryPreferences prefs;
  cloud_sim::CloudSimulator sim;
  OmiChatController *controller = nullptr;
  DoubaoClient *client = nullptr;
  std::unique_ptr<QWidget> host;
};
