#pragma once

#include "link/qvscript_reply.h"
#include "link/reply_payload_main.h"
#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_routing.h"
#include "link/sdk_reply_state.h"

#include <QByteArray>
#include <QByteArrayView>

#include <qcoro/qcorotask.h>

#include <stdexcept>
#include <string>

// One input through every reader of printer replies: the frame parser for each
// kind of expected reply, the payload decoders, the main-thread finishing, the
// reply state step and the script text reader. Shared by the bounded fuzz test and
// the libFuzzer entry. Every byte a parse hands out is read, so that a view past
// the reply shows under AddressSanitizer.
namespace reply_fuzz {

inline quint64 touch(QByteArrayView bytes) {
  quint64 sum = 0;
  for (char c : bytes) {
    sum += static_cast<quint8>(c);
  }
  return sum;
}

inline quint64 touchValue(const SdkReplyValue &value) {
  if (const auto *reply = value.get<VisualPassthroughReply>()) {
    return touch(reply->payload.view()) + quint64(reply->json.size());
  }
  if (const auto *image = value.get<LabelEditorImage>()) {
    return touch(image->bytes);
  }
  return quint64(value.describe().size());
}

// A broken promise of the parser: thrown, so that both the test and the fuzzer
// report it.
inline void require(bool condition, const char *what) {
  if (!condition) {
    throw std::logic_error(std::string("reply parser invariant broken: ") + what);
  }
}

inline void checkInvariants(const QByteArray &reply, const SdkReplyParse &parse) {
  if (!parse.ok) {
    require(parse.pidBytes.isEmpty() && parse.nextAck.isEmpty() && !parse.payload && !parse.json,
            "a rejected reply carries no fields");
    return;
  }
  require(reply.size() >= sdk_func::kReplyMinFrame + sdk_func::kReplyEndMarkerSize, "accepted a short reply");
  require(parse.pidBytes.size() == 9 && parse.ackBytes.size() == 4 && parse.nextAck.size() == 4,
          "header sizes");
  if (parse.payload) {
    const char *begin = reply.constData() + sdk_func::kReplyHeaderEnd;
    require(parse.payload->data() == begin, "payload starts at the data area");
    require(parse.payload->size() == reply.size() - sdk_func::kReplyEndMarkerSize - sdk_func::kReplyMinFrame,
            "payload ends at the MD5");
  }
  if (const auto *visual = parse.data.get<VisualPassthroughReply>()) {
    if (!visual->payload.isEmpty()) {
      require(parse.payload && visual->payload.data() >= parse.payload->data() &&
                  visual->payload.data() + visual->payload.size() <=
                      parse.payload->data() + parse.payload->size(),
              "passthrough slice inside the payload");
    }
    require(!(visual->truncated && !visual->payload.isEmpty()), "a truncated reply has no slice");
  }
}

// The frame readers: the parser for each kind of reply, then the state step.
inline quint64 exerciseFrame(const QByteArray &input) {
  quint64 sum = 0;
  for (int kind : {0, 1, 2}) {
    SdkReplyParse parse = sdk_func::parseSdkReplyPure(input, {}, 0, kind);
    checkInvariants(input, parse);
    if (parse.payload) {
      sum += touch(parse.payload->view());
    }
    sum += touchValue(parse.data);
    // The state step also finishes main-thread bodies.
    sum += touchValue(
        QCoro::waitFor(sdk_func::applySdkReplyState(std::move(parse), QStringLiteral("fuzz.bin"))));
  }
  SdkReplyParse expected = sdk_func::parseSdkReplyPure(input, QStringLiteral("visualPassthrough"), 0, 1);
  checkInvariants(input, expected);
  return sum;
}

// The script text reader, for a check and for a run.
inline quint64 exerciseScript(const QByteArray &input) {
  quint64 sum = 0;
  for (int commandKind : {0, 2}) {
    sdk_func::qvscriptCommandKind = commandKind;
    sum += sdk_func::checkQvscriptReply(input) ? 1 : 0;
  }
  return sum;
}

inline quint64 exercise(const QByteArray &input) {
  return exerciseFrame(input) + exerciseScript(input);
}

}  // namespace reply_fuzz
