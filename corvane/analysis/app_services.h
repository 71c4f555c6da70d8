#pragma once
// What the engine asks of the application object: the title its messages carry and
// the restart of the label software's service at the end of a run. The application
// registers itself; without one the title is string 102 and nothing is restarted.

#include <memory>

#include "foundation/ostring.h"

class OEventLog;

class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual OString GetWizardTitle() = 0;
  virtual void RestartOrvelloService() = 0;
  // An event log of its own for a unit of work, its lines carrying the context name;
  // null (the default) when the shared log is to be used.
  virtual std::shared_ptr<OEventLog> CreateContextLog(const OString &contextName);
};

// The registered application (not owned); null when none.
void SetAppServices(AppServices *app);
AppServices *GetAppServices();

// The title of message boxes: the application's, else string 102.
OString AppWizardTitle();
