#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class MenuPageController;
class QScrollArea;

namespace settings_pages {

class SettingsCard;

// Sub-page 0 of the settings page: the eight General cards in four rows of two,
// inside the menu controller's two scroll areas.
class GeneralPage : public QWidget {
  Q_OBJECT

 public:
  explicit GeneralPage(QWidget *parent = nullptr);

  // The page's width in a window this wide: less the sidebar (240 above 1200, else
  // 53) and 158 more.
  static int pageWidth(int windowWidth);
  static int pageHeight(int windowHeight) { return windowHeight - 50; }
  static int sidebarWidth(int windowWidth) { return windowWidth > 1200 ? 240 : 53; }

  const QList<SettingsCard *> &cards() const { return _cards; }
  template <class Card>
  Card *card() const {
    for (SettingsCard *c : _cards) {
      if (auto *found = qobject_cast<Card *>(c)) {
        return found;
      }
    }
    return nullptr;
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void fitToWindow();

  QList<SettingsCard *> _cards;
  QScrollArea *_horizontal;
  QScrollArea *_vertical;
  QPointer<QWidget> _watchedWindow;
};

}  // namespace settings_pages
