#pragma once
// The conditions of a search over several channels, one per ticked channel in check order, and the
// index of the one being searched. The device pane owns it; the results dialog reads it.

#include <vector>

#include "store/RecordQueryCond.h"

struct QueryConditionBlock {
    int current = 0;
    std::vector<RECORD_QUERY_COND> list;
};
