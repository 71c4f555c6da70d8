#include "mobile_settings_pages/compat_dialog_parts.h"

#include "i18n/app_localization.h"
#include "mobile_settings/compat_address_rule.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace compat_dialog_parts {

namespace {

const QString kSegmentStyle = QStringLiteral(
    "QPushButton { background: #2A2A30; color: #C8C8D0; border: 1px solid #3A3A42; padding: 8px; }"
    "QPushButton:checked { background: #2F6BFF; color: white; border-color: #2F6BFF; font-weight: 600; }");

QLabel *box(const QString &text, const QString &objectName, const QString &style) {
  auto *label = new QLabel(text);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setStyleSheet(style);
  return label;
}

}  // namespace

QLabel *warningBox(const QString &text, const QString &objectName) {
  return box(QStringLiteral("\u26A0  ") + text, objectName,
             QStringLiteral("background: rgba(255, 176, 32, 0.14); color: #FFB020; "
                            "border: 1px solid rgba(255, 176, 32, 0.5); border-radius: 8px; padding: 8px;"));
}

QLabel *hintBox(const QString &text, const QString &objectName) {
  return box(QStringLiteral("\u2139  ") + text, objectName,
             QStringLiteral("background: rgba(47, 107, 255, 0.14); color: #8FB0FF; "
                            "border: 1px solid rgba(47, 107, 255, 0.5); border-radius: 8px; padding: 8px;"));
}

DpiSelector dpiSelector(int index, std::function<void(int)> onSelected) {
  auto *widget = new QWidget;
  auto *column = new QVBoxLayout(widget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto *label = new QLabel(i18n::tr(QStringLiteral("compatPrinterDpi")) + QStringLiteral(" (DPI)"));
  label->setStyleSheet(QStringLiteral("color: #C8C8D0;"));
  column->addWidget(label);
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto *group = new QButtonGroup(widget);
  group->setExclusive(true);
  for (int i = 0; i < 3; ++i) {
    auto *segment = new QPushButton(compat_address_rule::dpiText(i));
    segment->setObjectName(QStringLiteral("compatDpiSegment%1").arg(i));
    segment->setCheckable(true);
    segment->setStyleSheet(kSegmentStyle);
    group->addButton(segment, i);
    row->addWidget(segment, 1);
  }
  column->addLayout(row);
  group->button(compat_address_rule::clampDpiIndex(index))->setChecked(true);
  if (onSelected)
    QObject::connect(group, &QButtonGroup::idClicked, widget, [onSelected](int id) { onSelected(id); });
  return {widget, group};
}

}  // namespace compat_dialog_parts
