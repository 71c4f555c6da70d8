#pragma once

#include "link/byte_fields.h"
#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

#include <qcoro/qcorotask.h>

namespace sdk_func {

// Applies a checked reply to the session record globals::SDKmsg: completes the
// connect handshake, advances the sequence and acknowledgement numbers, asks for a
// resend (the result -1), records the printer's status byte, or ends the session on
// a close. The result is true, false, -1 or the decoded data; name goes on to the
// main-thread finishing of the body (a download's file name); permit is the takeover
// permit of the connect road the reply answers, handed to the acknowledgement's send.
// Main thread only.
QCoro::Task<SdkReplyValue> applySdkReplyState(SdkReplyParse parse, QString name = {},
                                              std::uint64_t permit = 0);

// Set when the last data reply applied showed the session itself gone: the printer
// answered outside it (a printer plugged out and in again knows no session) or out
// of step with it. Cleared by whoever checks a reply and wants to know.
inline bool replyLeftNoSession = false;

// Checks a raw reply and applies it: a script text reply when isQvscript is 1,
// otherwise a frame parsed for expectedCmd and the current expectedReplyKind.
QCoro::Task<SdkReplyValue> CheckMessage(QByteArray reply, QString expectedCmd = {}, int isQvscript = 0,
                                        QString name = {}, std::uint64_t permit = 0);

// Whether a reply answers the session's close: a data reply whose sequence number is
// the session's acknowledgement number and whose acknowledgement is one past its
// sequence number. Both the network and the USB close accept only such a reply.
bool closeReplyMatches(const SdkReplyParse &parse);

// Whether a reply accepts the session's connect request: the printer's connect
// answer, or a reply that acknowledges the request's sequence number + 1.
bool handshakeReplyAccepted(const SdkReplyParse &parse);

// Whether a data reply belongs to the session: one of its acknowledgement (the sent
// sequence number + data length), sequence number or session id matches it.
bool dataReplyMatchesSession(const SdkReplyParse &parse);

}  // namespace sdk_func
