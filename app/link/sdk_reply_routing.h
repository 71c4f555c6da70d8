#pragma once

// What the senders tell the reply checks before an exchange, and the resend count
// the checks keep. Main thread only, like the rest of the link state.
namespace sdk_func {

// The next reply answers: 0 a connect request, 1 a data frame, 2 a close request.
// Every command sets 1; a connect or close sets it otherwise.
inline int expectedReplyKind = 1;
// Consecutive resend requests of the printer, across commands.
inline int resendCount = 0;
// The script command awaiting its answer: 0 check, 1 update, 2 run or close.
inline int qvscriptCommandKind = 0;

}  // namespace sdk_func
