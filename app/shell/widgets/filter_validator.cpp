#include "shell/widgets/filter_validator.h"

#include <QLineEdit>

namespace ui_widgets {

FilterValidator::FilterValidator(QLineEdit *field, std::vector<TextFilter> filters)
    : QValidator(field), _field(field), _filters(std::move(filters)), _accepted(field->text()) {
  connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { _accepted = text; });
}

QValidator::State FilterValidator::validate(QString &input, int &pos) const {
  if (input == _accepted) {
    return Acceptable;
  }
  QString filtered = input;
  for (const TextFilter &filter : _filters) {
    filtered = filter(_accepted, filtered);
  }
  if (filtered == input) {
    return Acceptable;
  }
  if (filtered == _accepted) {
    return Invalid;  // the whole edit is refused
  }
  // Characters were dropped; they came with the edit, before the cursor.
  pos = qBound(0, pos - int(input.size() - filtered.size()), int(filtered.size()));
  input = filtered;
  return Acceptable;
}

}  // namespace ui_widgets
