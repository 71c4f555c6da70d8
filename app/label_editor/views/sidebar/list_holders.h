#pragma once

#include <cstddef>
#include <vector>

class CoalescedRefresh;
class LabelEditorDropDown;
class QBoxLayout;
class QWidget;

// False while none of lists is open; else the open list's closing schedules refresh, so
// a panel that leaves an open list alone comes back once it has gone.
bool refreshWhenListClosed(const std::vector<LabelEditorDropDown *> &lists, CoalescedRefresh &refresh);

// The drop-down lists of a panel that are made anew when the value they show changed.
// Each sits in a holder of its own, so a new list keeps its place among the rows. A
// list is never made anew while one is open: the panel comes back once it has closed.
class ListHolders {
 public:
  // Adds count empty holders, children of parent, to the end of column.
  ListHolders(size_t count, QWidget *parent, QBoxLayout *column);

  QWidget *holder(size_t slot) const { return _holders[slot]; }
  // Null while the slot has no list.
  LabelEditorDropDown *list(size_t slot) const { return _lists[slot]; }

  // Puts a new list into the slot's holder and shows it.
  void place(size_t slot, LabelEditorDropDown *list);
  // Deletes every list.
  void clear();
  // False while no list is open; else the open list's closing schedules refresh.
  bool refreshWhenClosed(CoalescedRefresh &refresh) const;

 private:
  std::vector<QWidget *> _holders;
  std::vector<LabelEditorDropDown *> _lists;
};
