#pragma once

#include "settings_pages/card_page_frame.h"

namespace settings_pages {

// Sub-page 3 of the settings page: the thirteen Advanced cards in five rows and, in
// the sixth, the place of the applicator logic card.
class AdvancedPage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit AdvancedPage(QWidget *parent = nullptr);

  // The sixth row's card: the applicator logic card once it exists, else an empty
  // place of a card's width.
  QWidget *applicatorSlot() const { return _applicatorSlot; }

 private:
  QWidget *_applicatorSlot = nullptr;
};

}  // namespace settings_pages
