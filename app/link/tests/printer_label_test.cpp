/*
 * Pins the values that default-constructed Printer and Label records start with, and checks that a
 * copied Label equals its source until one of them changes.
 */
#include "link/label.h"
#include "link/printer.h"

#include <gtest/gtest.h>

namespace {

TEST(Printer, NewRecordHasTheDefaults) {
  const Printer p;
  for (const QString &text : {p.IP, p.name, p.driverName, p.model, p.uid}) {
    EXPECT_EQ(text, QStringLiteral("nothing"));
  }
  EXPECT_EQ(p.status, -1);
  EXPECT_EQ(p.usbport, 0);
  EXPECT_EQ(p.upgradeStatus, -99);
  // Unlike the other text fields, which start as "nothing", this one starts empty.
  EXPECT_TRUE(p.wifiIP.isEmpty());
}

TEST(Label, NewRecordIsEmptyAndCopiesEqual) {
  Label label;
  EXPECT_EQ(label.runValue1, 0);
  EXPECT_EQ(label.runValue2, 0);
  EXPECT_EQ(label.runValue3, 0);
  EXPECT_TRUE(label.stateText.isEmpty() && label.name.isEmpty() && label.terminalText.isEmpty());
  EXPECT_FALSE(label.errorCode.has_value());
  EXPECT_FALSE(label.status.has_value());
  EXPECT_TRUE(label.serialNumber.isEmpty());
  EXPECT_EQ(label.copy(), label);

  label.stateText = "check";
  label.runValue2 = 5;
  label.status = 1;
  label.serialNumber = QByteArray("\x01\x02", 2);
  label.checkField14 = "x";
  const Label copy = label.copy();
  EXPECT_EQ(copy, label);
  // Changing the source after the copy was taken shows that the copy keeps its own values.
  label.name = "changed";
  EXPECT_NE(copy, label);
}

}  // namespace
