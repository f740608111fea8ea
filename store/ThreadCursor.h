#pragma once
// A first/next walk position kept per calling thread, so walks of one table made on different
// threads never move each other's position. Guarded by the lock of the table it walks.

#include <map>
#include <thread>

template <typename Position>
class ThreadCursor {
public:
    void Set(const Position& position) { m_positions[std::this_thread::get_id()] = position; }

    // False when this thread has no walk in progress.
    bool Get(Position* position) const
    {
        auto it = m_positions.find(std::this_thread::get_id());
        if (it == m_positions.end())
            return false;
        *position = it->second;
        return true;
    }

    // The walk of this thread ended; its entry goes so finished threads leave nothing behind.
    void End() { m_positions.erase(std::this_thread::get_id()); }
    void Clear() { m_positions.clear(); }

    // A walk over a map keyed by Position, in key order: its first entry, then the entry after the
    // key last given. The map's end when there is none more (the walk of this thread has ended).
    // Keeping the key rather than an iterator makes erasing entries during the walk safe.
    template <typename Map>
    typename Map::const_iterator First(const Map& map)
    {
        return Step(map, map.begin());
    }
    template <typename Map>
    typename Map::const_iterator Next(const Map& map)
    {
        Position last{};
        if (!Get(&last))
            return map.end();
        return Step(map, map.upper_bound(last));
    }

private:
    template <typename Map>
    typename Map::const_iterator Step(const Map& map, typename Map::const_iterator it)
    {
        if (it == map.end())
            End();
        else
            Set(it->first);
        return it;
    }

    std::map<std::thread::id, Position> m_positions;
};
