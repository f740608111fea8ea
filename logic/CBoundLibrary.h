#pragma once
// A loaded vendor library whose exports are looked up by name at every call. A library that is not
// loaded answers every call with the neutral result without any look-up; a missing export answers
// with it too and is reported once, with the library's path and the export's name.

#include <mutex>
#include <set>
#include <string>
#include <type_traits>

#include <QString>

class CBoundLibrary {
public:
    CBoundLibrary() = default;
    CBoundLibrary(const CBoundLibrary&) = delete;
    CBoundLibrary& operator=(const CBoundLibrary&) = delete;

    void Attach(void* module, const QString& path);
    // Forgets the module without freeing it.
    void Forget() { m_module = nullptr; }
    void* Module() const { return m_module; }
    const QString& Path() const { return m_path; }

    // The export's address; null when the library is not loaded or lacks it.
    void* Resolve(const char* name) const;

    // Calls the export `name` of type Fn with the arguments, or answers `fallback` without calling.
    template <typename Fn, typename... Args>
    std::invoke_result_t<Fn, Args...> Call(const char* name, std::invoke_result_t<Fn, Args...> fallback,
                                           Args... args) const
    {
        const auto function = reinterpret_cast<Fn>(Resolve(name));
        return function ? function(args...) : fallback;
    }

    template <typename Fn, typename... Args>
    void CallVoid(const char* name, Args... args) const
    {
        if (const auto function = reinterpret_cast<Fn>(Resolve(name)))
            function(args...);
    }

private:
    void ReportMissing(const char* name) const;

    void* m_module = nullptr;   // set at load, cleared at detach; read by every thread in between
    QString m_path;
    std::string m_pathText;
    mutable std::mutex m_reportLock;
    mutable std::set<std::string> m_reported;
};
