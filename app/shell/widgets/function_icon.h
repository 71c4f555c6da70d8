#pragma once

#include <QMarginsF>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace ui_widgets {

class SettingsFunctionSource;

// The icon button of the settings and file pages' top bars: a grey icon that shows a
// hover box; a click runs the action whenever one is given.
class FunctionIconsHelper : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QMarginsF padding;
    QString iconAsset;
    std::function<void()> onPressed;  // callers that want a disabled button pass none
    std::optional<bool> enabled;
  };

  explicit FunctionIconsHelper(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  bool isHovered() const { return _hovered; }
  // Shown as enabled and given an action.
  bool isUsable() const { return _params.enabled.value_or(false) && _params.onPressed; }

  static constexpr int Width = 35;
  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
  bool _hovered = false;
};

// Which of the settings-file icons can be used: discard and import unless a batch send
// runs, export always, export current while a settings section has pending changes.
// The settings top bar reports the same four states (settings_pages::topbarEnables).
struct FunctionIconEnables {
  bool discard, import, exportAll, exportCurrent;
  bool operator==(const FunctionIconEnables &) const = default;
};
FunctionIconEnables functionIconEnables(bool batchSending, int pendingSectionCount);

// The settings top bar's row of four icons: discard changes, import, export and
// export changes, each with its tooltip.
class FunctionIcons : public QWidget {
  Q_OBJECT

 public:
  struct Texts {
    QString deleteText;         // "Delete"
    QString importText;         // "Import"
    QString exportText;         // "Export"
    QString exportCurrentText;  // "Export current modification settings"
  };

  FunctionIcons(SettingsFunctionSource &settings, Texts texts, QWidget *parent = nullptr);

  // Re-reads the settings controller (on every change it announces).
  void refresh();
  FunctionIconsHelper *icon(int i) const { return _icons[i]; }

 private:
  SettingsFunctionSource &_settings;
  FunctionIconsHelper *_icons[4];
};

// The layout of a top bar's icon row: icons side by side without margins, the row one
// icon high.
QHBoxLayout *iconRowLayout(QWidget *row);
// The 1 by 20 grey line between two icons of a row.
QWidget *iconRowSeparator(QWidget *parent);

}  // namespace ui_widgets
