#pragma once

#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class Barcode1DController;
class QVBoxLayout;

// One control of a linear code's section, named by its display key ("encodingMode",
// "dimension", ...), in the order shown.
struct Barcode1DSectionRow {
  QString name;
  QWidget *widget = nullptr;
};

// Stacks the controls of a linear code's section into a column, top to bottom, and
// records them by name. The symbology's section (barcode1d_sections) says which.
class Barcode1DSectionBuilder {
 public:
  Barcode1DSectionBuilder(Barcode1DController &code, QWidget *parent, QVBoxLayout *column);

  Barcode1DController &code() const { return _code; }
  const std::vector<Barcode1DSectionRow> &rows() const { return _rows; }

  // The group's caption over its options; a tap reports the option's value.
  void radios(const QString &name, const encoding_radio_groups::Group &group, int value,
              std::function<void(int)> onChoose);
  // An enabled check box row captioned by the key.
  void check(const QString &key, bool value, std::function<void(bool)> onChanged);
  // A drop-down of the section's width; picking item i reports i.
  LabelEditorDropDown *list(const QString &name, const QStringList &items, LabelEditorDropDownOptions options,
                            std::function<void(int)> onPick);
  // The module-size row with the auto-fit button.
  void dimensionRow();
  void expandFromCenter();

  static constexpr qreal ListWidth = 201;
  static constexpr qreal ListHeight = 28;
  static constexpr qreal RowWidth = 234;
  static constexpr qreal RowHeight = 20;

 private:
  void add(const QString &name, QWidget *widget);

  Barcode1DController &_code;
  QWidget *_parent;
  QVBoxLayout *_column;
  std::vector<Barcode1DSectionRow> _rows;
};
