#pragma once

class QWidget;

// The phone's maintenance pages on their routes: the centre on "/maintenance", and
// the details and the log, which the centre pushes with their arguments.
namespace maintenance_routes {

void install();
// Pushes the details page of the section's task at index over from's page.
bool openDetails(QWidget *from, bool isRoutine, int index);
bool openLog(QWidget *from);

}  // namespace maintenance_routes
