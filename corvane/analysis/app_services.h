#pragma once
// What the engine asks of the application object: the title its messages carry and
// the restart of the label software's service at the end of a run. The application
// registers itself; without one the title is string 102 and nothing is restarted.

#include "foundation/ostring.h"

class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual OString GetWizardTitle() = 0;
  virtual void RestartOrvelloService() = 0;
};

// The registered application (not owned); null when none.
void SetAppServices(AppServices *app);
AppServices *GetAppServices();

// The title of message boxes: the application's, else string 102.
OString AppWizardTitle();
