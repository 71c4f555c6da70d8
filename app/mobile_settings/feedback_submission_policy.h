#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

// Why a picked file cannot be attached to an issue report, in the order the rules are
// tried.
enum class FeedbackAttachmentRejection {
  unsupportedFormat,
  imageTooLarge,
  videoTooLarge,
  tooManyFiles,
  totalTooLarge,
};

// The attachment rules of an issue report: at most five pictures or videos, each of a
// bounded size, with a bounded total. The kind of a file is its extension alone.
class FeedbackAttachmentPolicy {
 public:
  static constexpr int kMaxAttachments = 5;
  static constexpr qint64 kMaxImageBytes = 10485760;
  static constexpr qint64 kMaxVideoBytes = 52428800;
  static constexpr qint64 kMaxTotalBytes = 104857600;

  // None when a file of size bytes at path may join count attachments of totalBytes.
  static std::optional<FeedbackAttachmentRejection> validateCandidate(int count, qint64 totalBytes,
                                                                      const QString &path, qint64 size);
  static bool isImagePath(const QString &path);
  static bool isVideoPath(const QString &path);
  // The lower-case text after the last "." of the file name (after the last "/" or
  // "\"); empty when the name has no "." or ends with one.
  static QString _extensionOf(const QString &path);
  // The language table key of a rejection ("maximumAttachmentsAllowed" takes a count).
  static QString messageKey(FeedbackAttachmentRejection rejection);
};

// What the report dialog hands to its submit callback: the chosen type's text, the
// trimmed description and contact, the picked files in order and, when one was made,
// the log snapshot, which the receiver deletes once the report is recorded.
struct FeedbackPayload {
  QString issueType;
  QString description;
  QString contactInfo;
  QStringList attachments;
  std::optional<QString> logFile;
  bool deleteLogSnapshot = false;
};

enum class FeedbackSubmissionResult { success, failure, alreadySubmitting };

// Lets one submission run at a time: a second one asked while the first is awaited is
// refused without running.
class FeedbackSubmissionGuard {
 public:
  // An action that throws clears the guard and passes the exception on.
  QCoro::Task<FeedbackSubmissionResult> run(std::function<QCoro::Task<bool>()> action);
  bool isBusy() const { return _busy; }

 private:
  bool _busy = false;
};
