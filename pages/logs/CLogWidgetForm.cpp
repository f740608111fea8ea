/*
 * Builds the widget tree of the log page in code and fills in its texts. setupUi nests a column of
 * two tab buttons beside widget_2, which stacks the search grid, the results table and the pager.
 * It stores each pointer in a member and ends by calling retranslateUi, which works through those
 * pointers and so can only run once the tree exists. The widgets and layouts belong to their Qt
 * parents, so they go when the form goes, and this class deletes nothing.
 */
#include "CLogWidgetForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/CPortTable.h"
#include "widgets/CTurePageWidget.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

// Gives a new spacer that stretches sideways. A QSpacerItem is no QObject and has no parent, so it
// must be handed to a layout, which then owns it.
QSpacerItem* WideSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Returns the pointer in its own type, so that creating, naming and storing in a typed member fit
// in one expression. It serves layouts as well as widgets.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    // Style sheets, findChild and connectSlotsByName all find objects by this name, so a changed
    // name breaks them without a compile error.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

void CLogWidgetForm::setupUi(QWidget* form)
{
    // A name the caller has already set is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("CLogWidget"));
    form->resize(985, 469);

    // Constructing a layout with a widget installs it there. Qt refuses a second layout on the
    // same widget, so setupUi is meant to run once for each form.
    horizontalLayout = Named(new QHBoxLayout(form), "horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    centralWidget = Named(new QWidget(form), "centralWidget");
    horizontalLayout_2 = Named(new QHBoxLayout(centralWidget), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    tabWidget = Named(new QWidget(centralWidget), "tabWidget");
    verticalLayout = Named(new QVBoxLayout(tabWidget), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 3, 0, 0);
    btnClient = Named(new QPushButton(tabWidget), "btnClient");
    verticalLayout->addWidget(btnClient);
    btnDevice = Named(new QPushButton(tabWidget), "btnDevice");
    verticalLayout->addWidget(btnDevice);
    // Takes the height left below the two buttons and so keeps them at the top.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    horizontalLayout_2->addWidget(tabWidget);

    widget_2 = Named(new QWidget(centralWidget), "widget_2");
    widget_2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_2 = Named(new QVBoxLayout(widget_2), "verticalLayout_2");
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(11, 11, 11, 11);
    widget_4 = Named(new QWidget(widget_2), "widget_4");
    gridLayout = Named(new QGridLayout(widget_4), "gridLayout");
    gridLayout->setSpacing(6);
    // Must follow setSpacing, which sets both directions: the result is 15 across and 6 down. In
    // the other order both would be 6.
    gridLayout->setHorizontalSpacing(15);
    gridLayout->setContentsMargins(11, 11, 11, 11);

    // Controls sit in grid rows 1 and 3; row 2 stays empty. The order of creation does not affect
    // the cells, but it is Qt's default Tab key order, so moving these blocks changes how focus
    // travels.
    btnSearch = Named(new QPushButton(widget_4), "btnSearch");
    btnSearch->setFixedSize(75, 23);
    gridLayout->addWidget(btnSearch, 1, 13);
    dteLastTime = Named(new DefDateTimeEdit(widget_4), "dteLastTime");
    dteLastTime->setMinimumSize(200, 23);
    gridLayout->addWidget(dteLastTime, 3, 3);
    labStartTime = Named(new QLabel(widget_4), "labStartTime");
    labStartTime->setMinimumHeight(23);
    gridLayout->addWidget(labStartTime, 1, 2);
    spacerLeft = WideSpacer();
    // Starts in row 1 and spans three rows, so it covers rows 1 to 3 of one column. With its twin
    // in column 14 it takes spare width on both sides of the controls.
    gridLayout->addItem(spacerLeft, 1, 1, 3, 1);
    btnBackup = Named(new QPushButton(widget_4), "btnBackup");
    btnBackup->setFixedSize(75, 23);
    gridLayout->addWidget(btnBackup, 3, 13);
    dteStartTime = Named(new DefDateTimeEdit(widget_4), "dteStartTime");
    dteStartTime->setMinimumSize(200, 23);
    gridLayout->addWidget(dteStartTime, 1, 3);
    labLogType = Named(new QLabel(widget_4), "labLogType");
    labLogType->setMinimumHeight(23);
    gridLayout->addWidget(labLogType, 1, 5);
    labAlarm = Named(new QLabel(widget_4), "labAlarm");
    labAlarm->setMinimumHeight(23);
    gridLayout->addWidget(labAlarm, 3, 5);
    spacerAfterStart = WideSpacer();
    gridLayout->addItem(spacerAfterStart, 1, 4);
    spacerRight = WideSpacer();
    gridLayout->addItem(spacerRight, 1, 14, 3, 1);
    labLastTime = Named(new QLabel(widget_4), "labLastTime");
    labLastTime->setMinimumHeight(23);
    gridLayout->addWidget(labLastTime, 3, 2);
    spacerBeforeSearch = WideSpacer();
    gridLayout->addItem(spacerBeforeSearch, 1, 12);
    cmbAlarm = Named(new QComboBox(widget_4), "cmbAlarm");
    cmbAlarm->setMinimumHeight(23);
    gridLayout->addWidget(cmbAlarm, 3, 7);
    cmbLogType = Named(new QComboBox(widget_4), "cmbLogType");
    cmbLogType->setMinimumHeight(23);
    cmbLogType->setMaximumHeight(23);
    gridLayout->addWidget(cmbLogType, 1, 7);
    cmbDevice = Named(new QComboBox(widget_4), "cmbDevice");
    cmbDevice->setMinimumSize(100, 23);
    gridLayout->addWidget(cmbDevice, 1, 11);
    cmbDeviceType = Named(new QComboBox(widget_4), "cmbDeviceType");
    cmbDeviceType->setMinimumHeight(23);
    gridLayout->addWidget(cmbDeviceType, 1, 9);
    labDevice = Named(new QLabel(widget_4), "labDevice");
    gridLayout->addWidget(labDevice, 1, 10);
    labDeviceType = Named(new QLabel(widget_4), "labDeviceType");
    gridLayout->addWidget(labDeviceType, 1, 8);
    verticalLayout_2->addWidget(widget_4);

    tableWidget = Named(new CPortTable(widget_2), "tableWidget");
    tableWidget->verticalHeader()->setVisible(false);
    verticalLayout_2->addWidget(tableWidget);
    TurePageWnd = Named(new CTurePageWidget(widget_2), "TurePageWnd");
    verticalLayout_2->addWidget(TurePageWnd);
    horizontalLayout_2->addWidget(widget_2);
    horizontalLayout->addWidget(centralWidget);

    // Comes after the last widget is made, because it dereferences the button and label members.
    retranslateUi(form);
    // Connects slots of the form named on_<object>_<signal> to children of that object name, so it
    // has to come after all naming.
    QMetaObject::connectSlotsByName(form);
}

// May be called again for a new language. It overwrites the texts, so captions set by the page
// must be set again after each call.
void CLogWidgetForm::retranslateUi(QWidget* form)
{
    // Looks a text up under the context "CLogWidget"; when no translation is installed for it, the
    // source text itself comes back.
    const auto tr = [](const char* text) { return QCoreApplication::translate("CLogWidget", text); };
    form->setWindowTitle(tr("CLogWidget"));
    btnClient->setText(QString());
    btnDevice->setText(QString());
    btnSearch->setText(tr("PushButton"));
    btnBackup->setText(tr("PushButton"));
    // All six labels share one source text and so get the same words here.
    for (QLabel* label : {labStartTime, labLogType, labAlarm, labLastTime, labDevice, labDeviceType})
        label->setText(tr("TextLabel"));
}
