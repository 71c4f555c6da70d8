// The read view of the phone printer settings, built from what the controller and the
// read-back maps hold.
#include "mobile_settings_pages/utility_page_body.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_pages/button_drop_down.h"
#include "mobile_settings/utility_controller.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

QString handlingText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// "Printed label handling" offers the modes the printer read back has, and no other: a
// pick sends nothing, so a mode the printer lacks would only misinform. A mode the printer
// reports outside them still shows as its current one.
TEST(UtilityPageBody, TheLabelHandlingListOffersWhatThePrinterHas) {
  struct Case {
    int series;
    const char *cutter;
    const char *peeler;
    int current;
    QStringList modes;
  };
  const QString standard = handlingText("DEF_LANG_STANDARD_MODE"),
                tearOff = handlingText("DEF_LANG_TEAR_OFF_MODE"),
                cutting = handlingText("DEF_LANG_CUTTING_MODE"),
                peeling = handlingText("DEF_LANG_PEEL_OFF_MODE"),
                rewind = handlingText("DEF_LANG_ROLLBACK_MODE");
  const Case cases[] = {
      {0, "NONE", "--", 1, {standard, tearOff}},
      {0, "CT-1", "--", 1, {standard, tearOff, cutting}},
      {4, "NONE", "PL-2", 1, {standard, tearOff, peeling, rewind}},
      {8, "NONE", "PL-2", 1, {standard, tearOff}},  // series 8 and 9 peel on no model
      {0, "NONE", "--", 2, {standard, tearOff, cutting}},
  };
  const nlohmann::ordered_json saved = globals::printerSeries;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.series) + " " + c.cutter + " " + c.peeler + " " +
                 std::to_string(c.current));
    globals::printerSeries = {
        {"printerSeries", c.series}, {"cutterModel", c.cutter}, {"peelerModel", c.peeler}};
    MobileUtilityController controller;
    controller.labelSeparateType = c.current;
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    utility_page_body::build(controller, column, nullptr, nullptr);
    ButtonDropDown *handling = nullptr;
    for (auto *list : page.findChildren<ButtonDropDown *>(QStringLiteral("utilityList"))) {
      if (list->items().contains(standard)) {
        handling = list;
      }
    }
    ASSERT_NE(handling, nullptr);
    EXPECT_EQ(handling->items(), c.modes);
    EXPECT_EQ(handling->shownText(), c.current == 2 ? cutting : tearOff);
  }
  globals::printerSeries = saved;
}

}  // namespace
