// The simulated vision PC: the visualPassthrough envelope it checks, its replies
// before and after a label, its pictures, its status reports and its faults.
#include "printer_sim/vision_pc.h"
#include "printer_sim/command_handlers.h"
#include "printer_sim/persona.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/sim_png.h"

#include "sim_paths.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace printer_sim;

namespace {

// A reply split at its first zero byte. The payload stays empty when the reply has no such byte,
// and is cut to the bytes that really arrived when the text announces more.
struct VisionAnswer {
  Json json;
  QByteArray payload;
};

class VisionPcHandler : public ::testing::Test {
 protected:
  // A visualPassthrough with the offset the envelope needs unless told another.
  VisionAnswer send(const QByteArray &payload, std::optional<qint64> offset = std::nullopt,
                    std::optional<qint64> size = std::nullopt, bool expectReply = true) {
    Json data{{"payloadOffset", 0},
              {"payloadSize", size.value_or(payload.size())},
              {"expectReply", expectReply},
              {"timeoutMs", 3000}};
    Json body{{"cmd", "visualPassthrough"}, {"source", "utility"}, {"target", "main"}, {"rquestId", 3}};
    std::string text;
    qint64 at = 0;
    // The offset's own digits count towards the text length it has to state. For a four-byte
    // payload the text with offset 0 is 154 bytes, giving 155; two more digits make it 156, giving
    // 157, and the next round measures 157 again. Leaving after the first round would send an
    // offset that is too small.
    for (int round = 0; round < 4; ++round) {  // settle the offset into its own text
      // A forced offset wins in each round, so a test can send a wrong one on purpose.
      data["payloadOffset"] = offset.value_or(at);
      body["data"] = data;
      text = body.dump();
      at = qint64(text.size()) + 1;
    }
    const QByteArray reply = handlers.handle(QByteArray::fromStdString(text) + '\0' + payload).encode();
    const qsizetype zero = reply.indexOf('\0');
    VisionAnswer answer;
    answer.json = Json::parse(reply.left(zero < 0 ? reply.size() : zero).toStdString());
    // The offset counts from the start of the whole reply, text included. QByteArray::mid clips at
    // the end, so a size announced too large shows up as a payload shorter than the size and not
    // as an error.
    if (zero >= 0)
      answer.payload =
          reply.mid(answer.json["data"]["offset"].get<qint64>(), answer.json["data"]["size"].get<qint64>());
    return answer;
  }
  // The request code as handle reads it, least significant byte first: 0x601 becomes 01 06 00 00.
  static QByteArray code(quint32 c) {
    char bytes[4];
    qToLittleEndian(c, bytes);
    return QByteArray(bytes, 4);
  }
  static int statusOf(const VisionAnswer &a) { return a.json["data"]["status"].get<int>(); }

  // Declared before the handlers, which are built from it; members are initialised in the order of
  // declaration.
  PrinterState state{Persona::load(personasDir() + QStringLiteral("/camera_printer.json"))};
  CommandHandlers handlers{state};
};

}  // namespace

TEST_F(VisionPcHandler, RefusesABadEnvelopeWithMinusThree) {
  // The sound request comes first and takes index 0 in the request log, so index 1 below is the
  // first refused one.
  EXPECT_EQ(statusOf(send(code(0x601))), 0);
  struct Case {
    const char *name;
    std::optional<qint64> offset;
    std::optional<qint64> size;
    bool expectReply;
  };
  // Each case overrides one field and leaves the others as send works them out; the payload has
  // four bytes, so a size of 5 does not match.
  const Case cases[] = {
      {"offset one short", 10, std::nullopt, true},
      {"size too large", std::nullopt, 5, true},
      {"no reply expected", std::nullopt, std::nullopt, false},
  };
  for (const Case &c : cases) {
    const VisionAnswer a = send(code(0x601), c.offset, c.size, c.expectReply);
    // A refusal by the vision PC travels in data.status; retCode keeps its 200.
    EXPECT_EQ(a.json["retCode"], 200) << c.name;
    EXPECT_EQ(statusOf(a), -3) << c.name;
    EXPECT_FALSE(a.json["data"].contains("size")) << c.name;
  }
  // The envelope is good here and the code alone is refused, with the same status. The envelopeOk
  // flag in the log is what tells the two apart.
  EXPECT_EQ(statusOf(send(code(0x999))), -3);  // unknown code
  EXPECT_FALSE(state.visionPc().requests()[1].envelopeOk);
}

TEST_F(VisionPcHandler, BeforeTheFirstLabelNoFrameAndNoResult) {
  const VisionAnswer frame = send(code(0x104));
  EXPECT_EQ(statusOf(frame), 0);
  // Status 0 without a size means there is no picture yet. The full result, in contrast, has a
  // status of its own for this, -5.
  EXPECT_FALSE(frame.json["data"].contains("size"));
  EXPECT_EQ(statusOf(send(code(0x201))), -5);
}

TEST_F(VisionPcHandler, ALabelGivesItsFrameAndResult) {
  const QList<QByteArray> reports = state.visionPc().inspectLabel();  // the persona's first: a pass
  EXPECT_EQ(reports, QList<QByteArray>{"req;visual;1"});
  const VisionAnswer frame = send(code(0x104));
  // The size is asserted before the header is read, because the reads below go through a raw
  // pointer. The PNG starts behind these 12 bytes.
  ASSERT_GE(frame.payload.size(), 12);
  EXPECT_EQ(qFromLittleEndian<qint32>(frame.payload.constData()), 320);
  EXPECT_EQ(qFromLittleEndian<qint32>(frame.payload.constData() + 4), 200);
  const QImage picture = QImage::fromData(frame.payload.mid(12));
  EXPECT_EQ(picture.size(), QSize(320, 200));
  EXPECT_EQ(state.visionPc().current()->framePng, frame.payload.mid(12));

  // Persona labels are taken in turn, so this depends on exactly one earlier inspection in the
  // test.
  const QList<QByteArray> failed = state.visionPc().inspectLabel();  // the second: a failure
  ASSERT_EQ(failed.size(), 2);
  EXPECT_EQ(failed[0], "req;error;2,0,33072");
  const QByteArray post = failed[1];
  // "req;postInfo;" is 13 characters long, so the search starts at the length field and finds the
  // semicolon that ends it.
  const QByteArray json = post.mid(post.indexOf(';', 13) + 1);
  EXPECT_EQ(post, "req;postInfo;" + QByteArray::number(json.size()) + ';' + json);
  // The numbers of the label's error groups arrive in one flat list, without the borders between
  // groups.
  EXPECT_EQ(Json::parse(json.toStdString())["data"]["paramList"], Json::array({1, 60, 90, 10, 6}));
  const VisionAnswer result = send(code(0x201));
  EXPECT_EQ(statusOf(result), 0);
  // ret, frameId: the second inspection.
  EXPECT_EQ(qFromLittleEndian<qint32>(result.payload.constData()), 1);
  EXPECT_EQ(qFromLittleEndian<qint32>(result.payload.constData() + 4), 2);
  // The report closes the reply: "RTAC" and 30 words, textMissing the 13th.
  const QByteArray report = result.payload.right(124);
  EXPECT_EQ(report.left(4), "RTAC");
  // Four letters and 30 words of four bytes make the 124 bytes; the 13th word has index 12 and
  // starts at byte 4 + 48 = 52.
  EXPECT_EQ(qFromLittleEndian<qint32>(report.constData() + 4 + 12 * 4), 1);
}

TEST_F(VisionPcHandler, SameLabelSameBytesAndDefectsAreDrawn) {
  SimLabel label;
  label.pass = false;
  label.printErrors = {QRect(100, 100, 20, 10)};
  state.visionPc().queueLabel(label);
  state.visionPc().queueLabel(label);
  state.visionPc().inspectLabel();
  // A copy, since the next inspection replaces the current label.
  const InspectedLabel first = *state.visionPc().current();
  state.visionPc().inspectLabel();
  const InspectedLabel second = *state.visionPc().current();
  EXPECT_EQ(first.framePng, second.framePng);
  EXPECT_EQ(first.frameId + 1, second.frameId);
  const QImage frame = QImage::fromData(first.framePng);
  const QImage templ = QImage::fromData(first.templatePng);
  // The point lies inside the defect, which covers x 100 to 119 and y 100 to 109. On the template
  // it falls between the bars at x 106 to 108 and 112 to 114, so the plain label grey shows there.
  EXPECT_LT(qGray(frame.pixel(110, 105)), 40);  // the blob
  EXPECT_GT(qGray(templ.pixel(110, 105)), 150);
}

TEST_F(VisionPcHandler, FaultsForTheNextRepliesOfOneSubCommand) {
  // Without an inspected label 0x201 would answer -5, and the 0 expected after the fault is spent
  // could not come.
  state.visionPc().inspectLabel();
  state.visionPc().overrideStatus(0x201, -15);
  EXPECT_EQ(statusOf(send(code(0x201))), -15);
  EXPECT_EQ(statusOf(send(code(0x201))), 0);
  state.visionPc().sendEmptyPayload(0x104);
  EXPECT_FALSE(send(code(0x104)).json["data"].contains("size"));
  state.visionPc().announceBeyondPayload(0x601, 8);
  const VisionAnswer boxes = send(code(0x601));
  // Two empty lists (8 bytes) carried, 16 announced.
  EXPECT_EQ(boxes.json["data"]["size"].get<qint64>(), 16);
  EXPECT_EQ(boxes.payload.size(), 8);
}

TEST(SimPng, WritesAPngThatDecodes) {
  SimGreyImage image(7, 3, 100);
  // The rectangle covers the pixels (1,1) and (2,1) only, so (0,0) keeps the background grey.
  image.fill(QRect(1, 1, 2, 1), 0);
  const QImage decoded = QImage::fromData(image.png(), "PNG");
  ASSERT_EQ(decoded.size(), QSize(7, 3));
  EXPECT_EQ(qGray(decoded.pixel(1, 1)), 0);
  EXPECT_EQ(qGray(decoded.pixel(0, 0)), 100);
}

TEST(SimLabelJson, RefusesUnknownCategoriesAndBadRects) {
  EXPECT_THROW(SimLabel::fromJson(Json::parse(R"({"categories": {"nope": 1}})")), std::invalid_argument);
  EXPECT_THROW(SimLabel::fromJson(Json::parse(R"({"adhesion": [[1, 2, 3]]})")), std::invalid_argument);
  // JSON object keys are strings; the "3" has to come out as the integer key 3.
  const SimLabel label = SimLabel::fromJson(Json::parse(R"({"pass": false, "ocrTexts": {"3": "LOT 7"}})"));
  EXPECT_FALSE(label.pass);
  EXPECT_EQ(label.ocrTexts.at(3), QStringLiteral("LOT 7"));
}

TEST_F(VisionPcHandler, AFailedLabelPausesThePrinterUntilADecisionKeyArrives) {
  QList<std::pair<QByteArray, qint64>> sent;
  VisionPc &pc = state.visionPc();
  pc.setStatusSink([&](QByteArray report, qint64 delayMs) { sent.append({report, delayMs}); });
  pc.setReleaseDelayMs(2000);
  EXPECT_EQ(pc.onControl(QStringLiteral("printerPrintNext"), 2), 200);  // no pause yet
  EXPECT_TRUE(sent.isEmpty());

  SimLabel failed;
  failed.pass = false;
  pc.queueLabel(failed);
  pc.inspectLabel();
  EXPECT_TRUE(pc.visualPaused());
  // A pause key is not among the keys that release, so it leaves the visual pause standing.
  pc.onControl(QStringLiteral("printerPause"), 2);  // no decision key
  EXPECT_TRUE(pc.visualPaused());
  // One key is refused with 500 and the pause holds, so no report goes to the sink either.
  pc.refuseControl(1, false);
  EXPECT_EQ(pc.onControl(QStringLiteral("printerCancel"), 2), 500);
  EXPECT_TRUE(pc.visualPaused());
  EXPECT_TRUE(sent.isEmpty());
  // Refused again, but this time the printer goes on all the same: the 500 and the release report
  // come from the same key.
  pc.refuseControl(1, true);
  EXPECT_EQ(pc.onControl(QStringLiteral("printerReprint"), 2), 500);
  EXPECT_FALSE(pc.visualPaused());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].first, "req;error;2,0,0");
  EXPECT_EQ(sent[0].second, 2000);
  // The sink refers to the local list, while the vision PC belongs to the fixture and outlives
  // this function.
  pc.setStatusSink({});
}
