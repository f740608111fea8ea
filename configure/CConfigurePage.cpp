/*
 * Common frame of the settings pages: a layout for the page's own fields above a status line with
 * Refresh and Save. The buttons run the virtual Load and Store, and the outcome goes to
 * ShowStatus.
 */
#include "CConfigurePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <QVBoxLayout>

#include "CConfigureText.h"

// With `saves` false the Save button is made and connected but hidden. Load is not called here, as
// the derived page is not yet constructed.
CConfigurePage::CConfigurePage(QWidget* parent, bool saves)
    : QWidget(parent), m_form(new QVBoxLayout), m_status(new QLabel(this)),
      m_refresh(new QPushButton(CConfigureText::Get("Refresh"), this)),
      m_save(new QPushButton(CConfigureText::Get("Save"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_status->setObjectName("cfgStatus");
    m_status->setWordWrap(true);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_save);
    m_save->setVisible(saves);
    layout->addLayout(buttons);
    connect(m_refresh, &QPushButton::clicked, this, &CConfigurePage::Reload);
    connect(m_save, &QPushButton::clicked, this, &CConfigurePage::slot_Save);
}

void CConfigurePage::ShowStatus(const QString& text, bool failed)
{
    // Set before the style is applied again, so that the rule sees the new value.
    m_status->setProperty("failed", failed);
    // The skin colours a failure by the property: its rule is taken again.
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
    m_status->setText(text);
}

void CConfigurePage::Reload()
{
    // Success clears an earlier message.
    if (Load())
        ShowStatus(QString(), false);
    else
        ShowStatus(CConfigureText::Get("Could not read the settings from the device."), true);
}

void CConfigurePage::slot_Save()
{
    if (Store()) {
        // Asked only after a successful Store. A partly saved page is shown in the failure style.
        const QString leftOut = LeftOut();
        ShowStatus(leftOut.isEmpty() ? CConfigureText::Get("Saved.") : leftOut, !leftOut.isEmpty());
    } else
        ShowStatus(CConfigureText::Get("The device did not take the settings."), true);
}
