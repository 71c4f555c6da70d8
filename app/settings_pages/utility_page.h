#pragma once

#include <QPointer>
#include <QWidget>

class MenuPageController;
class QVBoxLayout;
class QHBoxLayout;

namespace ui_widgets {
class TopbarText;
}

namespace settings_pages {

class Topbar;
class UtilityMenuSelector;

// The desktop printer-settings page: the top bar (or, on the Command sub-page, its
// title block), the settings menu and the sub-page that the menu controller selects.
class UtilityPage : public QWidget {
  Q_OBJECT

 public:
  explicit UtilityPage(QWidget *parent = nullptr);

  Topbar *topbar() const { return _topbar; }
  ui_widgets::TopbarText *commandTitle() const { return _commandTitle; }
  UtilityMenuSelector *menu() const { return _menuSelector; }
  QWidget *subPage() const { return _subPage; }
  int shownIndex() const { return _shownIndex; }

  // The sub-page widget of an index (pages not built yet show an empty area).
  static QWidget *makeSubPage(int index);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void rebuild();

  MenuPageController &_menu;
  Topbar *_topbar;
  QWidget *_commandBlock;
  ui_widgets::TopbarText *_commandTitle;
  UtilityMenuSelector *_menuSelector;
  QHBoxLayout *_row;
  QPointer<QWidget> _subPage;
  int _shownIndex = -1;
};

}  // namespace settings_pages
