#include "runner/utility_channel_handler.h"
#include "runner/unsaved_documents_guard.h"

#include <gtest/gtest.h>

namespace {

using Kind = app_entry::MethodResult::Kind;

struct CallCase {
  const char *name;
  const char *method;
  QVariant argument;
  bool flagBefore;
  Kind kind;
  bool flagAfter;
};

void PrintTo(const CallCase &c, std::ostream *os) {
  *os << c.name;
}

class UtilityChannelCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(UtilityChannelCall, AnswersAndFlag) {
  const CallCase &c = GetParam();
  runner::storeUnsavedDocumentsFlag(c.flagBefore);
  const app_entry::MethodResult result =
      runner::handleUtilityChannelCall(QString::fromUtf8(c.method), c.argument);
  EXPECT_EQ(result.kind, c.kind);
  EXPECT_EQ(runner::hasUnsavedDocuments(), c.flagAfter);
  if (c.kind == Kind::Error) {
    EXPECT_EQ(result.errorCode, QStringLiteral("INVALID_ARGUMENT"));
    EXPECT_EQ(result.errorMessage, QStringLiteral("expected a bool argument"));
    EXPECT_FALSE(result.errorDetails.isValid());
  }
  if (c.kind == Kind::Success) {
    EXPECT_FALSE(result.value.isValid()) << "success carries no value";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, UtilityChannelCall,
    ::testing::Values(
        CallCase{"SetTrue", "setHasUnsavedDocuments", QVariant(true), false, Kind::Success, true},
        CallCase{"SetFalse", "setHasUnsavedDocuments", QVariant(false), true, Kind::Success, false},
        CallCase{"NoArgument", "setHasUnsavedDocuments", QVariant(), true, Kind::Error, true},
        CallCase{"Text", "setHasUnsavedDocuments", QVariant(QStringLiteral("true")), false, Kind::Error,
                 false},
        CallCase{"IntOne", "setHasUnsavedDocuments", QVariant(1), false, Kind::Error, false},
        CallCase{"IntZero", "setHasUnsavedDocuments", QVariant(0), true, Kind::Error, true},
        CallCase{"List", "setHasUnsavedDocuments", QVariant(QVariantList{true}), false, Kind::Error, false},
        CallCase{"OpenFile", "openFile", QVariant(QStringLiteral("/tmp/a.znte")), true, Kind::NotImplemented,
                 true},
        CallCase{"OtherCase", "SetHasUnsavedDocuments", QVariant(true), false, Kind::NotImplemented, false},
        CallCase{"Empty", "", QVariant(true), false, Kind::NotImplemented, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UtilityChannel, TrueThenFalseTurnsTheGuardsAnswer) {
  runner::setUpdateNoticeWindow(nullptr);
  runner::handleUtilityChannelCall(QStringLiteral("setHasUnsavedDocuments"), true);
  EXPECT_EQ(runner::canShutdownForUpdate(), 0);
  runner::handleUtilityChannelCall(QStringLiteral("setHasUnsavedDocuments"), false);
  EXPECT_EQ(runner::canShutdownForUpdate(), 1);
}

}  // namespace
