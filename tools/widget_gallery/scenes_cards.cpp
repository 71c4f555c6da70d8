#include "scenes.h"

#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/follow_mouse_tooltip.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/function_icon_qv_script.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/script_page_services.h"
#include "shell/widgets/settings_sources.h"

#include <QHBoxLayout>
#include <QTest>
#include <nlohmann/json.hpp>

namespace gallery {

using namespace ui_widgets;

namespace {

// Settings as a printer that lacks one function reports them, read-only for the
// gallery: it starts nothing.
class GallerySettings : public SettingsFunctionSource, public QuickAccessSource {
 public:
  bool isFunctionSupported(int i) const override { return i != 5; }
  bool isBatchSending() const override { return batch; }
  int pendingSectionCount() const override { return pending; }
  void deleteModifiedProperty() override {}
  void importSettings() override {}
  void exportSettings() override {}
  void exportCurrentModify() override {}
  QList<bool> &quickAccessFlags() override { return flags; }
  void saveQuickAccess(int) override {}
  void deleteQuickAccess(int) override {}

  QList<bool> flags = [] {
    QList<bool> f(33, false);
    f[2] = true;
    return f;
  }();
  bool batch = false;
  int pending = 0;
};

GallerySettings &settings() {
  static GallerySettings s;
  return s;
}

// The script page without a printer: a delete on the printer is refused.
class OfflineScriptPage : public ScriptPageServices {
 public:
  int selectionSource() const override { return 0; }
  void setSelectionSource(int) override {}
  QString selectedLocalPath() const override { return {}; }
  nlohmann::ordered_json localFileTree() const override { return nlohmann::ordered_json::object(); }
  void setLocalFileTree(const nlohmann::ordered_json &) override {}
  void setPreviewImagePath(const QString &) override {}
  void clearPrinterSelectionFlags() override {}
  void updateData(const QString &) override {}
  nlohmann::ordered_json printerFileList() const override { return nlohmann::ordered_json::array(); }
  int selectedPrinterFileIndex() const override { return -1; }
  void clearPrinterFileList() override {}
  void getPrinterFilePaths() override {}
  void getFilePathsNew(std::shared_ptr<LowerPanel>) override {}
  QCoro::Task<bool> fileDeleteSingle(nlohmann::ordered_json) override { co_return false; }
  std::shared_ptr<LowerPanel> makeLowerPanel(const QString &) override { return nullptr; }
  void showTip(const QString &, bool, const QString &) override {}
};

OfflineScriptPage &scriptPage() {
  static OfflineScriptPage page;
  return page;
}

const FunctionCard::Texts kCardTexts{"The current printer does not support this setting",
                                     "Add to quick access", "Remove from quickAccess"};
const FunctionIcons::Texts kIconTexts{"Delete", "Import", "Export", "Export current modification settings"};
const ScriptFileTexts kScriptTexts{"Delete", "Open Folder", "Retrieving Files", "Deleting Success",
                                   "File deleted failed"};

QWidget *cardContent() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new WidgetText({.text = "Print speed (ips)", .active = true, .indent = true}));
  row->addStretch(1);
  content->setFixedHeight(40);
  return content;
}

FunctionCard *card(SceneHost &h, int index, bool active) {
  auto *c = new FunctionCard({.title = "Print speed",
                              .iconAsset = ":/gallery/icons/speed.svg",
                              .active = active,
                              .content = cardContent(),
                              .functionIndex = index,
                              .texts = kCardTexts},
                             settings(), settings(), &h);
  c->setGeometry(10, 10, 440, c->sizeHint().height());
  c->show();
  return c;
}

}  // namespace

void addCardScenes(std::vector<Scene> &scenes) {
  scenes.push_back({"function_card_supported", {460, 130}, [](SceneHost &h) { card(h, 3, true); }});
  scenes.push_back({"function_card_in_quick_access", {460, 130}, [](SceneHost &h) { card(h, 2, true); }});
  scenes.push_back({"function_card_inactive", {460, 130}, [](SceneHost &h) { card(h, 3, false); }});
  scenes.push_back({"function_card_unsupported", {460, 150}, [](SceneHost &h) {
                      FunctionCard *c = card(h, 5, true);
                      QTest::mouseMove(c->contentArea(), QPoint(80, 14));
                      h.advance(0);
                    }});
  scenes.push_back({"settings_icon_row", {200, 48}, [](SceneHost &h) {
                      settings().batch = false;
                      settings().pending = 1;
                      at(h, new FunctionIcons(settings(), kIconTexts), 20, 10);
                    }});
  scenes.push_back({"settings_icon_row_hover", {200, 90}, [](SceneHost &h) {
                      settings().batch = false;
                      settings().pending = 0;
                      auto *row = at(h, new FunctionIcons(settings(), kIconTexts), 20, 10);
                      QTest::mouseMove(row->icon(1), QPoint(17, 14));
                      h.advance(800);
                    }});
  scenes.push_back(
      {"label_editor_icons", {200, 48}, [](SceneHost &h) {
         using label_editor::FunctionIconsHelper;
         at(h, new FunctionIconsHelper({.iconAsset = "assets/pages/utility/import.svg", .enabled = true}), 10,
            10);
         auto *hovered =
             at(h, new FunctionIconsHelper({.iconAsset = "assets/pages/utility/import.svg", .enabled = true}),
                55, 10);
         at(h, new FunctionIconsHelper({.iconAsset = "assets/pages/utility/import.svg", .enabled = false}),
            100, 10);
         at(h,
            new FunctionIconsHelper({.iconAsset = "assets/pages/utility/import.svg",
                                     .enabled = true,
                                     .color = QColor(0xFFE77D1F)}),
            145, 10);
         QTest::mouseMove(hovered, QPoint(17, 14));
       }});
  scenes.push_back({"file_rows", {420, 150}, [](SceneHost &h) {
                      const struct {
                        const char *icon;
                        const char *name;
                        int depth;
                      } rows[] = {
                          {":/gallery/icons/folder.svg", "scripts", 0},
                          {":/gallery/icons/file.svg", "main.py", 1},
                          {":/gallery/icons/folder.svg", "tools", 1},
                          {":/gallery/icons/file.svg", "a_rather_long_script_name_for_this_row.py", 2},
                          {":/gallery/icons/file.svg", "deep.py", 14},
                      };
                      const QList<bool> flags{false, true, false, false, false};
                      for (int i = 0; i < 5; ++i) {
                        at(h,
                           new FileItemWidgets({.iconAsset = rows[i].icon,
                                                .name = rows[i].name,
                                                .selectedFlags = flags,
                                                .index = i,
                                                .depth = rows[i].depth}),
                           10, 10 + i * 26);
                      }
                    }});
  scenes.push_back({"script_icon_row", {160, 90}, [](SceneHost &h) {
                      auto *row = at(h, new FunctionIconsQvScript(scriptPage(), kScriptTexts), 40, 10);
                      QTest::mouseMove(row->folderIcon(), QPoint(17, 14));
                      h.advance(800);
                    }});
}

}  // namespace gallery
