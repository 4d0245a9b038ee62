// What the system loader trusts in a library file without checking it: an
// ELF header it can use on this processor, and every segment it maps lying
// inside the file, and the tables and symbols it uses lying inside the
// library. A file cut short (an interrupted copy) otherwise faults with SIGBUS
// inside dlopen, taking the whole program with it, and a library for another
// processor gets a misleading "No such file or directory".
#pragma once

#include <string>

// True when the file at `path` is a whole ELF file of this process's class,
// byte order and processor. Otherwise false with the reason in plain words in
// *reason ("the file is cut short", "it is built for another processor", ...).
// Only a file shorter than its section headers say is "cut short"; a file of
// full length whose headers, dynamic table or symbols point outside it is
// damaged, and *damaged says so. Other damage inside the file is not looked
// for here: only the loader itself can find it all (see load_check.h).
// Reads the file's headers and tables only; never blocks on a special file.
bool CheckElfLibrary(const std::string& path, std::string* reason, bool* damaged = nullptr);
