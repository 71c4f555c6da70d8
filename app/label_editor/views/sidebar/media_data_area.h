#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CheckboxRow;
class DataLinkerButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace media_data_area {

// What the image element's panel hands its data area on each build.
struct SideBarDataAreaView {
  std::function<void()> onMediaLinking;
  std::function<void(bool)> onKeepRatioChanged;
  // The crop button exists only with this.
  std::function<void()> onCrop;
  std::optional<QString> sourcePath;
  bool initialKeepRatio = true;
};

// The image element's data block: "Data:", the keep-ratio check box, the crop button,
// the media linking button and the source file's path. It only shows and reports; the
// panel's callbacks change the element. The check box keeps its own state, taken
// again only when a rebuild brings another initial value.
class SideBarDataArea : public QWidget {
  Q_OBJECT

 public:
  explicit SideBarDataArea(SideBarDataAreaView view, QWidget *parent = nullptr);

  static constexpr int Width = 250;
  static constexpr int Inset = 10;
  static constexpr int PathWidth = 229;

  // A rebuild of the panel with the values of now.
  void setView(SideBarDataAreaView view);

  bool isRatioedLocal() const { return _isRatioedLocal; }
  CheckboxRow *keepRatioBox() const { return _keepRatio; }
  // Null without a crop action.
  QPushButton *cropButton() const { return _crop; }
  DataLinkerButton *mediaLinkingButton() const { return _linking; }
  // Null without a path.
  QLabel *sourcePathLabel() const { return _path; }

 private:
  void rebuild();

  SideBarDataAreaView _view;
  bool _isRatioedLocal;
  QVBoxLayout *_column = nullptr;
  CheckboxRow *_keepRatio = nullptr;
  QPushButton *_crop = nullptr;
  DataLinkerButton *_linking = nullptr;
  QLabel *_path = nullptr;
};

}  // namespace media_data_area
