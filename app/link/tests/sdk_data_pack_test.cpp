#include "link/sdk_data_pack.h"

#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/sdk_func.h"

#include "secrets_fixture.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kPackKey = QByteArrayLiteral("0123456789abcdef");

// The 36 bytes every default record starts with.
const QByteArray kDefaultHead = QByteArray::fromHex(
    "23 55 54 3e"                 // "#UT>"
    "30 30 30 30 30 30 30 30 30"  // pid "000000000"
    "00 00 00"                    // sid
    "30 31 32 33"                 // seqNum "0123"
    "00 00 00 00"                 // ackNum
    "09"                          // dataOffset
    "00 00 00"                    // control
    "00 00 00 00"                 // dataLen
    "00 40 06 00");               // recvSize

class SdkDataPackTest : public ::testing::Test {
 protected:
  void SetUp() override { sdk_func::setConsoleSink(nullptr); }
  void TearDown() override { sdk_func::setConsoleSink(stderr); }
};

TEST_F(SdkDataPackTest, DefaultRecordIs52BytesByteForByte) {
  SdkDataPack pack;
  const QByteArray frame = pack.getMsg(false);
  const QByteArray expected = kDefaultHead + QByteArray::fromHex("c52e85113a82ce09f5ccc89f479b6fa5");
  EXPECT_EQ(frame.toHex(' '), expected.toHex(' '));
  ASSERT_TRUE(pack.sdkMd5.has_value());
  EXPECT_EQ(pack.sdkMd5->toHex(), QByteArray("c52e85113a82ce09f5ccc89f479b6fa5"));
}

struct PlainFrameDataCase {
  const char *name;
  std::optional<QByteArray> data;
  QByteArray dataLen;
  qsizetype frameLen;
};

void PrintTo(const PlainFrameDataCase &c, std::ostream *os) {
  *os << c.name;
}

class PlainFrameData : public SdkDataPackTest, public ::testing::WithParamInterface<PlainFrameDataCase> {};

TEST_P(PlainFrameData, DataIsWrittenOnlyWithALengthAndABody) {
  const PlainFrameDataCase &c = GetParam();
  SdkDataPack pack;
  pack.data = c.data;
  pack.dataLen = c.dataLen;
  const QByteArray frame = pack.getMsg(false);
  ASSERT_EQ(frame.size(), c.frameLen);
  const QByteArray body = frame.left(frame.size() - 16);
  EXPECT_EQ(frame.right(16), SdkDataPack::generateMd5(body));
  EXPECT_EQ(body.mid(28, 4), c.dataLen);
}

INSTANTIATE_TEST_SUITE_P(
    SdkDataPack, PlainFrameData,
    ::testing::Values(PlainFrameDataCase{"LengthWithoutData", std::nullopt, sdk_func::intToList(3), 52},
                      PlainFrameDataCase{"DataWithZeroLength", QByteArray("abc"), sdk_func::intToList(0), 52},
                      PlainFrameDataCase{"DataWithLength", QByteArray("abc"), sdk_func::intToList(3), 55},
                      PlainFrameDataCase{"EmptyDataWithLength", QByteArray(), sdk_func::intToList(1), 52}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SdkDataPackTest, DataFrameCarriesHeaderDataAndDigest) {
  SdkDataPack pack;
  pack.control = sdk_func::PSHACK;
  pack.dataLen = sdk_func::intToList(3);
  pack.data = QByteArray("abc");
  const QByteArray frame = pack.getMsg(false);
  EXPECT_EQ(frame.mid(36, 3), QByteArray("abc"));
  EXPECT_EQ(frame.mid(39).toHex(), QByteArray("20988346ebd00900266c0d974a646831"));
}

// A large frame leaves in pieces (head, data, then the digest when it is ready); the
// printer must read the same bytes as from the frame built whole.
TEST_F(SdkDataPackTest, PiecesOfAPlainFrameAreItsBytes) {
  for (const qsizetype size : {qsizetype(3), qsizetype(64 * 1024 + 1), qsizetype(5 * 1024 * 1024)}) {
    SCOPED_TRACE(size);
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
      data[i] = char(i * 131 + 7);
    }
    if (size == 3) {
      data = "abc";
    }
    SdkDataPack pack;
    pack.control = sdk_func::PSHACK;
    pack.dataLen = sdk_func::intToList(size);
    pack.data = data;
    const QByteArray head = pack.plainHead();
    const QByteArray digest = SdkDataPack::plainDigest(head, data);
    ASSERT_EQ(head.size(), 36);
    EXPECT_TRUE(head + data + digest == pack.getMsg(false));
    if (size == 3) {
      EXPECT_EQ(digest.toHex(), QByteArray("20988346ebd00900266c0d974a646831"));
    }
  }
}

struct AesCase {
  qsizetype dataLen;
  qsizetype dataCipher;
};

class AesFrameSizes : public SdkDataPackTest, public ::testing::WithParamInterface<AesCase> {};

TEST_P(AesFrameSizes, EncryptsHeaderDataAndDigestSeparately) {
  const auto [dataLen, dataCipher] = GetParam();
  SdkDataPack pack;
  pack.control = sdk_func::PSHACK;
  QByteArray data(dataLen, 'd');
  if (dataLen > 0) {
    pack.dataLen = sdk_func::intToList(dataLen);
    pack.data = data;
  }
  const QByteArray frame = pack.getMsg(true, kPackKey);
  ASSERT_EQ(frame.size(), 4 + 48 + dataCipher + 32);
  EXPECT_EQ(frame.left(4), QByteArray("#UT>"));
  const QByteArray header = aes::decryptAesChunk(frame.mid(4, 48), kPackKey);
  EXPECT_EQ(header, kDefaultHead.mid(4, 21) + sdk_func::PSHACK + pack.dataLen + pack.recvSize);
  EXPECT_EQ(aes::decryptAesChunk(frame.mid(52, dataCipher), kPackKey), dataLen > 0 ? data : QByteArray());
  // On this channel the digest leaves "#UT>" out.
  const QByteArray md5 = aes::decryptAesChunk(frame.right(32), kPackKey);
  EXPECT_EQ(md5, SdkDataPack::generateMd5(header + (dataLen > 0 ? data : QByteArray())));
  EXPECT_EQ(md5, *pack.sdkMd5);
}

INSTANTIATE_TEST_SUITE_P(SdkDataPack, AesFrameSizes,
                         ::testing::Values(AesCase{0, 0}, AesCase{1, 16}, AesCase{16, 32},
                                           AesCase{1007, 1008}, AesCase{1008, 1024}, AesCase{1009, 1024 + 16},
                                           AesCase{2016, 2048}));

TEST_F(SdkDataPackTest, AesFrameWithoutDataIs84Bytes) {
  SdkDataPack pack;
  EXPECT_EQ(pack.getMsg(true, kPackKey).size(), 84);
}

TEST_F(SdkDataPackTest, AesFrameUsesTheConfiguredChannelKey) {
  ChannelKeyFixture fixture(kPackKey);
  SdkDataPack pack;
  pack.dataLen = sdk_func::intToList(2000);
  pack.data = QByteArray(2000, 'q');
  EXPECT_EQ(pack.getMsg(true), pack.getMsg(true, kPackKey));
}

struct IntCase {
  qint64 value;
  QByteArray bytes;
};

void PrintTo(const IntCase &c, std::ostream *os) {
  *os << c.value;
}

class IntToList : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntToList, LeastSignificantByteFirst) {
  EXPECT_EQ(sdk_func::intToList(GetParam().value).toHex(' '), GetParam().bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(SdkFunc, IntToList,
                         ::testing::Values(IntCase{0, QByteArray::fromHex("00000000")},
                                           IntCase{1000, QByteArray::fromHex("e8030000")},
                                           IntCase{409600, QByteArray::fromHex("00400600")},
                                           IntCase{0x12345678, QByteArray::fromHex("78563412")},
                                           IntCase{4294967295LL, QByteArray::fromHex("ffffffff")},
                                           IntCase{4294967296LL + 5, QByteArray::fromHex("ffffffff")},
                                           IntCase{-1, QByteArray::fromHex("00000000")}));

TEST(SdkFunc, ControlCodesAndLimits) {
  EXPECT_EQ(sdk_func::REQUEST, QByteArray::fromHex("400000"));
  EXPECT_EQ(sdk_func::ACK, QByteArray::fromHex("080000"));
  EXPECT_EQ(sdk_func::PSHACK, QByteArray::fromHex("180000"));
  EXPECT_EQ(sdk_func::FINACK, QByteArray::fromHex("880000"));
  EXPECT_EQ(sdk_func::CMDMAXLENGTH, 104857600);
}

TEST(SdkFunc, Md5AsciiIsLowerCaseHex) {
  EXPECT_EQ(sdk_func::GenerateMd5Ascii("abc"), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(sdk_func::GenerateMd5Ascii(""), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(SdkDataPackMap, EmptyMapGivesAFreshRecord) {
  EXPECT_EQ(SdkDataPack::fromMap({}), SdkDataPack());
}

TEST(SdkDataPackMap, NullValuesKeepTheDefaults) {
  QVariantMap map;
  for (const QString &key : SdkDataPack::mapKeys()) {
    map.insert(key, QVariant());
  }
  EXPECT_EQ(SdkDataPack::fromMap(map), SdkDataPack());
}

TEST(SdkDataPackMap, RoundTripKeepsEveryField) {
  SdkDataPack pack;
  pack.pid = QByteArray("123456789");
  pack.seqNum = sdk_func::intToList(77);
  pack.ackNum = sdk_func::intToList(78);
  pack.control = sdk_func::PSHACK;
  pack.dataLen = sdk_func::intToList(2);
  pack.data = QByteArray("\x00\x01", 2);
  pack.sdkMd5 = QByteArray(16, '\x7f');
  pack.isConnect = true;
  pack.urg = 1;
  pack.fin = QStringLiteral("kept");
  const QVariantMap map = pack.toMap();
  EXPECT_EQ(SdkDataPack::mapKeys(),
            QStringList({"start", "pid", "sid", "seqNum", "ackNum", "dataOffset", "control", "urg", "ack",
                         "psh", "rst", "syn", "fin", "dataLen", "recvSize", "data", "sdkMd5", "isConnect"}));
  EXPECT_EQ(map.size(), SdkDataPack::mapKeys().size());
  for (const QString &key : SdkDataPack::mapKeys()) {
    EXPECT_TRUE(map.contains(key)) << key.toStdString();
  }
  EXPECT_EQ(SdkDataPack::fromMap(map), pack);
}

TEST(SdkDataPackMap, AbsentBodyAndDigestAreNull) {
  const QVariantMap map = SdkDataPack().toMap();
  EXPECT_TRUE(map.value("data").isNull());
  EXPECT_TRUE(map.value("sdkMd5").isNull());
  EXPECT_FALSE(map.value("urg").isValid());
  EXPECT_EQ(map.value("recvSize").toByteArray(), QByteArray("\x00\x40\x06\x00", 4));
}

TEST(SdkDataPackMap, IntegerListsAreAccepted) {
  QVariantMap map;
  map.insert("seqNum", QVariantList{1, 2, 3, 4});
  map.insert("data", QVariantList{0x41, 0x42});
  const SdkDataPack pack = SdkDataPack::fromMap(map);
  EXPECT_EQ(pack.seqNum, QByteArray("\x01\x02\x03\x04"));
  EXPECT_EQ(pack.data, QByteArray("AB"));
}

}  // namespace
