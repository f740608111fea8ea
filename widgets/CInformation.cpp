/*
 * Builds a message box whose content is a second dialog embedded in the titled one. The
 * constructor creates the controls, fills in the texts and starts with the warning icon and OK
 * alone; callers then set the message and may add Cancel or switch the icon before running it.
 * Both buttons and Escape end in accept() or reject() of the outer box.
 */
#include "widgets/CInformation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CInitLanguage.h"
#include "widgets/CWidgetSkin.h"
#include "widgets/DialogForm.h"

CInformation::CInformation(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    BuildForm(content);
    ContentLayout()->addWidget(content);
    // The content is a dialog of its own and takes Escape first: the box, not the content, rejects.
    connect(content, &QDialog::rejected, this, [this, content] {
        // QDialog hides itself on rejection before it emits the signal. Showing the content again
        // keeps the box from coming up empty if it is run a second time.
        content->show();
        reject();
    });
    SetTitle(CInitLanguage::GetInstance()->GetString("MyCtrl.Informasion"));
    m_labText->setWordWrap(true);
    m_labPix->setPixmap(QPixmap(CWidgetSkin::Picture(QStringLiteral("/Common/Warning_tip.png"))));
    m_btnOk->setText(CInitLanguage::GetInstance()->GetString("MyCtrl.OK"));
    m_btnCancel->setText(CInitLanguage::GetInstance()->GetString("MyCtrl.Cancel"));
    // A hidden widget takes no room in the row, so OK sits at the right end until ShowCancelButton
    // moves it left.
    m_btnCancel->hide();
    connect(m_btnOk, SIGNAL(clicked()), this, SLOT(btnOk_click()));
    connect(m_btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
    resize(325, 169);
}

void CInformation::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CInformasionClass"));
    content->resize(311, 131);
    central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_labPix = new QLabel(central);
    m_labPix->setObjectName(QStringLiteral("labpix"));
    m_labPix->setGeometry(20, 40, 34, 30);
    m_labPix->setFixedSize(34, 30);

    m_labText = new QLabel(central);
    m_labText->setObjectName(QStringLiteral("labtext"));
    m_labText->setGeometry(60, 20, 231, 81);
    m_labText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_labText->setMinimumSize(0, 0);
    m_labText->setMaximumWidth(300);
    m_labText->setScaledContents(false);
    m_labText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Links in a message are not opened in the browser by the label.
    m_labText->setOpenExternalLinks(false);

    auto* buttons = new QWidget(central);
    buttons->setObjectName(QStringLiteral("layoutWidget"));
    buttons->setGeometry(0, 100, 311, 25);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes all spare width and so pushes the buttons to the right.
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnOk = new QPushButton(buttons);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setFixedSize(75, 23);
    row->addWidget(m_btnOk);
    m_btnCancel = new QPushButton(buttons);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setFixedSize(75, 23);
    row->addWidget(m_btnCancel);
}

void CInformation::SetText(const QString& text)
{
    m_labText->setText(text);
}

void CInformation::ShowCancelButton()
{
    m_btnCancel->show();
}

// Replaces the warning picture set by the constructor; no method here puts it back.
void CInformation::ShowAsInformation()
{
    m_labPix->setPixmap(QPixmap(CWidgetSkin::Picture(QStringLiteral("/Common/Information_tip.png"))));
}

void CInformation::btnOk_click()
{
    accept();
}

void CInformation::btnCancel_click()
{
    reject();
}
