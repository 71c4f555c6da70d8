#include "settings_pages/section_separator.h"

#include "link/globals.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QWidget>

namespace settings_pages {

namespace {
constexpr int kSeparatorIndent = 52;
constexpr int kSeparatorHeight = 2;
}  // namespace

QWidget *sectionSeparator(int lineWidth, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(kSeparatorIndent, 0, 0, 0);
  layout->setSpacing(0);
  auto *line = new QWidget(box);
  line->setObjectName(QStringLiteral("separatorLine"));
  line->setFixedSize(lineWidth, kSeparatorHeight);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, QColor(0x3A, 0x39, 0x38));
  line->setPalette(palette);
  layout->addWidget(line);
  layout->addStretch(1);
  box->setFixedHeight(kSeparatorHeight);
  return box;
}

int advancedSeparatorWidth() {
  return globals::isNonChineseLanguage ? 1300 : 1037;
}

}  // namespace settings_pages
