#pragma once

#include "mobile_settings/feedback_submission_policy.h"

#include <qcoro/qcorotask.h>

namespace mobile_settings {

// The phone's issue report as the settings page records it: the log snapshot and each
// attachment uploaded to object storage one after another, then the report sent to
// the cloud feedback service. True when the cloud accepted it; failures and time-outs
// are logged and give false. A snapshot marked for deletion is removed only after
// success.
QCoro::Task<bool> recordUserFeedback(FeedbackPayload payload);

inline constexpr qint64 kFeedbackUploadLimitMs = 75000;
inline constexpr qint64 kFeedbackSubmitLimitMs = 30000;

}  // namespace mobile_settings
