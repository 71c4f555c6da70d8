#include "printer_files/ui/user_selector.h"

#include "printer_files/ui/fresh_overlay.h"
#include "printer_files/ui/user_account_dialogs.h"
#include "printer_files/ui/users_list_rows.h"
#include "printer_files/ui/users_page_widgets.h"
#include "printer_files/users_controller.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/utility_controller_interface.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace printer_files_ui {

namespace {

// One row of the search results: the name, 25 high; a press chooses it.
class UsersResultRow : public QWidget {
 public:
  UsersResultRow(QString name, std::function<void(const QString &)> onChosen, QWidget *parent)
      : QWidget(parent), _name(std::move(name)), _onChosen(std::move(onChosen)) {
    setFixedSize(UserSelector::CardWidth, UserSelector::ResultRowHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setObjectName(_name);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    if (underMouse()) {
      painter.fillRect(rect(), QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
    }
    painter.setFont(ui_widgets::uiFont(12));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(10, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(painter.font()).elidedText(_name, Qt::ElideRight, width() - 16));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onChosen) {
      _onChosen(_name);
    }
  }

 private:
  QString _name;
  std::function<void(const QString &)> _onChosen;
};

class UsersDropDownHeader : public QWidget {
 public:
  explicit UsersDropDownHeader(DropDownUsers *owner) : QWidget(owner), _owner(owner) {
    setFixedHeight(DropDownUsers::HeaderHeight);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF arrow(5.4 + _owner->indent(), (height() - 12) / 2.0, 5.2, 12);
    p.save();
    p.translate(arrow.center());
    if (!_owner->isExpanded()) {
      p.rotate(-90);
    }
    ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/drop_down.svg"),
                          QRectF(-arrow.width() / 2, -arrow.height() / 2, arrow.width(), arrow.height()),
                          QColor());
    p.restore();
    p.setFont(ui_widgets::uiFont(12));
    p.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
    p.drawText(QRectF(arrow.right() + 5.4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               _owner->shownTitle());
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) {
      _owner->toggle();
    }
  }

 private:
  DropDownUsers *_owner;
};

class UsersRefreshIcon : public QWidget {
 public:
  UsersRefreshIcon(std::function<void()> onPressed, QWidget *parent)
      : QWidget(parent), _onPressed(std::move(onPressed)) {
    setFixedSize(DropDownUsers::RefreshSize, DropDownUsers::RefreshSize);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/refresh.svg"), QRectF(rect()),
                          QColor::fromRgba(ui_widgets::colors::iconGrey));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && _onPressed) {
      _onPressed();
    }
  }

 private:
  std::function<void()> _onPressed;
};

}  // namespace

DropDownUsers::DropDownUsers(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _expanded(_params.expanded),
      _indent(_params.index * 12.0) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  _header = new UsersDropDownHeader(this);
  column->addWidget(_header);
  _refresh = new UsersRefreshIcon(_params.onRefresh, _header);
  column->addStretch();
}

void DropDownUsers::setChild(QWidget *child) {
  if (_child) {
    _child->hide();
    _child->deleteLater();
  }
  _child = child;
  if (child) {
    child->setParent(this);
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(1, child);
    child->setVisible(_expanded);
  }
}

QString DropDownUsers::shownTitle() const {
  const qreal width = 200 - _indent - 60.5;
  return QFontMetricsF(ui_widgets::uiFont(12)).elidedText(_params.title, Qt::ElideRight, width);
}

void DropDownUsers::toggle() {
  _expanded = !_expanded;
  if (_child) {
    _child->setVisible(_expanded);
  }
  _header->update();
}

UserSelector::UserSelector(UsersController &users, QWidget *parent) : QWidget(parent), _users(&users) {
  setFixedWidth(Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(8, 10, 8, 0);
  column->setSpacing(10);
  QPointer<UsersController> guarded(&users);
  _search = new ui_widgets::EditorTextNew({.controller = &_searchText,
                                           .onChanged =
                                               [guarded](const QString &text) {
                                                 if (guarded) {
                                                   guarded->searchUser(text);
                                                 }
                                               },
                                           .active = true,
                                           .width = SearchWidth,
                                           .placeholder = i18n::tr(QStringLiteral("SearchUsers"))},
                                          this);
  column->addWidget(_search);
  ui_widgets::FunctionButtonBase::Params newUser{
      .label = i18n::tr(QStringLiteral("newUser")),
      .iconAsset = QStringLiteral("assets/pages/users/addUser.svg"),
      .onPressed = []() -> QCoro::Task<void> {
        if (!globals::isConnected) {
          printer_hooks::showTip(QStringLiteral("0x001"), QStringLiteral("connectFail"));
        } else {
          printer_hooks::runDetached(showInFreshOverlay<AddNewUser>(), QStringLiteral("AddNewUser"));
        }
        co_return;
      },
      .active = true};
  _newUser = new ui_widgets::ExtendedFunctionBtn({.base = newUser}, this);
  column->addWidget(_newUser, 0, Qt::AlignLeft);
  column->addWidget(usersPageLine(Qt::Horizontal, Width, this));
  QPointer<UserSelector> self(this);
  _section = new DropDownUsers({.title = i18n::tr(QStringLiteral("currentUsers")),
                                .index = 0,
                                .expanded = true,
                                .onRefresh =
                                    [self] {
                                      if (self) {
                                        printer_hooks::runDetached(self->refreshUsers(),
                                                                   QStringLiteral("users refresh"));
                                      }
                                    }},
                               this);
  column->addWidget(_section, 1);
  connect(&users, &UsersController::changed, this, &UserSelector::scheduleRebuild);
  rebuild();
}

QLineEdit *UserSelector::searchField() const {
  return _search->field();
}

QList<QWidget *> UserSelector::resultRows() const {
  QList<QWidget *> rows;
  if (_card) {
    for (QWidget *row : _card->findChildren<QWidget *>()) {
      if (dynamic_cast<UsersResultRow *>(row)) {
        rows << row;
      }
    }
  }
  return rows;
}

void UserSelector::chooseResult(const QString &name) {
  if (!_users) {
    return;
  }
  _searchText.setText(QString());
  const int index = int(_users->usersData.indexOf(name));
  if (index >= 0) {
    _users->getUsersPermission(index, name);
  }
  _users->searchUser(QString());
}

QCoro::Task<> UserSelector::refreshUsers() {
  QPointer<UsersController> users = _users;
  const std::function<void()> hideCover = usersLoadingCover(false);
  if (auto *utility = core::ServiceLocator::instance().tryFind<::UtilityFunctionController>()) {
    auto reading = utility->retrieveFromPrinter();
    co_await std::move(reading);
  }
  auto fetching = printer_hooks::getSigDBData();
  co_await std::move(fetching);
  if (users) {
    users->updateUsersData();
  }
  hideCover();
}

void UserSelector::scheduleRebuild() {
  // Rows are replaced after the event that changed the list: a pressed row must not be
  // deleted while it is still handling the press.
  if (_rebuildQueued) {
    return;
  }
  _rebuildQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _rebuildQueued = false;
        rebuild();
      },
      Qt::QueuedConnection);
}

void UserSelector::rebuild() {
  if (!_users) {
    return;
  }
  std::unique_ptr<QWidget> rows = generateWidgetsFromUsersData(*_users);
  _section->setChild(rows.release());
  if (_card) {
    _card->hide();
    _card->deleteLater();
    _card = nullptr;
  }
  if (_users->searchResults.isEmpty()) {
    return;
  }
  auto *card = new QFrame(this);
  card->setObjectName(QStringLiteral("usersSearchCard"));
  card->setStyleSheet(
      QStringLiteral("#usersSearchCard { background: #2F2E2D; border: 1px solid #5C5B5A; "
                     "border-radius: 6px; }"));
  const int height = std::clamp(int(_users->searchResults.size()) * ResultRowHeight, 60, 200);
  card->setFixedSize(CardWidth, height);
  auto *area = usersDragScrollArea(card);
  area->setGeometry(0, 0, CardWidth, height);
  auto *list = new QWidget;
  auto *listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  QPointer<UserSelector> self(this);
  for (const QString &name : _users->searchResults) {
    listLayout->addWidget(new UsersResultRow(
        name,
        [self](const QString &chosen) {
          if (self) {
            self->chooseResult(chosen);
          }
        },
        list));
  }
  list->adjustSize();
  usersSetScrollContent(area, list);
  const QRect field = _search->geometry();
  card->move(field.left(), field.bottom() + 3);
  card->show();
  card->raise();
  _card = card;
}

}  // namespace printer_files_ui
