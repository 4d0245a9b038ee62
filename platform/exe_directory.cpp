/*
 * Records the executable's folder once, falling back to the current directory when /proc/self/exe
 * cannot be read.
 */
#include "platform/exe_directory.h"

#include <filesystem>
#include <system_error>

std::string ExeDirectory;

void RecordExeDirectory() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    ExeDirectory = error ? std::filesystem::current_path().string() : exe.parent_path().string();
}
