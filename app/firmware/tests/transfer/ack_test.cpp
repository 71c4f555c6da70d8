// The package header and apply command on the wire, the reply classification and
// the reply wait.
#include "firmware/firmware_ack.h"
#include "firmware/firmware_target_name.h"
#include "firmware/firmware_upload_packet.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

TEST(FirmwareWire, HeaderAndApplyCommandBytes) {
  const QByteArray package(1234, 'p');
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex());
  const auto target = firmware_target_name::targetFileNameFor(QStringLiteral("Bsp"));
  ASSERT_TRUE(target);
  const QByteArray header = firmware_upload_packet::firmwareUploadPacketHeader(package.size(), md5, *target);
  EXPECT_EQ(header, QByteArrayLiteral("#OM>DF5,1234,") + md5.toLatin1() +
                        QByteArrayLiteral(",\"QvSeriesBsp.tar.bz2\"\n"));
  EXPECT_EQ(md5.size(), 32);
  EXPECT_FALSE(header.contains('\r'));
  EXPECT_EQ(firmware_upload_packet::firmwareUpCommandBytes(), QByteArrayLiteral("#OM>UP\r\n"));
  EXPECT_EQ(firmware_upload_packet::firmwareUpCommandBytes().size(), 8);
}

TEST(FirmwareWire, ReplyWaitGrowsWithThePackageWithinBounds) {
  const std::pair<qint64, qint64> cases[] = {{0, 120000},       {12, 120000},       {1440000, 120000},
                                             {6000000, 500000}, {10800000, 900000}, {24000000, 900000}};
  for (const auto &[size, ms] : cases) {
    EXPECT_EQ(firmware_ack::packetAckTimeout(size), ms) << size;
  }
}

TEST(FirmwareWire, RepliesAreClassifiedByTheirThirteenthByte) {
  const QByteArray prefix = QByteArrayLiteral("#OM>:result=");  // 12 bytes
  ASSERT_EQ(prefix.size(), 12);
  struct Case {
    const char *name;
    std::optional<QByteArray> reply;
    AckVerdict df5;
    AckVerdict up;
  };
  const Case cases[] = {
      {"null", std::nullopt, AckVerdict::noReply, AckVerdict::noReply},
      {"empty", QByteArray(), AckVerdict::noReply, AckVerdict::noReply},
      {"worker's nothing", QByteArrayLiteral(" nothing\r\n"), AckVerdict::noReply, AckVerdict::noReply},
      {"empty list", QByteArrayLiteral("[]"), AckVerdict::noReply, AckVerdict::noReply},
      {"nothing padded to 17", QByteArrayLiteral("nothing") + QByteArray(10, ' '), AckVerdict::malformed,
       AckVerdict::ok},
      {"12 bytes", prefix, AckVerdict::malformed, AckVerdict::malformed},
      {"accepted", prefix + '1', AckVerdict::ok, AckVerdict::ok},
      {"refused", prefix + "0\r\n", AckVerdict::rejected, AckVerdict::rejected},
      {"other byte", prefix + 'x', AckVerdict::malformed, AckVerdict::ok},
  };
  for (const Case &c : cases) {
    const AckResult df5 = firmware_ack::df5ReplyIsSuccess(c.reply, true);
    EXPECT_EQ(df5.verdict, c.df5) << c.name;
    EXPECT_TRUE(df5.ackOptional) << c.name;
    EXPECT_EQ(firmware_ack::upReplyIsSuccess(c.reply, false).verdict, c.up) << c.name;
  }
  EXPECT_EQ(firmware_ack::df5ReplyIsSuccess(prefix + '0', false).toString(),
            QStringLiteral("AckResult(rejected, ackOptional: false, raw: \"#OM>:result=0\")"));
}

TEST(FirmwareWire, ReplyPreview) {
  QByteArray forty = QByteArrayLiteral("#OM>:result=1\r\n") + QByteArray(25, 'a');
  ASSERT_EQ(forty.size(), 40);
  const QString preview = firmware_ack::ackRawPreview(forty);
  EXPECT_EQ(preview,
            QStringLiteral("#OM>:result=1\\x0d\\x0a") + QString(17, QLatin1Char('a')) + QChar(0x2026));
  EXPECT_EQ(firmware_ack::ackRawPreview(QByteArray::fromHex("00ff7f20")), QStringLiteral("\\x00\\xff\\x7f "));
  EXPECT_EQ(firmware_ack::ackRawPreview(QByteArray(32, 'b')), QString(32, QLatin1Char('b')));  // no ellipsis
  EXPECT_EQ(firmware_ack::ackRawPreview(std::nullopt), QString());
}

TEST(FirmwareWire, OptionalAcknowledgementToleratesOnlyMissingOrUnreadableReplies) {
  struct Case {
    AckVerdict verdict;
    UploadStatus required;
    UploadStatus optional;
  };
  const Case cases[] = {
      {AckVerdict::ok, UploadStatus::ok, UploadStatus::ok},
      {AckVerdict::rejected, UploadStatus::rejected, UploadStatus::rejected},
      {AckVerdict::noReply, UploadStatus::timeout, UploadStatus::ok},
      {AckVerdict::malformed, UploadStatus::malformed, UploadStatus::ok},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(firmware_upload_packet::_statusFor(AckResult{c.verdict, {}, false}), c.required)
        << ackVerdictName(c.verdict).toStdString();
    EXPECT_EQ(firmware_upload_packet::_statusFor(AckResult{c.verdict, {}, true}), c.optional)
        << ackVerdictName(c.verdict).toStdString();
  }
}

}  // namespace
