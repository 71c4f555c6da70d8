#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace settings_pages {

// A settings sub-page of cards in rows, the rows separated by the sub-page's line,
// inside the menu controller's two scroll areas (no scrollbars), sized to the window.
class CardRowsPage : public QWidget {
  Q_OBJECT

 public:
  // The page's width in a window this wide: less the sidebar (240 above 1200, else
  // 53) and 158 more.
  static int pageWidth(int windowWidth);
  static int pageHeight(int windowHeight) { return windowHeight - 50; }
  static int sidebarWidth(int windowWidth) { return windowWidth > 1200 ? 240 : 53; }

 protected:
  explicit CardRowsPage(QWidget *parent = nullptr);
  // Lays the rows out; called once by the subclass's constructor.
  void setRows(const QList<QList<QWidget *>> &rows, int separatorWidth, int cardGap);

  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void fitToWindow();

  QScrollArea *_horizontal = nullptr;
  QScrollArea *_vertical = nullptr;
  QPointer<QWidget> _watchedWindow;
};

}  // namespace settings_pages
