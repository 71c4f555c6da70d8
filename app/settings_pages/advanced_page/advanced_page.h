#pragma once

#include "settings_pages/card_rows_page.h"

#include <QList>

namespace settings_pages {

class SettingsCard;

// Sub-page 3 of the settings page: the thirteen Advanced cards in five rows and, in
// the sixth, the place of the applicator logic card.
class AdvancedPage : public CardRowsPage {
  Q_OBJECT

 public:
  explicit AdvancedPage(QWidget *parent = nullptr);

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
  // The sixth row's card: the applicator logic card once it exists, else an empty
  // place of a card's width.
  QWidget *applicatorSlot() const { return _applicatorSlot; }

 private:
  QList<SettingsCard *> _cards;
  QWidget *_applicatorSlot = nullptr;
};

}  // namespace settings_pages
