#pragma once

class QWidget;

namespace settings_pages {

// The separator a settings sub-page places between its rows of cards: a 52-pixel
// indent, then a line 2 high of the page's width.
QWidget *sectionSeparator(int lineWidth, QWidget *parent = nullptr);

// The line widths of the sub-pages that have one.
inline constexpr int kGeneralSeparatorWidth = 850;
inline constexpr int kCommunicationSeparatorWidth = 1050;
inline constexpr int kManageSeparatorWidth = 600;
inline constexpr int kCommandSeparatorWidth = 800;
// The Advanced page's line: 1300 unless the interface language is Chinese.
int advancedSeparatorWidth();

}  // namespace settings_pages
