#pragma once
// The combo boxes of the device dialogs: every item with a transparent 1 x 24 icon (which sets the
// row height), integer data in the user role, and the group list of the organisation tree.

#include <QString>

class QComboBox;

class CDeviceCombos {
public:
    // Icon size 1 x 24 for the box's items.
    static void Prepare(QComboBox* box);
    static void AddItem(QComboBox* box, const QString& text, qlonglong data);
    // The organisations below `orgId`, depth-first, the root first, without indentation.
    static void FillGroups(QComboBox* box, int orgId, bool clearFirst);
    // Selects the first item whose data is `data`; no item when none carries it.
    static void SelectData(QComboBox* box, qlonglong data);
    // The data of the current item; 0 when there is none.
    static qlonglong CurrentData(const QComboBox* box);
};
