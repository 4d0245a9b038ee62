// A library loaded at run time (dlopen with RTLD_NOW | RTLD_LOCAL): the
// device plug-ins. Move-only; the destructor closes the library.
#pragma once

#include <string>

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    // Loads the library at path, closing any library held before. On failure
    // returns false with the loader's own text in *error.
    bool Open(const std::string& path, std::string* error);

    // Looks up every name, in order; stores the addresses only when all are
    // found, otherwise leaves `addresses` untouched and names the missing one
    // in *error.
    bool BindAll(const char* const* names, int count, void** addresses, std::string* error) const;

    // Closes the library. False, with the loader's text, when the loader
    // refuses; the object holds no library afterwards either way.
    bool Close(std::string* error);

    bool IsOpen() const { return m_handle != nullptr; }
    void* Handle() const { return m_handle; }

private:
    void* m_handle = nullptr;
};
