/*
 * Fills the combo boxes of the device dialogs and reads or selects their rows by the integer
 * stored with each item, so callers need not know at which row a value stands.
 */
#include "CDeviceCombos.h"
#include "LiveDeviceRef.h"

#include <QComboBox>
#include <QPixmap>
#include <set>

#include "store/COrgDataStore.h"
#include "store/OrgInfo.h"
#include "widgets/CWidgetSkin.h"

namespace {

void AddGroups(QComboBox* box, int orgId, std::set<int>& seen)
{
    // The ID is remembered before the lookup, so one that the store cannot find ends its branch
    // here too.
    ORG_INFO org;
    // A tree that loops through a damaged file lists each group once.
    if (!seen.insert(orgId).second || COrgDataStore::GetInstance()->GetOrgInfo(orgId, org) != 0)
        return;
    CDeviceCombos::AddItem(box, LiveFieldText(org.OrgName, sizeof org.OrgName),
                           orgId);
    for (int child : org.ChildList)
        AddGroups(box, child, seen);
}

}  // namespace

void CDeviceCombos::Prepare(QComboBox* box)
{
    box->setIconSize(QSize(1, 24));
}

void CDeviceCombos::AddItem(QComboBox* box, const QString& text, qlonglong data)
{
    box->addItem(CWidgetSkin::RowSpacerIcon(), text, data);
}

void CDeviceCombos::FillGroups(QComboBox* box, int orgId, bool clearFirst)
{
    if (clearFirst)
        box->clear();
    std::set<int> seen;
    AddGroups(box, orgId, seen);
}

void CDeviceCombos::SelectData(QComboBox* box, qlonglong data)
{
    box->setCurrentIndex(box->findData(data));
}

qlonglong CDeviceCombos::CurrentData(const QComboBox* box)
{
    // A current item that carries 0, such as the root group, reads the same as no selection.
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}
