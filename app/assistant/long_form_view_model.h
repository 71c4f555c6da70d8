#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

class OmiChatController;

// Guided long answers: a document of sections walked through with the user's choices.
// Holds the whole state the controller's resets need; the walking itself comes later.
class LongFormViewModel {
 public:
  explicit LongFormViewModel(OmiChatController &controller) : controller(controller) {}

  // Takes a downloaded document (not awaited by the callers).
  QCoro::Task<> prepareLongAnswerDocument(QString document);
  // Handles a chosen option or a jump result inside the current document.
  QCoro::Task<> handleLongFormAnswer(QString answer);
  // Empties every list and resets the walk.
  void reset();

  OmiChatController &controller;
  QList<QStringList> multiLongFormAnswer;
  QList<int> multiLongFormAnswerIndex;
  QStringList longFormAnswer;
  QStringList keywordCache;
  QStringList usedAnswerOptions;
  QStringList currentAnswerOptions;
  int longFormAnswerIndex = 0;
  bool longFormAnswerActive = false;
  bool lastLongFormAnswerSuccessful = false;
};
