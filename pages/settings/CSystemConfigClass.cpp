#include "CSystemConfigClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "widgets/CFileLineEdit.h"

namespace {

template <typename T, typename Parent>
T* Make(Parent* parent, const char* name)
{
    T* object = new T(parent);
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QSpacerItem* Stretch(int width = 40)
{
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem* Gap(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

template <typename T>
T* Tall(T* widget)
{
    widget->setMinimumHeight(23);
    return widget;
}

QSpinBox* Spin(QWidget* parent, const char* name, int maximum)
{
    QSpinBox* box = Make<QSpinBox>(parent, name);
    box->setRange(0, maximum);
    return box;
}

QGroupBox* Section(QWidget* parent, const char* name)
{
    QGroupBox* box = Make<QGroupBox>(parent, name);
    box->setFlat(true);
    return box;
}

}  // namespace

void CSystemConfigClass::setupUi(QDialog* top)
{
    if (top->objectName().isEmpty())
        top->setObjectName(QStringLiteral("CSystemConfigClass"));
    top->resize(800, 600);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(top->sizePolicy().hasHeightForWidth());
    top->setSizePolicy(policy);
    QFont font;
    font.setPointSize(10);
    top->setFont(font);

    verticalLayout_7 = Make<QVBoxLayout>(top, "verticalLayout_7");
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    centralWidget = Make<QWidget>(top, "centralWidget");
    verticalLayout_2 = Make<QVBoxLayout>(centralWidget, "verticalLayout_2");
    tabbarwnd = Make<QWidget>(centralWidget, "tabbarwnd");
    horizontalLayout_3 = Make<QHBoxLayout>(tabbarwnd, "horizontalLayout_3");
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);

    left = Make<QWidget>(tabbarwnd, "left");
    verticalLayout = Make<QVBoxLayout>(left, "verticalLayout");
    verticalLayout->setSpacing(0);
    for (auto [button, name] : {std::pair{&btnBasic, "btnBasic"}, {&btnAlarm, "btnAlarm"},
                                {&btnDeviceManager, "btnDeviceManager"}, {&btnSystemAndLanguage, "btnSystemAndLanguage"},
                                {&btnRecord, "btnRecord"}, {&btnLogs, "btnLogs"}, {&btnBuckOrRe, "btnBuckOrRe"}}) {
        *button = Make<QPushButton>(left, name);
        (*button)->setFixedSize(150, 50);
        verticalLayout->addWidget(*button);
    }
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout->addWidget(left);

    scrollArea = Make<QScrollArea>(tabbarwnd, "scrollArea");
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setMinimumSize(0, 1520);
    verticalLayout_3 = Make<QVBoxLayout>(scrollAreaWidgetContents, "verticalLayout_3");
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(9, 9, 10, 0);
    BuildBasic();
    BuildAlarm();
    BuildDeviceManager();
    BuildSystemAndLanguage();
    BuildRecord();
    BuildLogs();
    BuildBackupRestore();
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(scrollAreaWidgetContents);
    horizontalLayout->addWidget(scrollArea);
    horizontalLayout_3->addLayout(horizontalLayout);
    verticalLayout_2->addWidget(tabbarwnd);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    horizontalLayout_2->addItem(Stretch());
    for (auto [button, name] : {std::pair{&btnApple, "btnApple"}, {&btnSave, "btnSave"}, {&btnCancel, "btnCancel"}}) {
        *button = Make<QPushButton>(centralWidget, name);
        (*button)->setFixedSize(75, 23);
        horizontalLayout_2->addWidget(*button);
    }
    verticalLayout_2->addLayout(horizontalLayout_2);
    verticalLayout_7->addWidget(centralWidget);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void CSystemConfigClass::BuildBasic()
{
    grbBasic = Section(scrollAreaWidgetContents, "grbBasic");
    verticalLayout_5 = Make<QVBoxLayout>(grbBasic, "verticalLayout_5");
    Initwnd = Make<QWidget>(grbBasic, "Initwnd");
    horizontalLayout_6 = Make<QHBoxLayout>(Initwnd, "horizontalLayout_6");
    horizontalLayout_6->setContentsMargins(0, 0, 0, 0);
    labInit = Tall(Make<QLabel>(Initwnd, "labInit"));
    cmbInit = Make<QComboBox>(Initwnd, "cmbInit");
    horizontalLayout_6->addWidget(labInit);
    horizontalLayout_6->addWidget(cmbInit);
    horizontalLayout_6->addItem(Stretch());
    verticalLayout_5->addWidget(Initwnd);
    ckbAutoStart = Tall(Make<QCheckBox>(grbBasic, "ckbAutoStart"));
    ckbAutoLogin = Tall(Make<QCheckBox>(grbBasic, "ckbAutoLogin"));
    ckbRecordePlan = Tall(Make<QCheckBox>(grbBasic, "ckbRecordePlan"));
    ckbRecoveryPreview = Tall(Make<QCheckBox>(grbBasic, "ckbRecoveryPreview"));
    ckbFirstLoadInD = Make<QCheckBox>(grbBasic, "ckbFirstLoadInD");
    for (QCheckBox* box : {ckbAutoStart, ckbAutoLogin, ckbRecordePlan, ckbRecoveryPreview, ckbFirstLoadInD})
        verticalLayout_5->addWidget(box);
    Timewnd = Make<QWidget>(grbBasic, "Timewnd");
    horizontalLayout_8 = Make<QHBoxLayout>(Timewnd, "horizontalLayout_8");
    horizontalLayout_8->setContentsMargins(0, 0, 0, 0);
    labReplayTime = Tall(Make<QLabel>(Timewnd, "labReplayTime"));
    cmbReplayTime = Make<QComboBox>(Timewnd, "cmbReplayTime");
    horizontalLayout_8->addWidget(labReplayTime);
    horizontalLayout_8->addWidget(cmbReplayTime);
    horizontalLayout_8->addItem(Stretch());
    verticalLayout_5->addWidget(Timewnd);
    verticalLayout_3->addWidget(grbBasic);
}

void CSystemConfigClass::BuildAlarm()
{
    grbAlarm = Section(scrollAreaWidgetContents, "grbAlarm");
    gridLayout_5 = Make<QGridLayout>(grbAlarm, "gridLayout_5");
    widget = Make<QWidget>(grbAlarm, "widget");
    widget->setMinimumSize(0, 0);
    gridLayout_3 = Make<QGridLayout>(widget, "gridLayout_3");
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    labAlarmType = Tall(Make<QLabel>(widget, "labAlarmType"));
    gridLayout_3->addWidget(labAlarmType, 0, 0);
    cmbAlarmType = Make<QComboBox>(widget, "cmbAlarmType");
    cmbAlarmType->setMinimumSize(100, 23);
    gridLayout_3->addWidget(cmbAlarmType, 0, 1);
    gridLayout_3->addItem(Stretch(408), 0, 2);
    labSoundPath = Tall(Make<QLabel>(widget, "labSoundPath"));
    gridLayout_3->addWidget(labSoundPath, 1, 0);
    lineSoundPath = Tall(Make<CFileLineEdit>(widget, "lineSoundPath"));
    gridLayout_3->addWidget(lineSoundPath, 1, 1, 1, 2);
    btnSound = Make<QPushButton>(widget, "btnSound");
    btnSound->setFixedSize(18, 18);
    gridLayout_3->addWidget(btnSound, 1, 3);
    ckbAlarmSound = Tall(Make<QCheckBox>(grbAlarm, "ckbAlarmSound"));
    ckbEmap = Tall(Make<QCheckBox>(grbAlarm, "ckbEmap"));
    ckbEventDialog = Make<QCheckBox>(grbAlarm, "ckbEventDialog");
    ckbAcceptAll = Tall(Make<QCheckBox>(grbAlarm, "ckbAcceptAll"));
    gridLayout_5->addWidget(ckbAlarmSound, 0, 0);
    gridLayout_5->addWidget(ckbEmap, 1, 0);
    gridLayout_5->addWidget(ckbAcceptAll, 2, 0);
    gridLayout_5->addWidget(ckbEventDialog, 3, 0);
    gridLayout_5->addWidget(widget, 4, 0);
    verticalLayout_3->addWidget(grbAlarm);
}

void CSystemConfigClass::BuildDeviceManager()
{
    grbDeviceManager = Make<QGroupBox>(scrollAreaWidgetContents, "grbDeviceManager");
    grbDeviceManager->setMinimumHeight(60);
    gridLayout_2 = Make<QGridLayout>(grbDeviceManager, "gridLayout_2");
    ckbAutoFill = Tall(Make<QCheckBox>(grbDeviceManager, "ckbAutoFill"));
    gridLayout_2->addWidget(ckbAutoFill, 0, 0, 1, 2);
    Devicewnd = Make<QWidget>(grbDeviceManager, "Devicewnd");
    horizontalLayout_11 = Make<QHBoxLayout>(Devicewnd, "horizontalLayout_11");
    horizontalLayout_11->setSpacing(6);
    horizontalLayout_11->setContentsMargins(0, 0, 0, 0);
    labModel = Tall(Make<QLabel>(Devicewnd, "labModel"));
    cmbModel = Tall(Make<QComboBox>(Devicewnd, "cmbModel"));
    labType = Tall(Make<QLabel>(Devicewnd, "labType"));
    cmbType = Tall(Make<QComboBox>(Devicewnd, "cmbType"));
    horizontalLayout_11->addWidget(labModel);
    horizontalLayout_11->addWidget(cmbModel);
    horizontalLayout_11->addItem(Gap(40));
    horizontalLayout_11->addWidget(labType);
    horizontalLayout_11->addWidget(cmbType);
    horizontalLayout_11->addItem(Stretch());
    gridLayout_2->addWidget(Devicewnd, 1, 0, 1, 4);
    const auto field = [this](QLineEdit** edit, const char* name, int row, int column) {
        *edit = Tall(Make<QLineEdit>(grbDeviceManager, name));
        (*edit)->setMaximumWidth(200);
        gridLayout_2->addWidget(*edit, row, column);
    };
    labPort = Tall(Make<QLabel>(grbDeviceManager, "labPort"));
    gridLayout_2->addWidget(labPort, 2, 0);
    field(&linePort, "linePort", 2, 1);
    gridLayout_2->addItem(Stretch(301), 2, 2, 1, 3);
    labUserName = Tall(Make<QLabel>(grbDeviceManager, "labUserName"));
    gridLayout_2->addWidget(labUserName, 3, 0);
    field(&lineUserName, "lineUserName", 3, 1);
    gridLayout_2->addItem(Stretch(301), 3, 2, 1, 3);
    labPassWord = Tall(Make<QLabel>(grbDeviceManager, "labPassWord"));
    gridLayout_2->addWidget(labPassWord, 4, 0);
    field(&linePassWord, "linePassWord", 4, 1);
    linePassWord->setEchoMode(QLineEdit::Password);
    labIPCPassword = Make<QLabel>(grbDeviceManager, "labIPCPassword");
    gridLayout_2->addWidget(labIPCPassword, 4, 2);
    field(&lineIPCPassword, "lineIPCPassword", 4, 3);
    lineIPCPassword->setEchoMode(QLineEdit::Password);
    verticalLayout_3->addWidget(grbDeviceManager);
}

void CSystemConfigClass::BuildSystemAndLanguage()
{
    grbSystemAndLanguage = Section(scrollAreaWidgetContents, "grbSystemAndLanguage");
    verticalLayout_4 = Make<QVBoxLayout>(grbSystemAndLanguage, "verticalLayout_4");
    QWidget* box = grbSystemAndLanguage;
    horizontalLayout_7 = new QHBoxLayout();
    horizontalLayout_7->setObjectName(QStringLiteral("horizontalLayout_7"));
    ckbCheckTime = Tall(Make<QCheckBox>(box, "ckbCheckTime"));
    labCheckTime = Make<QLabel>(box, "labCheckTime");
    cmbCheckTime = Tall(Make<QComboBox>(box, "cmbCheckTime"));
    timeeditCheckTime = Tall(Make<QTimeEdit>(box, "timeeditCheckTime"));
    horizontalLayout_7->addWidget(ckbCheckTime);
    horizontalLayout_7->addItem(Gap(80));
    horizontalLayout_7->addWidget(labCheckTime);
    horizontalLayout_7->addWidget(cmbCheckTime);
    horizontalLayout_7->addWidget(timeeditCheckTime);
    horizontalLayout_7->addItem(Stretch());
    verticalLayout_4->addLayout(horizontalLayout_7);

    horizontalLayout_10 = new QHBoxLayout();
    horizontalLayout_10->setObjectName(QStringLiteral("horizontalLayout_10"));
    btnCheckTime = Make<QPushButton>(box, "btnCheckTime");
    btnCheckTime->setMinimumSize(75, 23);
    horizontalLayout_10->addWidget(btnCheckTime);
    horizontalLayout_10->addItem(Stretch());
    verticalLayout_4->addLayout(horizontalLayout_10);

    horizontalLayout_9 = new QHBoxLayout();
    horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
    labLanguage = Tall(Make<QLabel>(box, "labLanguage"));
    cmbLanguage = Tall(Make<QComboBox>(box, "cmbLanguage"));
    labhint = Tall(Make<QLabel>(box, "labhint"));
    horizontalLayout_9->addWidget(labLanguage);
    horizontalLayout_9->addWidget(cmbLanguage);
    horizontalLayout_9->addWidget(labhint);
    horizontalLayout_9->addItem(Stretch());
    verticalLayout_4->addLayout(horizontalLayout_9);

    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    labMaxtype = Tall(Make<QLabel>(box, "labMaxtype"));
    rdbFullScreen = Tall(Make<QRadioButton>(box, "rdbFullScreen"));
    rdbMaxWindow = Tall(Make<QRadioButton>(box, "rdbMaxWindow"));
    horizontalLayout_4->addWidget(labMaxtype);
    horizontalLayout_4->addWidget(rdbFullScreen);
    horizontalLayout_4->addWidget(rdbMaxWindow);
    verticalLayout_4->addLayout(horizontalLayout_4);
    verticalLayout_3->addWidget(grbSystemAndLanguage);
}

void CSystemConfigClass::BuildRecord()
{
    grbRecord = Section(scrollAreaWidgetContents, "grbRecord");
    grbRecord->setCheckable(false);
    gridLayout = Make<QGridLayout>(grbRecord, "gridLayout");
    QWidget* box = grbRecord;
    // Created in this order, which is also the focus order among the section's controls.
    labTimePackInterval = Tall(Make<QLabel>(box, "labTimePackInterval"));
    spbTimePackInterval = Spin(box, "spbTimePackInterval", 120);
    rdbJPEG = Tall(Make<QRadioButton>(box, "rdbJPEG"));
    lineHandleRdPath = Tall(Make<CFileLineEdit>(box, "lineHandleRdPath"));
    linePicturePath = Tall(Make<CFileLineEdit>(box, "linePicturePath"));
    lineBackupRdPath = Tall(Make<CFileLineEdit>(box, "lineBackupRdPath"));
    labBackupRdPath = Tall(Make<QLabel>(box, "labBackupRdPath"));
    ckbisCover = Tall(Make<QCheckBox>(box, "ckbisCover"));
    labMinLimitSpace = Tall(Make<QLabel>(box, "labMinLimitSpace"));
    labRecordType = Tall(Make<QLabel>(box, "labRecordType"));
    labHandleRdPath = Tall(Make<QLabel>(box, "labHandleRdPath"));
    lineRemoteRdPath = Tall(Make<CFileLineEdit>(box, "lineRemoteRdPath"));
    labRemoteRdPath = Tall(Make<QLabel>(box, "labRemoteRdPath"));
    labPicturePath = Tall(Make<QLabel>(box, "labPicturePath"));
    spbMinLimitSpace = Spin(box, "spbMinLimitSpace", 99);
    labPicType = Tall(Make<QLabel>(box, "labPicType"));
    rdbH264 = Tall(Make<QRadioButton>(box, "rdbH264"));
    spbHandlePackInterval = Spin(box, "spbHandlePackInterval", 120);
    labHandlePackInterval = Tall(Make<QLabel>(box, "labHandlePackInterval"));
    rdbAVi = Tall(Make<QRadioButton>(box, "rdbAVi"));
    rdbBMP = Tall(Make<QRadioButton>(box, "rdbBMP"));
    rdbMP4 = Make<QRadioButton>(box, "rdbMP4");

    gridLayout->addWidget(labPicturePath, 0, 0);
    gridLayout->addWidget(linePicturePath, 0, 1, 1, 6);
    gridLayout->addWidget(labHandleRdPath, 1, 0);
    gridLayout->addWidget(lineHandleRdPath, 1, 1, 1, 6);
    gridLayout->addWidget(labRemoteRdPath, 2, 0);
    gridLayout->addWidget(lineRemoteRdPath, 2, 1, 1, 6);
    gridLayout->addWidget(labBackupRdPath, 3, 0);
    gridLayout->addWidget(lineBackupRdPath, 3, 1, 1, 6);
    gridLayout->addWidget(labPicType, 4, 0);
    gridLayout->addWidget(rdbJPEG, 4, 1, 1, 2);
    gridLayout->addWidget(rdbBMP, 4, 4);
    gridLayout->addItem(Stretch(317), 4, 6);
    gridLayout->addWidget(labRecordType, 5, 0);
    gridLayout->addWidget(rdbH264, 5, 1);
    gridLayout->addWidget(rdbMP4, 5, 4);
    gridLayout->addWidget(rdbAVi, 5, 5);
    gridLayout->addItem(Stretch(317), 5, 6);
    gridLayout->addWidget(labMinLimitSpace, 6, 0);
    gridLayout->addWidget(spbMinLimitSpace, 6, 1);
    gridLayout->addItem(Stretch(459), 6, 2, 1, 5);
    gridLayout->addWidget(labHandlePackInterval, 7, 0);
    gridLayout->addWidget(spbHandlePackInterval, 7, 1);
    gridLayout->addItem(Stretch(459), 7, 2, 1, 5);
    gridLayout->addWidget(labTimePackInterval, 8, 0);
    gridLayout->addWidget(spbTimePackInterval, 8, 1);
    gridLayout->addItem(Stretch(459), 8, 2, 1, 5);
    gridLayout->addWidget(ckbisCover, 9, 0);
    verticalLayout_3->addWidget(grbRecord);
}

void CSystemConfigClass::BuildLogs()
{
    grbLogs = Section(scrollAreaWidgetContents, "grbLogs");
    grbLogs->setFocusPolicy(Qt::NoFocus);
    grbLogs->setContextMenuPolicy(Qt::NoContextMenu);
    verticalLayout_8 = Make<QVBoxLayout>(grbLogs, "verticalLayout_8");
    horizontalLayout_16 = new QHBoxLayout();
    horizontalLayout_16->setObjectName(QStringLiteral("horizontalLayout_16"));
    labAlarmLogSV = Make<QLabel>(grbLogs, "labAlarmLogSV");
    spbAlarmLogSV = Tall(Spin(grbLogs, "spbAlarmLogSV", 99));
    labSysLogSV = Tall(Make<QLabel>(grbLogs, "labSysLogSV"));
    spbSysLogSV = Tall(Spin(grbLogs, "spbSysLogSV", 99));
    horizontalLayout_16->addWidget(labAlarmLogSV);
    horizontalLayout_16->addWidget(spbAlarmLogSV);
    horizontalLayout_16->addWidget(labSysLogSV);
    horizontalLayout_16->addWidget(spbSysLogSV);
    verticalLayout_8->addLayout(horizontalLayout_16);
    verticalLayout_3->addWidget(grbLogs);
}

void CSystemConfigClass::BuildBackupRestore()
{
    grbBuckOrRe = Section(scrollAreaWidgetContents, "grbBuckOrRe");
    grbBuckOrRe->setMinimumHeight(50);
    horizontalLayout_5 = Make<QHBoxLayout>(grbBuckOrRe, "horizontalLayout_5");
    const QMargins margins = horizontalLayout_5->contentsMargins();
    horizontalLayout_5->setContentsMargins(50, margins.top(), margins.right(), margins.bottom());
    btnBackup = Make<QPushButton>(grbBuckOrRe, "btnBackup");
    btnBackup->setMinimumSize(75, 23);
    btnRestore = Make<QPushButton>(grbBuckOrRe, "btnRestore");
    btnRestore->setMinimumSize(75, 23);
    horizontalLayout_5->addWidget(btnBackup);
    horizontalLayout_5->addWidget(btnRestore);
    horizontalLayout_5->addItem(Stretch());
    verticalLayout_3->addWidget(grbBuckOrRe);
}

void CSystemConfigClass::retranslateUi(QDialog* top)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CSystemConfigClass", text); };
    top->setWindowTitle(tr("Dialog"));
    for (QPushButton* button : top->findChildren<QPushButton*>()) {
        if (button->objectName().isEmpty())
            continue;   // the path edits' own browse buttons
        button->setText(button == btnSound ? QString() : tr("PushButton"));
    }
    for (QGroupBox* box : top->findChildren<QGroupBox*>())
        box->setTitle(tr("GroupBox"));
    for (QLabel* label : top->findChildren<QLabel*>())
        label->setText(tr("TextLabel"));
    for (QCheckBox* box : top->findChildren<QCheckBox*>())
        box->setText(tr("CheckBox"));
    for (QRadioButton* button : top->findChildren<QRadioButton*>())
        button->setText(tr("RadioButton"));
    timeeditCheckTime->setDisplayFormat(QStringLiteral("H:mm"));
}
