#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class OmiChatController;

// Guided long answers: a document of sections ("-----split-----") walked through with
// the user's choices. A chosen option carries an "#appCmd" command that jumps to a
// section, ends the guide, narrows a keyword list down or opens an inner guide, which
// comes back to the outer one when it ends well.
class LongFormViewModel {
 public:
  explicit LongFormViewModel(OmiChatController &controller);
  ~LongFormViewModel();

  // Each step waits this long before the next section is shown.
  static constexpr qint64 kStepPauseMs = 500;

  // Takes a downloaded document as the current one and shows its first section (not
  // awaited by the callers).
  QCoro::Task<> prepareLongAnswerDocument(QString document);
  // Carries out the user's choice inside the current document.
  QCoro::Task<> handleLongFormAnswer(QString answer);
  // The message that ends a keyword step: the keyword list's line matching every
  // chosen keyword, followed by the rest of the section; none when the section is not
  // in the document or has no end mark written exactly.
  std::optional<QString> handleKeywordJumpEnd();
  // Leaves the current document for a typed message; the outer guides and the last
  // outcome stay.
  void leaveDocument();
  // Empties every list and resets the walk.
  void reset();

  // The phone's warning dialog with one confirm button; installed by the screens (the
  // assistant logic has no widgets). Without it the error is only logged.
  static inline std::function<void(QString title, QString message, QString confirmText)> selectionErrorDialog;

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

 private:
  // Where a choice failed: the first two end in the dialog, the others in a chat line
  // with their number.
  enum class Step { Choice = 1, JumpTo = 2, AnswerStatus = 3, KeywordJump = 4, SwitchLink = 5 };

  QCoro::Task<bool> jumpTo(QString command);
  QCoro::Task<bool> endGuide(QString command);
  QCoro::Task<bool> keywordJump(QString answer, QString command);
  QCoro::Task<bool> switchLink(QString command);
  // Shows section index of the current document; false when it has none.
  QCoro::Task<bool> showSection(int index);
  QCoro::Task<> show(QString message);
  void failAt(Step step);
  void showSelectionError();

  // Lets a walk that outlives its controller (a test ending mid-step) stop quietly.
  std::shared_ptr<char> _alive = std::make_shared<char>();
};
