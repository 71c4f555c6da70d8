/*
 * Builds the form that edits a date or time data source, along with the label lists its menus
 * show. The form is laid out once from the linker's present values, and its controls pass their
 * edits to one shared changer, which works through the profile. Switching the kind or choosing the
 * custom pattern does not alter the rows already built: the other rows appear when the form is
 * built again from the changed linker. Menu positions are stored directly as region, format and
 * zone numbers, so the order of the labels is part of the stored data.
 */
#include "mobile_label_editor_pages/panels/date_time_source_editor.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace date_time_source_editor {

namespace {

// Layout spacing takes whole pixels; lround goes to the nearest one, so 7.4 gives 7 and 7.5 gives
// 8.
int dateEditorPx(qreal v) {
  return int(std::lround(v));
}

// Only 0 means a date; any other stored value is edited as a time.
bool isDateKind(const MobileDateTimeLinker &linker) {
  return linker.dateType == 0;
}

LabelEditorDropdown *dateEditorDropdown(const SourceEditorProfile &profile, const QStringList &items,
                                        int selected, const QString &id, std::function<void(int)> onChanged) {
  LabelEditorDropdownParams params;
  params.width = profile.dropdownWidth;
  params.height = profile.dropdownHeight;
  params.items = items;
  // A stored index outside the list still shows an entry: with five items, 9 shows the last and -1
  // the first. Only the shown selection is clamped, the linker keeps its value until the user
  // chooses.
  params.selectedIndex = std::clamp(selected, 0, int(items.size()) - 1);
  params.onChanged = std::move(onChanged);
  LabelEditorDropdown *dropdown = profile.originalDropdowns
                                      ? new LabelEditorDropdownOriginal(std::move(params))
                                      : new LabelEditorDropdown(std::move(params));
  if (!id.isEmpty()) {
    dropdown->setObjectName(id);
  }
  return dropdown;
}

// One offset: whole numbers within its limits, negatives allowed. It is named after
// the offset it edits, so the field rebuilt under the typing takes the open sheet over.
NumberInputWidget *offsetField(const SourceEditorProfile &profile, const QString &id, int value, int limit,
                               std::function<void(int)> store) {
  NumberInputParams params;
  params.value = value;
  params.min = -limit;
  params.max = limit;
  params.step = 1;
  params.isInteger = true;
  params.allowNegative = true;
  params.dismissKeyboardOnTapOutside = false;
  params.recordTransaction = true;
  if (!profile.numbersInSheet) {
    params.useSheet = false;
  }
  // The field reports a double, which is cut toward zero and then held within the limit before it
  // is stored. With a limit of 23, 7.9 stores 7 and -30 stores -23.
  params.onChanged = [store = std::move(store), limit](double reported) {
    store(std::clamp(int(std::trunc(reported)), -limit, limit));
  };
  auto *field = new NumberInputWidget(std::move(params));
  if (!id.isEmpty()) {
    field->setObjectName(id);
  }
  return field;
}

}  // namespace

QStringList regionLabels() {
  return DateDataType::regions();
}

QStringList zoneLabels() {
  return DateDataType::timezones();
}

// The range check comes before the cast, so localeCode is asked only about regions in the table;
// any other number falls back to zh_CN.
QString localeOf(int region) {
  if (region < 0 || region >= date_link::regionCount) {
    return QStringLiteral("zh_CN");
  }
  return date_link::localeCode(Region(region));
}

// The label at position i belongs to format number i, and the menu stores the chosen position as
// the format. Leaving out or reordering an entry here would make stored formats point at other
// patterns.
QStringList formatLabels(const MobileDateTimeLinker &linker, const QDateTime &now) {
  const QString locale = localeOf(linker.region);
  QStringList labels;
  if (isDateKind(linker)) {
    for (int i = 0; i < date_link::dateFormatCount; ++i) {
      labels << (DateFormatType{i} == date_link::dateCustom
                     ? i18n::tr(QStringLiteral("mobileLabelEditorCustom"))
                     : source_editor_blocks::safeFormat(date_link::formatString(DateFormatType{i}), locale,
                                                        now));
    }
  } else {
    for (int i = 0; i < date_link::timeFormatCount; ++i) {
      labels << (TimeFormatType{i} == date_link::timeCustom
                     ? i18n::tr(QStringLiteral("mobileLabelEditorCustom"))
                     : source_editor_blocks::safeFormat(date_link::formatString(TimeFormatType{i}), locale,
                                                        now));
    }
  }
  return labels;
}

QWidget *build(const std::shared_ptr<const MobileDateTimeLinker> &linker,
               const SourceEditorProfile &profile) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *editor = new QWidget;
  editor->setObjectName(QStringLiteral("dateTimeSourceEditor"));
  auto *column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(dateEditorPx(units.h(12)));
  // Without a linker there is nothing to edit, and the caller still gets a valid, empty widget to
  // place.
  if (!linker) {
    return editor;
  }
  const bool isDate = isDateKind(*linker);
  // Each control changes the linker (or the copy the host asks for) and hands it on.
  const auto change = source_editor_blocks::sourceChanger(linker, profile);
  // The clock is read once per build, so the labels of the format menu all show the same moment.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(core::clock().nowMs());

  auto *kinds = new QWidget;
  auto *kindRow = new QHBoxLayout(kinds);
  kindRow->setContentsMargins(0, 0, 0, 0);
  kindRow->setSpacing(dateEditorPx(units.w(8)));
  // The two buttons write 0 and 1 to dateType. The offsets and formats of the other kind are left
  // as they were, so switching back finds them again.
  QWidget *dateButton =
      source_editor_blocks::choice(profile, i18n::tr(QStringLiteral("dateTypeDate")), isDate,
                                   [change] { change([](auto &l) { l.dateType = 0; }); });
  dateButton->setObjectName(QStringLiteral("dateSourceTypeDate"));
  QWidget *timeButton =
      source_editor_blocks::choice(profile, i18n::tr(QStringLiteral("dateTypeTime")), !isDate,
                                   [change] { change([](auto &l) { l.dateType = 1; }); });
  timeButton->setObjectName(QStringLiteral("dateSourceTypeTime"));
  kindRow->addWidget(dateButton);
  kindRow->addWidget(timeButton);
  column->addWidget(
      source_editor_blocks::labelledRow(profile, i18n::tr(QStringLiteral("mobileLabelEditorType")), kinds));

  column->addWidget(source_editor_blocks::labelledRow(
      profile, i18n::tr(QStringLiteral("mobileLabelEditorRegion")),
      dateEditorDropdown(profile, regionLabels(), linker->region, profile.regionId,
                         [change](int index) { change([index](auto &l) { l.region = index; }); })));

  const QStringList formats = formatLabels(*linker, now);
  column->addWidget(source_editor_blocks::labelledRow(
      profile, i18n::tr(QStringLiteral("mobileLabelEditorFormat")),
      dateEditorDropdown(profile, formats, isDate ? linker->dateFormatType : linker->timeFormatType,
                         profile.formatId, [change, isDate](int index) {
                           // Date and time keep separate format numbers. The kind captured at
                           // build time decides which one the chosen position goes to.
                           change([index, isDate](auto &l) {
                             (isDate ? l.dateFormatType : l.timeFormatType) = index;
                           });
                         })));

  // The stored number is compared, not the clamped one the menu shows, so the pattern field
  // appears only when the custom format itself is stored.
  const bool custom = isDate ? DateFormatType{linker->dateFormatType} == date_link::dateCustom
                             : TimeFormatType{linker->timeFormatType} == date_link::timeCustom;
  if (custom) {
    auto *block = new QWidget;
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(dateEditorPx(units.h(8)));
    const QString caption = i18n::tr(QStringLiteral("mobileLabelEditorCustomFormat"));
    if (profile.customFormatCaption) {
      blockColumn->addWidget(profile.formStyle ? source_editor_blocks::label(caption)
                                               : source_editor_blocks::panelLabel(caption));
    }
    QWidget *field = source_editor_blocks::smallField(
        profile, linker->customFormat, isDate ? profile.dateCustomHint : profile.timeCustomHint,
        [change](const QString &text) { change([text](auto &l) { l.customFormat = text; }); }, {},
        profile.holders.customFormat);
    // The field always has an object name; a profile without an id of its own gets the default
    // one.
    field->setObjectName(profile.customFormatId.isEmpty() ? QStringLiteral("dateSourceCustomFormat")
                                                          : profile.customFormatId);
    blockColumn->addWidget(field);
    column->addWidget(block);
  }

  column->addWidget(source_editor_blocks::labelledRow(
      profile, i18n::tr(QStringLiteral("mobileLabelEditorTimezone")),
      dateEditorDropdown(profile, zoneLabels(), linker->timezone, profile.zoneId,
                         [change](int index) { change([index](auto &l) { l.timezone = index; }); })));

  // Only the offsets of the current kind are shown: up to 99 days either way for a date, up to 23
  // hours and 59 minutes either way for a time.
  if (isDate) {
    column->addWidget(source_editor_blocks::labelledRow(
        profile, i18n::tr(QStringLiteral("mobileLabelEditorDayOffset")),
        offsetField(profile, profile.dateOffsetId, linker->dateOffsetDays, 99,
                    [change](int v) { change([v](auto &l) { l.dateOffsetDays = v; }); })));
  } else {
    column->addWidget(source_editor_blocks::labelledRow(
        profile, i18n::tr(QStringLiteral("mobileLabelEditorHourOffset")),
        offsetField(profile, profile.hourOffsetId, linker->timeOffsetHours, 23,
                    [change](int v) { change([v](auto &l) { l.timeOffsetHours = v; }); })));
    column->addWidget(source_editor_blocks::labelledRow(
        profile, i18n::tr(QStringLiteral("mobileLabelEditorMinuteOffset")),
        offsetField(profile, profile.minuteOffsetId, linker->timeOffsetMinutes, 59,
                    [change](int v) { change([v](auto &l) { l.timeOffsetMinutes = v; }); })));
  }

  // The preview shows the linker as it was when the form was built; a profile that asks for
  // neither kind of preview gets none.
  if (profile.datePreview == SourceEditorProfile::Preview::linker) {
    column->addSpacing(0);
    column->addWidget(source_editor_blocks::preview(*linker));
  } else if (profile.datePreview == SourceEditorProfile::Preview::box) {
    column->addSpacing(dateEditorPx(units.h(4)));  // 16 below the last control
    column->addWidget(source_editor_blocks::previewBox(linker->getDisplayData(0)));
  }
  return editor;
}

}  // namespace date_time_source_editor
