/*
 * Builds the about box in one pass: a form placed in the title dialog's content area, the
 * program's icon centred on top, and below it a line for each piece of program information. The
 * captions come from the language object and the values from the global context, both read once
 * during construction, so later changes there do not reach an open box. A line whose value is
 * empty is created but hidden.
 */
#include "mainwindow/CAboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

CAboutDialog::CAboutDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    // The form starts without a parent. Adding it to the content layout below makes it a child of
    // the widget that layout belongs to, which then owns and deletes it; as a child it is embedded
    // and no longer a window of its own.
    auto* form = new QDialog;
    form->setObjectName("CAboutDialogClass");
    form->resize(271, 254);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setObjectName("verticalLayout");
    formLayout->setSpacing(0);
    formLayout->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(form);
    central->setObjectName("centralWidget");
    formLayout->addWidget(central);
    auto* rows = new QVBoxLayout(central);
    rows->setObjectName("verticalLayout_2");
    rows->setSpacing(0);
    ContentLayout()->addWidget(form);

    CInitLanguage* language = CInitLanguage::GetInstance();
    CGlobalContext* context = CGlobalContext::GetInstance();
    SetTitle(language->GetString("Main.About"));

    auto* iconLine = new QHBoxLayout;
    auto* icon = new QLabel(central);
    icon->setObjectName("labIcon");
    icon->setFixedSize(96, 96);
    const QPixmap picture(context->ResourcePath + "/TabImages/icon.ico");
    // A missing or unreadable picture gives a null pixmap. The label then stays empty but keeps
    // its 96 by 96 size, so the lines below do not move.
    if (!picture.isNull())
        icon->setPixmap(picture.scaled(96, 96, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Equal stretches on both sides keep the icon in the middle at any width.
    iconLine->addStretch(1);
    iconLine->addWidget(icon);
    iconLine->addStretch(1);
    rows->addLayout(iconLine);

    struct Row {
        const char* name;
        const char* key;
        // This refers to the context's own string and copies nothing, so a row must be given a
        // string that outlives the table, not a temporary one.
        const QString& value;
    };
    // The first column forms the object names: "Name" gives NameWnd, labName and labName_d.
    // Changing it changes the names by which style sheets and findChild can reach the widgets.
    const Row table[] = {{"Name", LANGKEY("Main.User Name:"), context->Name},
                         {"Version", LANGKEY("Main.Version:"), context->Version},
                         {"RealseData", LANGKEY("Main.Realse Data:"), context->RealseData},
                         {"Email", LANGKEY("Main.Email:"), context->Email},
                         {"Home", LANGKEY("Main.Home Page:"), context->Home},
                         {"Contact", LANGKEY("Main.Contact No:"), context->Contact}};
    for (const Row& row : table) {
        auto* line = new QWidget(central);
        line->setObjectName(QString(row.name) + "Wnd");
        line->setMinimumHeight(23);
        auto* layout = new QHBoxLayout(line);
        layout->setSpacing(10);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(language->GetString(row.key), line);
        caption->setObjectName(QString("lab") + row.name);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* value = new QLabel(row.value, line);
        value->setObjectName(QString("lab") + row.name + "_d");
        layout->addWidget(caption);
        layout->addWidget(value);
        rows->addWidget(line);
        // A box layout gives hidden widgets no room, so an empty value leaves no gap between its
        // neighbours.
        line->setVisible(!row.value.isEmpty());
    }
}
