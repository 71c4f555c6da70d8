/*
 * Judges picked files for an issue report and keeps two submissions from overlapping. A candidate
 * is checked against the count, then its kind and own size, then the total; the first broken rule
 * is returned and can be turned into a language key. The guard wraps the sending action in a busy
 * flag that is cleared on every way out, so it must outlive the action it awaits.
 */
#include "mobile_settings/feedback_submission_policy.h"

#include <QStringList>

namespace {

const QStringList &imageExtensions() {
  static const QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                 QStringLiteral("webp"), QStringLiteral("heic")};
  return kinds;
}

const QStringList &videoExtensions() {
  static const QStringList kinds{QStringLiteral("mp4"), QStringLiteral("mov")};
  return kinds;
}

}  // namespace

QString FeedbackAttachmentPolicy::_extensionOf(const QString &path) {
  // Without a separator both searches give -1 and mid(0) keeps the whole text. Cutting the folders
  // off first matters for paths like "a.b/photo", whose dot belongs to the folder and must not
  // yield an extension.
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot == name.size() - 1) {
    return {};
  }
  return name.mid(dot + 1).toLower();
}

bool FeedbackAttachmentPolicy::isImagePath(const QString &path) {
  return imageExtensions().contains(_extensionOf(path));
}

bool FeedbackAttachmentPolicy::isVideoPath(const QString &path) {
  return videoExtensions().contains(_extensionOf(path));
}

std::optional<FeedbackAttachmentRejection> FeedbackAttachmentPolicy::validateCandidate(int count,
                                                                                       qint64 totalBytes,
                                                                                       const QString &path,
                                                                                       qint64 size) {
  // A full list is reported before the file is looked at, so even an unsupported file gets
  // tooManyFiles here.
  if (count >= kMaxAttachments) {
    return FeedbackAttachmentRejection::tooManyFiles;
  }
  if (isImagePath(path)) {
    if (size > kMaxImageBytes) {
      return FeedbackAttachmentRejection::imageTooLarge;
    }
  } else if (isVideoPath(path)) {
    if (size > kMaxVideoBytes) {
      return FeedbackAttachmentRejection::videoTooLarge;
    }
  } else {
    return FeedbackAttachmentRejection::unsupportedFormat;
  }
  // The limit itself is allowed: 52428800 bytes attached plus a video of 52428800 make exactly
  // 104857600 and pass; one attached byte more is refused.
  if (totalBytes + size > kMaxTotalBytes) {
    return FeedbackAttachmentRejection::totalTooLarge;
  }
  return std::nullopt;
}

QString FeedbackAttachmentPolicy::messageKey(FeedbackAttachmentRejection rejection) {
  switch (rejection) {
    case FeedbackAttachmentRejection::unsupportedFormat:
      return QStringLiteral("feedbackAttachmentUnsupported");
    case FeedbackAttachmentRejection::imageTooLarge:
      return QStringLiteral("feedbackImageTooLarge");
    case FeedbackAttachmentRejection::videoTooLarge:
      return QStringLiteral("feedbackVideoTooLarge");
    case FeedbackAttachmentRejection::tooManyFiles:
      return QStringLiteral("maximumAttachmentsAllowed");
    case FeedbackAttachmentRejection::totalTooLarge:
      return QStringLiteral("feedbackAttachmentsTotalTooLarge");
  }
  return {};
}

QCoro::Task<FeedbackSubmissionResult> FeedbackSubmissionGuard::run(
    std::function<QCoro::Task<bool>()> action) {
  if (_busy) {
    co_return FeedbackSubmissionResult::alreadySubmitting;
  }
  // Nothing is awaited between the test and this line, so a second call made during the action
  // finds the flag set.
  _busy = true;
  bool accepted = false;
  try {
    // The action is a by-value parameter and lives in this coroutine's frame, so what it captured
    // stays alive until its task has ended.
    accepted = co_await action();
  } catch (...) {
    // Left set, the flag would make every later run answer alreadySubmitting.
    _busy = false;
    throw;
  }
  _busy = false;
  co_return accepted ? FeedbackSubmissionResult::success : FeedbackSubmissionResult::failure;
}
