#pragma once
// Tokens that a device library hands back to a callback in place of an object's address: a call
// for a token whose object is gone finds nothing instead of a freed object. The call runs under
// the registry's lock, so the object cannot go while it runs; keep such calls short.

#include <iterator>
#include <cstdint>
#include <map>
#include <mutex>

template <typename Target>
class CCallbackTargets {
public:
    // A new token for `target`; never 0.
    static uint64_t Add(Target* target)
    {
        std::lock_guard<std::mutex> guard(Lock());
        const uint64_t token = ++Counter();
        Map()[token] = target;
        return token;
    }

    static void Remove(uint64_t token)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Map().erase(token);
    }

    // Forgets every token of `target`; once it returns no call reaches it any more.
    static void RemoveAll(Target* target)
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (auto it = Map().begin(); it != Map().end();)
            it = it->second == target ? Map().erase(it) : std::next(it);
    }

    // Runs `call` (Target&) for the token's target; `once` forgets the token. False when none.
    template <typename Call>
    static bool With(uint64_t token, bool once, Call&& call)
    {
        std::lock_guard<std::mutex> guard(Lock());
        auto it = Map().find(token);
        if (it == Map().end())
            return false;
        Target* target = it->second;
        if (once)
            Map().erase(it);
        call(*target);
        return true;
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::map<uint64_t, Target*>& Map()
    {
        static std::map<uint64_t, Target*> map;
        return map;
    }
    static uint64_t& Counter()
    {
        static uint64_t counter = 0;
        return counter;
    }
};
