#pragma once

#include "assistant_pages/omi_picture_viewer.h"

#include <QString>

class QLabel;

// The viewer of a picture the user attached: the file decoded at most 2000 pixels
// wide, zoomable and pannable in the framed box; a file that cannot be decoded shows
// the damaged-picture text in light grey.
class DesktopUserImagePreviewOverlay : public OmiPictureViewer {
  Q_OBJECT

 public:
  explicit DesktopUserImagePreviewOverlay(const QString &path, QWidget *parent = nullptr);

  QString path() const { return _path; }
  // The damaged-picture text, or null while the picture shows.
  QLabel *errorText() const { return _errorText; }

  static constexpr int DecodeWidth = 2000;

 protected:
  void placeChildren() override;

 private:
  QString _path;
  QLabel *_errorText = nullptr;
};
