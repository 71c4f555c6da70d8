// A bounded, deterministic fuzz run of the reply readers: mutations of valid
// replies (bodies with changed offsets and sizes, flipped and cut bytes, other
// control codes), most of them resealed with a correct MD5 so that they reach the
// body decoders. Under AddressSanitizer it shows any read outside a reply.
#include "fuzz/reply_fuzz_driver.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_files.h"
#include "link/sdk_reply_link.h"
#include "reply_frames.h"
#include "testing/log_capture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <random>

using nlohmann::ordered_json;

namespace {

// Link and file store that accept everything and read every byte they get.
class TouchingLink : public SdkReplyLink {
 public:
  QCoro::Task<bool> sendData(QByteArray bytes, std::uint64_t) override {
    reply_fuzz::touch(bytes);
    co_return true;
  }
  QCoro::Task<bool> closeSdkPack() override { co_return true; }
  void dropEthernetDataLink() override {}
};

class TouchingFiles : public SdkReplyFiles {
 public:
  // Reports success, so a download goes on as if the file had been stored.
  bool decodeDownloadFileJson(const ByteSlice &bytes, const QString &) override {
    reply_fuzz::touch(bytes.view());
    return true;
  }
  QCoro::Task<void> saveImageToLocal(QByteArray bytes) override {
    reply_fuzz::touch(bytes);
    co_return;
  }
};

// frameReply uses data only when body is null. Otherwise the data area is the JSON text, followed
// by a zero byte and binary if binary is not empty.
struct Seed {
  ordered_json body;  // null: a frame without a JSON body
  QByteArray data;    // the data area when body is null
  QByteArray binary;  // bytes after the JSON text
};

// Builds the corpus of well-formed replies that the mutations start from: two frames without JSON,
// one plain reply for each command in the list, and replies with their own data, some of which
// point into the binary part.
std::vector<Seed> seeds() {
  const QByteArray binary(300, 'b');
  auto range = [](int offset, int size) { return ordered_json{{"offset", offset}, {"size", size}}; };
  std::vector<Seed> out;
  out.push_back({nullptr, {}, {}});
  out.push_back({nullptr, QByteArray(1, '\x03'), {}});
  for (const char *cmd : {"setProperty",   "control",          "fileUpload",
                          "fileInquire",   "fileDelete",       "getPrinterSeries",
                          "user",          "changePassword",   "sendTargetInfo",
                          "getOcrCcImage", "sendOcrTemplate",  "clearOcrTemplate",
                          "getOcrResult",  "getOcrTemplate",   "heartBeat",
                          "getWifiInfo",   "getActiveModules", "getInfo",
                          "getDetectAd",   "sendBoxInfo",      "maintenance"}) {
    // These commands share one data object. It carries both a password and a module list, so a
    // decoder that looks for either finds it.
    out.push_back(
        {{{"retCmd", cmd}, {"retCode", 200}, {"data", {{"userPassword", "x"}, {"activeModules", {1}}}}},
         {},
         {}});
  }
  out.push_back({{{"retCmd", "visualPassthrough"}, {"retCode", 200}, {"data", range(80, 200)}}, {}, binary});
  out.push_back({{{"retCmd", "getLabelPic"},
                  {"retCode", 200},
                  {"data", {{"tmpimg", range(90, 50)}, {"printimg", range(150, 100)}}}},
                 {},
                 binary});
  out.push_back({{{"retCmd", "fileDownload"}, {"retCode", 200}, {"data", {{"offset", 60}}}}, {}, binary});
  // The range lies inside the reply before mutation: the JSON text takes 68 bytes and the zero
  // byte one, so the binary starts at 69 and the data area ends at 369, while the range covers 70
  // to 169.
  out.push_back({{{"retCmd", "getCISImg"}, {"retCode", 200}, {"data", range(70, 100)}}, {}, binary});
  out.push_back({{{"retCmd", "getTargetRegion"}, {"retCode", 200}, {"data", {{"srcImage", range(80, 10)}}}},
                 {},
                 binary});
  out.push_back(
      {{{"retCmd", "getRecognizeResult"}, {"retCode", 200}, {"data", {{"frameImage", range(80, 10)}}}},
       {},
       binary});
  out.push_back({{{"retCmd", "getAllProperty"}, {"retCode", 200}, {"data", {{"speed", 4}}}}, {}, {}});
  out.push_back({{{"retCmd", "getAllInfo"}, {"retCode", 200}, {"data", {{"sn", "1"}}}}, {}, {}});
  out.push_back({{{"cmd", "postInfo"}, {"data", {{"allRFIDData", {1, 2}}}}}, {}, {}});
  return out;
}

// One seed for each layout: the short check reply with 12 fields, the long one with 15, a run
// reply, an error and a terminal update.
const QByteArray kScriptSeeds[] = {
    "#QVScript;check;7;name;model;300;v1;S;a;b;c;d;#End\n",
    "#QVScript;check;7;name;model;300;f6;v2;a;b;c;d;S;SN;f14;#End\n",
    "#QVScript;run;9;1;2;3;aGk=;5d41402abc4b2a76b9719d911017c592;out;#End\n",
    "#QVScript;error;3;408;text;#End\n",
    "#QVScript;x;1;terminal_update;a;#End\n",
};

// Source of all random choices of the run. std::mt19937 gives the same sequence for the same seed,
// so an input can be found again by its number. Adding or removing a single draw shifts the inputs
// that follow it.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : _rng(seed) {}

  // Returns 0 to n - 1. n must be positive, because zero would be a division by zero.
  int below(int n) { return int(_rng() % std::uint32_t(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // Returns a value that a range check may get wrong. around and its neighbours sit on the
  // boundary, the 64-bit extremes overflow when an offset and a size are added, and the real, text
  // and null values test the type checks. Draw 13 falls to the default, an ordinary small number.
  ordered_json interestingNumber(qint64 around) {
    switch (below(14)) {
      case 0:
        return -1;
      case 1:
        return 0;
      case 2:
        return around - 1;
      case 3:
        return around;
      case 4:
        return around + 1;
      case 5:
        return std::numeric_limits<std::int32_t>::max();
      case 6:
        return std::numeric_limits<std::int64_t>::max();
      case 7:
        return std::numeric_limits<std::uint64_t>::max();
      case 8:
        return std::numeric_limits<std::int64_t>::min();
      case 9:
        return 1e300;
      case 10:
        return -0.5;
      case 11:
        return "12";
      case 12:
        return nullptr;
      default:
        return below(1000);
    }
  }

  // Changes numbers (offsets and sizes above all) and shapes inside a body.
  void mutateJson(ordered_json &value, qint64 payloadSize) {
    // Only objects are entered. An array can be replaced as a whole by its parent, but its
    // elements are never changed one by one.
    if (value.is_object()) {
      for (auto it = value.begin(); it != value.end(); ++it) {
        // retCode is a number as well, so this also turns some successes into refusals and reaches
        // the failure branches of the decoders.
        if (it.value().is_number() && chance(40)) {
          it.value() = interestingNumber(payloadSize);
        } else if (chance(5)) {
          it.value() = chance(50) ? ordered_json::array() : ordered_json("x");
        } else {
          mutateJson(it.value(), payloadSize);
        }
      }
    }
  }

  void mutateBytes(QByteArray &bytes) {
    const int rounds = 1 + below(4);
    // The emptiness check is needed because a removal can take the last byte, and below(0) must
    // not be called.
    for (int i = 0; i < rounds && !bytes.isEmpty(); ++i) {
      const qsizetype at = below(int(bytes.size()));
      switch (below(5)) {
        case 0:
          // Flips exactly one bit.
          bytes[at] = char(bytes[at] ^ (1 << below(8)));
          break;
        case 1:
          bytes[at] = char(below(256));
          break;
        case 2:
          bytes.insert(at, char(below(256)));
          break;
        case 3:
          // The count may reach past the end; QByteArray::remove then cuts off the rest.
          bytes.remove(at, 1 + below(8));
          break;
        default:
          // Inserts a byte with a meaning in the formats: zero ends the JSON text, '}' closes an
          // object and ';' separates script fields.
          bytes.insert(at, below(2) ? '\0' : (below(2) ? '}' : ';'));
          break;
      }
    }
  }

  QByteArray frameReply(const Seed &seed) {
    ReplyFrame frame;
    frame.control = chance(80) ? 0x08 : std::array{0x20, 0x28, 0x48, 0x88, 0x10, below(256)}[below(6)];
    // Half of the frames carry the numbers that fit the current link state, with the reply's seq
    // taken from ackNum and its ack from seqNum. The state changes as replies are read, so an
    // input depends on those before it.
    frame.seq = chance(50) ? quint32(sdk_func::byteListToInt(globals::SDKmsg.ackNum)) : quint32(_rng());
    frame.ack = chance(50) ? quint32(sdk_func::byteListToInt(globals::SDKmsg.seqNum)) : quint32(_rng());
    if (seed.body.is_null()) {
      frame.data = seed.data;
    } else {
      ordered_json body = seed.body;
      // The added 64 stands for the JSON text in front of the binary, which puts the boundary
      // values near the end of the data area: 364 for a 300-byte binary, against 369 in the
      // getCISImg seed.
      mutateJson(body, qint64(seed.binary.size()) + 64);
      frame.data = ReplyFrame::body(body, seed.binary);
    }
    // Damage done here, before the frame is built, still gets a matching length field and MD5.
    // Damage done to the finished reply below does not.
    if (chance(30)) {
      mutateBytes(frame.data);
    }
    if (chance(2)) {
      // Thousands of arrays that are opened and never closed: the text is not valid JSON, and its
      // nesting depth must not bring the reader down.
      frame.data = "{\"retCmd\":\"getInfo\",\"data\":" + QByteArray(2000 + below(4000), '[') + "}";
    }
    QByteArray reply = frame.bytes();
    if (chance(10)) {
      mutateBytes(reply);
      // The replies that are not resealed keep their old digest and test the MD5 check itself.
      if (chance(80)) {
        reply = resealReply(reply);
      }
    }
    if (chance(5)) {
      // The added one lets the cut keep the whole reply as well as leave nothing. resealReply
      // returns a rest of fewer than 21 bytes unchanged, as it has no room for a digest and an end
      // marker.
      reply.truncate(below(int(reply.size()) + 1));
      if (chance(50)) {
        reply = resealReply(reply);
      }
    }
    return reply;
  }

  QByteArray scriptReply() {
    QByteArray reply = kScriptSeeds[below(int(std::size(kScriptSeeds)))];
    mutateBytes(reply);
    return reply;
  }

 private:
  std::mt19937 _rng;
};

TEST(ReplyFuzz, TwentyThousandMutatedRepliesReadSafely) {
  QTemporaryDir cwd;
  const QString oldCwd = QDir::currentPath();
  // The readers can write files under relative names, so the run works in a temporary directory.
  QDir::setCurrent(cwd.path());
  LogCapture log;
  auto &locator = core::ServiceLocator::instance();
  locator.put<SdkReplyLink>(std::unique_ptr<SdkReplyLink>(std::make_unique<TouchingLink>()));
  locator.put<SdkReplyFiles>(std::unique_ptr<SdkReplyFiles>(std::make_unique<TouchingFiles>()));

  const std::vector<Seed> corpus = seeds();
  Mutator mutator(0x5eed2026);
  QElapsedTimer timer;
  timer.start();
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    const bool script = mutator.chance(10);
    const QByteArray input =
        script ? mutator.scriptReply() : mutator.frameReply(corpus[mutator.below(int(corpus.size()))]);
    try {
      // Frames go through the script reader now and then, scripts through the parser.
      if (script || mutator.chance(5)) {
        reply_fuzz::exerciseScript(input);
      }
      if (!script || mutator.chance(20)) {
        reply_fuzz::exerciseFrame(input);
      }
    } catch (const std::logic_error &e) {
      // std::logic_error covers std::invalid_argument and std::out_of_range. One that escapes the
      // readers fails the test and prints the input as hex, so that it can be replayed.
      FAIL() << "input " << i << ": " << e.what() << "\n" << input.toHex().toStdString();
    }
    // Parses the frame once more only to count it; script replies are left out of the count.
    accepted += !script && sdk_func::parseSdkReplyPure(input).ok ? 1 : 0;
  }
  // Most inputs must get past the checks, or the run would only test the MD5.
  EXPECT_GT(accepted, 9000);
  std::printf("reply fuzz: 20000 inputs, %d accepted frames, %lld ms\n", accepted,
              static_cast<long long>(timer.elapsed()));

  // The services and globals outlive this test, so they go back to their defaults for the tests
  // that run after it in the same process.
  locator.remove<SdkReplyLink>({}, true);
  locator.remove<SdkReplyFiles>({}, true);
  globals::SDKmsg = SdkDataPack();
  globals::printer = Printer();
  globals::allProperty = ordered_json::object();
  globals::allInfo = ordered_json::object();
  sdk_func::resendCount = 0;
  sdk_func::expectedReplyKind = 1;
  sdk_func::qvscriptCommandKind = 0;
  QDir::setCurrent(oldCwd);
}

}  // namespace
