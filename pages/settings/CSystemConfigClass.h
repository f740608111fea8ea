/*
 * Gathers the controls and layouts of the settings dialog as public pointers, so the dialog and
 * its test programs can reach each widget by name. The pointers start as null, so setupUi has to
 * run before any of them is used. The private builders split that work by section box. Code that
 * gets this object by const reference can still change the controls, because const covers the
 * pointers and not the widgets they point to.
 */
#pragma once
// The widget tree of the system settings dialog: a column of seven section buttons, a scroll area
// with the seven section boxes, and the Apply, Save and Cancel row. It holds no logic.

class CFileLineEdit;
// Forward declarations are enough here because the class stores pointers alone; code that calls a
// control's methods has to include that control's own header.
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;
class QWidget;

// The pointers are plain and there is no destructor, so destroying this object deletes no widget.
// Qt deletes a child widget together with its parent, and after that these pointers must not be
// used.
class CSystemConfigClass {
public:
    void setupUi(QDialog* top);
    // By Qt convention the visible texts are set here, apart from setupUi, so they can be set
    // again without building the widgets a second time.
    void retranslateUi(QDialog* top);

    QVBoxLayout* verticalLayout_7 = nullptr;
    QWidget* centralWidget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* tabbarwnd = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QWidget* left = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* btnBasic = nullptr;
    QPushButton* btnAlarm = nullptr;
    QPushButton* btnDeviceManager = nullptr;
    QPushButton* btnSystemAndLanguage = nullptr;
    QPushButton* btnRecord = nullptr;
    QPushButton* btnLogs = nullptr;
    QPushButton* btnBuckOrRe = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;

    // Basic
    QGroupBox* grbBasic = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QWidget* Initwnd = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* labInit = nullptr;
    QComboBox* cmbInit = nullptr;
    QCheckBox* ckbAutoStart = nullptr;
    QCheckBox* ckbAutoLogin = nullptr;
    QCheckBox* ckbRecordePlan = nullptr;
    QCheckBox* ckbRecoveryPreview = nullptr;
    QCheckBox* ckbFirstLoadInD = nullptr;
    QWidget* Timewnd = nullptr;
    QHBoxLayout* horizontalLayout_8 = nullptr;
    QLabel* labReplayTime = nullptr;
    // The file stores a length, not the list position: position 1 stands for 5 and position 4 for
    // 30.
    QComboBox* cmbReplayTime = nullptr;

    // Alarm
    QGroupBox* grbAlarm = nullptr;
    QGridLayout* gridLayout_5 = nullptr;
    QWidget* widget = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QLabel* labAlarmType = nullptr;
    // Position and alarm type differ, so look items up by their data: type 5 sits at position 15.
    // Alarm/Select stores the position.
    QComboBox* cmbAlarmType = nullptr;
    QLabel* labSoundPath = nullptr;
    // One edit serves all alarm types and shows the path of the type chosen in cmbAlarmType.
    CFileLineEdit* lineSoundPath = nullptr;
    QPushButton* btnSound = nullptr;
    QCheckBox* ckbAlarmSound = nullptr;
    QCheckBox* ckbEmap = nullptr;
    QCheckBox* ckbEventDialog = nullptr;
    QCheckBox* ckbAcceptAll = nullptr;

    // Device Manager
    QGroupBox* grbDeviceManager = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QCheckBox* ckbAutoFill = nullptr;
    QWidget* Devicewnd = nullptr;
    QHBoxLayout* horizontalLayout_11 = nullptr;
    QLabel* labModel = nullptr;
    QComboBox* cmbModel = nullptr;
    QLabel* labType = nullptr;
    QComboBox* cmbType = nullptr;
    QLabel* labPort = nullptr;
    QLineEdit* linePort = nullptr;
    QLabel* labUserName = nullptr;
    QLineEdit* lineUserName = nullptr;
    QLabel* labPassWord = nullptr;
    QLineEdit* linePassWord = nullptr;
    QLabel* labIPCPassword = nullptr;
    QLineEdit* lineIPCPassword = nullptr;

    // System And Language
    QGroupBox* grbSystemAndLanguage = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QCheckBox* ckbCheckTime = nullptr;
    QLabel* labCheckTime = nullptr;
    QComboBox* cmbCheckTime = nullptr;
    QTimeEdit* timeeditCheckTime = nullptr;
    QHBoxLayout* horizontalLayout_10 = nullptr;
    QPushButton* btnCheckTime = nullptr;
    QHBoxLayout* horizontalLayout_9 = nullptr;
    QLabel* labLanguage = nullptr;
    QComboBox* cmbLanguage = nullptr;
    QLabel* labhint = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* labMaxtype = nullptr;
    QRadioButton* rdbFullScreen = nullptr;
    QRadioButton* rdbMaxWindow = nullptr;

    // Record store
    QGroupBox* grbRecord = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* labTimePackInterval = nullptr;
    QSpinBox* spbTimePackInterval = nullptr;
    // The picture formats and the record formats share one group box but are two independent
    // choices, so BMP and MP4 can be checked together. Qt makes radio buttons of one parent
    // exclusive, so the two sets have to be kept in separate groups.
    QRadioButton* rdbJPEG = nullptr;
    CFileLineEdit* lineHandleRdPath = nullptr;
    CFileLineEdit* linePicturePath = nullptr;
    CFileLineEdit* lineBackupRdPath = nullptr;
    QLabel* labBackupRdPath = nullptr;
    QCheckBox* ckbisCover = nullptr;
    QLabel* labMinLimitSpace = nullptr;
    QLabel* labRecordType = nullptr;
    QLabel* labHandleRdPath = nullptr;
    CFileLineEdit* lineRemoteRdPath = nullptr;
    QLabel* labRemoteRdPath = nullptr;
    QLabel* labPicturePath = nullptr;
    QSpinBox* spbMinLimitSpace = nullptr;
    QLabel* labPicType = nullptr;
    QRadioButton* rdbH264 = nullptr;
    QSpinBox* spbHandlePackInterval = nullptr;
    QLabel* labHandlePackInterval = nullptr;
    QRadioButton* rdbAVi = nullptr;
    QRadioButton* rdbBMP = nullptr;
    QRadioButton* rdbMP4 = nullptr;

    // Logs Config
    QGroupBox* grbLogs = nullptr;
    QVBoxLayout* verticalLayout_8 = nullptr;
    QHBoxLayout* horizontalLayout_16 = nullptr;
    QLabel* labAlarmLogSV = nullptr;
    // 0 is a valid storage time and must not be treated as unset.
    QSpinBox* spbAlarmLogSV = nullptr;
    QLabel* labSysLogSV = nullptr;
    QSpinBox* spbSysLogSV = nullptr;

    // Buckup/Restore
    QGroupBox* grbBuckOrRe = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnRestore = nullptr;

    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* btnApple = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    // One builder for each section box; being private, they can be called only from within this
    // class.
    void BuildBasic();
    void BuildAlarm();
    void BuildDeviceManager();
    void BuildSystemAndLanguage();
    void BuildRecord();
    void BuildLogs();
    void BuildBackupRestore();
};
