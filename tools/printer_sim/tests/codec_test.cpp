// The printer's reader and writer against the byte layouts of the link protocol.
#include "printer_sim/discovery_responder.h"
#include "printer_sim/frame.h"
#include "printer_sim/om_text.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/request_reader.h"
#include "printer_sim/script_text.h"
#include "printer_sim/sim_bytes.h"
#include "printer_sim/sim_cipher.h"
#include "printer_sim/status_server.h"

#include "link/aes.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace printer_sim;

namespace {

// Sixteen characters used directly as the 16 bytes of an AES-128 key, not as hex digits.
const QByteArray kKey = QByteArrayLiteral("0123456789abcdef");

// The 36 header bytes of a frame with the defaults and the given control and length,
// written out byte by byte (independent of the code under test).
QByteArray defaultHeader(std::uint8_t control, quint32 dataLen = 0) {
  // The fields start at offsets 0 (marker), 4 (pid), 13 (sid), 16 (seq), 20 (ack), 25 (control),
  // 28 (data length) and 32 (receive size), which adds up to 36 bytes.
  QByteArray h = "#UT>";
  h += QByteArray(9, '0');
  h += QByteArray(3, '\0');
  // Four ASCII digits as the sequence number; read as little-endian they are 0x33323130, the value
  // the reader tests expect.
  h += "0123";
  h += QByteArray(4, '\0');
  h += char(9);
  h += char(control);
  h += QByteArray(2, '\0');
  h += char(dataLen & 0xff);
  h += char((dataLen >> 8) & 0xff);
  h += char((dataLen >> 16) & 0xff);
  h += char((dataLen >> 24) & 0xff);
  h += QByteArray::fromHex("00400600");
  return h;
}

QByteArray md5(const QByteArray &b) {
  return QCryptographicHash::hash(b, QCryptographicHash::Md5);
}

// A request on the encrypted channel: "#UT>", the header, the data and the MD5 of
// header and data, each encrypted in 1008-byte pieces.
QByteArray encryptedRequest(std::uint8_t control, const QByteArray &data) {
  // The marker "#UT>" stays in clear and is left out of the digest here, whereas the digest of a
  // plain frame covers the marker as well. The 32 remaining header bytes become 48 with the
  // cipher's padding, and the 16 digest bytes become 32.
  const QByteArray header = defaultHeader(control, quint32(data.size())).mid(4);
  QByteArray out = "#UT>" + aes::encryptAesChunk(header, kKey);
  if (!data.isEmpty()) {
    out += aes::encryptAesChunk(data, kKey);
  }
  return out + aes::encryptAesChunk(md5(header + data), kKey);
}

// Takes items until the reader has no complete one left; a partial item stays in the reader for
// the next feed.
std::vector<ReaderItem> readAll(RequestReader &reader) {
  std::vector<ReaderItem> items;
  while (auto item = reader.next()) {
    items.push_back(*item);
  }
  return items;
}

}  // namespace

TEST(LittleEndian, FourBytesLeastSignificantFirst) {
  EXPECT_EQ(bytes::le32(1000), QByteArray::fromHex("e8030000"));
  EXPECT_EQ(bytes::readLe32(QByteArray::fromHex("30313233"), 0), 0x33323130u);
  // The MD5 of empty input, a well-known constant.
  EXPECT_EQ(bytes::md5Hex(QByteArray()), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(RequestReader, ReadsTheDefaultFrameOfFiftyTwoBytes) {
  QByteArray frame = defaultHeader(0x40);
  frame += md5(frame);
  // 36 header bytes and 16 digest bytes, with no data between them.
  ASSERT_EQ(frame.size(), 52);
  RequestReader reader;
  reader.feed(frame);
  const auto items = readAll(reader);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::Frame);
  const FrameHeader &h = items[0].frame.header;
  EXPECT_EQ(h.pid, QByteArray(9, '0'));
  EXPECT_EQ(h.seq, 0x33323130u);
  EXPECT_EQ(h.ack, 0u);
  EXPECT_EQ(h.control, 0x40);
  EXPECT_EQ(h.dataLen, 0u);
  EXPECT_EQ(h.recvSize, QByteArray::fromHex("00400600"));
  EXPECT_FALSE(items[0].frame.encrypted);
  EXPECT_EQ(reader.buffered(), 0);
}

TEST(RequestReader, FrameFedOneByteAtATimeCompletesOnceAtItsLastByte) {
  const QByteArray body =
      R"({"cmd":"setProperty","source":"utility","target":"main","rquestId":7,"data":{"unit":1}})";
  QByteArray frame = defaultHeader(0x18, quint32(body.size())) + body;
  frame += md5(frame);
  RequestReader reader;
  for (qsizetype i = 0; i < frame.size(); ++i) {
    reader.feed(frame.mid(i, 1));
    auto item = reader.next();
    // Each byte short of the last must give nothing, even once the whole body is there, because
    // the digest is still incomplete.
    if (i + 1 < frame.size()) {
      ASSERT_FALSE(item) << "completed early at byte " << i;
    } else {
      ASSERT_TRUE(item);
      EXPECT_EQ(item->kind, ReaderItem::Kind::Frame);
      EXPECT_EQ(item->frame.data, body);
    }
  }
}

TEST(RequestReader, AFrameWhoseMd5DiffersIsReportedBad) {
  QByteArray frame = defaultHeader(0x18, 2) + "{}";
  frame += md5(frame);
  // Flipping one bit of the digest leaves the lengths intact, so only the comparison can tell that
  // the frame is bad.
  frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 1);
  RequestReader reader;
  reader.feed(frame);
  const auto items = readAll(reader);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::BadFrame);
}

struct EncryptedCase {
  qsizetype dataBytes;
  qsizetype wireBytes;  // "#UT>" + header + data + MD5, all encrypted
};

class EncryptedRequestSize : public ::testing::TestWithParam<EncryptedCase> {};

TEST_P(EncryptedRequestSize, IsReadFromItsEncryptedPieces) {
  const auto [dataBytes, wireBytes] = GetParam();
  QByteArray data(dataBytes, 'x');
  for (qsizetype i = 0; i < data.size(); ++i) {
    // The pattern repeats every 26 bytes, which does not divide 1008, so swapped or repeated
    // cipher pieces would change the data.
    data[i] = char('a' + i % 26);
  }
  const QByteArray wire = encryptedRequest(0x18, data);
  ASSERT_EQ(wire.size(), wireBytes);
  RequestReader reader{ChannelCipher(kKey)};
  // The last byte is held back to show that the reader waits for the full ciphertext length and
  // does not report a bad frame early.
  reader.feed(wire.left(wire.size() - 1));
  EXPECT_FALSE(reader.next());
  reader.feed(wire.right(1));
  const auto items = readAll(reader);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::Frame);
  EXPECT_TRUE(items[0].frame.encrypted);
  EXPECT_EQ(items[0].frame.data, data);
}

// No data: 4 + 48 + 32; 1008 data bytes give 1024 of ciphertext, 1009 give 1024 + 16.
INSTANTIATE_TEST_SUITE_P(Sizes, EncryptedRequestSize,
                         ::testing::Values(EncryptedCase{0, 84}, EncryptedCase{1008, 4 + 48 + 1024 + 32},
                                           EncryptedCase{1009, 4 + 48 + 1024 + 16 + 32},
                                           EncryptedCase{2016, 4 + 48 + 2048 + 32}));

TEST(RequestReader, APrinterOnTheEncryptedChannelAlsoTakesPlainFrames) {
  QByteArray plain = defaultHeader(0x40);
  plain += md5(plain);
  RequestReader reader{ChannelCipher(kKey)};
  // Both frames arrive in one read, so the reader must decide for each frame whether it is
  // encrypted and find the exact end of the first.
  reader.feed(plain + encryptedRequest(0x08, {}));
  const auto items = readAll(reader);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::Frame);
  EXPECT_FALSE(items[0].frame.encrypted);
  EXPECT_EQ(items[1].kind, ReaderItem::Kind::Frame);
  EXPECT_TRUE(items[1].frame.encrypted);
  EXPECT_EQ(items[1].frame.header.control, 0x08);
}

// The items of a stream that arrives in two pieces, cut at cut.
static std::vector<ReaderItem> readCutInTwo(const QByteArray &stream, qsizetype cut) {
  RequestReader reader;
  reader.feed(stream.left(cut));
  // The first part is drained before the second is fed, so the reader has to keep its place in an
  // unfinished item. At the two extreme cuts one part is empty.
  auto items = readAll(reader);
  reader.feed(stream.mid(cut));
  for (auto &item : readAll(reader)) {
    items.push_back(item);
  }
  return items;
}

TEST(RequestReader, CutsTextCommandsAndFramesFromOneStream) {
  const QByteArray file = "x#End\ny";  // an end marker inside the script file does not end it
  const QByteArray update = "#QVScript;update;4;a.py;7;" + file + ";" + bytes::md5Hex(file) + ";1;#End\n";
  // The package holds a line feed and the start of another command, so only the announced size of
  // 8 bytes can tell where it ends.
  const QByteArray package = "PKG\n#OM>";
  const QByteArray df = "#OM>DF5,8," + bytes::md5Hex(package) + ",\"QvSeriesBsp.tar.bz2\"\n" + package + "\n";
  QByteArray frame = defaultHeader(0x88);
  frame += md5(frame);
  const QByteArray stream = "#QVScript;check;3;ZANTOR;#End\n" + update + df + "#OM>UP\r\n" +
                            "#OM>UF5,\"printerIdentify.json\"\r\n" + frame + "^G1\r\n" + "^XA^FDhi^XZ\r\n";
  // Every way of cutting the stream in two gives the same items.
  for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
    auto items = readCutInTwo(stream, cut);
    // Printer-language bytes are not framed: they may come in several pieces.
    QByteArray raw;
    // The printer-language bytes come last in the stream, so they are taken off the back and put
    // together by prepending. What remains must be exactly the seven framed items.
    while (!items.empty() && items.back().kind == ReaderItem::Kind::Raw) {
      raw.prepend(items.back().text);
      items.pop_back();
    }
    EXPECT_EQ(raw, QByteArray("^XA^FDhi^XZ\r\n")) << "cut at " << cut;
    ASSERT_EQ(items.size(), 7u) << "cut at " << cut;
    EXPECT_EQ(items[0].kind, ReaderItem::Kind::Script);
    EXPECT_EQ(items[1].kind, ReaderItem::Kind::Script);
    EXPECT_EQ(items[1].payload, file);
    EXPECT_EQ(items[2].kind, ReaderItem::Kind::Om);
    EXPECT_EQ(items[2].payload, package);
    EXPECT_EQ(items[2].payloadMd5Hex, bytes::md5Hex(package)) << "cut at " << cut;
    EXPECT_EQ(items[3].text, QByteArray("#OM>UP\r\n"));
    EXPECT_EQ(items[4].kind, ReaderItem::Kind::Om);
    EXPECT_EQ(items[5].kind, ReaderItem::Kind::Frame);
    EXPECT_EQ(items[6].kind, ReaderItem::Kind::Probe);
  }
}

TEST(RequestReader, PrinterLanguageBytesKeepTheirLineEndsAfterALine) {
  // A stored PCX graphic: its bytes start with 0x0A right after the "GM" line, and a
  // blank line inside the data is data too.
  const QByteArray graphic("\x0A\x05\x01\x01\r\n\r\n\x0D\x0A\xFF", 11);
  // The 11 in the "GM" line is the size of the graphic. All of the stream is printer language, so
  // the pieces joined together must equal the input byte for byte, whatever the cut.
  const QByteArray stream = "N\r\nGM\"G0\"11\r\n" + graphic + "GG0,0,\"G0\"\r\nW1,1\r\n";
  for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
    auto items = readCutInTwo(stream, cut);
    QByteArray raw;
    for (const ReaderItem &item : items) {
      EXPECT_EQ(item.kind, ReaderItem::Kind::Raw);
      raw += item.text;
    }
    EXPECT_EQ(raw, stream) << "cut at " << cut;
  }
}

struct PieceCase {
  bool encrypted;
  qsizetype dataBytes;
  qsizetype pieceBytes;  // the size of the reads the stream arrives in
};

// GoogleTest finds this overload by argument type and uses it to name the case in its messages
// instead of dumping the struct's bytes.
void PrintTo(const PieceCase &c, std::ostream *os) {
  *os << (c.encrypted ? "encrypted, " : "plain, ") << c.dataBytes << " bytes in pieces of " << c.pieceBytes;
}

class FrameInPieces : public ::testing::TestWithParam<PieceCase> {};

// A large frame read as it arrives, cut at every kind of place (inside the header,
// across cipher pieces, inside the trailer), then a second frame right behind it in
// the same read: the data, the digest check and the next frame all come out whole.
TEST_P(FrameInPieces, GivesTheDataAndTheFrameBehindIt) {
  const auto [encrypted, dataBytes, pieceBytes] = GetParam();
  QByteArray data(dataBytes, Qt::Uninitialized);
  for (qsizetype i = 0; i < data.size(); ++i) {
    // The product alone repeats every 256 bytes; adding i >> 10 shifts the values in each
    // 1024-byte block, so a lost or exchanged block shows. Byte 0 is 0, byte 1024 is 1.
    data[i] = char((i * 131 + (i >> 10)) & 0xFF);
  }
  QByteArray first;
  QByteArray second;
  if (encrypted) {
    first = encryptedRequest(0x18, data);
    second = encryptedRequest(0x88, {});
  } else {
    first = defaultHeader(0x18, quint32(data.size())) + data;
    first += md5(first);
    second = defaultHeader(0x88);
    second += md5(second);
  }
  const QByteArray stream = first + second;
  RequestReader reader = encrypted ? RequestReader{ChannelCipher(kKey)} : RequestReader{};
  std::vector<ReaderItem> items;
  for (qsizetype at = 0; at < stream.size(); at += pieceBytes) {
    reader.feed(stream.mid(at, pieceBytes));
    for (auto &item : readAll(reader)) {
      items.push_back(std::move(item));
    }
    // Until the read that brings the last byte of the first frame, no item may appear. That read
    // may also carry part or all of the second frame.
    if (at + pieceBytes < first.size()) {
      ASSERT_TRUE(items.empty()) << "completed early at byte " << at;
    }
  }
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::Frame);
  EXPECT_EQ(items[0].frame.encrypted, encrypted);
  EXPECT_EQ(items[0].frame.header.dataLen, quint32(dataBytes));
  // Compared inside EXPECT_TRUE, so a failure does not print hundreds of thousands of bytes.
  EXPECT_TRUE(items[0].frame.data == data);
  EXPECT_EQ(items[1].kind, ReaderItem::Kind::Frame);
  EXPECT_EQ(items[1].frame.header.control, 0x88);
  // Nothing may stay behind after the second frame, or the next frame would start out of step.
  EXPECT_EQ(reader.buffered(), 0);
}

// The sizes cover single bytes, reads that drift against the cipher pieces, reads as large as a
// 1024-byte piece but shifted by the 52 bytes before the data, and 1 << 20, which delivers both
// frames at once.
INSTANTIATE_TEST_SUITE_P(Cuts, FrameInPieces,
                         ::testing::Values(PieceCase{false, 100000, 1}, PieceCase{false, 300000, 4093},
                                           PieceCase{false, 300000, 65536}, PieceCase{false, 300000, 1 << 20},
                                           PieceCase{true, 2016, 1}, PieceCase{true, 300000, 1000},
                                           PieceCase{true, 300000, 1024}, PieceCase{true, 300001, 1025},
                                           PieceCase{true, 300000, 1 << 20}));

// One cipher piece in the middle of the data that does not decrypt: the frame is
// reported bad (the printer asks for it again), and the reader is in step for the
// frame that follows.
TEST(RequestReader, AnEncryptedFrameWithABrokenPieceIsBadAndTheNextIsRead) {
  QByteArray data(5000, 'd');
  QByteArray wire = encryptedRequest(0x18, data);
  // The second data piece starts after "#UT>", the header (48) and the first piece.
  const qsizetype piece = 4 + 48 + 1024;
  // All 1024 bytes of the piece are altered but none removed, so the frame keeps the length its
  // header implies and the reader can still find the next one.
  for (qsizetype i = piece; i < piece + 1024; ++i) {
    wire[i] = char(wire[i] ^ 0x5a);
  }
  RequestReader reader{ChannelCipher(kKey)};
  // The cut falls ten bytes into the broken piece, at offset 1086, so the first read ends before
  // that piece is complete and nothing can be reported yet.
  reader.feed(wire.left(piece + 10));
  EXPECT_FALSE(reader.next());
  reader.feed(wire.mid(piece + 10) + encryptedRequest(0x08, {}));
  const auto items = readAll(reader);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::BadFrame);
  EXPECT_EQ(items[1].kind, ReaderItem::Kind::Frame);
  EXPECT_EQ(items[1].frame.header.control, 0x08);
}

TEST(RequestReader, AnAnnouncedLengthBeyondTheLimitIsDroppedUnread) {
  // Only the 36 header bytes are fed. The reader must decide from the announced length alone and
  // not wait for data.
  QByteArray frame = defaultHeader(0x18, kMaxFrameData + 1);
  RequestReader reader;
  reader.feed(frame);
  const auto items = readAll(reader);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ReaderItem::Kind::Garbage);
  EXPECT_EQ(reader.buffered(), 0);
}

TEST(ReplyWriter, ReplyLengthsFollowTheirData) {
  ReplyFrame empty;
  empty.header.control = control::kAck;
  const QByteArray none = encodeReply(empty);
  // 36 header bytes, 16 digest bytes and the 5 bytes of "#End\n". A reply has this end marker; the
  // request frames above have none.
  EXPECT_EQ(none.size(), 57);
  EXPECT_TRUE(none.startsWith("#UT>"));
  EXPECT_TRUE(none.endsWith("#End\n"));
  EXPECT_EQ(none.mid(36, 16), md5(none.left(36)));

  ReplyFrame status = empty;
  status.data = QByteArray(1, char(3));
  const QByteArray withStatus = encodeReply(status);
  EXPECT_EQ(withStatus.size(), 58);
  EXPECT_EQ(withStatus[36], char(3));
  EXPECT_EQ(bytes::readLe32(withStatus, 28), 1u);
  // One data byte moves the digest from offset 36 to 37, and the digest then covers that byte too.
  EXPECT_EQ(withStatus.mid(37, 16), md5(withStatus.left(37)));
}

TEST(ReplyWriter, HeaderFieldsSitAtTheirOffsets) {
  ReplyFrame reply;
  reply.header.pid = "QV4200001";
  reply.header.sid = QByteArray::fromHex("010203");
  reply.header.seq = 1001;
  // One more than the default sequence number 0x33323130. Stored least significant byte first it
  // reads "1123".
  reply.header.ack = 0x33323131;
  reply.header.control = control::kConnectReply;
  const QByteArray b = encodeReply(reply);
  EXPECT_EQ(b.mid(4, 9), QByteArray("QV4200001"));
  EXPECT_EQ(b.mid(13, 3), QByteArray::fromHex("010203"));
  EXPECT_EQ(b.mid(16, 4), QByteArray::fromHex("e9030000"));
  EXPECT_EQ(b.mid(20, 4), QByteArray("1123"));
  EXPECT_EQ(b[24], char(9));
  EXPECT_EQ(b.mid(25, 3), QByteArray::fromHex("480000"));
  EXPECT_EQ(b.mid(32, 4), QByteArray::fromHex("00400600"));
}

TEST(ChannelCipher, EncryptedReplyLengthMatchesTheReceiversFormula) {
  const ChannelCipher cipher(kKey);
  for (qsizetype length : {57, 58, 1007, 1009, 2015, 2017, 5000}) {
    // The receiver waits for L + 16 floor(L / 1008) + 16 - ((L mod 1008) mod 16) bytes.
    const qsizetype formula = length + 16 * (length / 1008) + 16 - ((length % 1008) % 16);
    const QByteArray cipherText = cipher.encrypt(QByteArray(length, 'r'));
    EXPECT_EQ(cipherText.size(), formula) << length;
    EXPECT_EQ(ChannelCipher::cipherLength(length), formula) << length;
    EXPECT_EQ(cipher.decrypt(cipherText), QByteArray(length, 'r'));
  }
  // An exact multiple of 1008 is checked apart from the loop: it is one padded piece of 1024
  // bytes, with no empty piece after it, while the formula would give 1040.
  EXPECT_EQ(ChannelCipher::cipherLength(1008), 1024);
  // The length fits whole cipher blocks, so it is the content that must be refused.
  EXPECT_FALSE(cipher.decrypt(QByteArray(32, 'z')));
}

namespace {
// The script answer as the host's reader splits it: fields up to the last ";".
QList<QByteArray> fieldsOf(const QByteArray &reply) {
  // The search starts from the last marker so that output in front of the final answer is skipped.
  // Field 0 is "#QVScript", and the "#End" part after the last ';' is removed, so the field counts
  // below include the marker but not the end.
  QList<QByteArray> f = reply.mid(reply.lastIndexOf("#QVScript;")).split(';');
  f.removeLast();
  return f;
}
}  // namespace

// The fields value is the expected count; the serial number and the field after it add to the long
// layout only when they are not empty.
struct CheckCase {
  const char *layout;
  const char *serial;
  const char *field14;
  int fields;
};

void PrintTo(const CheckCase &c, std::ostream *os) {
  *os << c.layout;
}

class CheckReplyLayout : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckReplyLayout, HasTheFieldsOfItsLayout) {
  const CheckCase c = GetParam();
  Persona p = Persona::current();
  p.check.layout = QString::fromLatin1(c.layout);
  p.check.serial = QString::fromLatin1(c.serial);
  p.check.field14 = QString::fromLatin1(c.field14);
  const QByteArray reply = script::checkReply("12", p, 0);
  EXPECT_TRUE(reply.endsWith(";#End\n"));
  const auto f = fieldsOf(reply);
  ASSERT_EQ(f.size(), c.fields);
  EXPECT_EQ(f[1], QByteArray("check"));
  EXPECT_EQ(f[2], QByteArray("12"));
  EXPECT_EQ(f[3], p.name.toUtf8());
  EXPECT_EQ(f[4], p.model.toUtf8());
  EXPECT_EQ(f[5], p.dpi.toUtf8());
  // The long layout has one more field before the script version, so the version moves from index
  // 6 to 7, and the trailing 0 passed to checkReply moves from 7 to 12.
  if (c.fields < 13) {
    EXPECT_EQ(f[6], p.qvScriptVersion.toUtf8());
    EXPECT_EQ(f[7], QByteArray("0"));
  } else {
    EXPECT_EQ(f[7], p.qvScriptVersion.toUtf8());
    EXPECT_EQ(f[12], QByteArray("0"));
  }
  if (c.fields >= 14) {
    EXPECT_EQ(f[13], QByteArray(c.serial));
  }
}

// Older firmware answers in fewer than 13 fields; newer in 13, 14 with the serial
// number and 15 with the field after it.
INSTANTIATE_TEST_SUITE_P(Layouts, CheckReplyLayout,
                         ::testing::Values(CheckCase{"short", "", "", 8}, CheckCase{"long", "", "", 13},
                                           CheckCase{"long", "SN123", "", 14},
                                           CheckCase{"long", "SN123", "x", 15}));

TEST(ScriptText, FinalAnswerCarriesThePictureAndItsDigest) {
  const int values[3] = {4, 5, 6};
  const QByteArray reply = script::finalReply("run", "9", values, "aGVsbG8=", QStringLiteral("done\n"));
  const auto f = fieldsOf(reply);
  ASSERT_EQ(f.size(), 9);
  EXPECT_EQ(f[1], QByteArray("run"));
  EXPECT_EQ(f[3] + f[4] + f[5], QByteArray("456"));
  EXPECT_EQ(f[6], QByteArray("aGVsbG8="));
  // The digest is taken over the base64 text as sent, not over the decoded picture.
  EXPECT_EQ(f[7], QCryptographicHash::hash("aGVsbG8=", QCryptographicHash::Md5).toHex());
  EXPECT_EQ(f[8], QByteArray("done\n"));

  const auto update = fieldsOf(script::terminalUpdate("run", "9", QStringLiteral("line")));
  EXPECT_EQ(update[3], QByteArray("terminal_update"));
  EXPECT_EQ(update[4], QByteArray("line"));
  const auto error = fieldsOf(script::errorReply("9", 408, QStringLiteral("busy")));
  EXPECT_EQ(error[1], QByteArray("error"));
  EXPECT_EQ(error[3], QByteArray("408"));
}

TEST(ScriptText, CommandsAreParsedWithTheirEscapedNames) {
  auto run = script::parse("#QVScript;run;5;a/(1/).py;1;#End\n");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->word, QByteArray("run"));
  EXPECT_EQ(run->seq, QByteArray("5"));
  // In a command, parentheses in a file name are written with a '/' in front, which unescapeName
  // takes away again.
  EXPECT_EQ(script::unescapeName(run->fields[0]), QStringLiteral("a(1).py"));
  // The file is empty, so two semicolons meet after its size of 0. The payload is handed to parse
  // separately and does not appear among the fields: four remain, not five.
  auto update = script::parse("#QVScript;update;6;e.py;0;;d41d8cd98f00b204e9800998ecf8427e;0;#End\n", "");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->fields, (QList<QByteArray>{"e.py", "0", "d41d8cd98f00b204e9800998ecf8427e", "0"}));
  // Text that does not start as a script command gives no result.
  EXPECT_FALSE(script::parse("#OM>UP\r\n"));
}

TEST(OmText, AnswersCarryTheOutcomeAtIndexTwelve) {
  // The host reads the outcome at a fixed position, so the text in front of it must keep its
  // length.
  EXPECT_EQ(om::resultReply(true)[12], '1');
  EXPECT_EQ(om::resultReply(false)[12], '0');
  const QByteArray json = R"({"bspVersion":"1.2.3"})";
  const QByteArray reply = om::fileReply(5, QStringLiteral("printerIdentify.json"), json);
  EXPECT_TRUE(reply.startsWith("#OM>UF:5," + QByteArray::number(json.size()) + "," + bytes::md5Hex(json) +
                               ",\"printerIdentify.json\""));
  EXPECT_EQ(reply.mid(reply.indexOf('\n') + 1), json);  // the JSON starts after the first line feed
}

TEST(OmText, DownloadHeaderGivesTypeSizeDigestAndName) {
  const QByteArray package(1234, 'p');
  const QByteArray header = "#OM>DF5,1234," + bytes::md5Hex(package) + ",\"QvSeriesBsp.tar.bz2\"\n";
  const om::Command c = om::parse(header, package);
  EXPECT_EQ(c.kind, om::Command::Kind::Download);
  EXPECT_TRUE(c.valid);
  EXPECT_EQ(c.type, 5);
  EXPECT_EQ(c.size, 1234);
  EXPECT_EQ(c.name, QStringLiteral("QvSeriesBsp.tar.bz2"));
  EXPECT_EQ(c.md5Hex, bytes::md5Hex(package));
  // The header announces 1234 bytes and only 1000 are there, so the command is parsed but marked
  // invalid.
  EXPECT_FALSE(om::parse(header, package.left(1000)).valid);
  EXPECT_EQ(om::parse("#OM>UF5,\"printerIdentify.json\"\r\n").kind, om::Command::Kind::Upload);
  EXPECT_EQ(om::parse("#OM>UP\r\n").kind, om::Command::Kind::Update);
  const om::Command au = om::parse("#OM>AU\"token\",3\r\n");
  // The quoted part becomes the text, without its quotes, and the value after the comma becomes
  // the number.
  EXPECT_EQ(au.kind, om::Command::Kind::Authenticate);
  EXPECT_EQ(au.text, QByteArray("token"));
  EXPECT_EQ(au.number, 3);
}

TEST(Discovery, AnswersInEachFieldForm) {
  Persona p = Persona::current();
  p.name = QStringLiteral("Line-3");
  p.driverName = QStringLiteral("ZANTOR QV-420");
  p.model = QStringLiteral("QV-420");
  p.uid = QStringLiteral("UID42");
  p.wifiIp = QStringLiteral("10.0.0.8");
  const PrinterState state(p);
  const QHostAddress address(QStringLiteral("127.4.5.6"));
  struct Case {
    int fields;
    QList<QByteArray> expected;
  };
  // The 9-field form puts the driver name in front of the model, and the 10-field form also adds
  // the Wi-Fi address after the uid. The counts include the opening marker and "#End".
  const Case cases[] = {
      {8, {"#ZantorDiscovery", "response", "1", "127.4.5.6", "Line-3", "QV-420", "UID42", "#End"}},
      {9,
       {"#ZantorDiscovery", "response", "1", "127.4.5.6", "Line-3", "ZANTOR QV-420", "QV-420", "UID42",
        "#End"}},
      {10,
       {"#ZantorDiscovery", "response", "1", "127.4.5.6", "Line-3", "ZANTOR QV-420", "QV-420", "UID42",
        "10.0.0.8", "#End"}},
  };
  for (const Case &c : cases) {
    const QByteArray text = DiscoveryResponder::answer(state, address, c.fields);
    // Surrounding white space is trimmed first, so that the last field compares as plain "#End".
    EXPECT_EQ(text.trimmed().split(';'), c.expected) << c.fields;
  }
}

TEST(StatusReports, LongPostInfoGoesInSegmentsOf1008Bytes) {
  // The JSON around the filler takes 11 characters, 9 in front and 2 behind, which makes the total
  // exactly 2500.
  const QByteArray json = "{\"data\":\"" + QByteArray(2500 - 11, 'j') + "\"}";
  ASSERT_EQ(json.size(), 2500);
  const QByteArray report = StatusServer::postInfoReport(json);
  // The prefix "req;postInfo;2500;" adds 18 bytes to the 2500 of the JSON.
  ASSERT_EQ(report.size(), 2518);
  EXPECT_TRUE(report.startsWith("req;postInfo;2500;"));
  const ChannelCipher cipher(kKey);
  const QByteArray wire = cipher.encrypt(report);
  // Two full segments and one of 502 bytes, each a message of its own.
  ASSERT_EQ(wire.size(), 1024 + 1024 + 512);
  // Each segment is decrypted by itself, which shows that a host can read one without having the
  // others.
  EXPECT_EQ(aes::decryptAes(wire.left(1024), kKey), report.left(1008));
  EXPECT_EQ(aes::decryptAes(wire.mid(1024, 1024), kKey), report.mid(1008, 1008));
  EXPECT_EQ(aes::decryptAes(wire.mid(2048), kKey), report.mid(2016));
  EXPECT_EQ(StatusServer::takeoverReport(QStringLiteral("host-b")),
            QByteArray("req;error;4,0,0,host-b,another utility connect"));
}
