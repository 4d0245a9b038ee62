// Routes the machine's device-error report to a message box on the GUI thread.
// The report may come from a run worker: the box is posted, never waited for.
#pragma once

void InstallDeviceErrorMessageBox();
