#pragma once
// A library's objects by handle, one registry per object type. Handles are never reused while the
// library is loaded, so a stale handle finds nothing instead of someone else's object.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

template <typename T>
class CHandleRegistry {
public:
    static CHandleRegistry& Instance()
    {
        static CHandleRegistry registry;
        return registry;
    }

    uint64_t Add(std::shared_ptr<T> object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_objects[++m_lastHandle] = std::move(object);
        return m_lastHandle;
    }

    std::shared_ptr<T> Find(uint64_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_objects.find(handle);
        return found != m_objects.end() ? found->second : nullptr;
    }

    // Takes out every object `ended` says is done; they are handed back with their handles.
    template <typename Predicate>
    std::map<uint64_t, std::shared_ptr<T>> RemoveIf(Predicate ended)
    {
        std::map<uint64_t, std::shared_ptr<T>> removed;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_objects.begin(); it != m_objects.end();) {
            if (ended(*it->second)) {
                removed.insert(*it);
                it = m_objects.erase(it);
            } else {
                ++it;
            }
        }
        return removed;
    }

    bool Remove(uint64_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_objects.erase(handle) > 0;
    }

private:
    std::mutex m_mutex;
    uint64_t m_lastHandle = 0;
    std::map<uint64_t, std::shared_ptr<T>> m_objects;
};
