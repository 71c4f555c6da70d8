#pragma once

#include "settings_pages/card_rows_page.h"

#include <QList>

namespace settings_pages {

class SettingsCard;

// Sub-page 0 of the settings page: the eight General cards in four rows of two,
// inside the menu controller's two scroll areas.
class GeneralPage : public CardRowsPage {
  Q_OBJECT

 public:
  explicit GeneralPage(QWidget *parent = nullptr);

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

 private:
  QList<SettingsCard *> _cards;
};

}  // namespace settings_pages
