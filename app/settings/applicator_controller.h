#pragma once

#include <QObject>

namespace settings {

// The applicator settings section. Its fields and refill come with the applicator
// page; the settings controller resets it and clears its changed flag.
class ApplicatorController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool changed_Applicator = false;

  // Every applicator value back to its default.
  void init_ApplicatorController();
  // Clears the changed flag (the shared count is reset by the caller).
  void initStatus_Applicator();

 signals:
  void changed();
};

// The registered applicator controller; one is put into the locator when none is there.
ApplicatorController &applicatorController();

}  // namespace settings
