#pragma once

#include <QString>

#include <optional>

// An answer as copied: quote lines, tag blocks, lone tags and assistant commands
// removed, all white space folded to single blanks, trimmed.
QString omiFeedbackCopyText(const QString &message);

// The like / dislike state of one answer's feedback control. Liked and disliked are
// never both set; the panel is open only while disliked.
struct OmiFeedbackState {
  bool liked = false;
  bool disliked = false;
  bool panelOpen = false;

  // True when the press must send "good".
  bool pressLike();
  // What a dislike press does to the panel.
  enum class DislikeEffect { openPanel, closePanelAnimated, clearAtOnce };
  // Opening and clearing at once change the state here; an animated close changes it
  // only when finishDislikeClose() is called after the panel's closing animation.
  DislikeEffect pressDislike();
  void finishDislikeClose();
  // The text to send, or none when the box holds only blanks.
  static std::optional<QString> submitText(const QString &box);
  // After the panel closed on a submit: disliked stays set.
  void finishSubmit() { panelOpen = false; }

  bool operator==(const OmiFeedbackState &) const = default;
};
