#pragma once

// The printer scripts page (main page 2): the top bar with Run, Stop and Send, the
// file selector with the local folder and the printer's scripts, the preview of the
// script's picture and the terminal with its search.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QTemporaryFile;
class QvScriptClass;
class QvScriptController;
class PrinterTerminal;
class QScrollArea;

namespace ui_widgets {
class ExtendedFunctionBtn;
class FileItemWidgets;
class FunctionIconsQvScript;
class ScriptPageServices;
class TopbarText;
}  // namespace ui_widgets

// What the page's icon row and panels work on: the class of the current visit and the
// registered controller. One lives for the whole program, so a deletion that outlives
// its page still has it.
ui_widgets::ScriptPageServices &scriptPageServices();

class QVScriptTopbar : public QWidget {
  Q_OBJECT

 public:
  explicit QVScriptTopbar(QvScriptController &controller, QWidget *parent = nullptr);

  ui_widgets::TopbarText *title() const { return _title; }
  ui_widgets::ExtendedFunctionBtn *runButton() const { return _run; }
  ui_widgets::ExtendedFunctionBtn *stopButton() const { return _stop; }
  ui_widgets::ExtendedFunctionBtn *sendButton() const { return _send; }
  ui_widgets::FunctionIconsQvScript *icons() const { return _icons; }
  void refresh();

  static constexpr int Height = 49;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QPointer<QvScriptController> _controller;
  ui_widgets::TopbarText *_title;
  ui_widgets::FunctionIconsQvScript *_icons;
  ui_widgets::ExtendedFunctionBtn *_run;
  ui_widgets::ExtendedFunctionBtn *_stop;
  ui_widgets::ExtendedFunctionBtn *_send;
};

// A section of the file selector: a 16-pixel header with the arrow and the title; a
// click shows or hides the content.
class DropDownQVScript : public QWidget {
  Q_OBJECT

 public:
  DropDownQVScript(QWidget *child, QString title, int level, QWidget *parent = nullptr);
  bool isExpanded() const { return _expanded; }
  void toggle();
  QWidget *child() const { return _child; }

  static constexpr int HeaderHeight = 16;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QWidget *_child;
  QString _title;
  int _indent;
  bool _expanded = true;
};

class ScriptFileSelector : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Width = 176;

  explicit ScriptFileSelector(std::shared_ptr<QvScriptClass> scriptClass, QWidget *parent = nullptr);
  void rebuild();

  DropDownQVScript *localSection() const { return _local; }
  DropDownQVScript *printerSection() const { return _printer; }
  // The file rows shown, local ones first.
  QList<ui_widgets::FileItemWidgets *> rows() const;

 private:
  std::shared_ptr<QvScriptClass> _class;
  QScrollArea *_scroll;
  DropDownQVScript *_local = nullptr;
  DropDownQVScript *_printer = nullptr;
};

class PreviewImage : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewImage(std::shared_ptr<QvScriptClass> scriptClass, QWidget *parent = nullptr);
  ~PreviewImage() override;

  void loadInitImg();
  void updateImg(const QString &path);
  const QImage &previewImg() const { return _previewImg; }
  const QString &lastImgPath() const { return _lastImgPath; }
  QString tempPath() const;
  QRectF addFilesButtonRect() const;

  static constexpr qint64 ReloadDelayMs = 10;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::shared_ptr<QvScriptClass> _class;
  QvScriptController *_controller;
  QImage _previewImg;
  QString _lastImgPath;
  std::unique_ptr<QTemporaryFile> _temp;
};

class QvScriptPages : public QWidget {
  Q_OBJECT

 public:
  explicit QvScriptPages(QWidget *parent = nullptr);
  ~QvScriptPages() override;

  const std::shared_ptr<QvScriptClass> &qvScriptClass() const { return _class; }
  QVScriptTopbar *topbar() const { return _topbar; }
  ScriptFileSelector *selector() const { return _selector; }
  PreviewImage *preview() const { return _preview; }
  PrinterTerminal *terminal() const { return _terminal; }
  QWidget *openTerminalButton() const { return _openTerminal; }
  QWidget *rightArea() const { return _right; }

  void stateChanges();
  // A folder dropped onto the right-hand area.
  void dropFolder(const QString &path);

  static constexpr int Gap = 20;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void layoutArea();

  std::shared_ptr<QvScriptClass> _class;
  QvScriptController *_controller;
  QVScriptTopbar *_topbar;
  ScriptFileSelector *_selector;
  QWidget *_right;
  PreviewImage *_preview = nullptr;
  PrinterTerminal *_terminal = nullptr;
  QWidget *_openTerminal;
};
