// The hardware-version probe on its own: the frames it sends, how it reads replies
// and identity answers, the stream reassembly, and the probe's steps against a
// scripted transport.
#include "testing/task_wait.h"

#include "firmware/sdk_info_probe.h"
#include "link/aes.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

QByteArray probeTestMd5(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// A printer's reply frame: "#UT>", header, data, MD5 of all that, "#End\n".
QByteArray probeTestReply(int control, const QByteArray &seq, const QByteArray &ack,
                          const QByteArray &data = {},
                          const QByteArray &pid = QByteArrayLiteral("QV4200001")) {
  QByteArray frame = QByteArrayLiteral("#UT>") + pid + QByteArray(3, '\0') + seq + ack + char(9) +
                     char(control) + QByteArray(2, '\0') + sdk_info_probe::sdkIntToBytes(data.size()) +
                     QByteArray::fromHex("00400600") + data;
  frame += probeTestMd5(frame);
  return frame + QByteArrayLiteral("#End\n");
}

QByteArray probeTestInfoReply(const Json &body) {
  return probeTestReply(8, sdk_info_probe::sdkIntToBytes(1001), sdk_info_probe::sdkIntToBytes(7),
                        QByteArray::fromStdString(body.dump()));
}

// Hands out scripted replies (nothing: no reply in time) and keeps what was sent.
class ScriptedProbeTransport : public SdkProbeTransport {
 public:
  QCoro::Task<> send(QByteArray bytes) override {
    sent.push_back(bytes);
    co_return;
  }
  QCoro::Task<std::optional<QByteArray>> readFrame(qint64 timeoutMs) override {
    timeouts.push_back(timeoutMs);
    if (replies.empty()) {
      co_return std::nullopt;
    }
    std::optional<QByteArray> reply = replies.front();
    replies.erase(replies.begin());
    co_return reply;
  }
  bool isAes() const override { return aes; }
  void dispose() override {}

  std::vector<std::optional<QByteArray>> replies;
  std::vector<QByteArray> sent;
  std::vector<qint64> timeouts;
  bool aes = false;
};

SdkInfoProbeResult probeTestRun(const std::shared_ptr<ScriptedProbeTransport> &transport, int seq = 4) {
  return finish(sdk_info_probe::runSdkInfoProbe(seq, transport));
}

const QByteArray kProbeTestCheck = QByteArrayLiteral("#QVScript;check;4;P1;M2;300;#End\n");

TEST(SdkProbeFrames, PlainRequestFrameIsExactly52Bytes) {
  const QByteArray frame =
      sdk_info_probe::buildSdkFrame(QByteArray(4, '\0'), QByteArray::fromHex("400000"), false,
                                    QByteArray(9, '0'), QByteArrayLiteral("0123"));
  const QByteArray front = QByteArrayLiteral("#UT>") + QByteArray(9, '0') + QByteArray(3, '\0') +
                           QByteArrayLiteral("0123") + QByteArray(4, '\0') + QByteArray::fromHex("09400000") +
                           QByteArray(4, '\0') + QByteArray::fromHex("00400600");
  ASSERT_EQ(front.size(), 36);
  EXPECT_EQ(frame.size(), 52);
  EXPECT_EQ(frame, front + probeTestMd5(front));
}

TEST(SdkProbeFrames, EncryptedFrameKeepsTheStartInTheClear) {
  const QByteArray payload = sdk_info_probe::buildGetAllInfoPayloadJson(3);
  EXPECT_EQ(
      payload,
      QByteArrayLiteral(R"({"cmd":"getAllInfo","source":"utility","target":"main","rquestId":3,"data":{}})"));
  const QByteArray plain =
      sdk_info_probe::buildSdkFrame(QByteArray::fromHex("06000000"), QByteArray::fromHex("180000"), false,
                                    QByteArrayLiteral("QV4200001"), QByteArray::fromHex("01020304"), payload);
  const QByteArray sealed =
      sdk_info_probe::buildSdkFrame(QByteArray::fromHex("06000000"), QByteArray::fromHex("180000"), true,
                                    QByteArrayLiteral("QV4200001"), QByteArray::fromHex("01020304"), payload);
  const QByteArray header = plain.mid(4, 32);
  ASSERT_TRUE(sealed.startsWith("#UT>"));
  ASSERT_EQ(sealed.size(), 4 + 48 + aes::encryptAesChunk(payload).size() + 32);
  EXPECT_EQ(aes::decryptAesChunk(sealed.mid(4, 48)), header);
  const qsizetype payloadCipher = aes::encryptAesChunk(payload).size();
  EXPECT_EQ(aes::decryptAesChunk(sealed.mid(52, payloadCipher)), payload);
  // The digest leaves "#UT>" out on this channel.
  EXPECT_EQ(aes::decryptAesChunk(sealed.right(32)), probeTestMd5(header + payload));
  EXPECT_EQ(plain.right(16), probeTestMd5(plain.chopped(16)));
}

TEST(SdkProbeFrames, IntegerBytesAreLittleEndian) {
  EXPECT_EQ(sdk_info_probe::sdkIntToBytes(0x01020304), QByteArray::fromHex("04030201"));
  EXPECT_EQ(sdk_info_probe::sdkBytesToInt(QByteArray::fromHex("06000000")), 6);
  EXPECT_EQ(sdk_info_probe::sdkBytesToInt(QByteArray::fromHex("0001")), 256);
  EXPECT_EQ(sdk_info_probe::sdkBytesToInt(QByteArray::fromHex("000000000000000001")),
            0);  // byte 8 adds nothing
  EXPECT_EQ(sdk_info_probe::buildQvscriptCheckCommand(12),
            QByteArrayLiteral("#QVScript;check;12;2.0.0;#End\n"));
}

TEST(SdkProbeFrames, ReplyParsing) {
  const QByteArray handshake =
      probeTestReply(0x48, sdk_info_probe::sdkIntToBytes(5), QByteArray::fromHex("01020304"));
  ASSERT_EQ(handshake.size(), 57);
  const auto parse = sdk_info_probe::parseSdkFrame(handshake);
  ASSERT_TRUE(parse);
  EXPECT_TRUE(parse->md5Ok);
  EXPECT_EQ(parse->control, 0x48);
  EXPECT_EQ(parse->seq, 5);
  EXPECT_EQ(parse->ackBytes, QByteArray::fromHex("01020304"));
  EXPECT_EQ(parse->pid, QByteArrayLiteral("QV4200001"));
  EXPECT_FALSE(parse->json);
  EXPECT_FALSE(sdk_info_probe::parseSdkFrame(handshake.chopped(1)));

  QByteArray broken = handshake;
  broken[30] = char(broken[30] ^ 1);
  EXPECT_FALSE(sdk_info_probe::parseSdkFrame(broken)->md5Ok);

  struct Case {
    const char *name;
    QByteArray data;
    std::optional<Json> json;
    bool error;
  };
  const Case cases[] = {
      {"json, 00, binary",
       QByteArrayLiteral(R"({"a":1})") + QByteArray(1, '\0') + QByteArray::fromHex("ff7d7b00"),
       Json{{"a", 1}}, false},
      {"up to the last brace", QByteArrayLiteral(R"({"a":{"b":2}}  trailing)"), Json{{"a", Json{{"b", 2}}}},
       false},
      {"no json at all", QByteArrayLiteral("plain words"), std::nullopt, false},
      {"not an object", QByteArrayLiteral("[1,2]}"), std::nullopt, true},
      {"cut", QByteArrayLiteral(R"({"a":)") + QByteArray(1, '\0'), std::nullopt, true},
      {"an array", QByteArrayLiteral("[1]") + QByteArray(1, '\0'), std::nullopt, false},
  };
  for (const Case &c : cases) {
    const auto data =
        sdk_info_probe::parseSdkFrame(probeTestReply(8, QByteArray(4, '\0'), QByteArray(4, '\0'), c.data));
    ASSERT_TRUE(data) << c.name;
    EXPECT_EQ(data->json, c.json) << c.name;
    EXPECT_EQ(data->jsonError.has_value(), c.error) << c.name;
  }
  EXPECT_EQ(sdk_info_probe::describeSdkFrame(QByteArrayLiteral("#UT>abc")),
            QStringLiteral("len=7 head=#UT>"));
  EXPECT_EQ(sdk_info_probe::describeSdkFrame(QByteArray::fromHex("00417f")),
            QStringLiteral("len=3 head=.A."));
}

TEST(SdkProbeFrames, HardwareVersionFromTheInfoReply) {
  struct Case {
    Json reply;
    std::optional<QString> hw;
  };
  const Case cases[] = {
      {Json{{"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", {{"hardwareVersion", "1.0.2"}}}},
       QStringLiteral("1.0.2")},
      {Json{{"retCmd", "getAllInfo"}, {"retCode", "200"}, {"data", {{"hardwareVersion", "V1.2"}}}},
       QStringLiteral("V1.2")},
      {Json{{"retCmd", "getAllInfo"}, {"retCode", 500}, {"data", {{"hardwareVersion", "1.0.2"}}}},
       std::nullopt},
      {Json{{"retCmd", "getAll"}, {"retCode", 200}, {"data", {{"hardwareVersion", "1.0.2"}}}}, std::nullopt},
      {Json{{"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", {{"hardwareVersion", ""}}}}, std::nullopt},
      {Json{{"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", "1.0.2"}}, std::nullopt},
      {Json{{"retCmd", "getAllInfo"}, {"retCode", 200}}, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sdk_info_probe::hardwareVersionFromGetAllInfoReply(c.reply), c.hw) << c.reply.dump();
  }
  EXPECT_FALSE(sdk_info_probe::hardwareVersionFromGetAllInfoReply(std::nullopt));
}

TEST(SdkProbeFrames, IdentityAnswers) {
  const auto identity =
      sdk_info_probe::parseQvscriptCheckReply(QByteArrayLiteral("#QVScript;check;7;P1;M2;300;#End\n"));
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->name, QStringLiteral("P1"));
  EXPECT_EQ(identity->model, QStringLiteral("M2"));
  EXPECT_EQ(identity->dpi, QStringLiteral("300"));
  EXPECT_FALSE(identity->sn);
  EXPECT_EQ(identity->fieldCount, 7);
  EXPECT_FALSE(identity->isErrorReply);
  EXPECT_EQ(identity->toString(), QStringLiteral("name=P1 model=M2 dpi=300 sn= fields=7"));

  const auto longForm = sdk_info_probe::parseQvscriptCheckReply(
      QByteArrayLiteral("noise#QVScript;old;#QVScript;check;1; Pr ;QV-420;300;1;0;0;0;0;0;0;SN9;x;#End\n"));
  ASSERT_TRUE(longForm);
  EXPECT_EQ(longForm->name, QStringLiteral("Pr"));  // from the last "#QVScript;", trimmed
  EXPECT_EQ(longForm->sn, QStringLiteral("SN9"));

  const auto error =
      sdk_info_probe::parseQvscriptCheckReply(QByteArrayLiteral("#QVScript;error;3;;;;#End\n"));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->isErrorReply);
  EXPECT_FALSE(error->name);
  EXPECT_EQ(error->toString(), QStringLiteral("name= model= dpi= sn= fields=7 (error reply)"));
  EXPECT_FALSE(sdk_info_probe::parseQvscriptCheckReply(QByteArray()));
  EXPECT_FALSE(sdk_info_probe::parseQvscriptCheckReply(QByteArrayLiteral("#UT>nothing here")));
}

// --- reassembly ------------------------------------------------------------------------

class SdkProbeAssembly : public ::testing::Test {
 protected:
  QByteArray key = QByteArrayLiteral("0123456789abcdef");
  SdkFrameAssembler assembler{[this](const QByteArray &c) { return aes::decryptAesChunk(c, key); }};
  QByteArray seal(const QByteArray &plain) const { return aes::encryptAesChunk(plain, key); }
};

TEST_F(SdkProbeAssembly, PlainIdentityThenEncryptedFramesOnOneStream) {
  // What a printer on the encrypted channel answers: the identity check plain, its
  // frames encrypted. Each reply is judged by its own first bytes.
  assembler.add(kProbeTestCheck);
  EXPECT_EQ(assembler.takeReply(), kProbeTestCheck);
  EXPECT_FALSE(assembler.aes);
  const QByteArray frame =
      probeTestReply(0x48, sdk_info_probe::sdkIntToBytes(5), QByteArray::fromHex("01020304"));
  const QByteArray sealed = seal(frame);
  assembler.add(sealed.left(20));
  EXPECT_FALSE(assembler.takeReply());
  assembler.add(sealed.mid(20));
  EXPECT_EQ(assembler.takeReply(), frame);
  EXPECT_TRUE(assembler.aes);
  // and back to a plain reply
  assembler.add(kProbeTestCheck);
  EXPECT_EQ(assembler.takeReply(), kProbeTestCheck);
  EXPECT_FALSE(assembler.aes);
}

TEST_F(SdkProbeAssembly, LongEncryptedReplyArrivesInPieces) {
  const QByteArray frame = probeTestInfoReply(Json{{"blob", std::string(3000, 'x')}});
  const QByteArray sealed = seal(frame);
  ASSERT_GT(sealed.size(), 3 * 1024);
  for (qsizetype at = 0; at < sealed.size(); at += 700) {
    EXPECT_FALSE(assembler.takeReply());
    assembler.add(sealed.mid(at, 700));
  }
  EXPECT_EQ(assembler.takeReply(), frame);
  EXPECT_TRUE(assembler.pendingCipher.isEmpty());
}

TEST_F(SdkProbeAssembly, ShortFirstChunksWaitForTheDecision) {
  // 10 bytes or fewer decide nothing; they are judged together with what follows.
  const QByteArray frame = probeTestReply(0x48, QByteArray(4, '\0'), QByteArray(4, '\0'));
  assembler.add(frame.left(4));
  EXPECT_FALSE(assembler.sniffed);
  assembler.add(frame.mid(4));
  EXPECT_FALSE(assembler.aes);
  EXPECT_EQ(assembler.takeReply(), frame);

  const QByteArray sealed = seal(frame);
  assembler.add(sealed.left(6));
  assembler.add(sealed.mid(6, 4));
  EXPECT_FALSE(assembler.sniffed);
  assembler.add(sealed.mid(10));
  EXPECT_TRUE(assembler.aes);
  EXPECT_EQ(assembler.takeReply(), frame);
}

TEST_F(SdkProbeAssembly, ReplyWithoutEndMarkerIsNeverDeliveredAndBackToBackRepliesJoin) {
  assembler.add(QByteArrayLiteral("#QVScript;check;1;no end marker"));
  EXPECT_FALSE(assembler.takeReply());
  SdkFrameAssembler joined;
  joined.add(kProbeTestCheck + kProbeTestCheck);
  EXPECT_EQ(joined.takeReply(), kProbeTestCheck + kProbeTestCheck);
}

TEST_F(SdkProbeAssembly, EndlessReplyIsDroppedAtTheLimit) {
  const QByteArray piece = QByteArrayLiteral("#QVScript;") + QByteArray(64 * 1024, 'x');
  assembler.add(piece);
  EXPECT_THROW(
      {
        for (int i = 0; i < 32; ++i) {
          assembler.add(QByteArray(64 * 1024, 'x'));
        }
      },
      std::length_error);
  EXPECT_LE(assembler.plain.size(), SdkFrameAssembler::kMaxReplyBytes);
  assembler.add(kProbeTestCheck);  // the next reply is read afresh
  EXPECT_EQ(assembler.takeReply(), kProbeTestCheck);
}

TEST_F(SdkProbeAssembly, UndecryptableBytesDropTheReplyAndRaise) {
  SdkFrameAssembler failing([](const QByteArray &) -> QByteArray { throw aes::AesError("bad padding"); });
  EXPECT_THROW(failing.add(QByteArray(1030, 'z')), aes::AesError);
  EXPECT_TRUE(failing.plain.isEmpty());
  EXPECT_TRUE(failing.pendingCipher.isEmpty());
  failing.add(kProbeTestCheck);  // the next reply is read afresh
  EXPECT_EQ(failing.takeReply(), kProbeTestCheck);
}

// --- the probe's steps ---------------------------------------------------------------------

TEST(SdkProbeSteps, HandshakeReplyGivesTheNextFramesTheirNumbers) {
  auto t = std::make_shared<ScriptedProbeTransport>();
  t->replies = {kProbeTestCheck,
                probeTestReply(0x48, sdk_info_probe::sdkIntToBytes(5), QByteArray::fromHex("01020304")),
                probeTestInfoReply(Json{
                    {"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", {{"hardwareVersion", "1.0.2"}}}})};
  const SdkInfoProbeResult result = probeTestRun(t, 4);
  EXPECT_EQ(result.hardwareVersion, QStringLiteral("1.0.2"));
  EXPECT_TRUE(result.reachable);
  EXPECT_EQ(result.note, QStringLiteral("getAllInfo 读到硬件版本"));
  ASSERT_TRUE(result.identity);
  EXPECT_EQ(result.identity->name, QStringLiteral("P1"));
  EXPECT_EQ(result.toString(),
            QStringLiteral("SdkInfoProbeResult(hw=1.0.2, reachable=true, getAllInfo 读到硬件版本)"));
  EXPECT_EQ(t->timeouts, (std::vector<qint64>{3000, 10000, 10000}));

  ASSERT_EQ(t->sent.size(), 4u);
  EXPECT_EQ(t->sent[0], QByteArrayLiteral("#QVScript;check;4;2.0.0;#End\n"));
  EXPECT_EQ(t->sent[1].size(), 52);
  for (int i : {2, 3}) {
    const QByteArray &f = t->sent[i];
    EXPECT_EQ(f.mid(4, 9), QByteArrayLiteral("QV4200001")) << i;    // the reply's pid
    EXPECT_EQ(f.mid(16, 4), QByteArray::fromHex("01020304")) << i;  // its ack as our seq
    EXPECT_EQ(f.mid(20, 4), QByteArray::fromHex("06000000")) << i;  // its seq + 1 as our ack
    EXPECT_EQ(f.right(16), probeTestMd5(f.chopped(16))) << i;
  }
  EXPECT_EQ(quint8(t->sent[2][25]), 0x08);
  EXPECT_EQ(quint8(t->sent[3][25]), 0x18);
  EXPECT_EQ(t->sent[3].mid(36, t->sent[3].size() - 52), sdk_info_probe::buildGetAllInfoPayloadJson(4));
}

TEST(SdkProbeSteps, WhereTheProbeStops) {
  const QByteArray handshake = probeTestReply(0x48, sdk_info_probe::sdkIntToBytes(5), QByteArray(4, '\0'));
  QByteArray badDigest = handshake;
  badDigest[40] = char(badDigest[40] ^ 1);
  QByteArray nulData =
      probeTestReply(8, QByteArray(4, '\0'), QByteArray(4, '\0'),
                     QByteArrayLiteral(R"({"retCmd":"getAllInfo","retCode":200,"data":{}})"));
  struct Case {
    const char *name;
    std::vector<std::optional<QByteArray>> replies;
    QString note;
    bool reachable;
  };
  const Case cases[] = {
      {"silent", {}, QStringLiteral("QVScript check 无回包/超时（机器不可达，或不讲 ZANTOR 协议）"), false},
      {"no handshake", {kProbeTestCheck}, QStringLiteral("SDK 握手无回包/超时"), true},
      {"short handshake",
       {kProbeTestCheck, handshake.left(56)},
       QStringLiteral("SDK 握手回包长度不足 len=56 head=#UT>"),
       true},
      {"bad digest",
       {kProbeTestCheck, badDigest},
       QStringLiteral("SDK 握手回包 MD5 校验失败 len=57 head=#UT>"),
       true},
      {"refused",
       {kProbeTestCheck, probeTestReply(0x04, QByteArray(4, '\0'), QByteArray(4, '\0'))},
       QStringLiteral("SDK 握手回包 control=4（期望 72）"),
       true},
      {"no info", {kProbeTestCheck, handshake}, QStringLiteral("getAllInfo 无回包/超时"), true},
      {"short info",
       {kProbeTestCheck, handshake, QByteArrayLiteral("#UT>x#End\n")},
       QStringLiteral("getAllInfo 回包长度不足 len=10 head=#UT>"),
       true},
      {"bad json",
       {kProbeTestCheck, handshake, probeTestReply(8, QByteArray(4, '\0'), QByteArray(4, '\0'), "{\"a\":}")},
       QStringLiteral("getAllInfo 回包 JSON 解析失败: "),
       true},
      {"no hardware version",
       {kProbeTestCheck, handshake, nulData},
       QStringLiteral("getAllInfo 回包里没有 hardwareVersion (retCmd=getAllInfo retCode=200)"),
       true},
      {"not json",
       {kProbeTestCheck, handshake, probeTestReply(8, QByteArray(4, '\0'), QByteArray(4, '\0'), "hello")},
       QStringLiteral("getAllInfo 回包里没有 hardwareVersion (retCmd=null retCode=null)"),
       true},
  };
  for (const Case &c : cases) {
    auto t = std::make_shared<ScriptedProbeTransport>();
    t->replies = c.replies;
    const SdkInfoProbeResult result = probeTestRun(t);
    EXPECT_TRUE(result.note.startsWith(c.note)) << c.name << ": " << result.note.toStdString();
    EXPECT_EQ(result.reachable, c.reachable) << c.name;
    EXPECT_FALSE(result.hardwareVersion) << c.name;
    EXPECT_EQ(result.identity.has_value(), c.reachable) << c.name;
  }
}

TEST(SdkProbeSteps, FramesFollowTheFormOfTheIdentityAnswer) {
  auto t = std::make_shared<ScriptedProbeTransport>();
  t->aes = true;
  t->replies = {kProbeTestCheck};
  probeTestRun(t);
  ASSERT_EQ(t->sent.size(), 2u);
  EXPECT_TRUE(t->sent[1].startsWith("#UT>"));
  EXPECT_EQ(t->sent[1].size(), 4 + 48 + 32);  // header and digest each sealed
  EXPECT_EQ(aes::decryptAesChunk(t->sent[1].mid(4, 48)).mid(12, 4), QByteArrayLiteral("0123"));
}

}  // namespace
