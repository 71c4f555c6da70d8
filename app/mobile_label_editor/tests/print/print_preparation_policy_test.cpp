// The print preparation's generations and status, and the gates that drop stale results.
#include "mobile_label_editor/print/print_preparation_policy.h"
#include "mobile_label_editor/print/preview_barcode_verification.h"
#include "mobile_label_editor/print/print_quality_preflight.h"

#include <gtest/gtest.h>

TEST(PrintPreparationPolicy, OnlyTheLatestPreparationCounts) {
  PrintPreparationCoordinator coordinator;
  // Without any begin the answer is the same as during a preparation, so a request never finds an
  // idle coordinator ready.
  EXPECT_EQ(coordinator.decision(), PrintRequestDecision::processing);  // idle
  const int first = coordinator.begin();
  const int second = coordinator.begin();
  // The second begin has made this number stale, so its success leaves the status alone.
  coordinator.succeed(first);
  EXPECT_EQ(coordinator.status(), PrintPreparationStatus::preparing);
  EXPECT_EQ(coordinator.decision(), PrintRequestDecision::processing);
  coordinator.succeed(second);
  EXPECT_EQ(coordinator.status(), PrintPreparationStatus::ready);
  EXPECT_EQ(coordinator.decision(), PrintRequestDecision::ready);
  const int third = coordinator.begin();
  // A late failure is dropped like a late success. Only the number of the third begin may end the
  // third preparation.
  coordinator.fail(second);
  EXPECT_EQ(coordinator.status(), PrintPreparationStatus::preparing);
  coordinator.fail(third);
  EXPECT_EQ(coordinator.decision(), PrintRequestDecision::failed);

  // Disposed: a begin keeps the generation and nothing changes the status.
  coordinator.dispose();
  const int after = coordinator.generation();
  // The number passed to succeed() below is the current one, so it is the disposed state that
  // stops it, not the generation check.
  EXPECT_EQ(coordinator.begin(), after);
  coordinator.succeed(after);
  EXPECT_EQ(coordinator.status(), PrintPreparationStatus::disposed);
  EXPECT_EQ(coordinator.decision(), PrintRequestDecision::disposed);
}

TEST(PrintPreparationPolicy, ReviewsLastForOneFingerprint) {
  PreviewBarcodeReviewCache<PrintQualityReport> cache;
  cache.resetForFingerprint(QStringLiteral("a"));
  PrintQualityReport review;
  review.barcodeCount = 3;
  cache.store(1, review);
  // Resetting to the same fingerprint keeps the stored reviews, while "b" below drops them.
  cache.resetForFingerprint(QStringLiteral("a"));
  ASSERT_TRUE(cache.read(1));
  EXPECT_EQ(cache.read(1)->barcodeCount, 3);
  EXPECT_FALSE(cache.read(2));
  cache.resetForFingerprint(QStringLiteral("b"));
  EXPECT_FALSE(cache.read(1));
  cache.store(2, review);
  // Clearing forgets the fingerprint together with the reviews.
  cache.clear();
  EXPECT_FALSE(cache.fingerprint());
  EXPECT_TRUE(cache.empty());

  PreviewBarcodeVerificationGate gate;
  // A verification keeps the number it began with and compares it later, so one invalidate() is
  // enough to outdate it.
  const int started = gate.begin();
  gate.invalidate();
  EXPECT_NE(started, gate.generation());  // the verification started before is stale
  PreviewBoundsWarningGate bounds;
  bounds.warned = true;
  // Each print attempt starts without a warning given, so the warning can come again.
  bounds.beginPrintAttempt();
  EXPECT_FALSE(bounds.warned);
}
