#pragma once

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class ExcelLinkInformation;
class LinkInformation;
class SubTitle;

namespace shell {
class OverlayControllers;
}

// The trigger of the file row: "Link File" or "Reload File", with a chevron while the
// document has cached workbooks; at most 200 wide, 26 high.
class ExcelFileTrigger : public QWidget {
  Q_OBJECT

 public:
  ExcelFileTrigger(QString label, bool chevron, std::function<void()> onPress, QWidget *parent = nullptr);

  static constexpr int Height = 26;
  static constexpr int MaxWidth = 200;

  const QString &label() const { return _label; }
  bool chevron() const { return _chevron; }
  void setFace(const QString &label, bool chevron);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _label;
  bool _chevron;
  std::function<void()> _onPress;
};

// The 26 x 26 delete button of the file row, with a dark hover background.
class ExcelFileDeleteButton : public QWidget {
  Q_OBJECT

 public:
  explicit ExcelFileDeleteButton(std::function<void()> onPress, QWidget *parent = nullptr);

  bool hovered() const { return _hovered; }
  void clearHover();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onPress;
  bool _hovered = false;
};

// The menu of the file row over the whole window: "Browse New File..." and the cached
// workbooks, the current one marked; a tap outside the panel dismisses it.
class ExcelFileSelectMenu : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    int left = 0;
    int top = 0;
    int width = 240;
    QStringList cachedPaths;
    QString currentPath;
    std::function<void()> onBrowse;
    std::function<void(const QString &)> onSelect;
    std::function<void()> onDismiss;
  };
  explicit ExcelFileSelectMenu(Params params, QWidget *parent = nullptr);

  static constexpr int RowHeight = 32;

  QWidget *panel() const { return _panel; }
  // The browse row first, then one row per cached path.
  const QList<QWidget *> &rows() const { return _rows; }
  const Params &params() const { return _params; }

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  Params _params;
  QWidget *_panel = nullptr;
  QList<QWidget *> _rows;
};

// The file row of the spreadsheet panel: the linked workbook's name, the delete button
// while the link is on, and the trigger that links a file, reloads it or opens the
// menu of the document's cached workbooks.
class LinkerExcelFileWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LinkerExcelFileWidget(std::shared_ptr<LinkInformation> link, QWidget *parent = nullptr);
  ~LinkerExcelFileWidget() override;

  static constexpr int Width = 510;
  static constexpr int Height = 26;
  static constexpr int Inset = 15;
  static constexpr int MenuWidth = 240;

  // The document's cached workbooks with a path, in cache order.
  static QStringList cachedPaths(const ExcelLinkInformation &link);
  // Where the menu of n cached files goes for a trigger at trigger (window
  // coordinates) in a window windowHeight high.
  static QRect menuGeometry(const QRect &trigger, int windowHeight, int cachedCount);

  ExcelLinkInformation *excelLinker() const { return _link.lock().get(); }
  SubTitle *fileLabel() const { return _fileLabel; }
  ExcelFileDeleteButton *deleteButton() const { return _delete; }
  ExcelFileTrigger *trigger() const { return _trigger; }

  void refresh();
  QCoro::Task<void> pickNewFile();
  void openFileMenu();
  void selectCachedFile(const QString &path);

 private:
  void pressTrigger();
  shell::OverlayControllers *overlay() const;

  std::weak_ptr<ExcelLinkInformation> _link;
  SubTitle *_fileLabel = nullptr;
  ExcelFileDeleteButton *_delete = nullptr;
  ExcelFileTrigger *_trigger = nullptr;
};
