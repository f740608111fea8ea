#pragma once
// A test double library opened by the test itself, so that it stays loaded and its call log can be
// read next to the code under test that loads the same file.

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

class DoubleLibrary {
public:
    // `logFunction`: the double's "void (char* out, int size)" export that copies its log.
    DoubleLibrary(const std::string& path, const char* logFunction, const char* resetFunction)
        : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)), m_logFunction(logFunction),
          m_resetFunction(resetFunction)
    {
    }
    ~DoubleLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    DoubleLibrary(const DoubleLibrary&) = delete;
    DoubleLibrary& operator=(const DoubleLibrary&) = delete;

    bool IsOpen() const { return m_handle != nullptr; }

    template <typename Fn>
    Fn Function(const char* name) const
    {
        return m_handle ? reinterpret_cast<Fn>(dlsym(m_handle, name)) : nullptr;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        auto copyLog = Function<void (*)(char*, int)>(m_logFunction);
        if (!copyLog)
            return lines;
        std::string buffer(1 << 20, '\0');
        copyLog(buffer.data(), int(buffer.size()));
        std::istringstream in(buffer.c_str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void Reset() const
    {
        if (auto reset = Function<void (*)()>(m_resetFunction))
            reset();
    }

    // True while the process has the library at `path` loaded.
    static bool IsLoaded(const std::string& path)
    {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

private:
    void* m_handle;
    const char* m_logFunction;
    const char* m_resetFunction;
};
