#pragma once

class VisualCheckController;

namespace region_notices {

// Shows the controller's region-operation notices in the shell's bottom panel.
void install(VisualCheckController &controller);

}  // namespace region_notices
