#include "transport/eth_rx_state.h"
#include "link/byte_fields.h"
#include "transport/eth_sessions.h"

#include <gtest/gtest.h>

namespace {

TEST(EthRxState, SniffHeaderClassifiesTheFirstLongChunk) {
  struct Case {
    QByteArray chunk;
    bool sniffed, aes, om;
  };
  const Case cases[] = {
      {"#QVScript;check", true, false, false}, {"#UT>0123456789", true, false, false},
      {"#OM>:result=1", true, false, true},    {QByteArray(16, '\x9c'), true, true, false},
      {"#UT>0123456", true, false, false},     {"#UT>012345", false, false, false},  // 10 bytes: not yet
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.chunk.toStdString());
    EthRxState state;
    EXPECT_EQ(state.sniffHeader(c.chunk), c.sniffed);
    EXPECT_EQ(state.headerSniffed, c.sniffed);
    EXPECT_EQ(state.isAes, c.aes);
    EXPECT_EQ(state.isOmReply, c.om);
  }
}

TEST(EthRxState, OnlyTheFirstClassificationCounts) {
  EthRxState state;
  ASSERT_TRUE(state.sniffHeader("#UT>0123456789"));
  EXPECT_FALSE(state.sniffHeader(QByteArray(20, 'z')));
  EXPECT_FALSE(state.isAes);
  state.reset();
  EXPECT_FALSE(state.headerSniffed);
  EXPECT_TRUE(state.sniffHeader(QByteArray(20, 'z')));
  EXPECT_TRUE(state.isAes);
}

TEST(EthRxState, EndMarkerIsFoundAcrossAppends) {
  EthRxState state;
  state.appendPlain("abc#E");
  EXPECT_FALSE(state.endsWithEndMarker());
  EXPECT_TRUE(state.endsWithEndMarkerAfter("n", "d\n"));
  EXPECT_TRUE(state.endsWithEndMarkerAfter("", "nd\n"));
  EXPECT_FALSE(state.endsWithEndMarkerAfter("nd\n", "x"));
  EXPECT_FALSE(state.endsWithEndMarker());  // the look-ahead changed nothing
  state.appendPlain("n");
  state.appendPlain("d\n");
  EXPECT_TRUE(state.endsWithEndMarker());
  EXPECT_EQ(state.tailWindow, QByteArray("#End\n"));
  EXPECT_EQ(state.plain, QByteArray("abc#End\n"));
}

TEST(EthByteHelpers, ByteListToInt) {
  EXPECT_EQ(sdk_func::byteListToInt(QByteArray::fromHex("0102")), 513);
  EXPECT_EQ(sdk_func::byteListToInt(QByteArray()), 0);
  EXPECT_EQ(sdk_func::byteListToInt(QByteArray::fromHex("ffffffff")), 4294967295LL);
  EXPECT_EQ(sdk_func::byteListToInt(QByteArray::fromHex("0102030405")), -1);
  EXPECT_EQ(sdk_func::littleEndianAt(QByteArray::fromHex("aa0102030405"), 1), 0x04030201);
  EXPECT_EQ(sdk_func::littleEndianAt(QByteArray::fromHex("aa010203"), 1, 3), 0x030201);
  EXPECT_EQ(sdk_func::byteListText(QByteArray::fromHex("235554")), QStringLiteral("[35, 85, 84]"));
  EXPECT_EQ(sdk_func::byteText(QByteArray::fromHex("2355e9")), QString::fromUtf8("#U\u00e9"));
}

TEST(EthByteHelpers, GetLastIndex) {
  EXPECT_EQ(transport_func::getLastIndex("a#End\nb#End\n", "#End\n"), 7);
  EXPECT_EQ(transport_func::getLastIndex("abc#En", "#End\n"), -1);  // a partial match at the end
  EXPECT_EQ(transport_func::getLastIndex("#En", "#End\n"), -1);
  EXPECT_EQ(transport_func::getLastIndex("", "#End\n"), -1);
}

TEST(EthByteHelpers, FlushTimeoutGrowsPerFull64KiB) {
  EXPECT_EQ(transport_func::flushTimeoutSeconds(0), 10);
  EXPECT_EQ(transport_func::flushTimeoutSeconds(65535), 10);
  EXPECT_EQ(transport_func::flushTimeoutSeconds(65536), 11);
  EXPECT_EQ(transport_func::flushTimeoutSeconds(100000), 11);
}

}  // namespace
