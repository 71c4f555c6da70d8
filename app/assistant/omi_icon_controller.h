#pragma once

#include <QImage>
#include <QObject>

class ConnectivityController;

// The assistant's picture, and the start of the reachability watch.
class OmiIconController : public QObject {
  Q_OBJECT

 public:
  explicit OmiIconController(ConnectivityController *connectivity);

  ConnectivityController *connectivity() const { return _connectivity; }

  // Starts the reachability watch when a ConnectivityController is registered.
  void onInit();

  // "assets/OMI/omi.webp" decoded at 360 x 360.
  static QImage omiImage();
  static constexpr int kImageSide = 360;

  // The registered instance, made with the registered ConnectivityController (if any)
  // and started when there is none.
  static OmiIconController &registerOnce();

 private:
  ConnectivityController *_connectivity = nullptr;
};
