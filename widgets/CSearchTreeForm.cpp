/*
 * Builds the widgets top to bottom and hands the tree to the search line once both exist. The
 * panel owns the layout and both widgets; the returned struct merely points at them and must not
 * outlive them. The panel should have no layout yet, because a widget takes just one.
 */
#include "widgets/CSearchTreeForm.h"

#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CSearchEdit.h"

CSearchTreeForm CSearchTreeForm::Build(QWidget* panel, const QMargins& margins, const QString& treeName)
{
    CSearchTreeForm form;
    auto* layout = new QVBoxLayout(panel);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(margins);
    form.search = new CSearchEdit(panel);
    form.search->setObjectName(QStringLiteral("lineSearch"));
    form.search->setMinimumHeight(23);
    layout->addWidget(form.search);
    form.tree = new CDeviceTreeWidget(panel);
    form.tree->setObjectName(treeName);
    form.tree->setColumnCount(1);
    form.tree->headerItem()->setText(0, QStringLiteral("1"));
    layout->addWidget(form.tree);
    form.search->SetTreeWidget(form.tree);
    return form;
}
