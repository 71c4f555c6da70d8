#pragma once

#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "testing/event_pump.h"

#include <QApplication>
#include <QTemporaryDir>

// The real phone start-up with a documents folder of the case's own (the drafts go
// there); settle lets one frame's worth of the test clock and the events pass.
class PhoneDocumentsStartupTest : public PhoneStartupTest {
 protected:
  explicit PhoneDocumentsStartupTest(const QByteArray &name) : PhoneStartupTest(name) {
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
  }
  void TearDown() override {
    PhoneStartupTest::TearDown();
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
  }
  void settle(int ms = 16) {
    clock().advance(ms);
    testing_support::processEventsFor(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QTemporaryDir documents;
};
