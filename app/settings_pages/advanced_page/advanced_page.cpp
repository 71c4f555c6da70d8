/*
 * Builds the Advanced page once, in its constructor: every entry of the shared card table becomes
 * one card, the applicator card is added from its own row data, and the resulting six rows go to
 * the page frame. Editing and redrawing are left to the cards.
 */
#include "settings_pages/advanced_page/advanced_page.h"

#include "settings_pages/advanced_page/advanced_cards.h"
#include "settings_pages/advanced_page/applicator_logic_control.h"
#include "settings_pages/section_separator.h"

#include "link/globals.h"

namespace settings_pages {

AdvancedPage::AdvancedPage(QWidget *parent) : CardPageFrame(parent) {
  const auto &table = advancedCardTable();
  // The index ties a card class to its table entry, so moving an entry in the table means changing
  // the numbers here and in the rows below. Reset, for instance, takes table[5] and closes the
  // second row as cards[5].
  const QList<SettingsCard *> cards{makeCard<RegistrationAccuracy>(table[0], nullptr),
                                    makeCard<PrintOffset>(table[1], nullptr),
                                    makeCard<LabelPositionOffset>(table[2], nullptr),
                                    makeCard<SensorSignalStrength>(table[3], nullptr),
                                    makeCard<PrintHeadPressure>(table[4], nullptr),
                                    makeCard<Reset>(table[5], nullptr),
                                    makeCard<Units>(table[6], nullptr),
                                    makeCard<Language>(table[7], nullptr),
                                    makeCard<ProgrammingLanguage>(table[8], nullptr),
                                    makeCard<MediaRollDiameter>(table[9], nullptr),
                                    makeCard<OuterRibbonDiameter>(table[10], nullptr),
                                    makeCard<MediaFeedCalibration>(table[11], nullptr),
                                    makeCard<MaximumFeedLength>(table[12], nullptr)};
  // Kept in a member as well as in the rows, because applicatorSlot() hands it out.
  _applicatorSlot = makeCard<ApplicatorLogicControl>(ApplicatorLogicControl::cardRow(), nullptr);
  const QList<QList<QWidget *>> rows{{cards[0], cards[1], cards[2]}, {cards[3], cards[4], cards[5]},
                                     {cards[6], cards[7], cards[8]}, {cards[9], cards[10]},
                                     {cards[11], cards[12]},         {_applicatorSlot}};
  setRows(rows, advancedSeparatorWidth(), globals::isNonChineseLanguage ? 30 : 35);
}

}  // namespace settings_pages
