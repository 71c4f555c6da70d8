#include "settings_pages/general_page/general_page.h"

#include "settings_pages/general_page/general_cards.h"
#include "settings_pages/general_page/printed_label_handling.h"
#include "settings_pages/section_separator.h"

#include "link/globals.h"

namespace settings_pages {

GeneralPage::GeneralPage(QWidget *parent) : CardPageFrame(parent) {
  const auto &table = generalCardTable();
  setRows({{makeCard<PrintMode>(table[0], nullptr), makeCard<MediaSensor>(table[1], nullptr)},
           {makeCard<PrintDarkness>(table[2], nullptr), makeCard<PrintDirection>(table[3], nullptr)},
           {makeCard<PrintSpeed>(table[4], nullptr), makeCard<BackSpeed>(table[5], nullptr)},
           {makeCard<CalibrationNPosition>(table[6], nullptr),
            makeCard<PrintedLabelHandling>(table[7], nullptr)}},
          kGeneralSeparatorWidth, globals::isNonChineseLanguage ? 30 : 35);
}

}  // namespace settings_pages
