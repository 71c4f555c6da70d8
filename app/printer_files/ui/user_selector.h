#pragma once

#include "shell/widgets/text_model.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class UsersController;

namespace ui_widgets {
class EditorTextNew;
class ExtendedFunctionBtn;
}  // namespace ui_widgets

namespace printer_files_ui {

// A collapsible section of the user list: a header with an arrow (turned a quarter to
// the left while collapsed), the title cut to fit and, at its right end, the refresh
// icon; the child shows below while expanded.
class DropDownUsers : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString title;
    int index = 0;
    bool expanded = true;
    std::function<void()> onRefresh;
  };

  explicit DropDownUsers(Params params, QWidget *parent = nullptr);
  // Puts child below the header; the previous one goes once the current event is over.
  void setChild(QWidget *child);
  QWidget *child() const { return _child; }
  QWidget *header() const { return _header; }
  QWidget *refreshIcon() const { return _refresh; }
  bool isExpanded() const { return _expanded; }
  double indent() const { return _indent; }
  QString shownTitle() const;
  void toggle();

  static constexpr int HeaderHeight = 20;
  static constexpr int RefreshSize = 12;

 private:
  Params _params;
  bool _expanded;
  double _indent;
  QWidget *_header;
  QWidget *_refresh;
  QPointer<QWidget> _child;
};

// The user list column: search, "New Account", the account rows in their collapsible
// section and, while the search finds something, the card of results over the list.
class UserSelector : public QWidget {
  Q_OBJECT

 public:
  explicit UserSelector(UsersController &users, QWidget *parent = nullptr);

  QLineEdit *searchField() const;
  ui_widgets::ExtendedFunctionBtn *newUserButton() const { return _newUser; }
  DropDownUsers *section() const { return _section; }
  // The result card; null while the search finds nothing.
  QWidget *resultCard() const { return _card; }
  QList<QWidget *> resultRows() const;
  void chooseResult(const QString &name);
  QCoro::Task<> refreshUsers();

  static constexpr int Width = 176;
  static constexpr int SearchWidth = 160;
  static constexpr int CardWidth = 165;
  static constexpr int ResultRowHeight = 25;

 private:
  void scheduleRebuild();
  void rebuild();

  QPointer<UsersController> _users;
  ui_widgets::TextModel _searchText;
  ui_widgets::EditorTextNew *_search;
  ui_widgets::ExtendedFunctionBtn *_newUser;
  DropDownUsers *_section;
  QPointer<QWidget> _card;
  bool _rebuildQueued = false;
};

}  // namespace printer_files_ui
