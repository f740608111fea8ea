/*
 * Keeps four sliders in step with the picture settings of a live window. A slider that changes
 * calls its slot, which combines the new value with the other three sliders and passes all four to
 * the live-view host. Values also come in from the main window's signal and from SetCurrentWnd;
 * they go through SetAll and so set off the same slots.
 */
#include "CImageAdjustDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "CLiveViewHost.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/DialogForm.h"

namespace {
// Middle of the slider range 1 to 128, used at the start, on reset and for a window whose state is
// not 1.
constexpr int kNeutral = 64;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}
}   // namespace

CImageAdjustDialog::CImageAdjustDialog(int screen, QWidget* parent) : CTitleDialog(parent, true), m_screen(screen)
{
    auto* content = new QDialog;
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("LiveView.Image Adjust")));
    m_labBrightness->setText(Tr(LANGKEY("LiveView.Brightness")));
    m_labHue->setText(Tr(LANGKEY("LiveView.Hue")));
    m_labContrast->setText(Tr(LANGKEY("LiveView.Contrast")));
    m_labSaturation->setText(Tr(LANGKEY("LiveView.Saturation")));
    m_btnReset->setText(Tr(LANGKEY("LiveView.Reset")));
    m_btnQuit->setText(Tr(LANGKEY("LiveView.Quit")));
    // Range and start value are set before the signals are connected, so building the dialog sends
    // nothing to the host.
    for (QSlider* slider : {m_sldBrightness, m_sldHue, m_sldContrast, m_sldSaturation}) {
        slider->setRange(1, 128);
        slider->setValue(kNeutral);
    }
    connect(m_sldBrightness, &QSlider::valueChanged, this, &CImageAdjustDialog::slot_ColorChanged);
    connect(m_sldHue, &QSlider::valueChanged, this, &CImageAdjustDialog::slot_HueChanged);
    connect(m_sldContrast, &QSlider::valueChanged, this, &CImageAdjustDialog::slot_ContrastChanged);
    connect(m_sldSaturation, &QSlider::valueChanged, this, &CImageAdjustDialog::slot_SaturationChanged);
    connect(m_btnReset, &QPushButton::clicked, this, &CImageAdjustDialog::slot_btnResetclick);
    connect(m_btnQuit, &QPushButton::clicked, this, &CImageAdjustDialog::slot_btnQuitclick);
    // The link gives a plain QObject, so the connection is made by signature text and checked only
    // at run time; a changed signal or slot signature still compiles but no longer connects.
    // Without a main window the dialog works, but gets no values from this signal.
    if (QObject* main = CMainWindowLink::Get())
        connect(main, SIGNAL(sig_setColor(int, int, int, int)), this, SLOT(slot_SetColorPose(int, int, int, int)));
}

void CImageAdjustDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CImageAdjustDialog"));
    content->resize(311, 178);
    auto* column = new QVBoxLayout(central);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto* form = new QFormLayout();
    form->setObjectName(QStringLiteral("formLayout"));
    form->setSpacing(6);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Creates one label and slider pair and stores them through the reference parameters, so the
    // member pointers are set here. The order of the calls below is the order of the rows.
    auto addRow = [&](const char* labelName, const char* sliderName, QLabel*& label, QSlider*& slider) {
        label = new QLabel(central);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setMinimumHeight(23);
        slider = new QSlider(Qt::Horizontal, central);
        slider->setObjectName(QString::fromLatin1(sliderName));
        slider->setMinimumHeight(23);
        form->addRow(label, slider);
    };
    addRow("labBrightness", "sldBrightness", m_labBrightness, m_sldBrightness);
    addRow("labhue", "sldhue", m_labHue, m_sldHue);
    addRow("labContrast", "sldContrast", m_labContrast, m_sldContrast);
    addRow("labSaturation", "sldSaturation", m_labSaturation, m_sldSaturation);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(6);
    // The expanding spacer takes the spare width and keeps both buttons at the right edge.
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnReset = new QPushButton(central);
    m_btnReset->setObjectName(QStringLiteral("btnReset"));
    m_btnQuit = new QPushButton(central);
    m_btnQuit->setObjectName(QStringLiteral("btnQuit"));
    for (QPushButton* button : {m_btnReset, m_btnQuit}) {
        button->setMinimumSize(75, 23);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
}

// The order is brightness, contrast, saturation, hue, unlike the rows on screen, where hue comes
// second. All are plain ints, so a swap would compile unnoticed. Without a host the values are
// dropped.
void CImageAdjustDialog::Send(int brightness, int contrast, int saturation, int hue)
{
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->SetVideoColor(brightness, contrast, saturation, hue);
}

void CImageAdjustDialog::slot_ColorChanged(int value)
{
    Send(value, m_sldContrast->value(), m_sldSaturation->value(), m_sldHue->value());
}

void CImageAdjustDialog::slot_ContrastChanged(int value)
{
    Send(m_sldBrightness->value(), value, m_sldSaturation->value(), m_sldHue->value());
}

void CImageAdjustDialog::slot_SaturationChanged(int value)
{
    Send(m_sldBrightness->value(), m_sldContrast->value(), value, m_sldHue->value());
}

void CImageAdjustDialog::slot_HueChanged(int value)
{
    Send(m_sldBrightness->value(), m_sldContrast->value(), m_sldSaturation->value(), value);
}

// Each slider that really changes sends at once, with the others as they stand at that moment.
// Going from 64, 64, 64, 64 to 80, 64, 64, 70 sends 80, 64, 64, 64 and then 80, 64, 64, 70. The
// sliders limit values to their range, so 200 becomes 128 and 0 becomes 1.
void CImageAdjustDialog::SetAll(int brightness, int contrast, int saturation, int hue)
{
    m_sldBrightness->setValue(brightness);
    m_sldContrast->setValue(contrast);
    m_sldSaturation->setValue(saturation);
    m_sldHue->setValue(hue);
}

void CImageAdjustDialog::slot_btnResetclick()
{
    SetAll(kNeutral, kNeutral, kNeutral, kNeutral);
    // Sliders already at 64 emit no signal, so this explicit call makes sure the neutral values go
    // out even when nothing moved.
    Send(kNeutral, kNeutral, kNeutral, kNeutral);
}

void CImageAdjustDialog::slot_btnQuitclick()
{
    close();
}

void CImageAdjustDialog::slot_SetColorPose(int nlight, int nContrast, int nsaturation, int nHue)
{
    SetAll(nlight, nContrast, nsaturation, nHue);
}

// Points the sliders at another window of this dialog's screen; an unknown window leaves them
// unchanged.
void CImageAdjustDialog::SetCurrentWnd(int wnd)
{
    // Declared before the lookup and held until the function returns, so it spans each use of the
    // record.
    CLiveWndGuard guard;
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_screen, wnd);
    if (!record)
        return;
    // In this state the host is asked for the colours and the sliders are not set here;
    // slot_SetColorPose is where reported values reach them.
    if (record->state == 1) {
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->GetVideoColor(record);
        return;
    }
    SetAll(kNeutral, kNeutral, kNeutral, kNeutral);
}
