/*
 * Holds the row table of the General page and the shared life cycle of a settings card. A
 * controller notification goes to the coalescer, which calls rebuild(); that compares the bytes of
 * the state to be shown with those of the last build and, where they differ, asks the subclass for
 * content and puts a new frame around it. refreshFrame() takes the other path: it changes the
 * frame and keeps the content. Both end in placeFrame(), so there is one place where a frame is
 * swapped.
 */
#include "settings_pages/settings_card.h"

#include "settings_pages/coalesced_rebuild.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "settings/utility_function_controller.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/function_card.h"

#include <QVBoxLayout>

namespace settings_pages {

namespace {

using Ufc = settings::UtilityFunctionController;

// The first number is more than the position in this table: it also indexes functionPermission,
// names the section to the frame and is the key under which the card reports its position.
constexpr std::array<CardRow, 8> kGeneralCards{{
    {0, "DEF_LANG_PRINT_MODE", "assets/pages/utility/icon_func_menu/icon_general_print_mode.svg",
     &Ufc::changed_PrintMode},
    {1, "DEF_LANG_SENSORTYPE_MEDIATYPE",
     "assets/pages/utility/icon_func_menu/icon_general_detection_mode.svg", &Ufc::changed_MediaSensor},
    {2, "DEF_LANG_DARKNESS", "assets/pages/utility/icon_func_menu/icon_general_contrast.svg",
     &Ufc::changed_PrintDarkness},
    {3, "DEF_LANG_PRINT_DIRECTION", "assets/pages/utility/icon_func_menu/icon_general_print_direction.svg",
     &Ufc::changed_PrintDirection},
    {4, "DEF_LANG_PRINT_SPEED", "assets/pages/utility/icon_func_menu/icon_general_speed.svg",
     &Ufc::changed_PrintSpeed},
    {5, "DEF_LANG_BACKFEED_SPEED", "assets/pages/utility/icon_func_menu/icon_general_speed.svg",
     &Ufc::changed_BackFeedSpeed},
    {6, "DEF_LANG_CALIBRATION_AND_REGISTRATION_TITLE",
     "assets/pages/utility/icon_func_menu/icon_general_paper_calibration.svg", &Ufc::changed_Calibration},
    {7, "DEF_LANG_PRINTED_LABEL_HANDLING_TITLE",
     "assets/pages/utility/icon_func_menu/icon_general_paper_handle.svg", &Ufc::changed_PrintedLabelHandling},
}};

}  // namespace

const std::array<CardRow, 8> &generalCardTable() {
  return kGeneralCards;
}

// The row is kept by reference, so it must outlive the card, as rows of a static table do. Nothing
// is built here because buildContent() is pure virtual and the subclass does not exist yet;
// makeCard() runs the first build after construction.
SettingsCard::SettingsCard(const CardRow &row, QWidget *parent)
    : QWidget(parent), c(settingsController()), _row(row), _source(c) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setFixedWidth(kCardWidth);
  _rebuild = new CoalescedRebuild(this, [this] { rebuild(); });
  connect(&c, &::UtilityFunctionController::changed, _rebuild, &CoalescedRebuild::request);
}

SettingsCard::~SettingsCard() = default;

QString SettingsCard::titleText() const {
  return i18n::tr(QString::fromLatin1(_row.titleKey));
}

bool SettingsCard::highlighted() const {
  return _row.changed && c.*(_row.changed);
}

void SettingsCard::requestRebuild() {
  _rebuild->request();
}

void SettingsCard::rebuildNow() {
  _rebuild->runNow();
}

// An index past the end of functionPermission counts as supported: with 5 entries, card 7 is
// supported and card 3 follows its entry. The title is part of the state, so a change of language
// also causes a rebuild.
QByteArray SettingsCard::currentState() const {
  const bool supported = _row.index >= c.functionPermission.size() || c.functionPermission[_row.index];
  return stateBytes(titleText(), highlighted(), supported) + shownState();
}

void SettingsCard::rebuild() {
  QByteArray state = currentState();
  if (_card && state == _builtState) {
    return;
  }
  _builtState = std::move(state);
  _content = buildContent();
  placeFrame(_content);
  if (_builds++ == 0) {
    if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
      menu->getWidgetPosition(this, _row.index);
    }
  }
}

// The state is stored again at the end, so that a rebuild request caused by the same change finds
// nothing new and leaves the content alone.
void SettingsCard::refreshFrame() {
  if (!_card || !_content) {
    return;
  }
  QWidget *content = _content;
  content->setParent(nullptr);  // out of the frame that goes
  placeFrame(content);
  // Taking a widget out of its parent hides it, so it has to be shown again in the new frame.
  content->show();
  _builtState = currentState();
}

void SettingsCard::placeFrame(QWidget *content) {
  auto *card = new ui_widgets::FunctionCard(
      {.title = titleText(),
       .iconAsset = QString::fromLatin1(_row.icon),
       .active = highlighted(),
       .content = content,
       .functionIndex = _row.index,
       .texts = {.notSupportOption = i18n::tr(QStringLiteral("notSupportOption")),
                 .addToQuickAccess = i18n::tr(QStringLiteral("addToQuickAccess")),
                 .removeFromQuickAccess = i18n::tr(QStringLiteral("removeFromQuickAccess"))}},
      _source, quickAccess(), this);
  if (_card) {
    // The new frame takes the old one's place in the layout before the old one is deleted.
    layout()->replaceWidget(_card, card);
    delete _card;
  } else {
    layout()->addWidget(card);
  }
  _card = card;
}

}  // namespace settings_pages
