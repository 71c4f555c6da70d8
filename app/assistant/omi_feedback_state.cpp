/*
 * Cleans an answer for copying and keeps the like and dislike state of its feedback control,
 * leaving the sending and the panel animation to the caller, who acts on the returned values.
 */
#include "assistant/omi_feedback_state.h"

#include <QRegularExpression>

QString omiFeedbackCopyText(const QString &message) {
  static const QRegularExpression quote(QStringLiteral("^>.*$"), QRegularExpression::MultilineOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]*>[\\s\\S]*?<\\/[^>]*>|<[^>]*\\/?>"));
  static const QRegularExpression command(QStringLiteral("#appCmd\\s+[\\w:]+"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString text = message;
  // Quote lines must go while the line breaks still exist, because the pattern works per line and
  // the last replacement folds the breaks into blanks.
  text.remove(quote);
  text.remove(tags);
  text.remove(command);
  text.replace(blanks, QStringLiteral(" "));
  return text.trimmed();
}

bool OmiFeedbackState::pressLike() {
  if (liked) {
    liked = false;
  } else {
    liked = true;
    disliked = false;
  }
  panelOpen = false;
  return liked;
}

OmiFeedbackState::DislikeEffect OmiFeedbackState::pressDislike() {
  if (disliked && panelOpen) {
    return DislikeEffect::closePanelAnimated;
  }
  // Disliked with a closed panel is what finishSubmit() leaves behind, so a press after a submit
  // withdraws the dislike with nothing to animate.
  if (disliked) {
    disliked = false;
    return DislikeEffect::clearAtOnce;
  }
  disliked = true;
  liked = false;
  panelOpen = true;
  return DislikeEffect::openPanel;
}

void OmiFeedbackState::finishDislikeClose() {
  disliked = false;
  panelOpen = false;
}

std::optional<QString> OmiFeedbackState::submitText(const QString &box) {
  const QString text = box.trimmed();
  if (text.isEmpty()) {
    return std::nullopt;
  }
  return text;
}
