/*
 * Checks how the body of a printer reply becomes a value, without a link or a main thread. Most
 * cases are table rows that go through _decodeRetCmdPayloadPure and are compared by the value's
 * describe() text and by the log lines written. Separate tests cover the commands left to the main
 * thread, the cutting of binary ranges out of the payload, and the different reading under the USB
 * rules. Those rules are switched on for a scope by ScopedReplyRules and hold only for the thread
 * that set them.
 */
#include "link/reply_payload.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

using nlohmann::ordered_json;

namespace {

// One reply and the value and log line it must give. The body is kept as text because its exact
// form matters: 200, 200.0 and "200" are different return codes here.
struct RetCmdCase {
  const char *name;
  const char *body;
  const char *expected;  // SdkReplyValue::describe() of the result
  const char *level;     // nullptr: nothing is written to the log
  const char *log;
};

// Throws on malformed text, so a typing error in a row fails its test. ordered_json keeps the keys
// in the order written, which the expected texts rely on.
ordered_json replyJson(const char *text) {
  return ordered_json::parse(text);
}

// Found by GoogleTest through overload lookup, so that a failure names the row instead of dumping
// its bytes.
void PrintTo(const RetCmdCase &c, std::ostream *os) {
  *os << c.name;
}

class RetCmdDecodeTest : public ::testing::TestWithParam<RetCmdCase> {};

// The rows fix rules that are easy to break. Only the integer 200 is a success in the heartBeat
// and checkPassword rows, while setProperty also accepts 404. Successful user and maintenance
// replies without data give true, not null. A refused getPrinterSeries gives null where most
// refused commands give false, and a refused getInfo still gives its data. Passwords in a logged
// control reply are masked.
TEST_P(RetCmdDecodeTest, GivesTheCommandsValueAndLogsItsLine) {
  const RetCmdCase &c = GetParam();
  LogCapture log;
  // The same 64 bytes serve as both payload arguments, so ranges in the rows must end at 64 or
  // before; the getLabelPic row with offset 0 and size 64 just fits.
  const ByteSlice payload(QByteArray(64, 'x'));
  _PurePayloadDecode result = sdk_func::_decodeRetCmdPayloadPure(replyJson(c.body), payload, payload);
  EXPECT_EQ(result.disposition, SdkPayloadDisposition::decoded);
  // describe() keeps true, false and null apart, so a row also fixes which of them a command
  // gives.
  EXPECT_EQ(result.data.describe().toStdString(), c.expected);
  if (c.level) {
    // The line must occur exactly once, but other lines may stand beside it: a successful
    // getLabelPic writes both its keys and its finish line.
    EXPECT_EQ(log.count(QString::fromUtf8(c.level), QString::fromUtf8(c.log)), 1) << log.text().toStdString();
  } else {
    // Commands without an expected line must not write anything at all.
    EXPECT_TRUE(log.empty()) << log.text().toStdString();
  }
}

// clang-format off
const RetCmdCase kRetCmdCases[] = {
  {"setProperty_ok", R"({"retCmd":"setProperty","retCode":200})", "true", "INFO", "Set property success!"},
  {"setProperty_404_counts_as_success", R"({"retCmd":"setProperty","retCode":404})", "true", "INFO", "Set property success!"},
  {"setProperty_fail", R"({"retCmd":"setProperty","retCode":500,"errorMsg":"busy"})", "false", "ERROR", "Set property (busy) fail!"},
  {"control_ok", R"({"retCmd":"control","retCode":200})", "true", "INFO", "Control printer success!"},
  {"control_fail", R"({"retCmd":"control","retCode":501,"errorMsg":"no"})", "false", "ERROR",
   R"(Control printer fail! retCode=501, errorMsg=no, reply={"retCmd":"control","retCode":501,"errorMsg":"no"})"},
  {"control_fail_masks_passwords", R"({"retCmd":"control","retCode":1,"data":{"userPassword":"s3cret"}})", "false", "ERROR",
   R"(Control printer fail! retCode=1, errorMsg=null, reply={"retCmd":"control","retCode":1,"data":{"userPassword":"<redacted>"}})"},
  {"fileUpload_ok", R"({"retCmd":"fileUpload","retCode":200})", "true", "INFO", "File upload success!"},
  {"fileUpload_fail", R"({"retCmd":"fileUpload","retCode":500})", "false", "ERROR", "File upload failed!"},
  {"fileInquire_ok", R"({"retCmd":"fileInquire","retCode":200,"data":{"fileList":[]}})", R"({"fileList":[]})", "INFO", "Files inquire success!"},
  {"fileInquire_fail", R"({"retCmd":"fileInquire","retCode":500})", "false", "ERROR", "Files inquire failed!"},
  {"fileDelete_ok", R"({"retCmd":"fileDelete","retCode":200})", "true", "INFO", "Files delete success!"},
  {"fileDelete_fail", R"({"retCmd":"fileDelete","retCode":500})", "false", "ERROR", "Files delete failed!"},
  {"getPrinterSeries_ok", R"({"retCmd":"getPrinterSeries","retCode":200,"data":{"s":1}})", R"({"s":1})", "INFO", "Get printer series success!"},
  {"getPrinterSeries_fail_gives_null", R"({"retCmd":"getPrinterSeries","retCode":500})", "null", "ERROR", "Get printer series failed!"},
  {"user_ok_null_data_is_true", R"({"retCmd":"user","retCode":200,"data":null})", "true", "INFO", "user function ok!"},
  {"user_ok_data", R"({"retCmd":"user","retCode":200,"data":[{"n":"a"}]})", R"([{"n":"a"}])", "INFO", "user function ok!"},
  {"user_fail", R"({"retCmd":"user","retCode":403})", "false", "INFO", "user function error 403!"},
  {"changePassword_ok", R"({"retCmd":"changePassword","retCode":200})", "true", "INFO", "password changed finish!"},
  {"changePassword_fail", R"({"retCmd":"changePassword","retCode":401})", "false", "INFO", "password changed failed!"},
  {"checkPassword_ok", R"({"retCmd":"checkPassword","retCode":200})", "true", "INFO", "password correct!"},
  {"checkPassword_fail", R"({"retCmd":"checkPassword","retCode":401,"errorMsg":"wrong password"})", "false", "INFO", "password incorrect!"},
  {"checkPassword_text_200_is_no_success", R"({"retCmd":"checkPassword","retCode":"200"})", "false", "INFO", "password incorrect!"},
  {"userLogin_ok", R"({"retCmd":"userLogin","retCode":200})", "true", "INFO", "password correct!"},
  {"userLogin_fail", R"({"retCmd":"userLogin","retCode":401})", "false", "INFO", "password incorrect!"},
  {"sendTargetInfo_ok", R"({"retCmd":"sendTargetInfo","retCode":200})", "true", "INFO", "sendTargetInfo get finish!"},
  {"sendTargetInfo_fail", R"({"retCmd":"sendTargetInfo","retCode":500})", "false", "INFO", "sendTargetInfo get failed!"},
  {"getLabelPic_ok", R"({"retCmd":"getLabelPic","retCode":200,"data":{"tmpimg":{"offset":0,"size":64}}})", "ParsedImageResult", "INFO", "getLabelPic finish!"},
  {"getLabelPic_ok_logs_keys", R"({"retCmd":"getLabelPic","retCode":200,"data":{"tmpimg":{"offset":0,"size":1},"w":2}})", "ParsedImageResult", "INFO",
   "[OCR诊断] getLabelPic 回包 keys=[retCmd, retCode, data], data.keys=[tmpimg, w]"},
  {"getLabelPic_fail", R"({"retCmd":"getLabelPic","retCode":500})", "PrinterErrorResponse(retCode=500)", "INFO", "getLabelPic failed! retCode=500"},
  {"getLabelPic_no_code", R"({"retCmd":"getLabelPic"})", "PrinterErrorResponse(retCode=-1)", "INFO", "getLabelPic failed! retCode=null"},
  {"getLabelPic_text_code", R"({"retCmd":"getLabelPic","retCode":"200"})", "PrinterErrorResponse(retCode=-1)", "INFO", "getLabelPic failed! retCode=200"},
  {"getOcrCcImage_ok", R"({"retCmd":"getOcrCcImage","retCode":200})", "OcrPayloadResult", "INFO", "getOcrCcImage finish!"},
  {"getOcrCcImage_fail", R"({"retCmd":"getOcrCcImage","retCode":500})", "OcrPayloadResult", "INFO", "getOcrCcImage retCode=500"},
  {"sendOcrTemplate_ok", R"({"retCmd":"sendOcrTemplate","retCode":200})", R"({"retCmd":"sendOcrTemplate","retCode":200})", "INFO", "sendOcrTemplate finish!"},
  {"sendOcrTemplate_fail", R"({"retCmd":"sendOcrTemplate","retCode":7})", R"({"retCmd":"sendOcrTemplate","retCode":7})", "INFO", "sendOcrTemplate failed! retCode=7"},
  {"clearOcrTemplate_ok", R"({"retCmd":"clearOcrTemplate","retCode":200})", "true", "INFO", "clearOcrTemplate finish!"},
  {"clearOcrTemplate_fail", R"({"retCmd":"clearOcrTemplate","retCode":9})", "false", "INFO", "clearOcrTemplate failed! retCode=9"},
  {"getOcrResult_ok", R"({"retCmd":"getOcrResult","retCode":200})", "OcrPayloadResult", "INFO", "getOcrResult finish!"},
  {"getOcrResult_fail", R"({"retCmd":"getOcrResult","retCode":3})", "OcrPayloadResult", "INFO", "getOcrResult retCode=3"},
  {"getOcrTemplate_ok", R"({"retCmd":"getOcrTemplate","retCode":200})", R"({"retCmd":"getOcrTemplate","retCode":200})", "INFO", "getOcrTemplate finish!"},
  {"getOcrTemplate_fail", R"({"retCmd":"getOcrTemplate","retCode":4})", R"({"retCmd":"getOcrTemplate","retCode":4})", "INFO", "getOcrTemplate retCode=4"},
  {"visualPassthrough_ok", R"({"retCmd":"visualPassthrough","retCode":200,"data":{"offset":4,"size":8}})",
   "VisualPassthroughReply(payload=8, truncated=false)", "INFO", "visualPassthrough finish!"},
  {"visualPassthrough_fail", R"({"retCmd":"visualPassthrough","retCode":5})", "VisualPassthroughReply(payload=0, truncated=false)", "INFO",
   "visualPassthrough retCode=5"},
  {"heartBeat_ok", R"({"retCmd":"heartBeat","retCode":200})", "true", "INFO", "check connect alive!"},
  {"heartBeat_fail", R"({"retCmd":"heartBeat","retCode":500})", "false", "INFO", "check connect dead!"},
  {"heartBeat_real_200_is_no_success", R"({"retCmd":"heartBeat","retCode":200.0})", "false", "INFO", "check connect dead!"},
  {"heartBeat_text_200_is_no_success", R"({"retCmd":"heartBeat","retCode":"200"})", "false", "INFO", "check connect dead!"},
  {"getWifiInfo_ok", R"({"retCmd":"getWifiInfo","retCode":200,"data":{"ssid":"x"}})", R"({"ssid":"x"})", "INFO", "Wifi info get success!"},
  {"getWifiInfo_fail", R"({"retCmd":"getWifiInfo","retCode":500})", "false", "ERROR", "GetWifiInfo failed!"},
  {"getActiveModules_ok", R"({"retCmd":"getActiveModules","retCode":200,"data":{"activeModules":["ocr"]}})", R"(["ocr"])", "INFO",
   "ActiveModules info get success!"},
  {"getActiveModules_fail", R"({"retCmd":"getActiveModules","retCode":500})", "false", "ERROR", "ActiveModules get failed!"},
  {"getInfo_fail_still_gives_data", R"({"retCmd":"getInfo","retCode":500,"data":{"sn":"1"}})", R"({"sn":"1"})", nullptr, nullptr},
  {"getDetectAd_ok", R"({"retCmd":"getDetectAd","retCode":200,"data":[1,2]})", "[1,2]", nullptr, nullptr},
  {"sendBoxInfo_ok", R"({"retCmd":"sendBoxInfo","retCode":200,"data":{"b":1}})", R"({"b":1})", "INFO", "sendBoxInfo finish!"},
  {"sendBoxInfo_fail", R"({"retCmd":"sendBoxInfo","retCode":500})", "false", "INFO", "sendBoxInfo failed!"},
  {"maintenance_ok_null_data_is_true", R"({"retCmd":"maintenance","retCode":200})", "true", "INFO", "send maintenance cmd finish!"},
  {"maintenance_fail", R"({"retCmd":"maintenance","retCode":500})", "false", "INFO", "send maintenance cmd failed!"},
  {"unknown_command_gives_null", R"({"retCmd":"somethingNew","retCode":200})", "null", nullptr, nullptr},
  {"posted_record_of_a_known_command_decodes", R"({"cmd":"postInfo","retCmd":"heartBeat","retCode":200})", "true", "INFO", "check connect alive!"},
  {"body_that_is_no_map_gives_null", R"([1,2,3])", "null", nullptr, nullptr},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EveryRetCmd, RetCmdDecodeTest, ::testing::ValuesIn(kRetCmdCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The command decides, not its success: replies with retCode 500 or with no code are left over as
// well. A posted record is left over when its retCmd is absent or unknown, while one with a known
// retCmd is decoded, as the heartBeat row of the table shows.
TEST(RetCmdDecode, MainThreadRepliesAreLeftToTheMainThread) {
  for (const char *body :
       {R"({"retCmd":"getAllProperty","retCode":200})", R"({"retCmd":"getAllInfo"})",
        R"({"retCmd":"fileDownload","retCode":200})", R"({"retCmd":"getTargetRegion"})",
        R"({"retCmd":"getRecognizeResult"})", R"({"retCmd":"getCISImg","retCode":500})",
        R"({"cmd":"postInfo","data":{"allRFIDData":[]}})", R"({"cmd":"postInfo","retCmd":"unknown"})"}) {
    LogCapture log;
    // Empty slices are enough, because the payload is not cut for these commands here.
    _PurePayloadDecode result = sdk_func::_decodeRetCmdPayloadPure(replyJson(body), ByteSlice(), ByteSlice());
    EXPECT_EQ(result.disposition, SdkPayloadDisposition::mainMustFinish) << body;
    EXPECT_TRUE(result.data.isNull()) << body;
    // The main thread logs the outcome when it finishes the reply, so nothing may be logged at
    // this point.
    EXPECT_TRUE(log.empty()) << body;
  }
}

// The payload has 100 bytes. A range from 90 with size 11 would end at 101 and is refused, and so
// are a negative offset and a missing offset with a size above zero.
TEST(RetCmdDecode, LabelPictureBeyondThePayloadIsRefused) {
  const ByteSlice payload(QByteArray(100, 'p'));
  for (const char *body :
       {R"({"retCmd":"getLabelPic","retCode":200,"data":{"tmpimg":{"offset":90,"size":11}}})",
        R"({"retCmd":"getLabelPic","retCode":200,"data":{"printimg":{"offset":-1,"size":5}}})",
        R"({"retCmd":"getLabelPic","retCode":200,"data":{"printimg":{"size":5}}})"}) {
    LogCapture log;
    // A bad picture range is reported by an exception, not by a value such as false or
    // PrinterErrorResponse.
    EXPECT_THROW(sdk_func::_decodeRetCmdPayloadPure(replyJson(body), payload, payload), std::invalid_argument)
        << body;
  }
  LogCapture log;
  // The accepted counterpart: 90 + 10 ends exactly at 100, and a picture of size 0 needs no offset
  // because there is nothing to cut.
  EXPECT_EQ(
      sdk_func::_decodeRetCmdPayloadPure(
          replyJson(
              R"({"retCmd":"getLabelPic","retCode":200,"data":{"tmpimg":{"offset":90,"size":10},"printimg":{"size":0}}})"),
          payload, payload)
          .data.describe(),
      "ParsedImageResult");
}

// --- visual passthrough -------------------------------------------------------

struct PassthroughCase {
  // Becomes the name of the generated test, so it must be unique in the table and consist of
  // letters, digits and underscores.
  const char *name;
  const char *data;  // the body's "data"
  qsizetype payloadSize;
  bool truncated;
  qsizetype sliceOffset;  // where the slice starts in the payload, -1: no slice
  qsizetype sliceSize;
  // A null pointer requires an empty log.
  const char *log;  // the error line of a truncated reply
};

void PrintTo(const PassthroughCase &c, std::ostream *os) {
  *os << c.name;
}

class VisualPassthroughTest : public ::testing::TestWithParam<PassthroughCase> {};

// An announced range either lies wholly inside the payload or gives no bytes at all; a part of it
// is never returned. With 250 bytes, offset 150 and size 100 fit exactly, and size 101 sets the
// truncated flag. A size of 0 or one given as text announces nothing, so even offset 300 is then
// not an error.
TEST_P(VisualPassthroughTest, CutsTheAnnouncedSliceOrFlagsItTruncated) {
  const PassthroughCase &c = GetParam();
  LogCapture log;
  QByteArray bytes(c.payloadSize, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Bytes count from 0 to 127 and start again, so a slice cut a few bytes off its place differs
    // from the expected one. With equal bytes it would pass.
    bytes[i] = char(i & 0x7F);
  }
  const ByteSlice payload(bytes);
  // Only the data part comes from the row; command and return code stay the same, and they are
  // what the expected log lines name.
  ordered_json body = {{"retCmd", "visualPassthrough"}, {"retCode", 200}, {"data", replyJson(c.data)}};
  VisualPassthroughReply reply = json_func::decodeVisualPassthroughReply(body, payload);
  EXPECT_EQ(reply.truncated, c.truncated);
  // The body is kept whole for truncated replies too, so a caller can still read the code and the
  // status.
  EXPECT_EQ(reply.json, body);
  if (c.sliceOffset < 0) {
    EXPECT_TRUE(reply.payload.isEmpty());
  } else {
    // Stops here on a wrong size, before the contents and the addresses are compared.
    ASSERT_EQ(reply.payload.size(), c.sliceSize);
    EXPECT_EQ(reply.payload.view(), payload.view().sliced(c.sliceOffset, c.sliceSize));
    // A view into the reply, not a copy.
    EXPECT_EQ(reply.payload.data(), payload.data() + c.sliceOffset);
  }
  // The row with two values of 9223372036854775807 guards against adding offset and size first:
  // the sum does not fit into 64 signed bits and could pass a plain comparison with the length.
  // The size 1e300 fits no integer and must be refused without being converted. The line repeats
  // the values as received.
  if (c.log) {
    EXPECT_TRUE(log.has("ERROR", QString::fromUtf8(c.log))) << log.text().toStdString();
  } else {
    EXPECT_TRUE(log.empty()) << log.text().toStdString();
  }
}

// clang-format off
const PassthroughCase kPassthroughCases[] = {
  {"slice_inside", R"({"offset":10,"size":20})", 250, false, 10, 20, nullptr},
  {"slice_up_to_the_last_byte", R"({"offset":150,"size":100})", 250, false, 150, 100, nullptr},
  {"absent_offset_is_zero", R"({"size":5})", 250, false, 0, 5, nullptr},
  {"real_numbers_are_cut", R"({"offset":2.9,"size":3.5})", 250, false, 2, 3, nullptr},
  {"beyond_the_payload", R"({"offset":200,"size":100})", 250, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=200 size=100 rawPacket=250B"},
  {"one_byte_too_many", R"({"offset":150,"size":101})", 250, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=150 size=101 rawPacket=250B"},
  {"negative_offset", R"({"offset":-1,"size":5})", 250, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=-1 size=5 rawPacket=250B"},
  {"sum_that_would_wrap", R"({"offset":9223372036854775807,"size":9223372036854775807})", 250, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=9223372036854775807 size=9223372036854775807 rawPacket=250B"},
  {"size_beyond_64_bits", R"({"offset":0,"size":1e300})", 250, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=0 size=1e+300 rawPacket=250B"},
  {"offset_as_text", R"({"offset":"3","size":5})", 250, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=3 size=5 rawPacket=250B"},
  {"empty_payload", R"({"offset":0,"size":1})", 0, true, -1, 0,
   "decodeVisualPassthroughReply 回包截断: retCmd=visualPassthrough offset=0 size=1 rawPacket=0B"},
  {"size_zero_announces_nothing", R"({"offset":300,"size":0})", 250, false, -1, 0, nullptr},
  {"size_as_text_announces_nothing", R"({"offset":0,"size":"5"})", 250, false, -1, 0, nullptr},
  {"data_no_map", R"([1])", 250, false, -1, 0, nullptr},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Ranges, VisualPassthroughTest, ::testing::ValuesIn(kPassthroughCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The getters never throw on an odd body. A number with a fraction is cut, so status 2.7 reads as
// 2; a missing value or one given as text reads as -1; and data that is missing or no object reads
// as an empty object.
TEST(VisualPassthroughReply, GettersReadTheBodySafely) {
  struct Case {
    const char *body;
    qint64 retCode;
    qint64 status;
    const char *data;
  } cases[] = {
      {R"({"retCode":200,"data":{"status":3}})", 200, 3, R"({"status":3})"},
      {R"({"retCode":200,"data":{"status":2.7}})", 200, 2, R"({"status":2.7})"},
      {R"({"retCode":"200","data":{"status":"3"}})", -1, -1, R"({"status":"3"})"},
      {R"({"data":[1]})", -1, -1, "{}"},
      {R"({})", -1, -1, "{}"},
  };
  for (const auto &c : cases) {
    // An empty slice will do, because none of these bodies announces a size.
    VisualPassthroughReply reply = json_func::decodeVisualPassthroughReply(replyJson(c.body), ByteSlice());
    EXPECT_EQ(reply.retCode(), c.retCode) << c.body;
    EXPECT_EQ(reply.status(), c.status) << c.body;
    // Compared as JSON rather than as text.
    EXPECT_EQ(reply.data(), replyJson(c.data)) << c.body;
  }
}

TEST(PrinterErrorResponse, TextForm) {
  EXPECT_EQ(PrinterErrorResponse{500}.toString(), "PrinterErrorResponse(retCode=500)");
  // Without a code the response holds -1, the same value that the table expects for a getLabelPic
  // reply whose retCode is missing or text.
  EXPECT_EQ(PrinterErrorResponse{}.toString(), "PrinterErrorResponse(retCode=-1)");
}

// --- image ranges -------------------------------------------------------------

TEST(ImagePayload, SourceImageIsCutFromThePayload) {
  // Each byte is the digit of its own position, so the expected text shows which positions were
  // cut.
  const ByteSlice payload(QByteArray("0123456789"));
  // With the last argument true the range is read from srcImage: offset 2 and size 3 give the
  // bytes at 2, 3 and 4.
  auto image =
      json_func::decodeImageData(replyJson(R"({"data":{"srcImage":{"offset":2,"size":3}}})"), payload, true);
  EXPECT_EQ(image.bytes, QByteArray("234"));
  // With false the range is read from frameImage. It must lie inside the payload, as 0 + 10 just
  // does here, but the image comes back without bytes.
  auto frame = json_func::decodeImageData(replyJson(R"({"data":{"frameImage":{"offset":0,"size":10}}})"),
                                          payload, false);
  EXPECT_TRUE(frame.bytes.isEmpty());
}

// A bad image range throws, where a visual passthrough reply would set its truncated flag. In the
// first row 8 + 3 ends at 11 and the payload has 10 bytes. A missing range, an offset given as
// text and a body that is no object are refused in the same way, and frameImage is checked
// although its bytes are not returned.
TEST(ImagePayload, RangesOutsideThePayloadFailTheDecode) {
  const ByteSlice payload(QByteArray("0123456789"));
  struct Case {
    const char *reply;
    bool isSource;
  } cases[] = {
      {R"({"data":{"srcImage":{"offset":8,"size":3}}})", true},
      {R"({"data":{"srcImage":{"offset":-2,"size":3}}})", true},
      {R"({"data":{"srcImage":{"size":3}}})", true},
      {R"({"data":{}})", true},
      {R"({"data":{"frameImage":{"offset":0,"size":11}}})", false},
      {R"({"data":{"frameImage":{"offset":"0","size":1}}})", false},
      {R"("text")", false},
  };
  for (const auto &c : cases) {
    EXPECT_THROW(json_func::decodeImageData(replyJson(c.reply), payload, c.isSource), std::invalid_argument)
        << c.reply;
  }
}

}  // namespace

namespace {

// The USB path's reading of the replies it treats differently.
class UsbRulesDecodeTest : public ::testing::TestWithParam<RetCmdCase> {};

// Reuses the row type of the general table. A null value without a log line marks a command that
// the decoder leaves to the USB path, such as setProperty and user; checkPassword and a refused
// getLabelPic read as under the general rules.
TEST_P(UsbRulesDecodeTest, GivesTheUsbValueAndLines) {
  const RetCmdCase &c = GetParam();
  LogCapture log;
  // The frame image row asks for 56 bytes from offset 8, which ends exactly at this length of 64.
  const ByteSlice payload(QByteArray(64, 'x'));
  // Declared outside the block so that the result can be checked after the USB rules have ended.
  _PurePayloadDecode result;
  {
    // The rules hold for as long as this object lives. It needs a name: an unnamed temporary would
    // be destroyed at the end of its own statement, and the decoding would follow the general
    // rules.
    const sdk_func::ScopedReplyRules usb(sdk_func::ReplyRules::usb);
    result = sdk_func::_decodeRetCmdPayloadPure(replyJson(c.body), payload, payload);
  }
  // Leaving the block must bring the general rules back, or every later decode on this thread
  // would follow the USB rules.
  EXPECT_EQ(sdk_func::currentReplyRules(), sdk_func::ReplyRules::general);
  // A command left to the USB path still counts as decoded. It must not be reported as
  // mainMustFinish, which is a different hand-over.
  EXPECT_EQ(result.disposition, SdkPayloadDisposition::decoded);
  EXPECT_EQ(result.data.describe().toStdString(), c.expected);
  if (c.level) {
    EXPECT_EQ(log.count(QString::fromUtf8(c.level), QString::fromUtf8(c.log)), 1) << log.text().toStdString();
    // The USB line reads "getLabelPic(2) 回包", which does not contain this text, so the check fails
    // only if the line of the general path is written as well.
    EXPECT_FALSE(log.contains(QStringLiteral("getLabelPic 回包"))) << log.text().toStdString();
  } else {
    EXPECT_TRUE(log.empty()) << log.text().toStdString();
  }
}

// clang-format off
const RetCmdCase kUsbCases[] = {
  {"getLabelPic_frame_image", R"({"retCmd":"getLabelPic","retCode":200,"data":{"frameImage":{"offset":8,"size":56}}})",
   "LabelEditorImage(0 bytes)", "INFO", "[OCR诊断] getLabelPic(2) 回包 keys=[retCmd, retCode, data], data.keys=[frameImage]"},
  {"getLabelPic_finish", R"({"retCmd":"getLabelPic","retCode":200,"data":{"frameImage":{"offset":0,"size":1}}})",
   "LabelEditorImage(0 bytes)", "INFO", "getLabelPic finish!"},
  {"getLabelPic_refused_as_general", R"({"retCmd":"getLabelPic","retCode":500})", "PrinterErrorResponse(retCode=500)", "INFO",
   "getLabelPic failed! retCode=500"},
  {"setProperty_left_to_the_usb_path", R"({"retCmd":"setProperty","retCode":200})", "null", nullptr, nullptr},
  {"user_left_to_the_usb_path", R"({"retCmd":"user","retCode":200})", "null", nullptr, nullptr},
  {"checkPassword_as_general", R"({"retCmd":"checkPassword","retCode":200})", "true", "INFO", "password correct!"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(UsbPath, UsbRulesDecodeTest, ::testing::ValuesIn(kUsbCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Under the USB rules a label picture must have a frameImage range inside the payload. The tmpimg
// range in the second row lies inside it and would be enough under the general rules, but here it
// is refused, and so is a reply without data.
TEST(UsbRulesDecode, PictureWithoutAFrameImageInsideThePayloadIsRefused) {
  const ByteSlice payload(QByteArray(100, 'p'));
  // Stays alive to the end of the test, so it covers each body in the loop.
  const sdk_func::ScopedReplyRules usb(sdk_func::ReplyRules::usb);
  for (const char *body :
       {R"({"retCmd":"getLabelPic","retCode":200,"data":{"frameImage":{"offset":90,"size":11}}})",
        R"({"retCmd":"getLabelPic","retCode":200,"data":{"tmpimg":{"offset":0,"size":10}}})",
        R"({"retCmd":"getLabelPic","retCode":200})"}) {
    LogCapture log;
    EXPECT_THROW(sdk_func::_decodeRetCmdPayloadPure(replyJson(body), payload, payload), std::invalid_argument)
        << body;
  }
}

// The same body is decoded on two threads while the USB rules are active on one of them. The
// worker must give true, the general value, and the thread that set the rules must give null.
TEST(UsbRulesDecode, OtherThreadsKeepTheGeneralRules) {
  const ByteSlice payload(QByteArray(100, 'p'));
  const ordered_json body = replyJson(R"({"retCmd":"setProperty","retCode":200})");
  // Set before the worker starts, so the worker would see the USB rules if they were shared
  // between threads.
  const sdk_func::ScopedReplyRules usb(sdk_func::ReplyRules::usb);
  std::string onWorker;
  std::thread worker([&] {
    // Lives only inside the worker, so it is gone before the second capture is created below.
    LogCapture log;
    // Turned into text on the worker, so only a plain string passes between the threads.
    onWorker = sdk_func::_decodeRetCmdPayloadPure(body, payload, payload).data.describe().toStdString();
  });
  // The worker uses the local variables by reference and writes onWorker. Joining first keeps them
  // alive long enough and makes the string ready to read.
  worker.join();
  EXPECT_EQ(onWorker, "true");
  LogCapture log;
  // The scoped rules are still active on this thread after the worker's decode, so setProperty is
  // again left to the USB path.
  EXPECT_EQ(sdk_func::_decodeRetCmdPayloadPure(body, payload, payload).data.describe().toStdString(), "null");
}

}  // namespace
