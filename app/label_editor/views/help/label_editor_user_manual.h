#pragma once

#include "label_editor/views/help/help_overlay.h"
#include "label_editor/views/help/user_manual_content.h"

#include <QList>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ui_widgets {
class WidgetButtonClose;
}

// The label editor's built-in user manual: a dimmed overlay with a card holding a
// sidebar of sixteen sections and a scrolling content pane. Its texts are built in,
// in English and Chinese; in Chinese the sidebar also offers the tutorial video.
class LabelEditorUserManual : public HelpOverlay {
  Q_OBJECT

 public:
  explicit LabelEditorUserManual(shell::OverlayControllers &overlayControllers, QWidget *parent = nullptr);
  ~LabelEditorUserManual() override;

  static constexpr int SidebarWidth = 200;
  static constexpr int HeaderHeight = 52;
  static constexpr int ContentMargin = 24;
  static constexpr int KeyColumnWidth = 160;

  // The card for a window of width × height.
  static QSize cardSizeFor(int width, int height);

  int selectedSection() const { return _selected; }
  void _selectSection(int index);
  void _openIntroVideo();

  QRect cardBaseRect() const override;

  // The screen's parts, for tests.
  QLabel *sidebarTitle() const { return _sidebarTitle; }
  QList<QWidget *> sidebarEntries() const { return _entries; }
  QWidget *videoButton() const { return _videoButton; }
  QLabel *contentTitle() const { return _contentTitle; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  QScrollArea *contentScroll() const { return _scroll; }
  // The content's block widgets in order; each carries its kind in the "manualBlock"
  // property.
  QList<QWidget *> contentBlocks() const { return _blocks; }

 private:
  bool chinese() const;
  void _rebuild();
  QWidget *_buildSidebar();
  QWidget *_buildContent();
  void _buildSectionContent(int index);
  QWidget *_block(const user_manual_content::Block &block);
  QWidget *_paragraph(const user_manual_content::Text &text);
  QWidget *_sectionSubTitle(const user_manual_content::Text &text);
  QWidget *_bulletList(const QList<user_manual_content::Text> &items);
  QWidget *_tipBox(const user_manual_content::Text &text);
  QWidget *_sectionLinkBullet(const user_manual_content::Block &block);
  QWidget *_sectionLinkChip(int section, QWidget *parent);
  QWidget *_relatedSections(const QList<int> &sections);
  QWidget *_shortcutTable(const QList<user_manual_content::ShortcutRow> &rows);

  int _selected = 0;
  QLabel *_sidebarTitle = nullptr;
  QList<QWidget *> _entries;
  QWidget *_videoArea = nullptr;
  QWidget *_videoButton = nullptr;
  QWidget *_contentIcon = nullptr;
  QLabel *_contentTitle = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_column = nullptr;
  QVBoxLayout *_columnLayout = nullptr;
  QList<QWidget *> _blocks;
};

namespace user_manual {

// Opens the manual in the first slot of the given overlay controllers (the top bar's
// icon row keeps its own); the video it offers goes to their second slot.
void open(shell::OverlayControllers &iconRowSlots);

}  // namespace user_manual
