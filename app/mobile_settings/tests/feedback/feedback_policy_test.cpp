/*
 * Checks which files may be attached to feedback and that only one submission runs at a time. The
 * attachment policy is a set of static functions driven from tables, where each row gives what is
 * already attached and the candidate. The submission guard wraps a coroutine and turns its outcome
 * into a result; its tests hold an action suspended or let it throw, then look at the busy flag
 * before and after.
 */
#include "core/completion.h"
#include "mobile_settings/feedback_submission_policy.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using R = FeedbackAttachmentRejection;
using P = FeedbackAttachmentPolicy;

TEST(FeedbackAttachmentPolicyTest, AcceptsUpToEachLimitAndRefusesOneByteMore) {
  // The rows below need 4 * kPart + 1 + kPart to be one byte past the total, so the division must
  // leave no remainder. A part must also fit the video limit, or these rows would be refused for
  // their own size.
  constexpr qint64 kPart = P::kMaxTotalBytes / 5;  // five of these reach the total exactly
  struct Row {
    int count;
    qint64 total;
    const char *path;
    qint64 size;
    std::optional<R> expected;
  } rows[] = {
      {0, 0, "/pics/photo.jpg", P::kMaxImageBytes, std::nullopt},
      {0, 0, "/pics/photo.jpg", P::kMaxImageBytes + 1, R::imageTooLarge},
      {0, 0, "/clips/a.mp4", P::kMaxVideoBytes, std::nullopt},
      {0, 0, "/clips/a.mov", P::kMaxVideoBytes + 1, R::videoTooLarge},
      {4, 4 * kPart, "/clips/e.mp4", kPart, std::nullopt},
      {4, 4 * kPart + 1, "/clips/e.mp4", kPart, R::totalTooLarge},
      {5, 0, "/pics/f.png", 1, R::tooManyFiles},
      // A sixth file is refused for the count before its kind or size is looked at.
      {5, 0, "/pics/f.gif", P::kMaxVideoBytes * 3, R::tooManyFiles},
      {0, 0, "/pics/IMG.JPG", 100, std::nullopt},
      {0, 0, "/pics/a.gif", 100, R::unsupportedFormat},
      {0, 0, "/pics/noext", 100, R::unsupportedFormat},
      {0, 0, "/pics/name.", 100, R::unsupportedFormat},
      {0, 0, "/data/dir.v1/file", 100, R::unsupportedFormat},
      // An oversized picture is refused for its size, not the total.
      {4, 4 * kPart, "/pics/big.webp", P::kMaxImageBytes + 1, R::imageTooLarge},
  };
  for (const auto &row : rows) {
    // The count and total describe what is already attached, without the candidate: with four
    // parts held, a fifth of kPart bytes fills the total and is still accepted.
    EXPECT_EQ(P::validateCandidate(row.count, row.total, QString::fromUtf8(row.path), row.size), row.expected)
        << row.path << " " << row.size;
  }
}

TEST(FeedbackAttachmentPolicyTest, ExtensionIsTakenFromTheFileNameAfterEitherSeparator) {
  struct Row {
    const char *path;
    const char *extension;
    bool image;
  } rows[] = {
      {"C:\\Users\\me\\Pictures\\shot.HEIC", "heic", true},
      {"C:\\photos.v2\\clip", "", false},
      {"/a.b/c\\d.Png", "png", true},
      {"/a/b.tar.MOV", "mov", false},
      {".jpeg", "jpeg", true},
      {"", "", false},
  };
  for (const auto &row : rows) {
    // The file name starts after the last separator of either kind and the extension after the
    // last dot in that name, in lower case. So the dot in photos.v2 is ignored, b.tar.MOV gives
    // mov, and .jpeg counts as an extension although nothing stands before the dot.
    EXPECT_EQ(P::_extensionOf(QString::fromUtf8(row.path)), QString::fromUtf8(row.extension)) << row.path;
    EXPECT_EQ(P::isImagePath(QString::fromUtf8(row.path)), row.image) << row.path;
  }
}

TEST(FeedbackAttachmentPolicyTest, EveryRejectionHasItsMessageKey) {
  EXPECT_EQ(P::messageKey(R::unsupportedFormat), "feedbackAttachmentUnsupported");
  EXPECT_EQ(P::messageKey(R::imageTooLarge), "feedbackImageTooLarge");
  EXPECT_EQ(P::messageKey(R::videoTooLarge), "feedbackVideoTooLarge");
  EXPECT_EQ(P::messageKey(R::tooManyFiles), "maximumAttachmentsAllowed");
  EXPECT_EQ(P::messageKey(R::totalTooLarge), "feedbackAttachmentsTotalTooLarge");
}

TEST(FeedbackSubmissionGuardTest, RefusesASecondRunWhileTheFirstIsAwaited) {
  FeedbackSubmissionGuard guard;
  core::Completion release;
  int runs = 0;
  // A coroutine lambda reads its captures through the closure object, so action is a named
  // variable that outlives the suspended run.
  auto action = [&]() -> QCoro::Task<bool> {
    ++runs;
    co_await release;
    co_return true;
  };
  RunningTask<FeedbackSubmissionResult> first(guard.run(action));
  // The first run is parked at its co_await, so this one must be answered without calling the
  // action; runs staying at 1 proves it.
  RunningTask<FeedbackSubmissionResult> second(guard.run(action));
  ASSERT_TRUE(second.done());
  EXPECT_EQ(second.take(), FeedbackSubmissionResult::alreadySubmitting);
  EXPECT_TRUE(guard.isBusy());
  // Resumes the first run on the spot: it is expected to be done without a turn of the event loop.
  release.complete();
  ASSERT_TRUE(first.done());
  EXPECT_EQ(first.take(), FeedbackSubmissionResult::success);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(guard.isBusy());

  // An action that returns false is a failure result, not an exception, and this run could not
  // start had the guard stayed busy.
  RunningTask<FeedbackSubmissionResult> refused(guard.run([]() -> QCoro::Task<bool> { co_return false; }));
  ASSERT_TRUE(refused.done());
  EXPECT_EQ(refused.take(), FeedbackSubmissionResult::failure);
}

TEST(FeedbackSubmissionGuardTest, AThrowingActionClearsTheGuardAndPassesTheErrorOn) {
  FeedbackSubmissionGuard guard;
  RunningTask<FeedbackSubmissionResult> failing(guard.run([]() -> QCoro::Task<bool> {
    throw std::runtime_error("boom");
    // Never reached, but the keyword makes the lambda a coroutine, so the error is kept in the
    // task and comes out at take() and not at the call.
    co_return true;
  }));
  ASSERT_TRUE(failing.done());
  EXPECT_THROW(failing.take(), std::runtime_error);
  EXPECT_FALSE(guard.isBusy());
  RunningTask<FeedbackSubmissionResult> next(guard.run([]() -> QCoro::Task<bool> { co_return true; }));
  ASSERT_TRUE(next.done());
  EXPECT_EQ(next.take(), FeedbackSubmissionResult::success);
}

}  // namespace
