// The executable's directory, without a trailing separator. Set once at
// start-up; the plug-in host looks for its "Devices" folder there.
#pragma once

#include <string>

extern std::string ExeDirectory;

// Sets ExeDirectory from the running executable (/proc/self/exe).
void RecordExeDirectory();
