#include "assistant/long_form_view_model.h"

#include "core/sdk_log.h"

QCoro::Task<> LongFormViewModel::prepareLongAnswerDocument(QString) {
  sdk_func::info(QStringLiteral("[OMI] prepareLongAnswerDocument not available yet"));
  co_return;
}

QCoro::Task<> LongFormViewModel::handleLongFormAnswer(QString) {
  sdk_func::info(QStringLiteral("[OMI] handleLongFormAnswer not available yet"));
  co_return;
}

void LongFormViewModel::reset() {
  longFormAnswerActive = false;
  longFormAnswerIndex = 0;
  keywordCache.clear();
  longFormAnswer.clear();
  usedAnswerOptions.clear();
  currentAnswerOptions.clear();
  multiLongFormAnswer.clear();
  multiLongFormAnswerIndex.clear();
  lastLongFormAnswerSuccessful = false;
}
