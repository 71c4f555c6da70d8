// The USB command path against the printer simulator's USB device through the real
// communication library.
#include "testing/task_wait.h"

#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/usb_command.h"
#include "command/usb_command_reply.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "link/sdk_reply_files.h"
#include "link/sdk_reply_routing.h"
#include "printer_sim/command_handlers.h"
#include "printer_sim/fault_settings.h"
#include "printer_sim/frame.h"
#include "printer_sim/printer_simulator.h"
#include "transport/qvmessage_library_calls.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// The four lengths fix the rule at 12 bytes per millisecond between two bounds. 1200000 / 12 gives
// 100000 ms and 10800000 / 12 gives exactly the upper bound of 900000. 6000 / 12 would be 500, so
// the lower bound of 5000 applies, and 50000000 is cut back to 900000.
TEST(UsbReplyBudget, FollowsTheFrameLength) {
  EXPECT_EQ(sdk_func::usbReplyBudgetMs(6000), 5000);
  EXPECT_EQ(sdk_func::usbReplyBudgetMs(1200000), 100000);
  EXPECT_EQ(sdk_func::usbReplyBudgetMs(10800000), 900000);
  EXPECT_EQ(sdk_func::usbReplyBudgetMs(50000000), 900000);
}

// Fields are counted between the asterisks, and the position matters as much as the form. In the
// first answer 1.2 is the eighth field. In the third it is the seventh, so the same text no longer
// marks an older printer. Three parts or an empty eighth field give false as well.
TEST(UsbProbeAnswer, TwoPartVersionInTheEighthFieldIsAnOlderPrinter) {
  const std::vector<std::pair<QString, bool>> cases{
      {"a*b*c*d*e*f*g*1.2*E\r\n", true},
      {"a*b*c*d*e*f*g*1.2.3*E\r\n", false},
      {"a*b*c*d*e*f*1.2*E\r\n", false},  // fewer than eight fields before the end
      {"a*b*c*d*e*f*g**E\r\n", false},
  };
  for (const auto &[answer, old] : cases) {
    EXPECT_EQ(sdk_func::isOldPrinterProbeAnswer(answer), old) << answer.toStdString();
  }
}

// Posted records ahead of an answer: only a whole frame whose body is a posted
// record is split off; an answer, a cut frame and a script text stay whole.
TEST(UsbPostedFrames, OnlyAWholePostedRecordIsSplitOffTheFront) {
  // Builds a whole encoded frame around a JSON body. The header is the same for both bodies, so
  // the body alone decides whether a frame is split off.
  auto frame = [](const char *body) {
    printer_sim::ReplyFrame f;
    f.header.pid = QByteArrayLiteral("QV4200001");
    f.header.sid = QByteArray(3, '\x07');
    f.header.seq = 100;
    f.header.ack = 200;
    f.header.control = printer_sim::control::kAck;
    f.data = QByteArray(body);
    return printer_sim::encodeReply(f);
  };
  const QByteArray posted = frame(R"({"cmd":"postInfo","source":"main","data":{"allRFIDData":[]}})");
  const QByteArray answer = frame(R"({"retCmd":"getAllInfo","retCode":0,"data":{}})");
  // rest is compared only in rows where split is true; in the others its empty value is a filler.
  struct Case {
    const char *name;
    QByteArray reply;
    bool split;
    QByteArray rest;
  };
  // One call takes off one frame at most: from two posted records the second comes back as rest,
  // so a caller has to call again to reach an answer behind it. A posted record behind an answer
  // is not looked for.
  const std::vector<Case> cases{
      {"posted then answer", posted + answer, true, answer},
      {"posted alone", posted, true, {}},
      {"two posted", posted + posted, true, posted},
      {"answer alone", answer, false, {}},
      {"answer then posted", answer + posted, false, {}},
      {"posted cut short", posted.first(posted.size() - 3), false, {}},
      {"script text", QByteArrayLiteral("#QVScript;check;ok#End\n"), false, {}},
      {"nothing", QByteArray(), false, {}},
  };
  for (const Case &c : cases) {
    const auto split = sdk_func::splitLeadingPostedFrame(c.reply);
    // Has to be an ASSERT on has_value(): it stops the test on a mismatch, and the check below
    // then reads the optional only when it holds a value.
    ASSERT_EQ(split.has_value(), c.split) << c.name;
    if (split) {
      EXPECT_EQ(split->posted, posted) << c.name;
      EXPECT_EQ(split->rest, c.rest) << c.name;
    }
  }
}

// Keeps the bytes of a download.
struct RecordingFiles : SdkReplyFiles {
  // Reports success without writing a file, and keeps the bytes in a QByteArray of its own so that
  // the test can compare them after the command has finished.
  bool decodeDownloadFileJson(const ByteSlice &bytes, const QString &name) override {
    stored = bytes.toByteArray();
    storedName = name;
    return true;
  }
  QCoro::Task<void> saveImageToLocal(QByteArray) override { co_return; }
  QByteArray stored;
  // Starts with a text no caller passes here, so an empty name after the download proves that the
  // method was called with an empty name.
  QString storedName = QStringLiteral("unset");
};

// Each test gets a fresh folder that stands for the USB side: the library's backend variable and
// the simulator's usbFolder both name it. The real clock runs unless a test installs a ManualClock
// itself.
class UsbCommandPath : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setLogDirectory(dir.path());
    sdk_func::setConsoleSink(nullptr);
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).toUtf8().constData(), 1);
    // Runs after the backend variable is set, so that the library is loaded with the simulated
    // device's folder already named. The lock and channel flags below are globals that an earlier
    // test may have left set.
    finish(transport_func::initDll());
    sdk_func::isSdkCommandRunning = false;
    sdk_func::isAesChannel = false;
  }
  void TearDown() override {
    // The simulator goes first, while its folder and the backend variable still exist. The file
    // service is removed because the locator outlives the test and would hand a RecordingFiles to
    // the next one.
    sim.reset();
    core::ServiceLocator::instance().remove<SdkReplyFiles>();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
  }
  // Starts a simulator with this persona, so whatever the printer should hold or answer must be
  // set in the persona before the call. It returns void because ASSERT_TRUE can only be used in
  // such a function.
  void plug(printer_sim::Persona persona) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = std::move(persona);
    options.usbFolder = dir.path();
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
  }

  QTemporaryDir dir;
  // Declared after dir and so destroyed before it: the folder outlasts the simulator even without
  // the reset in TearDown.
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

TEST_F(UsbCommandPath, ConnectIdentityCheckAllInfoAndA2MiBDownload) {
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.allInfo = {{"deviceName", "QV420-SIM"}, {"firmware", "2.4.1"}};
  QByteArray big(2 * 1024 * 1024, '\0');
  for (int i = 0; i < big.size(); ++i) {
    // 131 is odd, so 256 neighbouring bytes all differ (0, 131, 6, 137, ...) and a lost or swapped
    // piece shows up in the comparison. The pattern repeats every 256 bytes, which is why the size
    // is checked too.
    big[i] = static_cast<char>((i * 131) & 0xFF);
  }
  persona.files.push_back(
      printer_sim::SimFile{3, QStringLiteral("big.bin"), big, QStringLiteral("2026-01-01")});
  // Passes a copy, so persona stays valid as the expected value for the name and the device
  // information below.
  plug(persona);

  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  EXPECT_TRUE(globals::SDKmsg.isConnect);
  EXPECT_EQ(globals::label_usb.name, persona.name);
  EXPECT_FALSE(globals::isConnecting_usb);
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);

  ASSERT_TRUE(finish(sdk_func::getAllInfo_usb(1)));
  EXPECT_EQ(globals::allInfo_usb, persona.allInfo);
  EXPECT_TRUE(sdk_func::isAesChannel);  // the printer answers frames encrypted

  // The service must be in place before the download is sent, since the reply is handed to it.
  // put() returns the interface; the cast below is valid because the object behind it is the
  // RecordingFiles made here.
  auto &files = core::ServiceLocator::instance().put<SdkReplyFiles>(std::make_unique<RecordingFiles>());
  const QByteArray body =
      json_func::generateJsonCmd(QStringLiteral("fileDownload"), {{"type", 3}, {"name", "big.bin"}}).toUtf8();
  const SdkReplyValue result = finish(sdk_func::sendSdkDataPack_usb(body, 1));
  EXPECT_TRUE(result.isTrue());
  auto &recorded = static_cast<RecordingFiles &>(files);
  EXPECT_EQ(recorded.stored.size(), big.size());
  EXPECT_TRUE(recorded.stored == big);
  EXPECT_EQ(recorded.storedName, QString());  // the USB path knows no file name
}

// The text the USB worker printed while fn ran.
QString usbConsoleDuring(const std::function<void()> &fn) {
  std::FILE *sink = std::tmpfile();
  sdk_func::setConsoleSink(sink);
  fn();
  // The sink is set back to null, the state SetUp chose, before the file is read and closed;
  // otherwise later output would go to a closed stream.
  sdk_func::setConsoleSink(nullptr);
  std::fflush(sink);
  std::rewind(sink);
  QByteArray text;
  char chunk[4096];
  // fread returns a short count for the last chunk and 0 at the end, so n, not the buffer size,
  // says how much to append.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, sink)) > 0;) {
    text.append(chunk, static_cast<qsizetype>(n));
  }
  std::fclose(sink);
  return QString::fromUtf8(text);
}

// A plain reply of 2 x 1008 bytes goes as two whole cipher pieces, 16 bytes fewer than
// the computed total: the worker takes the reply after the second piece and makes no
// read that would wait out its 5 s time-out.
TEST_F(UsbCommandPath, EncryptedReplyOfWholePiecesArrivesWithoutAnExtraRead) {
  const QByteArray body = json_func::generateJsonCmd(QStringLiteral("getAllInfo")).toUtf8();
  const auto request = nlohmann::ordered_json::parse(body.toStdString());
  nlohmann::ordered_json allInfo = {{"deviceName", "QV420-SIM"}, {"pad", ""}};
  // Captures allInfo by reference, so each call measures its present content: first with an empty
  // pad, then with the filled one.
  const auto replyLength = [&] {
    return static_cast<qint64>(printer_sim::replyJson(request, "getAllInfo", 200, allInfo).dump().size());
  };
  // The reply counts 57 bytes beside its JSON text. Each 'p' adds exactly one byte because it
  // needs no escaping: if the JSON with an empty pad had 200 bytes, the pad would get 1759, and
  // 200 + 1759 + 57 = 2016.
  allInfo["pad"] = std::string(static_cast<std::size_t>(2016 - 57 - replyLength()), 'p');
  ASSERT_EQ(replyLength() + 57, 2016);
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.allInfo = allInfo;
  plug(persona);
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));

  // Installed after connecting, so only the command under test runs with the clock stopped.
  core::ManualClock clock;  // stands still: only the library's own read time-out could wait
  core::ScopedClock scoped(clock);
  SdkReplyValue result;
  const QString console = usbConsoleDuring([&] { result = finish(sdk_func::sendSdkDataPack_usb(body, 1)); });
  // Reads counted, not timed: the one read of both pieces, and none after it that would
  // wait for bytes the printer never sends.
  EXPECT_EQ(console.count(QStringLiteral("USB recv")), 1) << console.toStdString();
  EXPECT_FALSE(result.isFalse()) << result.describe().toStdString();
  EXPECT_TRUE(sdk_func::isAesChannel);
  // Each 1008 plain bytes travel as 1024 cipher bytes, so two pieces make 2048. The announced
  // total is 2064, and a worker waiting for that figure would ask for 16 bytes that do not exist.
  EXPECT_TRUE(console.contains(QStringLiteral("2016 USB should recv 2064"))) << console.toStdString();
  EXPECT_TRUE(console.contains(QStringLiteral("USB recv 2048 ok!"))) << console.toStdString();
  EXPECT_TRUE(console.contains(QStringLiteral("usb recv over! 2016 bytes"))) << console.toStdString();
}

TEST_F(UsbCommandPath, ProbeTellsAnOlderPrinterFromANewerOne) {
  printer_sim::Persona newer = printer_sim::Persona::current(false);
  plug(newer);
  EXPECT_TRUE(finish(sdk_func::checkQvPrinterByUsbProbe(1)));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  // The first printer must be gone before the second is plugged in, because both use the same
  // folder.
  sim.reset();

  printer_sim::Persona older = printer_sim::Persona::current(false);
  // Split at the asterisks, the eighth field is 1.2, the two-part form that marks an older
  // printer.
  older.usbProbeReply = QByteArray("QV*420*300*A*B*C*D*1.2*E\r\n");
  plug(older);
  EXPECT_FALSE(finish(sdk_func::checkQvPrinterByUsbProbe(1)));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
}

TEST_F(UsbCommandPath, ProbeWhileAnotherCommandHoldsTheLockLeavesItAlone) {
  plug(printer_sim::Persona::current(false));
  sdk_func::isSdkCommandRunning = true;
  sdk_func::currentSdkCommand = QStringLiteral("other");
  core::ManualClock clock;
  // Must be in force before the probe starts, so that its lock wait is measured on this clock. The
  // loop then moves it by at most 60 x 100 ms, 6 s in all, and handles events after each step so
  // the probe can go on.
  core::ScopedClock scoped(clock);
  auto probe = sdk_func::checkQvPrinterByUsbProbe(1);
  for (int i = 0; i < 60 && !probe.isReady(); ++i) {
    clock.advance(100);  // the lock wait runs on the test clock
    QCoreApplication::processEvents();
  }
  // The holder never lets go, so the probe gives up without asking the printer. It then answers
  // true, the same as for a newer printer, and must not release a lock it did not get.
  EXPECT_TRUE(finish(std::move(probe)));
  EXPECT_TRUE(sdk_func::isSdkCommandRunning);
  EXPECT_EQ(sdk_func::currentSdkCommand, QStringLiteral("other"));
  sdk_func::isSdkCommandRunning = false;
}

TEST_F(UsbCommandPath, OutOfStepRepliesAreResentAtMostThreeTimes) {
  plug(printer_sim::Persona::current(false));
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  const QByteArray body = json_func::generateJsonCmd(QStringLiteral("getAllInfo")).toUtf8();
  // One asking answer costs one resend and the command succeeds. Four use up the first send and
  // all three resends, so the command fails. The count must be back at 0 afterwards, or the next
  // command would start with fewer resends.
  sim->faults().update([](auto &f) { f.outOfStep = 1; });
  EXPECT_FALSE(finish(sdk_func::sendSdkDataPack_usb(body, 1)).isFalse());
  sim->faults().update([](auto &f) { f.outOfStep = 4; });
  EXPECT_TRUE(finish(sdk_func::sendSdkDataPack_usb(body, 1)).isFalse());
  EXPECT_EQ(sdk_func::resendCount, 0);
}

QString logText() {
  QFile file(sdk_func::getLogFile());
  // A log that cannot be opened reads as empty text, so checks for a present line fail, while
  // checks for an absent line pass.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray labelPicCommand() {
  return json_func::generateJsonCmd(QStringLiteral("getLabelPic")).toUtf8();
}

TEST_F(UsbCommandPath, LabelPictureIsCheckedByItsFrameImageWithTheUsbLines) {
  plug(printer_sim::Persona::current(false));
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  const SdkReplyValue result = finish(sdk_func::sendSdkDataPack_usb(labelPicCommand(), 1));
  // The frame image is only checked against the reply; the image stays empty.
  ASSERT_TRUE(result.is<LabelEditorImage>()) << result.describe().toStdString();
  EXPECT_TRUE(result.get<LabelEditorImage>()->bytes.isEmpty());
  const QString log = logText();
  // The log wraps the line at 120 characters.
  EXPECT_TRUE(log.contains(QStringLiteral(
      "[OCR诊断] getLabelPic(2) 回包 keys=[cmd, source, target, retCmd, retCode, ErrData, rquestId, data], "
      "data.keys=[size, offset,")))
      << log.toStdString();
  // Searched for on its own because the wrap puts it on a different line from the part above.
  EXPECT_TRUE(log.contains(QStringLiteral("frameImage, tmpimg, printimg]")));
  EXPECT_FALSE(log.contains(QStringLiteral("getLabelPic 回包")));  // the general line
  EXPECT_EQ(log.count(QStringLiteral("getLabelPic finish!")), 1);
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
}

// Answers a persona gives in place of the pictures, and what the USB path makes of
// them: a refusal as on the general path, a picture without a usable frame image as
// a failed command.
struct LabelPicAnswer {
  // Also becomes the test's name suffix, so it may hold only letters, digits and underscores and
  // must be unique.
  const char *name;
  const char *canned;
  const char *expected;  // describe() of the result
  const char *logLine;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of LabelPicAnswer.
// Without it the parameter would be printed as raw bytes, here pointer values.
void PrintTo(const LabelPicAnswer &c, std::ostream *os) {
  *os << c.name;
}

class UsbLabelPicAnswers : public UsbCommandPath, public ::testing::WithParamInterface<LabelPicAnswer> {};

TEST_P(UsbLabelPicAnswers, GiveTheGeneralFailureOrFalse) {
  const LabelPicAnswer &c = GetParam();
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.cannedReplies["getLabelPic"] = nlohmann::ordered_json::parse(c.canned);
  plug(persona);
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  const SdkReplyValue result = finish(sdk_func::sendSdkDataPack_usb(labelPicCommand(), 1));
  // A refusal keeps the printer's code in the result, whereas an unusable frame image ends in an
  // exception that the send turns into a plain false. In both cases the lock must be free
  // afterwards.
  EXPECT_EQ(result.describe().toStdString(), c.expected);
  const QString log = logText();
  EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("getLabelPic finish!")));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
}

// clang-format off
const LabelPicAnswer kLabelPicAnswers[] = {
  {"refused", R"({"retCode":500,"errorMsg":"camera busy"})", "PrinterErrorResponse(retCode=500)",
   "getLabelPic failed! retCode=500"},
  {"frame_beyond_the_reply", R"({"retCode":200,"data":{"frameImage":{"offset":0,"size":99999}}})", "false",
   "[USB发送异常] "},
  // The general path would accept this one: it checks the template picture only.
  {"template_picture_without_frame", R"({"retCode":200,"data":{"tmpimg":{"offset":0,"size":4}}})", "false",
   "[USB发送异常] "},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Canned, UsbLabelPicAnswers, ::testing::ValuesIn(kLabelPicAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UsbCommandPath, SettingsPasswordCheckRightAndWrong) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  plug(persona);
  // Possible only after plug(), which creates the simulator.
  sim->state().setSettingsPassword(QStringLiteral("4711"));
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  const auto check = [](const char *password) {
    return json_func::generateJsonCmd(QStringLiteral("userLogin"),
                                      {{"username", "user"}, {"password", password}})
        .toUtf8();
  };
  EXPECT_TRUE(finish(sdk_func::sendSdkDataPack_usb(check("4711"), 1)).isTrue());
  // A wrong password is a plain false, not a printer error. Both commands write to the same log,
  // so a count of 1 for each line shows that neither check took the other's branch.
  EXPECT_TRUE(finish(sdk_func::sendSdkDataPack_usb(check("0000"), 1)).isFalse());
  const QString log = logText();
  EXPECT_EQ(log.count(QStringLiteral("password correct!")), 1);
  EXPECT_EQ(log.count(QStringLiteral("password incorrect!")), 1);
}

// The identity check on the USB link, the general path: a malformed answer comes back
// as bytes and is refused by the check; the sequence number grows only on success.
TEST_F(UsbCommandPath, ARejectedCheckAnswerKeepsTheSequenceNumber) {
  plug(printer_sim::Persona::current(false));
  command::registerServices();
  // QvscriptCheck takes no port argument; it finds the link and the port through these globals.
  // TearDown does not reset connectType, so the test sets it back at its end.
  globals::connectType = 0;
  globals::currentUsbPort = 1;
  sim->faults().update([](printer_sim::Faults &f) { f.badCheckReplies = 1; });
  // Read rather than assumed, because the number is global and other tests in the same process
  // move it on.
  const qint64 before = sdk_func::qvscriptSeq;
  EXPECT_FALSE(finish(sdk_func::QvscriptCheck()));
  EXPECT_EQ(sdk_func::qvscriptSeq, before);
  EXPECT_TRUE(logText().contains(QStringLiteral("[QvscriptCheck失败] 验证消息: 数据格式错误或校验失败")));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  // The single bad reply is used up, so the same check now passes on the same link, which also
  // shows that the refusal left nothing locked.
  EXPECT_TRUE(finish(sdk_func::QvscriptCheck()));
  EXPECT_EQ(sdk_func::qvscriptSeq, before + 1);
  globals::connectType = 1;
}

}  // namespace
