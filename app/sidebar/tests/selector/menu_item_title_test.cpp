// The sidebar's page entries show their titles whole in the wide sidebar: a translation
// longer than the box is set smaller, not cut.
#include "sidebar/page_selector.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(SidebarMenuItemTitle, TheLongestTitlesFitTheirBox) {
  const QString titles[] = {QStringLiteral("Maintenance Center"), QStringLiteral("Centro de mantenimiento"),
                            QStringLiteral("Gestión de archivos"), QStringLiteral("Správa tiskáren")};
  for (const QString &title : titles) {
    const QFont font = SidebarMenuItem::titleFont(title);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(title), SidebarMenuItem::TitleWidth)
        << title.toStdString();
    EXPECT_GE(font.pixelSize(), 10) << title.toStdString();
  }
  EXPECT_EQ(SidebarMenuItem::titleFont(QStringLiteral("Maintenance Center")).pixelSize(), 12);
}

}  // namespace
