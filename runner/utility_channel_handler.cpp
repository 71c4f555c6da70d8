/*
 * Answers one call on the utility channel: the method name is checked first, then the argument's
 * type, and only a call that passes both changes the stored flag.
 */
#include "runner/utility_channel_handler.h"

#include "runner/unsaved_documents_guard.h"

namespace runner {

app_entry::MethodResult handleUtilityChannelCall(const QString &method, const QVariant &argument) {
  if (method != QLatin1String(kSetHasUnsavedDocuments)) {
    return app_entry::MethodResult::notImplemented();
  }
  if (!app_entry::isBoolArgument(argument)) {
    return app_entry::MethodResult::error(QString::fromUtf8(app_entry::kInvalidArgument),
                                          QString::fromUtf8(app_entry::kExpectedBool));
  }
  // toBool() would also convert numbers and text, so the strict type check has to come first.
  storeUnsavedDocumentsFlag(argument.toBool());
  return app_entry::MethodResult::success();
}

}  // namespace runner
