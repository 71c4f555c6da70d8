#pragma once

#include "label_editor/views/hover_tap_widget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LabelEditorController;
class QLabel;
class QVBoxLayout;

namespace ui_widgets {
class TooltipHover;
}

namespace welcome_screen {

// An action card: its icon above its label; lighter while the pointer is over it.
class ActionCard : public HoverTapWidget {
  Q_OBJECT

 public:
  ActionCard(QString icon, QString label, std::function<void()> onTap, QWidget *parent = nullptr);
  const QString &label() const { return _label; }
  QSize sizeHint() const override { return {150, 110}; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _icon;
  QString _label;
};

// One recent document of the welcome screen: icon, name and folder, the path as a
// tooltip after 500 ms, and a line under it unless it is the last row shown.
class RecentFileRow : public HoverTapWidget {
  Q_OBJECT

 public:
  RecentFileRow(QString path, bool separatorBelow, std::function<void()> onTap, QWidget *parent = nullptr);
  static constexpr int Height = 36;
  const QString &path() const { return _path; }
  bool hasSeparator() const { return _separator; }
  ui_widgets::TooltipHover &tooltip() const { return *_tooltip; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _path;
  bool _separator;
  ui_widgets::TooltipHover *_tooltip;
};

}  // namespace welcome_screen

// What the editor page shows while no document is open: the title, the cards for a new
// and an opened document, and the six most recent documents (nothing while there are
// none), which follow the files controller's notifications.
class WelcomeScreen : public QWidget {
  Q_OBJECT

 public:
  explicit WelcomeScreen(LabelEditorController *editor, QWidget *parent = nullptr);
  ~WelcomeScreen() override;

  static constexpr int RecentLimit = 6;
  static constexpr int ListWidth = 420;

  QLabel *title() const { return _title; }
  QList<welcome_screen::ActionCard *> cards() const { return _cards; }
  // The heading and frame of the recent files, none while the list is empty.
  QLabel *recentHeading() const { return _heading; }
  QList<welcome_screen::RecentFileRow *> recentRows() const { return _rows; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void rebuildRecent();

  QPointer<LabelEditorController> _editor;
  QLabel *_title = nullptr;
  QList<welcome_screen::ActionCard *> _cards;
  QVBoxLayout *_recentColumn = nullptr;
  QLabel *_heading = nullptr;
  QWidget *_frame = nullptr;
  QList<welcome_screen::RecentFileRow *> _rows;
};
