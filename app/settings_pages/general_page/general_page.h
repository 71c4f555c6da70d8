#pragma once

#include "settings_pages/card_page_frame.h"

namespace settings_pages {

// Sub-page 0 of the settings page: the eight General cards in four rows of two,
// inside the menu controller's two scroll areas.
class GeneralPage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit GeneralPage(QWidget *parent = nullptr);
};

}  // namespace settings_pages
