#include "assistant/printer_interaction_view_model.h"

#include "core/sdk_log.h"

namespace {

void notYet(const char *operation) {
  sdk_func::info(QStringLiteral("[OMI] ") + QLatin1String(operation) + QStringLiteral(" not available yet"));
}

}  // namespace

QCoro::Task<> PrinterInteractionViewModel::requestParameter(QString) {
  notYet("requestParameter");
  co_return;
}

QCoro::Task<> PrinterInteractionViewModel::requestStatus() {
  notYet("requestStatus");
  co_return;
}

QCoro::Task<> PrinterInteractionViewModel::requestCommand(QString) {
  notYet("requestCommand");
  co_return;
}

QCoro::Task<> PrinterInteractionViewModel::commuteWithPrinter() {
  notYet("commuteWithPrinter");
  co_return;
}
