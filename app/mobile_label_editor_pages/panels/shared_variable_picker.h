#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class MobileLabelCodesAndData;
class QVBoxLayout;

// Choosing, creating, editing and deleting the label's shared variables, the one entry
// the data-source panels call.
namespace shared_variable_picker {

// The kinds of a variable's own source, translated now: constant, serial, date/time,
// input, spreadsheet column.
QStringList sharedInternalTypeNames();
// serial 1, date or time 2, input 3, spreadsheet 4, anything else 0.
int internalKindIndex(const MobileDataLinker *source);
QString internalTypeLabel(const MobileDataLinker *source);
// A new source of a kind, seeded with the text where the kind takes one.
MobileDataLinkerPtr createSharedInternalLinker(int kind, const QString &initial);

// The chosen or newly created variable; none when the user backs out.
QCoro::Task<MobileConstSharedVariableLinkerPtr> showSharedVariablePicker(QWidget *context);
QCoro::Task<MobileConstSharedVariableLinkerPtr> promptCreateFirstSharedVariable(
    QWidget *context, QPointer<MobileLabelCodesAndData> codes);
QCoro::Task<MobileConstSharedVariableLinkerPtr> showCreateSharedVariableDialog(
    QPointer<MobileLabelCodesAndData> codes);
QCoro::Task<> showEditSharedVariableDialog(QPointer<MobileLabelCodesAndData> codes,
                                           MobileConstSharedVariableLinkerPtr variable);
QCoro::Task<bool> confirmDelete(QWidget *context, QString name);

// "Internal Type" and a chip per kind, keyed "shared_var_type_chip_<kind>"; a tap on
// another kind hands over a new source of it.
QWidget *internalTypeChips(const MobileDataLinkerPtr &source,
                           std::function<void(MobileDataLinkerPtr)> onChanged);

}  // namespace shared_variable_picker

// The sheet's body: the variables, each with its kind and value, edit and delete, and
// "New Shared Variable". It follows the list of the codes and data.
class SharedVariablePickerSheet : public QWidget {
  Q_OBJECT

 public:
  explicit SharedVariablePickerSheet(QPointer<MobileLabelCodesAndData> codes, QWidget *parent = nullptr);

  QWidget *listArea() const { return _list; }
  QList<QWidget *> rows() const { return _rows; }
  QWidget *emptyHint() const { return _empty; }

  void choose(const MobileConstSharedVariableLinkerPtr &variable);
  void close();
  QCoro::Task<> edit(MobileConstSharedVariableLinkerPtr variable);
  QCoro::Task<> remove(MobileConstSharedVariableLinkerPtr variable);
  QCoro::Task<> createNew();

 private:
  void rebuildList();

  QPointer<MobileLabelCodesAndData> _codes;
  QWidget *_list = nullptr;
  QVBoxLayout *_listColumn = nullptr;
  QWidget *_empty = nullptr;
  QList<QWidget *> _rows;
};
