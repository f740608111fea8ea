#pragma once
// The record every item of an organisation tree carries under data role 33, as its address.

#include <cstdint>

class QTreeWidgetItem;

enum TreeNode_type : uint32_t {
    TreeNode_Group = 0,
    TreeNode_Device = 1,
    TreeNode_Channel = 2,
    TreeNode_AlarmOut = 3,
    TreeNode_OtherGroup = 4,
};

struct TREE_NODE_INFO {
    uint32_t NodeType = 0;
    uint32_t ID = 0;
    uint32_t Channel = 0;
    uint32_t State = 0;
    QTreeWidgetItem* Item = nullptr;
};

constexpr int ROLE_NODE_INFO = 33;
constexpr int ROLE_DEVICE_CLASS = 34;
