#pragma once
// A map of whole copies under unsigned keys, guarded by the mutex its owner hands in, which is held
// only while one entry is copied in or out. Waiters can block until an entry arrives.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

template <typename Key, typename Value>
class CKeyedStore {
public:
    explicit CKeyedStore(std::mutex& lock) : m_lock(lock) {}
    CKeyedStore(const CKeyedStore&) = delete;
    CKeyedStore& operator=(const CKeyedStore&) = delete;

    // Stores a copy under `key` (an entry under the same key is replaced).
    void Put(Key key, const Value& value)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_entries[key] = value;
        }
        m_arrived.notify_all();
    }

    // Draws the key with `nextKey()` while the lock is held, so that keys follow the order of
    // insertion, then stores a copy of `value` (copied after `nextKey` ran, which may write into it).
    template <typename NextKey>
    Key PutNew(const Value& value, NextKey nextKey)
    {
        Key key;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            key = nextKey();
            m_entries[key] = value;
        }
        m_arrived.notify_all();
        return key;
    }

    // Moves the entry with `key` into `out`: 0, or -1 when there is none (out untouched).
    int Take(Key key, Value* out)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return -1;
        *out = it->second;
        m_entries.erase(it);
        return 0;
    }

    // Moves the entry with the smallest key into `out`: 0, or -1 when empty (out untouched).
    int TakeFirst(Value* out)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_entries.empty())
            return -1;
        auto it = m_entries.begin();
        *out = it->second;
        m_entries.erase(it);
        return 0;
    }

    // Waits until the store holds an entry, at most `ms` milliseconds; true when it holds one. A
    // `leave` flag that is set (and followed by WakeWaiters) ends the wait early.
    bool WaitNotEmpty(unsigned ms, const std::atomic<bool>* leave = nullptr)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_arrived.wait_for(guard, std::chrono::milliseconds(ms),
                           [&] { return !m_entries.empty() || (leave && leave->load()); });
        return !m_entries.empty();
    }

    // Wakes every waiter to look at its `leave` flag, which the caller set before.
    void WakeWaiters()
    {
        // Taken and dropped so that a waiter between its check and its sleep cannot miss the wake.
        { std::lock_guard<std::mutex> guard(m_lock); }
        m_arrived.notify_all();
    }

    size_t Size() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries.size();
    }

private:
    std::mutex& m_lock;
    std::condition_variable m_arrived;
    std::map<Key, Value> m_entries;
};
