#pragma once

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What a panel asks of the keyboard text sheet when it opens it.
struct MobileTextSheetOptions {
  // The sheet edits this text when given (onChanged is then not used).
  QPointer<MobileTextEditingController> controller;
  QString hint;
  std::optional<QString> initialText;
  std::vector<MobileTextInputFormatter> inputFormatters;
  std::optional<int> maxLength;
  std::function<void(const QString &)> onChanged;
  // Told the text once it is entered (the sheet confirmed, or closed otherwise than by
  // cancelling): the rules that judge a whole value run here, not on every key.
  std::function<void(const QString &)> onEntered;
  // Names the field the sheet edits, unique among the fields a panel shows: a field
  // rebuilt under the typing takes over the opening by it (rebindTextSheet).
  QString fieldKey;
  // The edits of this opening are one undo step.
  bool recordTransaction = true;
  // Keys of the number keyboard: a sign key and a decimal point.
  bool numberSignKey = false;
  bool numberDecimalKey = false;
};
