#pragma once

#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/memory_preferences.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

// The answer pieces in a shown phone-sized window that roots the dialogs and toasts
// (360 x 690, so one design unit is one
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
  // The texts of the feedback posts the fake cloud received, once it has received at
  // least atLeast of them (a real-time guard only stops a hung test).
  QStringList feedbackSent(int atLeast = 0);
  // The "query" of every chat question the fake cloud received.
  QStringList chatQueries(int atLeast = 0);
  int countFeedback();
  // Handles events, the clock standing still, until no chat question is in flight and
  // no reply renders (a real-time guard only stops a hung test); a reply needs no clock
  // when the chat does not animate.
  bool untilReplied();

  LogCapture log;
  QTemporaryDir documents;  // the documents folder the chat history is kept in
  core::MemoryPreferences prefs;
  cloud_sim::CloudSimulator sim;
  OmiChatController *controller = nullptr;
  DoubaoClient *client = nullptr;
  std::unique_ptr<QMainWindow> host;
};
