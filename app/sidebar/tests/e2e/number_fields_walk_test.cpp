// The real start-up in-process (offscreen, on the test clock) in Spanish and in Czech,
// against a simulated printer on a loopback address of its own: every page of the
// desktop layout (each settings sub-page, the label editor with an element of each kind
// selected, its print sidebar, the visual check with its OCR editor) is walked, and
// every field that takes a decimal number is typed "1,5" key by key: each holds 1.5
// (the program's one number-entry rule). A number field added later without the rule
// holds "15" and fails here.

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "printer_sim/printer_simulator.h"
#include "settings/settings_registration.h"
#include "settings/utility_function_controller.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/widget_slider.h"
#include "support/desktop_pages_walk.h"
#include "testing/event_pump.h"
#include "testing/number_fields.h"
#include "testing/source_dir.h"
#include "visual_check_pages/ocr_area_dialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

const QByteArray kWalkChannelKey = QByteArrayLiteral("walk-channel-k16");

struct WalkLanguage {
  const char *name;
  int index;  // the interface language: 2 Czech, 3 Spanish
};

void PrintTo(const WalkLanguage &l, std::ostream *os) {
  *os << l.name;
}

class NumberFieldsWalk : public DesktopPagesWalk, public ::testing::WithParamInterface<WalkLanguage> {
 protected:
  NumberFieldsWalk() : DesktopPagesWalk(kWalkChannelKey) {}

  void startConnected(printer_sim::Persona persona = printer_sim::Persona::current(true)) {
    DesktopPagesWalk::startConnected(std::move(persona), GetParam().index);
  }

  // The fields under root, and the free-value field of each drop-down of the editor's
  // panels that has one (it is in the list the drop-down opens).
  void probe(QWidget *root, const QString &where) {
    ASSERT_NE(root, nullptr) << where.toStdString();
    pass(200);
    for (testing_support::NumberFieldProbe &found : testing_support::probeNumberFields(root, where)) {
      probes.push_back(std::move(found));
    }
    std::vector<QPointer<LabelEditorDropDown>> lists;
    for (LabelEditorDropDown *list : root->findChildren<LabelEditorDropDown *>()) {
      if (list->isVisible() && list->options().textController) {
        lists.emplace_back(list);
      }
    }
    for (const QPointer<LabelEditorDropDown> &list : lists) {
      if (!list) {
        continue;
      }
      QWidget *box = list->box();
      QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
      pass(600);
      if (!list || !list->state().helper()) {
        continue;
      }
      const QString name = where + QStringLiteral(", list ") + list->options().textControllerHintText;
      if (auto found = testing_support::probeNumberField(list->state().helper()->freeValueField(), name)) {
        probes.push_back(std::move(*found));
      }
      if (list && list->state().helper()) {
        list->state().helper()->close();
      }
      pass(600);
    }
    pass(200);
  }

  std::vector<testing_support::NumberFieldProbe> probes;
};

bool metField(const std::vector<testing_support::NumberFieldProbe> &probes, const QString &part) {
  return std::any_of(probes.cbegin(), probes.cend(),
                     [&](const testing_support::NumberFieldProbe &p) { return p.where.contains(part); });
}

TEST_P(NumberFieldsWalk, EveryDecimalFieldOfEveryPageHoldsOnePointFiveForOneCommaFive) {
  // The printer with the inspection camera: the visual check's page is walked too.
  qputenv("ZANTOR_VISUAL_CHECK_PAGE", "true");
  printer_sim::Persona camera = printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
  camera.camera["labels"] = printer_sim::Json::array();
  camera.allProperty["labelSeparateType"] = 1;  // tear-off: its offset field shows
  ASSERT_NO_FATAL_FAILURE(startConnected(std::move(camera)));
  const Look probing = [this](const QString &where, QWidget *root) { probe(root, where); };
  ASSERT_NO_FATAL_FAILURE(walkMainPages(probing));
  ASSERT_NO_FATAL_FAILURE(walkLabelEditor(probing));

  QStringList met;
  for (const auto &p : probes) {
    met << p.where;
  }
  std::printf("number fields walked (%s): %d\n  %s\n", GetParam().name, int(probes.size()),
              met.join(QStringLiteral("\n  ")).toUtf8().constData());
  // The walk reached the fields the issue names, and the editor's.
  for (const char *part : {"settings 0: /ui_widgets::WidgetSlider", "horizontalOffset", "verticalOffset",
                           "labelPositionOffset", "print sidebar", "label editor", "OCR area editor"}) {
    EXPECT_TRUE(metField(probes, QString::fromLatin1(part))) << "the walk met no number field of " << part;
  }
  EXPECT_EQ(testing_support::commaFaults(probes).join(QLatin1Char('\n')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, NumberFieldsWalk,
                         ::testing::Values(WalkLanguage{"Spanish", 3}, WalkLanguage{"Czech", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// The values typed with a comma on the settings pages reach the printer as typed: the
// darkness and the print offsets in Spanish and Czech, the tear-off offset in English
// too (the rule does not look at the language). The printer is at 300 dpi (11.8 dots a
// millimetre) in millimetres; it keeps whole speeds, so a typed 4.5 is 5.
class CommaValuesReachThePrinter : public NumberFieldsWalk {
 protected:
  // Types over the field the user's way and presses Enter, as the user did.
  void typeAndEnter(QLineEdit *field, const QString &keys) {
    ASSERT_NE(field, nullptr) << keys.toStdString();
    testing_support::typedByKeys(field, keys);
    QTest::keyClick(field, Qt::Key_Return);
    pass(300);
  }
  QLineEdit *sliderBox(const char *name) {
    for (auto *slider : page()->findChildren<ui_widgets::WidgetSlider *>()) {
      if (slider->property("settingsFocusField").toString() == QLatin1String(name)) {
        return slider->numberBox();
      }
    }
    return nullptr;
  }
  QLineEdit *numberField(const char *name) {
    auto *field = page()->findChild<ui_widgets::EditorTextNew *>(QString::fromLatin1(name));
    return field ? field->field() : nullptr;
  }
  double sent(const char *key) {
    double value = std::nan("");
    for (const nlohmann::ordered_json &body : sim->state().setPropertyLog()) {
      if (body.contains(key)) {
        value = body[key].get<double>();
      }
    }
    return value;
  }
};

TEST_P(CommaValuesReachThePrinter, TypedKeyByKeySentAndReadBack) {
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.allProperty["labelSeparateType"] = 1;  // tear-off: its offset field shows
  ASSERT_NO_FATAL_FAILURE(startConnected(std::move(persona)));
  ASSERT_TRUE(open(0));
  auto &settings = settings::registerController();
  ASSERT_TRUE(runUntil([&] { return !settings.isSendingToPrinter && settings.changedSectionCount == 0; }));
  menu().update_utilityMenu(0);
  pass(1000);
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(sliderBox("darkness"), QStringLiteral("12,5")));
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(sliderBox("printSpeed"), QStringLiteral("4,5")));
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(numberField("tearOffOffset"), QStringLiteral("2,5")));
  menu().update_utilityMenu(3);
  pass(1000);
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(numberField("backlashOffset"), QStringLiteral("1,5")));
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(numberField("horizontalOffset"), QStringLiteral("2,5")));
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(numberField("verticalOffset"), QStringLiteral("0,5")));
  ASSERT_NO_FATAL_FAILURE(typeAndEnter(numberField("labelPositionOffset"), QStringLiteral("3,25")));
  EXPECT_EQ(numberField("labelPositionOffset")->text(), QStringLiteral("3.25"));
  if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty()) {
    window->grab().save(
        QString::fromUtf8(dir) +
        QStringLiteral("/comma_values_advanced_%1.png").arg(QString::fromLatin1(GetParam().name)));
  }

  auto *utility = qobject_cast<settings_pages::UtilityPage *>(page());
  ASSERT_NE(utility, nullptr);
  auto *send = utility->topbar()->sendButton();
  ASSERT_TRUE(send->isUsable());
  QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
  ASSERT_TRUE(runUntil([&] {
    pass(50);
    return !sim->state().setPropertyLog().empty() && !settings.isSendingToPrinter &&
           settings.changedSectionCount == 0;
  })) << log.text().toStdString();

  // What the printer was sent, and what it now holds.
  const nlohmann::ordered_json held = sim->state().allProperty();
  const struct {
    const char *key;
    double value;
  } expected[] = {{"printDarkness", 12.5},          {"printSpeed", 5},
                  {"tearOffOffset", 2.5 * 11.8},    {"backlashOffset", 1.5 * 11.8},
                  {"horizontalOffset", 2.5 * 11.8}, {"verticalOffset", 0.5 * 11.8}};
  for (const auto &e : expected) {
    EXPECT_NEAR(sent(e.key), e.value, 1e-6) << e.key;
    ASSERT_TRUE(held.contains(e.key)) << e.key;
    EXPECT_NEAR(held[e.key].get<double>(), e.value, 1e-6) << e.key << " held by the printer";
  }
  // The page, read back from the printer, shows what was typed (mm with one decimal).
  EXPECT_DOUBLE_EQ(settings.darkness, 12.5);
  EXPECT_DOUBLE_EQ(settings.printSpeed, 5);
  EXPECT_NEAR(settings.tearoffOffset, 2.5, 0.05);
  EXPECT_NEAR(settings.backlashOffset, 1.5, 0.05);
  EXPECT_NEAR(settings.horizontalOffset, 2.5, 0.05);
  EXPECT_NEAR(settings.verticalOffset, 0.5, 0.05);
  EXPECT_NEAR(settings.offset_LabelPositionOffset, 3.25, 0.051);
  EXPECT_EQ(numberField("horizontalOffset")->text(), QStringLiteral("2.5"));
}

INSTANTIATE_TEST_SUITE_P(Languages, CommaValuesReachThePrinter,
                         ::testing::Values(WalkLanguage{"Spanish", 3}, WalkLanguage{"Czech", 2},
                                           WalkLanguage{"English", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
