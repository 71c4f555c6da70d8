#include "transport/eth_rx_reassembly.h"
#include "link/aes.h"
#include "link/frame_lengths.h"
#include "link/sdk_func.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QByteArray kKey = QByteArrayLiteral("test-channel-k16");

// A reply frame as a printer writes it: header, data, MD5 of all before it, "#End\n".
QByteArray replyFrame(const QByteArray &data, int control = 0x08) {
  QByteArray out("#UT>");
  out += QByteArray("PRINTER01");
  out += QByteArray(3, '\0');
  out += QByteArray::fromHex("e8030000");  // seq
  out += QByteArray::fromHex("01000000");  // ack
  out.append(char(9)).append(char(control)).append('\0').append('\0');
  const quint32 n = quint32(data.size());
  for (int i = 0; i < 4; ++i) {
    out.append(char((n >> (8 * i)) & 0xFF));
  }
  out += QByteArray::fromHex("00400600");
  out += data;
  out += QCryptographicHash::hash(out, QCryptographicHash::Md5);
  return out + "#End\n";
}

// Feeds bytes cut at the given positions; gives every result that came out.
std::vector<EthRxResult> feedInPieces(EthRxSession &session, const QByteArray &bytes,
                                      std::vector<qsizetype> cuts) {
  std::vector<EthRxResult> results;
  qsizetype from = 0;
  cuts.push_back(bytes.size());
  for (qsizetype cut : cuts) {
    if (auto done = session.feed(7, bytes.mid(from, cut - from))) {
      results.push_back(*done);
    }
    from = cut;
  }
  return results;
}

EthRxSession freshSession(int expectedKind = 1) {
  EthRxSession session;
  session.begin(3, QString(), 0, expectedKind, 0);
  session.channelKey = kKey;
  return session;
}

struct SplitCase {
  const char *name;
  std::vector<qsizetype> cuts;  // negative: counted from the end
};

void PrintTo(const SplitCase &c, std::ostream *os) {
  *os << c.name;
}

class PlainSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PlainSplit, CompletesOnceWithTheWholeFrame) {
  const QByteArray frame = replyFrame(R"({"cmd":"response","retCode":200})");
  std::vector<qsizetype> cuts;
  for (qsizetype c : GetParam().cuts) {
    cuts.push_back(c < 0 ? frame.size() + c : c);
  }
  EthRxSession session = freshSession();
  const auto results = feedInPieces(session, frame, cuts);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bytes, frame);
  EXPECT_EQ(results[0].sessionId, 7);
  EXPECT_EQ(results[0].epoch, 3);
  EXPECT_FALSE(results[0].isAes);
  ASSERT_TRUE(results[0].parse.has_value());
  EXPECT_TRUE(results[0].parse->ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, PlainSplit,
    ::testing::Values(SplitCase{"whole", {}}, SplitCase{"tenBytesFirst", {10}},
                      SplitCase{"byteAfterByteHeader", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                      SplitCase{"insideEndMarker", {-3}}, SplitCase{"beforeEndMarker", {-5}},
                      SplitCase{"insideHeaderLength", {30}}),
    [](const auto &info) { return std::string(info.param.name); });

// A download whose binary holds "#End\n" ends at the length its header announces,
// not at the first marker inside the data.
TEST(EthRxReassembly, BinaryHoldingTheEndMarkerIsNotCut) {
  const QByteArray binary = QByteArray("abc#End\n") + QByteArray(100, 'x') + "#End\n" + QByteArray(50, 'y');
  const QByteArray frame = replyFrame(QByteArray(R"({"retCmd":"fileDownload"})") + '\0' + binary);
  const qsizetype firstMarkerEnd = frame.indexOf("#End\n") + 5;
  for (const bool aes : {false, true}) {
    SCOPED_TRACE(aes ? "aes" : "plain");
    EthRxSession session = freshSession();
    const QByteArray wire = aes ? aes::encryptAesChunk(frame, kKey) : frame;
    std::vector<qsizetype> cuts = {aes ? qsizetype(16 * ((firstMarkerEnd + 15) / 16)) : firstMarkerEnd};
    const auto results = feedInPieces(session, wire, cuts);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].bytes, frame);
  }
}

// Ciphertext of replies around the 1024-byte unit, cut at unit and block edges.
TEST(EthRxReassembly, EncryptedRepliesCompleteOnceAtTheirLength) {
  for (const qsizetype dataLength : {0, 10, 951, 952, 1200, 3000}) {
    const QByteArray frame = replyFrame(QByteArray(dataLength, 'd'));
    const QByteArray wire = aes::encryptAesChunk(frame, kKey);
    ASSERT_EQ(wire.size(), sdk_func::chunkedCipherLength(frame.size()));
    for (const std::vector<qsizetype> &cuts :
         std::vector<std::vector<qsizetype>>{{}, {11}, {16}, {1024}, {wire.size() - 16}, {wire.size() - 7}}) {
      if (!cuts.empty() && (cuts[0] <= 0 || cuts[0] >= wire.size())) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << "data " << dataLength << " cut " << (cuts.empty() ? -1 : cuts[0]));
      EthRxSession session = freshSession();
      const auto results = feedInPieces(session, wire, cuts);
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0].bytes, frame);
      EXPECT_TRUE(results[0].isAes);
      ASSERT_TRUE(results[0].parse.has_value());
      EXPECT_TRUE(results[0].parse->ok);
    }
  }
}

TEST(EthRxReassembly, HeldBackTailThatIsNoWholeBlockWaits) {
  const QByteArray frame = replyFrame(QByteArray(20, 'd'));
  const QByteArray wire = aes::encryptAesChunk(frame, kKey);
  EthRxSession session = freshSession();
  EXPECT_FALSE(session.feed(1, wire.first(wire.size() - 5)).has_value());
  EXPECT_EQ(session.rxState.cipherTail.size(), wire.size() - 5);
  const auto done = session.feed(1, wire.right(5));
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->bytes, frame);
}

// Maintenance answers have no end marker: the known forms are taken whole even
// when they arrive in several reads.
TEST(EthRxReassembly, MaintenanceAnswersAccumulateAcrossReads) {
  const QByteArray content = QByteArray("{\"main\":\"1.2\"}\n#End\nmore");
  const QByteArray file =
      "#OM>UF:5," + QByteArray::number(content.size()) + ",0123,\"printerIdentify.json\"\n" + content;
  struct Case {
    QByteArray reply;
    std::vector<qsizetype> cuts;
  };
  for (const Case &c : std::vector<Case>{{"#OM>:result=1", {}},
                                         {"#OM>:result=1", {7}},
                                         {"#OM>:result=0", {12}},
                                         {file, {20}},
                                         {file, {file.indexOf('\n') + 1}},
                                         {file, {file.indexOf('\n') + 5, file.size() - 1}}}) {
    SCOPED_TRACE(c.reply.left(20).toStdString() + " cut " + std::to_string(c.cuts.empty() ? -1 : c.cuts[0]));
    EthRxSession session = freshSession();
    const auto results = feedInPieces(session, c.reply, c.cuts);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].bytes, c.reply);
    EXPECT_TRUE(results[0].isOmReply);
    EXPECT_FALSE(results[0].parse.has_value());
  }
}

TEST(EthRxReassembly, ScriptTextEndsAtItsMarkerWithoutParse) {
  const QByteArray text = "#QVScript;check;1;OK;model;#End\n";
  EthRxSession session = freshSession(0);
  const auto results = feedInPieces(session, text, {12, text.size() - 2});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bytes, text);
  EXPECT_FALSE(results[0].parse.has_value());
  EXPECT_FALSE(results[0].isAes);
}

TEST(EthRxReassembly, ScriptFlagKeepsAFrameUnparsed) {
  EthRxSession session;
  session.begin(1, QString(), 1, 1, 0);
  const auto done = session.feed(1, replyFrame("{}"));
  ASSERT_TRUE(done.has_value());
  EXPECT_FALSE(done->parse.has_value());
}

TEST(EthRxReassembly, PeerSendingMoreThanTheCapIsCutOff) {
  EthRxSession session = freshSession();
  session.setCapForTest(1000);
  const QByteArray text = QByteArray("#QVScript;") + QByteArray(600, 'a');
  EXPECT_FALSE(session.feed(1, text).has_value());
  const auto cut = session.feed(1, QByteArray(600, 'b'));
  ASSERT_TRUE(cut.has_value());
  EXPECT_TRUE(cut->overflow);
  EXPECT_TRUE(session.overflow());
  // The rest of that reply is dropped; the next announcement starts afresh.
  EXPECT_FALSE(session.feed(1, "#End\n").has_value());
  session.begin(4, QString(), 0, 1, 0);
  const auto next = session.feed(1, replyFrame("{}"));
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->overflow);
  EXPECT_EQ(next->epoch, 4);
}

TEST(EthRxReassembly, HeaderAnnouncingMoreThanTheCapIsRefusedAtOnce) {
  EthRxSession session = freshSession();
  session.setCapForTest(4096);
  QByteArray frame = replyFrame("{}");
  frame[28] = char(0x00);
  frame[29] = char(0x20);  // 8192 data bytes announced
  const auto cut = session.feed(1, frame.first(40));
  ASSERT_TRUE(cut.has_value());
  EXPECT_TRUE(cut->overflow);
}

TEST(EthRxReassembly, DefaultCapIsNearTheLargestCommandLength) {
  const qint64 cap = transport_func::ethRxReplyCap();
  EXPECT_GE(cap, sdk_func::documentedCipherLength(sdk_func::plainReplyLength(sdk_func::CMDMAXLENGTH)));
  EXPECT_LT(cap, sdk_func::CMDMAXLENGTH + sdk_func::CMDMAXLENGTH / 32);
}

}  // namespace
