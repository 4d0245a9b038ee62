/*
 * Owns one handle from dlopen, closes it on destruction or when a new library is opened, and can
 * be moved but not copied. BindAll looks up a batch of symbols and writes the addresses only when
 * every one of them is found.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace {
std::string LoaderError(const char* fallback) {
    const char* text = dlerror();
    return text ? std::string(text) : std::string(fallback);
}
}  // namespace

SharedLibrary::~SharedLibrary() { Close(nullptr); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close(nullptr);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

bool SharedLibrary::Open(const std::string& path, std::string* error) {
    Close(nullptr);
    // Clears any earlier loader message, so LoaderError reports this call's failure rather than a
    // stale one.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so a library that lacks one fails here rather than
    // at a later call; RTLD_LOCAL keeps its symbols out of lookups by libraries loaded later.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle) return true;
    if (error) *error = LoaderError("the library could not be loaded");
    return false;
}

bool SharedLibrary::BindAll(const char* const* names, int count, void** addresses,
                            std::string* error) const {
    if (!m_handle) {
        if (error) *error = "no library is loaded";
        return false;
    }
    // Lookups go into a fixed local array first, so count is bounded by that array's size.
    constexpr int kMaxNames = 64;
    if (count < 0 || count > kMaxNames) {
        if (error) *error = "too many names";
        return false;
    }
    void* found[kMaxNames];
    for (int i = 0; i < count; ++i) {
        dlerror();
        found[i] = dlsym(m_handle, names[i]);
        if (!found[i]) {
            // A symbol may legally be null; for our entry points that is as
            // good as missing.
            if (error) *error = LoaderError((std::string("missing ") + names[i]).c_str());
            return false;
        }
    }
    for (int i = 0; i < count; ++i) addresses[i] = found[i];
    return true;
}

bool SharedLibrary::Close(std::string* error) {
    if (!m_handle) return true;
    void* handle = std::exchange(m_handle, nullptr);
    dlerror();
    if (dlclose(handle) == 0) return true;
    if (error) *error = LoaderError("the library could not be released");
    return false;
}
