#pragma once

#include "settings_pages/card_page_frame.h"

namespace settings_pages {

class ApplicatorLogicControl;

// Sub-page 3 of the settings page: the thirteen Advanced cards in five rows and, in
// the sixth, the applicator logic card.
class AdvancedPage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit AdvancedPage(QWidget *parent = nullptr);

  // The sixth row's card: the applicator logic card.
  ApplicatorLogicControl *applicatorSlot() const { return _applicatorSlot; }

 private:
  ApplicatorLogicControl *_applicatorSlot = nullptr;
};

}  // namespace settings_pages
