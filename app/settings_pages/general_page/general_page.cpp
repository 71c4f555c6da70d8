/*
 * Builds the General page by pairing eight card classes with the first eight rows of
 * generalCardTable() and laying them out in pairs. The cards stay in one list, which card()
 * searches by type.
 */
#include "settings_pages/general_page/general_page.h"

#include "settings_pages/general_page/general_cards.h"
#include "settings_pages/general_page/printed_label_handling.h"
#include "settings_pages/section_separator.h"

#include "link/globals.h"

namespace settings_pages {

GeneralPage::GeneralPage(QWidget *parent) : CardRowsPage(parent) {
  const auto &table = generalCardTable();
  // Class and table row are matched by index alone, so a change of order in the table must be made
  // here too.
  _cards = {makeCard<PrintMode>(table[0], nullptr),
            makeCard<MediaSensor>(table[1], nullptr),
            makeCard<PrintDarkness>(table[2], nullptr),
            makeCard<PrintDirection>(table[3], nullptr),
            makeCard<PrintSpeed>(table[4], nullptr),
            makeCard<BackSpeed>(table[5], nullptr),
            makeCard<CalibrationNPosition>(table[6], nullptr),
            makeCard<PrintedLabelHandling>(table[7], nullptr)};
  QList<QList<QWidget *>> rows;
  // Row 3, for example, takes cards 6 and 7.
  for (int row = 0; row < 4; ++row) {
    rows.append(QList<QWidget *>{_cards[2 * row], _cards[2 * row + 1]});
  }
  setRows(rows, kGeneralSeparatorWidth, globals::isNonChineseLanguage ? 30 : 35);
}

}  // namespace settings_pages
