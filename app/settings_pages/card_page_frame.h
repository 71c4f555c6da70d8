#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace settings_pages {

class SettingsCard;

// The frame of a settings sub-page: rows of cards with dividers between them,
// inside the menu controller's two scroll areas (one horizontal holding one
// vertical, no scroll bars), sized to the window beside the settings menu.
class CardPageFrame : public QWidget {
  Q_OBJECT

 public:
  explicit CardPageFrame(QWidget *parent = nullptr);

  // The page's width in a window this wide: less the sidebar (240 above 1200, else
  // 53) and 158 more.
  static int pageWidth(int windowWidth);
  static int pageHeight(int windowHeight) { return windowHeight - 50; }
  static int sidebarWidth(int windowWidth) { return windowWidth > 1200 ? 240 : 53; }
  // The width a row of cards has on a page this wide (less its indent).
  static int rowRoom(int pageWidth);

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
  // Lays out the rows (cards side by side, cardGap apart) with dividers of the
  // given width between them, and registers the scroll areas with the menu. A row
  // may hold a place that is not a card (a card still to come); cards() lists the cards.
  // A row wider than the page shows goes on in a line below, so that every card is
  // seen without scrolling sideways; the dividers end where the page does.
  void setRows(const QList<QList<QWidget *>> &rows, int separatorWidth, int cardGap);
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  // The page's height in a window this high (pageHeight unless a page says otherwise).
  virtual int frameHeight(int windowHeight) const { return pageHeight(windowHeight); }
  // The outer (horizontal) scroll area, once the rows are laid out.
  QScrollArea *horizontalArea() const { return _horizontal; }

 private:
  void fitToWindow();
  // The rows cut into lines no wider than room.
  QList<QList<QList<QWidget *>>> wrappedRows(int room) const;
  void layOutRows(int room);

  QList<QList<QWidget *>> _rows;
  QList<QList<QList<QWidget *>>> _laidOut;
  int _separatorWidth = 0;
  int _cardGap = 0;
  QVBoxLayout *_column = nullptr;
  QList<SettingsCard *> _cards;
  QScrollArea *_horizontal = nullptr;
  QScrollArea *_vertical = nullptr;
  QPointer<QWidget> _watchedWindow;
};

}  // namespace settings_pages
