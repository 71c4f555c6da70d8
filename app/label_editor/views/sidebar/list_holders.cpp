/*
 * Keeps drop-down lists in fixed holder widgets, so that a list can be replaced without moving its
 * row. The order for a replacement is refreshWhenClosed, then clear if that returned false, then
 * place.
 */
#include "label_editor/views/sidebar/list_holders.h"

#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"

#include <QBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

ListHolders::ListHolders(size_t count, QWidget *parent, QBoxLayout *column)
    : _holders(count, nullptr), _lists(count, nullptr) {
  for (QWidget *&holder : _holders) {
    holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder);
  }
}

// The slot must be below the count and empty: an earlier list would stay in the holder, out of
// clear's reach. setParent hides a widget, hence the show at the end.
void ListHolders::place(size_t slot, LabelEditorDropDown *list) {
  _lists[slot] = list;
  list->setParent(_holders[slot]);
  _holders[slot]->layout()->addWidget(list);
  list->show();
}

void ListHolders::clear() {
  for (LabelEditorDropDown *&list : _lists) {
    delete list;
    list = nullptr;
  }
}

bool ListHolders::refreshWhenClosed(CoalescedRefresh &refresh) const {
  return refreshWhenListClosed(_lists, refresh);
}

bool refreshWhenListClosed(const std::vector<LabelEditorDropDown *> &lists, CoalescedRefresh &refresh) {
  bool open = false;
  for (LabelEditorDropDown *list : lists)
    if (list && list->state().helper()) {
      open = true;
      // Repeated calls during one opening would connect again; UniqueConnection keeps it at one
      // schedule per closing.
      QObject::connect(list->state().helper(), &QObject::destroyed, &refresh, &CoalescedRefresh::schedule,
                       Qt::UniqueConnection);
    }
  return open;
}
