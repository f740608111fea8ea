#pragma once
// The first/next walk the member stores offer over their lists of records: the caller keeps the
// position; null past the end.

#include <list>

namespace ListWalk {

template <typename T>
T* First(std::list<T*>& list, typename std::list<T*>::iterator& at)
{
    at = list.begin();
    return at == list.end() ? nullptr : *at;
}

template <typename T>
T* Next(std::list<T*>& list, typename std::list<T*>::iterator& at)
{
    if (at == list.end())
        return nullptr;
    ++at;
    return at == list.end() ? nullptr : *at;
}

}  // namespace ListWalk
