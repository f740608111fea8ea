/*
 * Builds the pan, tilt and zoom panel of one live view page and turns its clicks into commands for
 * the channel in the page's active window. A click reaches Send, which checks the user's rights
 * and passes a command code with a stop flag to the live view host. The preset, tour, speed and
 * auxiliary numbers do not travel with that call but are left in CGlobalContext beforehand. Saving
 * or deleting a preset goes out as an Inner_Msg_t instead. Answers arrive in HandlePtzAck, which
 * reads the data store again and sets buttons and lists to match. UpdateWndState does the same
 * when a window's state has to be shown afresh.
 */
#include "CPTZwnd.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>

#include "CLiveViewHost.h"
#include "CToollistdialog.h"
#include "LiveDeviceRef.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CPTZButtons.h"
#include "widgets/CPushButton.h"
#include "widgets/CWidgetSkin.h"

namespace {

// A preset name as the device keeps it: 32 bytes with the ending zero.
constexpr size_t kPresetNameBytes = 32;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// The decoded run state of a channel. ShowRunFunction knows the functions 1 to 4; the default 0
// lights no button.
struct RunState {
    int32_t function = 0;
    bool aux = false;
    bool wiper = false;
};

// GetPtzRunState reports success with 0, so any other result returns false here and leaves `out`
// untouched.
bool ReadRunState(uint32_t devId, int channel, RunState& out)
{
    PTZ_RUN_STATE raw;
    if (COrgDataStore::GetInstance()->GetPtzRunState(LiveChannelKey(long(devId), channel).toStdString(), raw) != 0)
        return false;
    // The first four bytes are an integer in the machine's byte order, copied with memcpy so that
    // the buffer's alignment does not matter. On a little-endian machine the bytes 2, 0, 0, 0, 1,
    // 0 give function 2, aux on and wiper off.
    std::memcpy(&out.function, raw.Data, sizeof(out.function));
    out.aux = raw.Data[4] != 0;
    out.wiper = raw.Data[5] != 0;
    return true;
}

QList<CPushButton*> PadButtons(CPTZButtons* pad)
{
    return {pad->m_pBtnUp,   pad->m_pBtnDown,     pad->m_pBtnLeft,     pad->m_pBtnRight,  pad->m_pBtnUpLeft,
            pad->m_pBtnUpRight, pad->m_pBtnDownLeft, pad->m_pBtnDownRight, pad->m_pBtnCentre};
}

}   // namespace

// The order matters: BuildForm creates the controls that the other steps use, and ConnectControls
// comes last, so filling the lists and setting the first index runs none of the slots. That is why
// the preset and tour numbers are stored by hand below.
CPTZwnd::CPTZwnd(int page, QWidget* parent) : QWidget(parent), m_page(page)
{
    BuildForm();
    m_btnMoreFunctions->setText(Tr(LANGKEY("LiveView.More Functions")));
    m_btnicon->setCheckable(true);
    m_funWidget->hide();
    m_comFunlist->hide();
    m_btnMouse->setToolTip(Tr(LANGKEY("LiveView.Mouse Simulator")));
    m_btnZoomInc->setToolTip(Tr(LANGKEY("LiveView.Zoom+")));
    m_btnFocusInc->setToolTip(Tr(LANGKEY("LiveView.Focus+")));
    m_btnApertureInc->setToolTip(Tr(LANGKEY("LiveView.Aperture+")));
    m_btnZoomDec->setToolTip(Tr(LANGKEY("LiveView.Zoom-")));
    m_btnFocusDec->setToolTip(Tr(LANGKEY("LiveView.Focus-")));
    m_btnApertureDec->setToolTip(Tr(LANGKEY("LiveView.Aperture-")));
    m_labStep->setText(Tr(LANGKEY("LiveView.Step")));
    m_stepSlider->setRange(1, 8);
    m_stepSlider->setSingleStep(1);
    m_stepSlider->setValue(4);
    // An icon one pixel wide and 24 high takes almost no room beside the text but keeps the rows
    // tall.
    m_comFunlist->setIconSize(QSize(1, 24));
    // The rows must stand in the order of the pages in m_funWidget, because comFunlistChanged uses
    // the row index as the page index.
    for (const char* key : {LANGKEY("LiveView.Prewset point"), LANGKEY("LiveView.Tour"), LANGKEY("LiveView.Pan"),
                            LANGKEY("LiveView.Scan"), LANGKEY("LiveView.Patten"), LANGKEY("LiveView.Aux")})
        m_comFunlist->addItem(CWidgetSkin::RowSpacerIcon(), Tr(key));
    // The wiper page is never offered.
    m_funWidget->removeWidget(m_funWidget->widget(6));
    // With the page at index 6 taken out, the autofocus page moves from 7 to 6 and so matches this
    // seventh row. removeWidget does not delete the page, so m_btnWiperstart stays valid for
    // RunButtons.
    m_comFunlist->addItem(CWidgetSkin::RowSpacerIcon(), Tr(LANGKEY("LiveView.Auto Fous")));
    m_comFunlist->setCurrentIndex(0);
    m_funWidget->setCurrentIndex(0);
    // Both numbers count from 1 and belong to index 0 of their lists, as comPrewsetChanged and
    // comTourChanged would store them.
    CGlobalContext::GetInstance()->PtzPreset = 1;
    CGlobalContext::GetInstance()->PtzCruise = 1;
    ApplyPictures();
    ConnectControls();
}

// Defaulted here, where CToollistdialog is a complete type, which the smart pointer needs in order
// to delete the editor.
CPTZwnd::~CPTZwnd() = default;

// Builds the editor on first use. HandlePtzAck tests m_tourEditor itself instead of calling this,
// so an answer does not create a dialog.
CToollistdialog* CPTZwnd::TourEditor()
{
    if (!m_tourEditor)
        CreateTourEditor();
    return m_tourEditor.get();
}

// The dialog has no parent, so m_tourEditor is its only owner. Its two signals keep the editor and
// the panel's tour list in step while it is open.
void CPTZwnd::CreateTourEditor()
{
    m_tourEditor = std::make_unique<CToollistdialog>(m_page, nullptr);
    m_tourEditor->resize(468, 387);
    m_tourEditor->setModal(true);
    connect(m_tourEditor.get(), &CToollistdialog::sig_comTourIDChanged, this, &CPTZwnd::slot_comTourIDChanged);
    connect(m_tourEditor.get(), &CToollistdialog::sig_upTourname, this, &CPTZwnd::slot_upTourname);
}

// Finds each button by its object name, so a name here must equal the one given to SmallButton. A
// name without a button is skipped silently and that button simply stays without a picture.
void CPTZwnd::ApplyPictures()
{
    static const std::pair<const char*, const char*> pictures[] = {
        {"btnMouse", "PtzMouse"},         {"btnZoomInc", "PtzZoomIn"},         {"btnZoomDec", "PtzZoomOut"},
        {"btnFocusInc", "PtzFocusNear"},  {"btnFocusDec", "PtzFocusFar"},      {"btnApertureInc", "PtzIrisOpen"},
        {"btnApertureDec", "PtzIrisClose"}, {"btnicon", "PtzMore"},            {"btnTourstart", "PtzStart"},
        {"btnPanstart", "PtzStart"},      {"btnScanleft", "PtzLeftLimit"},     {"btnScanright", "PtzRightLimit"},
        {"btnScanstart", "PtzStart"},     {"btnPattenset", "PtzRecord"},       {"btnPattenstart", "PtzStart"},
        {"btnPrewsetLocate", "PtzGoto"},  {"btnPrewsetSet", "PtzEdit"},        {"btnPrewsetBack", "PtzBack"},
        {"btnPrewsetSave", "PtzSave"},    {"btnPrewsetDelete", "PtzDelete"},   {"btnTourCruise", "PtzTourEdit"},
        {"btnOpenAux", "PtzAux"},         {"btnWiperstart", "PtzStart"},       {"btnAutoFous", "PtzAutoFocus"},
    };
    const QString folder = CGlobalContext::GetInstance()->ResourcePath + "/LiveView/";
    for (const auto& [name, picture] : pictures)
        if (QPushButton* button = Button(name))
            button->setIcon(QIcon(folder + picture + ".png"));
}

// The object name is the key ApplyPictures looks for. A null `tipKey` leaves the tooltip empty, as
// for the buttons whose tooltips the constructor sets later. The parent owns the button.
QPushButton* CPTZwnd::SmallButton(QWidget* parent, const char* name, const char* tipKey, bool checkable)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(18, 18);
    button->setCheckable(checkable);
    if (tipKey)
        button->setToolTip(Tr(tipKey));
    return button;
}

// The search goes through all descendants, so it also reaches buttons on hidden pages; an unknown
// name gives null.
QPushButton* CPTZwnd::Button(const char* objectName) const
{
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

// Lays out the panel from top to bottom: mouse button, direction pad, step slider, the plus and
// minus rows, and the function list with its pages. It sets the member pointers that everything
// after it relies on.
void CPTZwnd::BuildForm()
{
    setObjectName(QStringLiteral("CPTZwnd"));
    resize(212, 282);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_framePTZ = new QFrame(this);
    m_framePTZ->setObjectName(QStringLiteral("framePTZ"));
    m_framePTZ->setFrameShape(QFrame::StyledPanel);
    m_framePTZ->setFrameShadow(QFrame::Raised);
    m_framePTZ->setMinimumSize(210, 280);
    m_framePTZ->setMaximumWidth(210);
    outer->addWidget(m_framePTZ);
    auto* column = new QVBoxLayout(m_framePTZ);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto* mouseRow = new QHBoxLayout();
    mouseRow->setContentsMargins(0, 6, 6, 0);
    mouseRow->addStretch();
    m_btnMouse = SmallButton(m_framePTZ, "btnMouse", nullptr, true);
    mouseRow->addWidget(m_btnMouse);
    column->addLayout(mouseRow);

    auto* padRow = new QHBoxLayout();
    padRow->addStretch();
    auto* padFrame = new QFrame(m_framePTZ);
    padFrame->setObjectName(QStringLiteral("frame"));
    padFrame->setFrameShape(QFrame::StyledPanel);
    padFrame->setFrameShadow(QFrame::Raised);
    auto* padLayout = new QVBoxLayout(padFrame);
    padLayout->setContentsMargins(0, 0, 0, 0);
    m_btnptz = new CPTZButtons(padFrame);
    m_btnptz->setObjectName(QStringLiteral("btnptz"));
    // The pad keeps its drawn size when the function pages open below it.
    m_btnptz->setFixedSize(m_btnptz->m_size);
    padFrame->setFixedSize(m_btnptz->m_size + QSize(2, 2));
    padLayout->addWidget(m_btnptz);
    padRow->addWidget(padFrame);
    padRow->addStretch();
    column->addLayout(padRow);
    column->addSpacing(6);

    auto* stepRow = new QHBoxLayout();
    stepRow->setObjectName(QStringLiteral("soundwnd"));
    stepRow->setContentsMargins(6, 0, 6, 0);
    m_labStep = new QLabel(m_framePTZ);
    m_labStep->setObjectName(QStringLiteral("labStep"));
    m_labStep->setMinimumWidth(60);
    m_stepSlider = new QSlider(Qt::Horizontal, m_framePTZ);
    m_stepSlider->setObjectName(QStringLiteral("StepSlider"));
    stepRow->addWidget(m_labStep);
    stepRow->addWidget(m_stepSlider);
    column->addLayout(stepRow);
    column->addSpacing(6);

    // Each pair holds an object name and the address of a member pointer; the lambda creates the
    // button and stores it through that address, so one call fills three members.
    auto addRow = [&](const char* rowName, std::initializer_list<std::pair<const char*, QPushButton**>> buttons) {
        auto* row = new QHBoxLayout();
        row->setObjectName(QString::fromLatin1(rowName));
        row->addStretch();
        for (const auto& [name, slot] : buttons) {
            *slot = SmallButton(m_framePTZ, name, nullptr, false);
            row->addWidget(*slot);
            row->addStretch();
        }
        column->addLayout(row);
    };
    addRow("addwnd", {{"btnZoomInc", &m_btnZoomInc}, {"btnFocusInc", &m_btnFocusInc}, {"btnApertureInc", &m_btnApertureInc}});
    column->addSpacing(6);
    addRow("decwnd", {{"btnZoomDec", &m_btnZoomDec}, {"btnFocusDec", &m_btnFocusDec}, {"btnApertureDec", &m_btnApertureDec}});
    column->addSpacing(6);

    auto* moreRow = new QHBoxLayout();
    moreRow->setObjectName(QStringLiteral("btnwnd"));
    moreRow->setContentsMargins(6, 0, 6, 0);
    moreRow->addStretch();
    m_btnMoreFunctions = new QPushButton(m_framePTZ);
    m_btnMoreFunctions->setObjectName(QStringLiteral("btnMoreFunctions"));
    m_btnMoreFunctions->setFlat(true);
    m_btnicon = SmallButton(m_framePTZ, "btnicon", nullptr, true);
    moreRow->addWidget(m_btnMoreFunctions);
    moreRow->addWidget(m_btnicon);
    column->addLayout(moreRow);
    column->addSpacing(6);

    auto* comboRow = new QHBoxLayout();
    comboRow->setObjectName(QStringLiteral("cmbwnd"));
    m_comFunlist = new QComboBox(m_framePTZ);
    m_comFunlist->setObjectName(QStringLiteral("comFunlist"));
    m_comFunlist->setFixedSize(180, 23);
    comboRow->addStretch();
    comboRow->addWidget(m_comFunlist);
    comboRow->addStretch();
    column->addLayout(comboRow);
    m_funWidget = new QStackedWidget(m_framePTZ);
    m_funWidget->setObjectName(QStringLiteral("FunWidget"));
    m_funWidget->setMinimumHeight(60);
    column->addWidget(m_funWidget);
    column->addStretch();
    // Comes after m_funWidget is created, since the pages are made as its children.
    BuildFunctionPages();
}

// The order in which pages are added gives their index: preset 0, tour 1, pan 2, scan 3, pattern
// 4, aux 5, wiper 6, autofocus 7. The constructor depends on it when it takes out index 6 and
// fills the function list.
void CPTZwnd::BuildFunctionPages()
{
    // Appends a page with a single row layout, so the place of the call decides the page's index.
    auto page = [this](const char* name) {
        auto* widget = new QWidget(m_funWidget);
        widget->setObjectName(QString::fromLatin1(name));
        m_funWidget->addWidget(widget);
        auto* row = new QHBoxLayout(widget);
        row->setContentsMargins(12, 6, 12, 6);
        return std::make_pair(widget, row);
    };
    // These two pages need more than one row, so their builders add the page and its layout
    // themselves.
    BuildPresetPage(new QWidget(m_funWidget));
    BuildTourPage(new QWidget(m_funWidget));
    auto [pan, panRow] = page("pagePan");
    m_btnPanstart = SmallButton(pan, "btnPanstart", LANGKEY("LiveView.Pan start"), true);
    panRow->addWidget(m_btnPanstart);
    auto [scan, scanRow] = page("pageScan");
    m_btnScanleft = SmallButton(scan, "btnScanleft", LANGKEY("LiveView.Set left"), true);
    m_btnScanright = SmallButton(scan, "btnScanright", LANGKEY("LiveView.Set right"), true);
    m_btnScanstart = SmallButton(scan, "btnScanstart", LANGKEY("LiveView.Scan start"), true);
    for (QPushButton* button : {m_btnScanleft, m_btnScanright, m_btnScanstart})
        scanRow->addWidget(button);
    auto [pattern, patternRow] = page("pagePatten");
    m_comPatten = new QComboBox(pattern);
    m_comPatten->setObjectName(QStringLiteral("comPatten"));
    m_comPatten->setMinimumHeight(23);
    m_comPatten->setIconSize(QSize(1, 24));
    for (int n = 1; n <= 5; ++n)
        m_comPatten->addItem(CWidgetSkin::RowSpacerIcon(), QString::number(n));
    m_btnPattenset = SmallButton(pattern, "btnPattenset", LANGKEY("LiveView.Start Set Patten"), true);
    m_btnPattenstart = SmallButton(pattern, "btnPattenstart", LANGKEY("LiveView.Start Patten"), true);
    patternRow->addWidget(m_comPatten);
    patternRow->addWidget(m_btnPattenset);
    patternRow->addWidget(m_btnPattenstart);
    auto [aux, auxRow] = page("pageAux");
    m_labAuxOrder = new QLabel(Tr(LANGKEY("LiveView.Aux Order")), aux);
    m_labAuxOrder->setObjectName(QStringLiteral("labAuxOrder"));
    m_lineAuxOrder = new QLineEdit(aux);
    m_lineAuxOrder->setObjectName(QStringLiteral("lineAuxOrder"));
    m_lineAuxOrder->setMinimumHeight(23);
    // The validator lets only digits be typed. The field can still be empty, which
    // btnOpenAux_click checks for.
    m_lineAuxOrder->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_lineAuxOrder));
    m_btnOpenAux = SmallButton(aux, "btnOpenAux", LANGKEY("LiveView.Open Aux"), true);
    auxRow->addWidget(m_labAuxOrder);
    auxRow->addWidget(m_lineAuxOrder);
    auxRow->addWidget(m_btnOpenAux);
    auto [wiper, wiperRow] = page("pageWiper");
    m_btnWiperstart = SmallButton(wiper, "btnWiperstart", LANGKEY("LiveView.Start Wiper"), true);
    wiperRow->addWidget(m_btnWiperstart);
    auto [focus, focusRow] = page("pageAutoFous");
    m_btnAutoFous = SmallButton(focus, "btnAutoFous", LANGKEY("LiveView.Auto Fous"), false);
    focusRow->addWidget(m_btnAutoFous);
}

// Holds two sets of controls in the same place, one for choosing a preset and one for editing it;
// ShowPresetEditMode shows one set at a time.
void CPTZwnd::BuildPresetPage(QWidget* page)
{
    page->setObjectName(QStringLiteral("pagePrewset"));
    m_funWidget->addWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto* top = new QHBoxLayout();
    m_comPrewset = new QComboBox(page);
    m_comPrewset->setObjectName(QStringLiteral("comPrewset"));
    m_comPrewset2 = new QComboBox(page);
    m_comPrewset2->setObjectName(QStringLiteral("comPrewset2"));
    for (QComboBox* combo : {m_comPrewset, m_comPrewset2}) {
        // As wide as a three-digit number, so the name beside them has its room.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(3);
        combo->setMinimumHeight(23);
        combo->setIconSize(QSize(1, 24));
        // Item index and preset number differ by one throughout: index 0 is preset 1 and index 254
        // is preset 255.
        for (int n = 1; n <= 255; ++n)
            combo->addItem(CWidgetSkin::RowSpacerIcon(), QString::number(n));
        top->addWidget(combo);
    }
    m_linePrewset = new QLineEdit(page);
    m_linePrewset->setObjectName(QStringLiteral("linePrewset"));
    m_linePrewset->setMinimumHeight(23);
    m_linePrewset->setPlaceholderText(Tr(LANGKEY("LiveView.Enter preset name")));
    // Applies the style sheet first; otherwise the text would be measured with a font that may
    // still change.
    m_linePrewset->ensurePolished();
    const int placeholder = m_linePrewset->fontMetrics().horizontalAdvance(m_linePrewset->placeholderText());
    // Leaves 20 pixels beyond the text for frame and margins, so a placeholder 90 pixels wide
    // gives a minimum of 110.
    m_linePrewset->setMinimumWidth(placeholder + 20);
    top->addWidget(m_linePrewset);
    column->addLayout(top);
    auto* buttons = new QHBoxLayout();
    m_btnPrewsetLocate = SmallButton(page, "btnPrewsetLocate", LANGKEY("LiveView.Locate"), false);
    m_btnPrewsetSet = SmallButton(page, "btnPrewsetSet", LANGKEY("LiveView.Set preset"), false);
    m_btnPrewsetBack = SmallButton(page, "btnPrewsetBack", LANGKEY("LiveView.Back"), false);
    m_btnPrewsetSave = SmallButton(page, "btnPrewsetSave", LANGKEY("LiveView.Save"), false);
    m_btnPrewsetDelete = SmallButton(page, "btnPrewsetDelete", LANGKEY("LiveView.Delete"), false);
    buttons->addStretch();
    for (QPushButton* button : {m_btnPrewsetLocate, m_btnPrewsetSet, m_btnPrewsetBack, m_btnPrewsetSave, m_btnPrewsetDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    column->addLayout(buttons);
    // Needs every control of both sets to exist, so it stays at the end.
    ShowPresetEditMode(false);
}

void CPTZwnd::BuildTourPage(QWidget* page)
{
    page->setObjectName(QStringLiteral("pageTour"));
    m_funWidget->addWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    m_comTour = new QComboBox(page);
    m_comTour->setObjectName(QStringLiteral("comTour"));
    m_comTour->setMinimumHeight(23);
    m_comTour->setIconSize(QSize(1, 24));
    for (int n = 1; n <= 8; ++n)
        m_comTour->addItem(CWidgetSkin::RowSpacerIcon(), QString::number(n));
    column->addWidget(m_comTour);
    auto* buttons = new QHBoxLayout();
    m_btnTourstart = SmallButton(page, "btnTourstart", LANGKEY("LiveView.start"), true);
    m_btnTourCruise = SmallButton(page, "btnTourCruise", LANGKEY("LiveView.Cruise config"), false);
    buttons->addStretch();
    buttons->addWidget(m_btnTourstart);
    buttons->addWidget(m_btnTourCruise);
    buttons->addStretch();
    column->addLayout(buttons);
}

// Buttons are connected through `clicked`, which setChecked does not emit, so code can restore a
// checked state without sending a command. The lists use currentIndexChanged, which does fire on
// changes made by code, and the preset handlers count on that.
void CPTZwnd::ConnectControls()
{
    for (CPushButton* button : PadButtons(m_btnptz))
        connect(button, &CPushButton::sig_btnClick, this, &CPTZwnd::slot_btnClicked);
    // Press and release share one slot, so the movement lasts as long as the button is held.
    for (QPushButton* button : {m_btnZoomDec, m_btnZoomInc, m_btnApertureDec, m_btnApertureInc, m_btnFocusDec, m_btnFocusInc}) {
        connect(button, &QPushButton::pressed, this, &CPTZwnd::slot_btnDecInc);
        connect(button, &QPushButton::released, this, &CPTZwnd::slot_btnDecInc);
    }
    connect(m_stepSlider, &QSlider::valueChanged, this, &CPTZwnd::slot_SpeedValueChange);
    // The link is a plain QObject, so the connection is made by text. The signatures are compared
    // only at run time: a renamed parameter type still compiles but leaves the panel without
    // answers. Without a main window there is no connection at all.
    if (QObject* main = CMainWindowLink::Get())
        connect(main, SIGNAL(sig_ptzOnLogicMsgAck(Inner_Msg_t, Inner_Msg_t&)), this,
                SLOT(slot_ptzOnLogicMsgAck(Inner_Msg_t, Inner_Msg_t&)));
    connect(m_btnPrewsetLocate, &QPushButton::clicked, this, &CPTZwnd::btnPrewsetLocate_click);
    connect(m_btnPrewsetSet, &QPushButton::clicked, this, &CPTZwnd::btnPrewsetSet_click);
    connect(m_btnPrewsetBack, &QPushButton::clicked, this, &CPTZwnd::btnPrewsetBack_click);
    connect(m_btnPrewsetDelete, &QPushButton::clicked, this, &CPTZwnd::btnPrewsetDelete_click);
    connect(m_btnPrewsetSave, &QPushButton::clicked, this, &CPTZwnd::btnPrewsetSave_click);
    connect(m_comPrewset, qOverload<int>(&QComboBox::currentIndexChanged), this, &CPTZwnd::comPrewsetChanged);
    connect(m_comPrewset2, qOverload<int>(&QComboBox::currentIndexChanged), this, &CPTZwnd::comPrewset2Changed);
    connect(m_comTour, qOverload<int>(&QComboBox::currentIndexChanged), this, &CPTZwnd::comTourChanged);
    connect(m_btnTourstart, &QPushButton::clicked, this, &CPTZwnd::btnTourstart_click);
    connect(m_btnTourCruise, &QPushButton::clicked, this, &CPTZwnd::btnTourCruise_click);
    connect(m_btnPanstart, &QPushButton::clicked, this, &CPTZwnd::btnPanstart_click);
    connect(m_btnScanleft, &QPushButton::clicked, this, &CPTZwnd::btnScanleft_click);
    connect(m_btnScanright, &QPushButton::clicked, this, &CPTZwnd::btnScanright_click);
    connect(m_btnScanstart, &QPushButton::clicked, this, &CPTZwnd::btnScanstart_click);
    connect(m_btnPattenset, &QPushButton::clicked, this, &CPTZwnd::btnPattenset_click);
    connect(m_btnPattenstart, &QPushButton::clicked, this, &CPTZwnd::btnPattenstart_click);
    connect(m_lineAuxOrder, &QLineEdit::textChanged, this, &CPTZwnd::lineAuxChange);
    connect(m_btnOpenAux, &QPushButton::clicked, this, &CPTZwnd::btnOpenAux_click);
    connect(m_btnWiperstart, &QPushButton::clicked, this, &CPTZwnd::btnWiperstart_click);
    connect(m_btnAutoFous, &QPushButton::clicked, this, &CPTZwnd::btnAutoFous_click);
    connect(m_comFunlist, qOverload<int>(&QComboBox::currentIndexChanged), this, &CPTZwnd::comFunlistChanged);
    connect(m_stepSlider, &QSlider::valueChanged, this, &CPTZwnd::StepValueChanged);
    // The text button and the arrow button open the same area; the slot tells them apart by
    // sender().
    connect(m_btnMoreFunctions, &QPushButton::clicked, this, &CPTZwnd::btnMoreFunctions_click);
    connect(m_btnicon, &QPushButton::clicked, this, &CPTZwnd::btnMoreFunctions_click);
    connect(m_btnMouse, &QPushButton::clicked, this, &CPTZwnd::sig_btnMouse);
}

// Answers for the active window's channel and not for a window given by the caller. A page without
// a window record has no right. All the bits asked for go to HasChannelRight in one call.
bool CPTZwnd::ActiveChannelHasRight(qlonglong bits) const
{
    // Held while `record` is read. UpdateWndState and SendPresetRequest call this with a guard of
    // their own in scope, so guards have to nest on one thread.
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The mask keeps the index within 0 to 3, so page 5 would share the entry of page 1, while
    // GetWndInfo gets the page number unmasked.
    const CPlayWndInfo* record = context->GetWndInfo(m_page, context->ActiveLiveWnd[m_page & 3]);
    if (!record)
        return false;
    return context->HasChannelRight(LiveChannelKey(long(record->devId), record->channel), bits);
}

// The common way out for the pad, the lens buttons and the function pages; `stop` is 0 to start
// and 1 to stop. Codes 6 and 7 are the focus buttons and 68 is autofocus. Without the right or
// without a host the command is dropped silently.
void CPTZwnd::Send(int command, int stop)
{
    // Steering needs the PTZ right on the channel, focusing the focus right too.
    const bool focus = command == 6 || command == 7 || command == 68;
    if (!ActiveChannelHasRight(focus ? kPtzRight | kFocusRight : kPtzRight))
        return;
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->PtzControl(m_page, command, stop, 0);
}

// Pad buttons deliver their own code and stop flag; preset locate and tour start call it directly
// with codes 11 and 14.
void CPTZwnd::slot_btnClicked(int nCommand, int nStop)
{
    Send(nCommand, nStop);
}

// Works only as a slot, since it reads the button from sender(); a direct call finds none and
// returns.
void CPTZwnd::slot_btnDecInc()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    // Qt sets the down state before it emits `pressed` and clears it before `released`. Holding
    // zoom in therefore sends code 4 with stop 0, and letting go sends code 4 with stop 1.
    const int stop = button->isDown() ? 0 : 1;
    const std::pair<QPushButton*, int> codes[] = {{m_btnZoomInc, 4}, {m_btnZoomDec, 5},     {m_btnFocusInc, 6},
                                                  {m_btnFocusDec, 7}, {m_btnApertureInc, 8}, {m_btnApertureDec, 9}};
    for (const auto& [candidate, code] : codes)
        if (candidate == button)
            Send(code, stop);
}

// Keeps the step, 1 to 8, in the page's own entry, so pages with different entries can have
// different speeds.
void CPTZwnd::slot_SpeedValueChange(int nValue)
{
    CGlobalContext::GetInstance()->PtzSpeed[m_page & 3] = nValue;
}

void CPTZwnd::StepValueChanged(int value)
{
    m_stepSlider->setToolTip(QString::number(value));
}

// The arrow button is checkable and has already toggled itself when it is clicked. The text button
// is not, so its click flips the arrow by hand, and from there the arrow's state decides for both.
void CPTZwnd::btnMoreFunctions_click()
{
    if (sender() == m_btnMoreFunctions)
        m_btnicon->setChecked(!m_btnicon->isChecked());
    const bool shown = m_btnicon->isChecked();
    m_funWidget->setVisible(shown);
    m_comFunlist->setVisible(shown);
    // Emitted after the visibility has changed, so a receiver that adjusts its layout sees the new
    // state.
    emit sig_MoreFunctions();
}

void CPTZwnd::comFunlistChanged(int index)
{
    m_funWidget->setCurrentIndex(index);
}

// Qt toggles a checkable button before `clicked`, so isChecked is already the new state here and
// in the other start handlers. Locking the function list keeps the page with the running function
// in front.
void CPTZwnd::btnPanstart_click()
{
    const bool on = m_btnPanstart->isChecked();
    m_btnPanstart->setToolTip(Tr(on ? LANGKEY("LiveView.Pan stop") : LANGKEY("LiveView.Pan start")));
    m_comFunlist->setEnabled(!on);
    Send(40, 0);
}

// The left limit cannot be taken back while the right one is set: that click is undone and sends
// nothing. Code 42 goes out only when the button becomes checked.
void CPTZwnd::btnScanleft_click()
{
    if (!m_btnScanleft->isChecked() && m_btnScanright->isChecked()) {
        m_btnScanleft->setChecked(true);
        return;
    }
    if (m_btnScanleft->isChecked())
        Send(42, 0);
}

// The right limit needs the left one first. With left unchecked the click is undone; setChecked
// emits no `clicked`, so the handler does not run again.
void CPTZwnd::btnScanright_click()
{
    if (m_btnScanright->isChecked() && !m_btnScanleft->isChecked()) {
        m_btnScanright->setChecked(false);
        return;
    }
    if (m_btnScanright->isChecked())
        Send(43, 0);
}

// Both limits are locked while the scan runs, so they cannot be moved under it.
void CPTZwnd::btnScanstart_click()
{
    const bool on = m_btnScanstart->isChecked();
    m_btnScanstart->setToolTip(Tr(on ? LANGKEY("LiveView.Scan stop") : LANGKEY("LiveView.Scan start")));
    // The casts give the list one element type; without them the braces would mix unrelated
    // pointer types and the loop would not compile.
    for (QWidget* widget : {static_cast<QWidget*>(m_comFunlist), static_cast<QWidget*>(m_btnScanleft),
                            static_cast<QWidget*>(m_btnScanright)})
        widget->setEnabled(!on);
    Send(44, on ? 0 : 1);
}

// Recording has a separate code for each direction, 46 to begin and 47 to end, and no stop flag.
// Playing is locked meanwhile, as is the choice of pattern, so the recording ends on the number it
// began with.
void CPTZwnd::btnPattenset_click()
{
    const bool on = m_btnPattenset->isChecked();
    m_btnPattenset->setToolTip(Tr(on ? LANGKEY("LiveView.Stop Set Patten") : LANGKEY("LiveView.Start Set Patten")));
    for (QWidget* widget : {static_cast<QWidget*>(m_comFunlist), static_cast<QWidget*>(m_comPatten),
                            static_cast<QWidget*>(m_btnPattenstart)})
        widget->setEnabled(!on);
    Send(on ? 46 : 47, 0);
}

// Playing uses one code, 48, with stop 0 or 1, and locks the pattern number until it ends.
void CPTZwnd::btnPattenstart_click()
{
    const bool on = m_btnPattenstart->isChecked();
    m_btnPattenstart->setToolTip(Tr(on ? LANGKEY("LiveView.Stop Patten") : LANGKEY("LiveView.Start Patten")));
    m_comFunlist->setEnabled(!on);
    m_comPatten->setEnabled(!on);
    Send(48, on ? 0 : 1);
}

// toInt gives 0 for an empty field and also for a number beyond the int range, such as 2147483648.
void CPTZwnd::lineAuxChange(QString text)
{
    CGlobalContext::GetInstance()->PtzValue = text.toInt();
}

// The auxiliary number is not passed to Send; lineAuxChange has already stored it in PtzValue. The
// field is locked while the function is on, so the closing command goes out with the same number
// as the opening one.
void CPTZwnd::btnOpenAux_click()
{
    if (m_lineAuxOrder->text().isEmpty()) {
        // The box has no parent and frees itself when it closes. show() returns at once, so the
        // lines below run while the box is still open.
        auto* box = new CInformation();
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(true);
        box->SetText(Tr(LANGKEY("LiveView.Please input a command number!")));
        box->show();
        // The click has already checked the button, so it is put back to match a command that was
        // not sent.
        m_btnOpenAux->setChecked(false);
        return;
    }
    const bool on = m_btnOpenAux->isChecked();
    m_btnOpenAux->setToolTip(Tr(on ? LANGKEY("LiveView.Close Aux") : LANGKEY("LiveView.Open Aux")));
    m_comFunlist->setEnabled(!on);
    m_lineAuxOrder->setEnabled(!on);
    Send(15, on ? 0 : 1);
}

void CPTZwnd::btnWiperstart_click() {}

void CPTZwnd::btnAutoFous_click()
{
    Send(68, 0);
}

// Changes the look only: setChecked emits no `clicked`, so sig_btnMouse is not sent.
void CPTZwnd::ToggleMouseButton()
{
    m_btnMouse->setChecked(!m_btnMouse->isChecked());
}

// The buttons whose checked state stands for something running on the channel. UncheckRunButtons
// and UnlockWhenIdle share this list, so a new run button belongs here as well.
QList<QPushButton*> CPTZwnd::RunButtons() const
{
    return {m_btnTourstart, m_btnPanstart, m_btnPattenstart, m_btnScanstart, m_btnOpenAux, m_btnWiperstart};
}

// Sends no stop commands, because `clicked` is not emitted; it only clears the display before the
// state is read again.
void CPTZwnd::UncheckRunButtons()
{
    for (QPushButton* button : RunButtons())
        button->setChecked(false);
}

// `vendor` is the device's DevFac. For vendor 1 the function pages stay disabled even when the pad
// and lens buttons are enabled; other values follow `enable`. The step slider and the function
// list are left alone.
void CPTZwnd::EnableControls(bool enable, int vendor)
{
    for (QWidget* widget : {static_cast<QWidget*>(m_btnMouse), static_cast<QWidget*>(m_btnptz),
                            static_cast<QWidget*>(m_btnZoomDec), static_cast<QWidget*>(m_btnZoomInc),
                            static_cast<QWidget*>(m_btnApertureDec), static_cast<QWidget*>(m_btnApertureInc),
                            static_cast<QWidget*>(m_btnFocusDec), static_cast<QWidget*>(m_btnFocusInc),
                            static_cast<QWidget*>(m_btnMoreFunctions)})
        widget->setEnabled(enable);
    m_funWidget->setEnabled(vendor == 1 ? false : enable);
}

// Brings the panel in line with window `wnd`. The right is checked for the active window, so
// ActiveLiveWnd should already point to `wnd` when this is called. Without a record the panel
// stays as it was.
void CPTZwnd::UpdateWndState(int wnd)
{
    CLiveWndGuard guard;
    const CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_page, wnd);
    if (!record)
        return;
    // A window without video, or a channel the user may not steer, leaves the panel disabled.
    if (record->state != 1 || !ActiveChannelHasRight(kPtzRight)) {
        EnableControls(false, 0);
        UncheckRunButtons();
        m_btnptz->m_pBtnCentre->NotifyChecked(false);
        return;
    }
    // Stays 2 when the device is not found, which leaves the function pages enabled.
    int vendor = 2;
    if (LiveDeviceRef device = FetchLiveDevice(long(record->devId)))
        vendor = device->DevFac;
    EnableControls(true, vendor);
    // ShowRunFunction only checks buttons, so the marks of the previous window have to be cleared
    // first. If no run state can be read, all of them stay off.
    UncheckRunButtons();
    m_btnptz->m_pBtnCentre->NotifyChecked(false);
    RunState state;
    if (ReadRunState(record->devId, record->channel, state)) {
        ShowRunFunction(state.function, true);
        m_btnOpenAux->setChecked(state.aux);
        m_btnWiperstart->setChecked(state.wiper);
    }
    // The mouse mode belongs to the window record, so the button follows it from window to window.
    m_btnMouse->setChecked(record->mouseMode == 1);
}

// Function 1 is the scan, 2 the pattern, 3 the tour and 4 the pan. The pan appears on the pad's
// centre button or on the pan page, as `onPad` says. Other values, 0 among them, check nothing,
// and nothing is unchecked here, so callers clear first.
void CPTZwnd::ShowRunFunction(int function, bool onPad)
{
    switch (function) {
    case 1:
        m_btnScanstart->setChecked(true);
        break;
    case 2:
        m_btnPattenstart->setChecked(true);
        break;
    case 3:
        m_btnTourstart->setChecked(true);
        break;
    case 4:
        if (onPad)
            m_btnptz->m_pBtnCentre->NotifyChecked(true);
        else
            m_btnPanstart->setChecked(true);
        break;
    default:
        break;
    }
}

// The start handlers lock the function list; this opens it and the pattern list again once no run
// button is checked, for example after an answer has cleared them all. One checked button is
// enough to keep the lock.
void CPTZwnd::UnlockWhenIdle()
{
    for (QPushButton* button : RunButtons())
        if (button->isChecked())
            return;
    m_comFunlist->setEnabled(true);
    m_comPatten->setEnabled(true);
}

// Sorts answers by the request's message number: 252 to 254 concern presets, 255 to 257 the tour
// editor and 261 a control command. In each case the display is rebuilt from stored data and not
// from the click that led to the request.
void CPTZwnd::HandlePtzAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    CLiveWndGuard guard;
    if (request.msgId >= 252 && request.msgId <= 254) {
        CGlobalContext* context = CGlobalContext::GetInstance();
        const CPlayWndInfo* shown = context->FindWndInfo(int(request.devId), request.param1);
        // The list shows the presets of the active window's channel only, so an answer for another
        // page, window or channel must not overwrite it.
        if (shown && shown->page == m_page && shown->wndIndex == context->ActiveLiveWnd[m_page & 3])
            RefreshPresetList(shown->wndIndex);
    }
    // The answers to the tour editor's requests: there is none before the editor was built.
    if (request.msgId >= 255 && request.msgId <= 257 && m_tourEditor)
        m_tourEditor->OnLogicMsgAck(request, response);
    if (request.msgId == 261) {
        // For this message param2 holds the command code. Starting a tour sends 14; its answer
        // clears the run buttons, reads function 3 and checks the tour button again. A zoom code
        // such as 4 is not in the list, so the buttons stay as they are.
        const int command = request.param2;
        static const int runCommands[] = {14, 40, 41, 44, 45, 48, 49};
        if (std::find(std::begin(runCommands), std::end(runCommands), command) != std::end(runCommands)) {
            UncheckRunButtons();
            RunState state;
            if (ReadRunState(request.devId, request.param1, state))
                ShowRunFunction(state.function, false);
            else
                m_btnptz->m_pBtnCentre->NotifyChecked(false);
        }
    }
    // Runs after every answer, whatever its number, so a run that has ended releases the lists.
    UnlockWhenIdle();
}

void CPTZwnd::slot_ptzOnLogicMsgAck(Inner_Msg_t request, Inner_Msg_t& response)
{
    HandlePtzAck(request, response);
}

// ---- Presets and tours ----

QString CPTZwnd::GetItemName(const QString& text)
{
    // List texts are a number, a blank and a name. Only the first blank splits, so "12 Main gate"
    // gives "Main gate", and a bare "12" gives an empty name.
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : text.mid(blank + 1);
}

// Switches visibility only; btnPrewsetSet_click copies the number and the name across before it
// turns editing on.
void CPTZwnd::ShowPresetEditMode(bool edit)
{
    m_comPrewset->setVisible(!edit);
    m_btnPrewsetLocate->setVisible(!edit);
    m_btnPrewsetSet->setVisible(!edit);
    for (QWidget* widget : {static_cast<QWidget*>(m_comPrewset2), static_cast<QWidget*>(m_linePrewset),
                            static_cast<QWidget*>(m_btnPrewsetBack), static_cast<QWidget*>(m_btnPrewsetSave),
                            static_cast<QWidget*>(m_btnPrewsetDelete)})
        widget->setVisible(edit);
}

// Code 11 carries no preset number, so the choice has to be in PtzPreset before locate is pressed.
void CPTZwnd::comPrewsetChanged(int index)
{
    CGlobalContext::GetInstance()->PtzPreset = index + 1;
}

void CPTZwnd::btnPrewsetLocate_click()
{
    slot_btnClicked(11, 0);
}

void CPTZwnd::btnPrewsetSet_click()
{
    // Filled here because setting the second list to an index it already has emits no signal, and
    // comPrewset2Changed would then not fill the name.
    m_linePrewset->setText(GetItemName(m_comPrewset->currentText()));
    m_comPrewset2->setCurrentIndex(m_comPrewset->currentIndex());
    ShowPresetEditMode(true);
}

// The second list holds bare numbers, so the name comes from the first one, which must be moved
// before its text is read. Moving it also updates PtzPreset through comPrewsetChanged. Nothing
// leads back to the second list, so there is no loop.
void CPTZwnd::comPrewset2Changed(int index)
{
    m_comPrewset->setCurrentIndex(index);
    m_linePrewset->setText(GetItemName(m_comPrewset->currentText()));
}

// A name that was typed but not saved is dropped, while the number chosen during editing stays
// selected in the first list.
void CPTZwnd::btnPrewsetBack_click()
{
    ShowPresetEditMode(false);
}

// Sends a save, 253, or a delete, 254, for the active window's channel. It returns silently unless
// the window has video, a host exists and the user holds the PTZ right. The guard covers the whole
// method because the record is read while the message is filled.
void CPTZwnd::SendPresetRequest(uint32_t msgId, int presetNo)
{
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int active = context->ActiveLiveWnd[m_page & 3];
    const CPlayWndInfo* record = context->GetWndInfo(m_page, active);
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!record || record->state != 1 || !host || !ActiveChannelHasRight(kPtzRight))
        return;
    QString name = m_linePrewset->text();
    // A preset without a name is sent under its number, so number 7 with an empty field goes out
    // as "7".
    if (name.isEmpty())
        name = QString::number(presetNo);
    Inner_Msg_t msg;
    // Fields not set below must go out as zero and not as leftover stack contents.
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Request;
    msg.devId = record->devId;
    msg.param1 = record->channel;
    msg.param2 = m_stepSlider->value();
    msg.param3 = 10;
    msg.value1 = presetNo;
    // The window index goes along as the context of the request.
    msg.contextId = uint32_t(active);
    // The device keeps 31 bytes of a preset name; the cut never splits a character.
    store::CopyTextField(msg.text1, kPresetNameBytes, name.toUtf8().constData());
    host->SendLogicMsg(msg);
}

// Writes the new text into the list at once, such as "7 Gate", and then sends the request. The
// answer leads to RefreshPresetList, which fills the list again from the store.
void CPTZwnd::btnPrewsetSave_click()
{
    m_comPrewset->setCurrentIndex(m_comPrewset2->currentIndex());
    m_comPrewset->setItemText(m_comPrewset->currentIndex(),
                              m_comPrewset2->currentText() + QLatin1Char(' ') + m_linePrewset->text());
    SendPresetRequest(253, m_comPrewset->currentIndex() + 1);
    ShowPresetEditMode(false);
}

// Puts back the bare number, taken from the second list. The request goes through the same method
// as a save, so the name field is sent with it.
void CPTZwnd::btnPrewsetDelete_click()
{
    m_comPrewset->setCurrentIndex(m_comPrewset2->currentIndex());
    m_comPrewset->setItemText(m_comPrewset->currentIndex(), m_comPrewset2->currentText());
    SendPresetRequest(254, m_comPrewset->currentIndex() + 1);
    ShowPresetEditMode(false);
}

// Rebuilds the names in the preset list for the channel in window `wnd`. No video or no device
// gives plain numbers, whereas a DevFac other than 2 or a failed read leaves the texts as they
// are.
void CPTZwnd::RefreshPresetList(int wnd)
{
    CLiveWndGuard guard;
    auto plainNumbers = [this] {
        for (int i = 0; i < m_comPrewset->count(); ++i)
            m_comPrewset->setItemText(i, QString::number(i + 1));
    };
    const CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_page, wnd);
    if (!record || record->state != 1) {
        plainNumbers();
        return;
    }
    LiveDeviceRef device = FetchLiveDevice(long(record->devId));
    if (!device) {
        plainNumbers();
        return;
    }
    if (device->DevFac != 2)
        return;
    auto list = std::make_unique<PTZ_PRESET_LIST>();
    // Success is a true value here, the reverse of GetPtzRunState, where 0 means success.
    if (!COrgDataStore::GetInstance()->GetPtzPresets(LiveChannelKey(long(record->devId), record->channel).toStdString(), *list))
        return;
    // Limits the stored count before it drives the loop: 300 becomes 256 and a negative count
    // becomes 0.
    const int count = std::max(0, std::min(int(list->Count), 256));
    if (count == 0)
        plainNumbers();
    for (int i = 0; i < count; ++i) {
        const PTZ_PRESET_ENTRY& entry = list->Entries[i];
        const int number = entry.PresetNo;
        // The number, not the position in the stored list, picks the row, so it has to be within 1
        // to 255 for the index below to exist.
        if (number < 1 || number > m_comPrewset->count())
            continue;
        const QString name = LiveFieldText(reinterpret_cast<const char*>(entry.Rest), kPresetNameBytes);
        // Preset 12 named "Gate" becomes "12 Gate" at index 11, the form GetItemName takes apart.
        // The name is filled in last, so a percent sign followed by a digit inside it is not
        // replaced.
        m_comPrewset->setItemText(number - 1, name.isEmpty() ? QString::number(number)
                                                             : QStringLiteral("%1 %2").arg(number).arg(name));
    }
}

// Tour start sends only code 14, so the tour number has to be in PtzCruise beforehand.
void CPTZwnd::comTourChanged(int index)
{
    CGlobalContext::GetInstance()->PtzCruise = index + 1;
}

// The tour list is locked while the tour runs, so the stop goes out for the same tour number as
// the start.
void CPTZwnd::btnTourstart_click()
{
    const bool on = m_btnTourstart->isChecked();
    m_btnTourstart->setToolTip(Tr(on ? LANGKEY("LiveView.stop") : LANGKEY("LiveView.start")));
    m_comFunlist->setEnabled(!on);
    m_comTour->setEnabled(!on);
    slot_btnClicked(14, on ? 0 : 1);
}

// The inner block ends the guard before exec(), which runs its own event loop until the dialog
// closes. Holding the guard that long would keep others from the window records.
void CPTZwnd::btnTourCruise_click()
{
    {
        CLiveWndGuard guard;
        CGlobalContext* context = CGlobalContext::GetInstance();
        const int active = context->ActiveLiveWnd[m_page & 3];
        const CPlayWndInfo* record = context->GetWndInfo(m_page, active);
        if (!record || record->state != 1 || !FetchLiveDevice(long(record->devId)))
            return;
        const int index = m_comTour->currentIndex();
        CToollistdialog* editor = TourEditor();
        editor->SetTourIndex(index);
        editor->SetTourName(GetItemName(m_comTour->itemText(index)));
        // Hands over plain numbers, so the editor does not depend on the record once the guard is
        // gone.
        editor->SetDeviceChannel(active, int(record->devId), record->channel);
    }
    m_tourEditor->exec();
}

// Only the editor's own signal leads here, so m_tourEditor exists. An index outside the list gives
// an empty text and so an empty name.
void CPTZwnd::slot_comTourIDChanged(int index)
{
    m_tourEditor->SetTourName(GetItemName(m_comTour->itemText(index)));
}

// Takes a name from the editor into the panel's list: index 2 with "Night" becomes "3 Night".
// Selecting the row also stores tour 3 in PtzCruise if the selection changes. An index outside the
// list is ignored.
void CPTZwnd::slot_upTourname(int index, QString name)
{
    if (index < 0 || index >= m_comTour->count())
        return;
    m_comTour->setCurrentIndex(index);
    m_comTour->setItemText(index, QString::number(index + 1) + QLatin1Char(' ') + name);
}
