#pragma once

#include <QString>
#include <QValidator>

#include <functional>
#include <vector>

class QLineEdit;

namespace ui_widgets {

// One input filter: the text that an edit from old to next leaves.
using TextFilter = std::function<QString(const QString &oldText, const QString &nextText)>;

// Runs a line edit's edits through filters: the edit is taken as filtered, or
// refused (the old text and cursor stay) when the filters give back the old text.
// Texts the owner sets are not filtered.
class FilterValidator : public QValidator {
  Q_OBJECT

 public:
  FilterValidator(QLineEdit *field, std::vector<TextFilter> filters);

  State validate(QString &input, int &pos) const override;

 private:
  QLineEdit *_field;
  std::vector<TextFilter> _filters;
  QString _accepted;  // the field's text before the edit under way
};

}  // namespace ui_widgets
