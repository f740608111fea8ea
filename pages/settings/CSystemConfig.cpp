/*
 * Runs a settings dialog whose controls are the working copy of the values in the shared
 * CGlobalContext and its ini file. The constructor fills the controls through the Load methods and
 * connects the slots after that, so loading does not set them off. Sound paths differ from the
 * other values: one line edit serves many alarm types, so m_soundPaths keeps a path per type.
 * Save, backup and restore meet in WriteControls: a save writes the config ini and the running
 * settings, a backup writes an ini with a marker, and a restore checks that marker, fills the
 * controls and then saves as usual.
 */
#include "CSystemConfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "CLogDatabase.h"
#include "app/CConfigIniBytes.h"
#include "app/CConfigValue.h"
#include "app/CInitLanguage.h"
#include "app/CSettingsFile.h"
#include "platform/Platform.h"
#include "widgets/CFileLineEdit.h"
#include "widgets/CHintDialog.h"
#include "widgets/CWidgetSkin.h"

namespace {

// The type travels as the combo box item's data and indexes m_soundPaths, so it has to stay below
// kAlarmSoundSlots; the highest one in the list is 18. The item's position is a different number:
// Motion is item 0 but type 1.
struct AlarmTypeItem {
    const char* key;
    int type;
};

// The alarm types of the sound list, in item order; slot 10 (the system alarm) has no item.
const AlarmTypeItem kAlarmTypeItems[] = {
    {LANGKEY("Main.Motion"), 1},      {LANGKEY("Main.Shleter"), 2},    {LANGKEY("Main.Video lost"), 3},
    {LANGKEY("Main.Analyze"), 8},     {LANGKEY("Main.Face"), 11},      {LANGKEY("Main.Human"), 12},
    {LANGKEY("Main.Car"), 13},        {LANGKEY("Main.Sound"), 6},      {LANGKEY("Main.Flame"), 14},
    {LANGKEY("Main.Ebike"), 15},      {LANGKEY("Main.Helmet"), 16},    {LANGKEY("Main.Loiter"), 17},
    {LANGKEY("Main.License"), 18},    {LANGKEY("Main.AlarmSensor"), 0}, {LANGKEY("Main.DiskFull"), 4},
    {LANGKEY("Main.DiskError"), 5},   {LANGKEY("Main.Disconnect"), 7},
};

// Ties an ini key to its slot in m_soundPaths. Backup and restore walk the same table, so a slot
// added here is covered in both directions.
struct SoundKey {
    const char* key;
    int type;
};

// The sound keys of the Alarm group in the order they are written.
const SoundKey kSoundKeys[] = {
    {"Alarm/Alarm_Alarm", 0},         {"Alarm/Alarm_Motion", 1},        {"Alarm/Alarm_Shelter", 2},
    {"Alarm/Alarm_Lost", 3},          {"Alarm/Alarm_DiskFul", 4},       {"Alarm/Alarm_SoundDetect", 6},
    {"Alarm/Alarm_Disconnect", 7},    {"Alarm/Alarm_Analyze", 8},       {"Alarm/Alarm_VideoFace", 11},
    {"Alarm/Alarm_VideoHuman", 12},   {"Alarm/Alarm_VideoCar", 13},     {"Alarm/Alarm_FlameDetect", 14},
    {"Alarm/Alarm_EbikeDetect", 15},  {"Alarm/Alarm_HelmetDetect", 16}, {"Alarm/Alarm_LoiterDetect", 17},
    {"Alarm/Alarm_LicenseDetect", 18}, {"Alarm/Alarm_DiskError", 5},    {"Alarm/Alarm_Sys", 10},
};

// The position in this list is the number stored under Basic/Init, so reordering the entries would
// change the meaning of saved settings.
const char* const kInitPages[] = {LANGKEY("Main.New page"), LANGKEY("Main.Preview"), LANGKEY("Main.Resume last page")};
const char* const kReplayTimes[] = {LANGKEY("Main.1Minutes"),  LANGKEY("Main.5Minutes"),  LANGKEY("Main.10Minutes"),
                                    LANGKEY("Main.15Minutes"), LANGKEY("Main.30Minutes"), LANGKEY("Main.60Minutes")};
// Runs parallel to kReplayTimes: item 2 shows the 10 minute text and stands for 10. ReplayIndex
// also needs the values in ascending order.
const int kReplayMinutes[] = {1, 5, 10, 15, 30, 60};
// The position is stored as System/CheckDate: 0 is every day, 1 is Monday and 7 is Sunday.
const char* const kCheckDays[] = {LANGKEY("Main.Everyday"),  LANGKEY("Main.Monday"),   LANGKEY("Main.Tuesday"),
                                  LANGKEY("Main.Wednesday"), LANGKEY("Main.Thursday"), LANGKEY("Main.Friday"),
                                  LANGKEY("Main.SaturDay"),  LANGKEY("Main.SunDay")};
// The order has to match the button and group box arrays in SetTexts and SetMenuButtonStyle, which
// use the same index.
const char* const kSectionTitles[] = {LANGKEY("Main.Basic Config"),   LANGKEY("Main.Alarm Setting"),
                                      LANGKEY("Main.Device Manager"), LANGKEY("Main.System And Language"),
                                      LANGKEY("Main.Record store"),   LANGKEY("Main.Logs Config"),
                                      LANGKEY("Main.Buckup/Restore")};
// A backup writes this pair and a restore refuses a file without it, so an ordinary ini cannot
// overwrite the settings by mistake.
const QString kMarkerKey = QStringLiteral("RURIVI/ConfigType");
const QString kMarker = QStringLiteral("SystemConfig");

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// The spelling matters, because a restore compares System/Maxtype with the exact text "true".
QString Flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The same datum is attached to every added item. The icon size of 1 by 24 gives the rows their
// height without taking visible width.
void AddItems(QComboBox* box, const char* const* keys, int count, const QVariant& datum = QVariant())
{
    box->setIconSize(QSize(1, 24));
    const QIcon icon = CWidgetSkin::RowSpacerIcon();
    for (int i = 0; i < count; ++i)
        box->addItem(icon, Tr(keys[i]), datum);
}

// Values of a settings backup file, read as text.
class BackupValues {
public:
    // Keeps a reference, not a copy, so the settings file has to outlive this object.
    explicit BackupValues(const CSettingsFile& file) : m_file(file) {}
    QString Text(const char* key) const { return m_file.Value(QString::fromLatin1(key)).toString(); }
    bool Flag(const char* key) const { return CConfigValue::ToBool(m_file.Value(QString::fromLatin1(key))); }
    // Used for indexes and codes, with surrounding blanks removed before the conversion. The spin
    // box values and the check day go through Leading instead, which passes the text on untrimmed.
    int Int(const char* key) const { return CConfigValue::ToInt(Text(key).trimmed()); }
    int Leading(const char* key) const { return CConfigValue::ToLeadingInt(Text(key)); }

private:
    const CSettingsFile& m_file;
};

}  // namespace

CSystemConfig::CSystemConfig(QWidget* parent)
    : CTitleDialog(parent, true), m_context(CGlobalContext::GetInstance()),
      m_askSaveFile([](QWidget* p, const QString& caption, const QString& name, const QString& filter) {
          // Qt returns an empty string when the user cancels either chooser, and the backup and
          // restore slots test for exactly that.
          return QFileDialog::getSaveFileName(p, caption, name, filter);
      }),
      m_askOpenFile([](QWidget* p, const QString& caption, const QString& dir, const QString& filter) {
          return QFileDialog::getOpenFileName(p, caption, dir, filter);
      })
{
    auto* content = new QDialog(nullptr, Qt::WindowFlags());
    ui.setupUi(content);
    // Adding the content to the layout makes it a child widget of the dialog, so it shows inside
    // the dialog and is destroyed with it.
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("Main.System Config")));
    SetMenuButtonStyle(0);
    SetTexts();

    // Separate groups keep the three choices independent: picking a picture format cannot clear
    // the record format or the window behaviour, even where the radio buttons share a parent
    // widget.
    m_maxGroup = new QButtonGroup(this);
    m_maxGroup->addButton(ui.rdbFullScreen);
    m_maxGroup->addButton(ui.rdbMaxWindow);
    m_pictureGroup = new QButtonGroup(this);
    m_pictureGroup->addButton(ui.rdbJPEG);
    m_pictureGroup->addButton(ui.rdbBMP);
    m_recordGroup = new QButtonGroup(this);
    m_recordGroup->addButton(ui.rdbAVi);
    m_recordGroup->addButton(ui.rdbMP4);
    m_recordGroup->addButton(ui.rdbH264);

    // The controls are filled before Connect, so none of these changes reaches a slot. For the
    // same reason slot_currentIndexChanged is called by hand, and it has to follow LoadAlarm,
    // which fills the paths it shows.
    LoadBasic();
    LoadAlarm();
    LoadDevice();
    LoadSystem();
    LoadRecord();
    LoadLogs();
    slot_currentIndexChanged(ui.cmbAlarmType->currentIndex());
    Connect();

    m_scrollAnimation = new QPropertyAnimation(ui.scrollArea->verticalScrollBar(), "value", this);
    // Hidden controls still hold their loaded values, and WriteControls reads them on every save.
    // Leaving one out of the Load methods because it is not visible would overwrite its setting
    // with the form's default.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui.grbBasic, ui.grbAlarm, ui.grbDeviceManager,
                                                          ui.grbSystemAndLanguage, ui.labBackupRdPath})
        hidden->hide();
    ui.lineBackupRdPath->HideAll();
    ui.labTimePackInterval->hide();
    ui.spbTimePackInterval->hide();
    ui.left->hide();
    ui.grbBuckOrRe->hide();
    ui.scrollAreaWidgetContents->setFixedHeight(550);
}

CSystemConfig::~CSystemConfig() = default;

void CSystemConfig::SetTexts()
{
    QPushButton* const buttons[] = {ui.btnBasic, ui.btnAlarm, ui.btnDeviceManager, ui.btnSystemAndLanguage,
                                    ui.btnRecord, ui.btnLogs, ui.btnBuckOrRe};
    QGroupBox* const boxes[] = {ui.grbBasic, ui.grbAlarm, ui.grbDeviceManager, ui.grbSystemAndLanguage,
                                ui.grbRecord, ui.grbLogs, ui.grbBuckOrRe};
    // The seven titles, buttons and boxes share one index, so the three lists must stay the same
    // length and in the same order.
    for (int i = 0; i < 7; ++i) {
        buttons[i]->setText(Tr(kSectionTitles[i]));
        boxes[i]->setTitle(Tr(kSectionTitles[i]));
    }
    const std::pair<QWidget*, const char*> texts[] = {
        {ui.labInit, LANGKEY("Main.Initial Page:")},
        {ui.ckbAutoStart, LANGKEY("Main.Start With the OS")},
        {ui.ckbAutoLogin, LANGKEY("Main.Auto Login")},
        {ui.ckbFirstLoadInD, LANGKEY("Main.First Load in Display")},
        {ui.ckbRecordePlan, LANGKEY("Main.Start time record")},
        {ui.ckbRecoveryPreview, LANGKEY("Main.Restor the preview")},
        {ui.labReplayTime, LANGKEY("Main.Instantly replay time:")},
        {ui.ckbAlarmSound, LANGKEY("Main.Pop the alarm dialog")},
        {ui.ckbEmap, LANGKEY("Main.Pop EmapDialog")},
        {ui.ckbAcceptAll, LANGKEY("Main.Accept undeplyed alarm")},
        {ui.ckbEventDialog, LANGKEY("Main.Show Floating Window")},
        {ui.labAlarmType, LANGKEY("Main.Alarm Type:")},
        {ui.labSoundPath, LANGKEY("Main.Wav File Path:")},
        {ui.ckbAutoFill, LANGKEY("Main.Auto fill Port,Username and Password")},
        {ui.labPort, LANGKEY("Main.Port:")},
        {ui.labUserName, LANGKEY("Main.Username:")},
        {ui.labPassWord, LANGKEY("Main.Password:")},
        {ui.labIPCPassword, LANGKEY("Main.IPCPassword:")},
        {ui.ckbCheckTime, LANGKEY("Main.Check Time Enable")},
        {ui.labCheckTime, LANGKEY("Main.Time To Check:")},
        {ui.btnCheckTime, LANGKEY("Main.Check Time")},
        {ui.labLanguage, LANGKEY("Main.Language:")},
        {ui.labhint, LANGKEY("Main.Active after ReStart")},
        {ui.labMaxtype, LANGKEY("Main.Maximum Behaviour:")},
        {ui.rdbFullScreen, LANGKEY("Main.Full Sereen")},
        {ui.rdbMaxWindow, LANGKEY("Main.Mainum Window")},
        {ui.labPicturePath, LANGKEY("Main.Picture Path:")},
        {ui.labHandleRdPath, LANGKEY("Main.Manual Recording Path:")},
        {ui.labRemoteRdPath, LANGKEY("Main.Device Recording Path:")},
        {ui.labBackupRdPath, LANGKEY("Main.Time/Alaem record Path:")},
        {ui.labPicType, LANGKEY("Main.Snap Picture Type:")},
        {ui.labRecordType, LANGKEY("Main.Save Record Type:")},
        {ui.labMinLimitSpace, LANGKEY("Main.Min Limit Space(GB):")},
        {ui.labHandlePackInterval, LANGKEY("Main.Handle Pack Interval(Minute):")},
        {ui.labTimePackInterval, LANGKEY("Main.Time Pack Interval(Minute):")},
        {ui.ckbisCover, LANGKEY("Main.Covers Video File")},
        {ui.labAlarmLogSV, LANGKEY("Main.Alarm Logs Storage Time:")},
        {ui.labSysLogSV, LANGKEY("Main.System Logs Storage Time:")},
        {ui.btnBackup, LANGKEY("Main.Backup")},
        {ui.btnRestore, LANGKEY("Main.Restore")},
        {ui.btnApple, LANGKEY("Main.Apple")},
        {ui.btnSave, LANGKEY("Main.Save")},
        {ui.btnCancel, LANGKEY("Main.Cancel")},
    };
    // QLabel and QAbstractButton have no common base with setText, so the kind is found by a cast.
    // The button branch covers check boxes, radio buttons and push buttons; a widget of another
    // kind would be passed over without a message.
    for (const auto& [widget, key] : texts) {
        const QString text = Tr(key);
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
    }
    ui.labModel->setText(Tr(LANGKEY("Device.Model")) + QStringLiteral(":"));
    ui.labType->setText(Tr(LANGKEY("Device.Type")) + QStringLiteral(":"));
    // The format names stand as they are in every language.
    ui.rdbJPEG->setText(QStringLiteral("JPEG"));
    ui.rdbBMP->setText(QStringLiteral("BMP"));
    ui.rdbAVi->setText(QStringLiteral("AVI"));
    ui.rdbMP4->setText(QStringLiteral("MP4"));
    ui.rdbH264->setText(QStringLiteral("H26X"));
}

// An index outside 0 to 5, including the -1 of a box without a selection, gives the first step, 1
// minute.
int CSystemConfig::ReplayMinutes(int index)
{
    return index >= 0 && index < 6 ? kReplayMinutes[index] : kReplayMinutes[0];
}

// Picks the largest step that does not exceed the given minutes, so odd values are rounded down.
// For 12, the steps 5 and 10 pass and 15 does not, giving index 2; a save then stores 10. Zero and
// negative values give index 0, and 100 gives index 5.
int CSystemConfig::ReplayIndex(int minutes)
{
    int index = 0;
    for (int i = 1; i < 6; ++i)
        if (minutes >= kReplayMinutes[i])
            index = i;
    return index;
}

void CSystemConfig::LoadBasic()
{
    AddItems(ui.cmbInit, kInitPages, 3);
    // A stored page outside the list leaves the box without a selection instead of showing a wrong
    // page.
    ui.cmbInit->setCurrentIndex(m_context->Init >= 0 && m_context->Init < 3 ? m_context->Init : -1);
    ui.ckbAutoStart->setChecked(m_context->AutoPower);
    ui.ckbAutoLogin->setChecked(m_context->AutoLogin);
    ui.ckbRecordePlan->setChecked(m_context->StartRecordPlan);
    ui.ckbRecoveryPreview->setChecked(m_context->RecoverPreview);
    AddItems(ui.cmbReplayTime, kReplayTimes, 6);
    ui.cmbReplayTime->setCurrentIndex(ReplayIndex(m_context->ReplayTime));
}

void CSystemConfig::LoadAlarm()
{
    ui.ckbAlarmSound->setChecked(m_context->PopDialog);
    ui.ckbEmap->setChecked(m_context->PopEmap);
    ui.ckbAcceptAll->setChecked(m_context->AcceptAll);
    ui.ckbEventDialog->setChecked(m_context->EventDialog);
    ui.cmbAlarmType->setIconSize(QSize(1, 24));
    const QIcon icon = CWidgetSkin::RowSpacerIcon();
    for (const AlarmTypeItem& item : kAlarmTypeItems)
        ui.cmbAlarmType->addItem(icon, Tr(item.key), item.type);
    // Edits go to this copy, so typing a path does not touch the running settings. All slots are
    // copied, including those without a combo box item such as 10, because WriteControls writes
    // the whole array back and would otherwise clear them.
    for (int slot = 0; slot < CGlobalContext::kAlarmSoundSlots; ++slot)
        m_soundPaths[slot] = m_context->AlarmSounds[slot];
    // Select is the position in the list, not the alarm type, so it is checked against the item
    // count.
    const int select = m_context->Select;
    ui.cmbAlarmType->setCurrentIndex(select >= 0 && select < ui.cmbAlarmType->count() ? select : -1);
    ui.lineSoundPath->m_nMode = CFileLineEdit::kWavFile;
}

// The passwords in the context are shown as they are. The Protect and Unprotect steps belong to
// the ini text alone, on writing and on restoring.
void CSystemConfig::LoadDevice()
{
    ui.ckbAutoFill->setChecked(m_context->AutoFill);
    ui.linePort->setText(m_context->Port);
    ui.lineUserName->setText(m_context->UserName);
    ui.linePassWord->setText(m_context->PassWord);
    ui.lineIPCPassword->setText(m_context->IPCPassword);
    ui.Devicewnd->hide();
}

void CSystemConfig::LoadSystem()
{
    ui.ckbCheckTime->setChecked(m_context->isCheck);
    // The signal is not connected yet, so the dependent fields are enabled or disabled by a direct
    // call; the argument is not used.
    slo_ckbCheckTime_stateChanged(0);
    AddItems(ui.cmbCheckTime, kCheckDays, 8, false);
    // A day outside 0 to 7 leaves the box as AddItems left it.
    if (m_context->CheckDate >= 0 && m_context->CheckDate <= 7)
        ui.cmbCheckTime->setCurrentIndex(m_context->CheckDate);
    // Text that does not parse as hours and minutes leaves the time edit at its own value.
    const QTime checkTime = QTime::fromString(m_context->CheckTime, QStringLiteral("hh:mm"));
    if (checkTime.isValid())
        ui.timeeditCheckTime->setTime(checkTime);
    ui.cmbLanguage->setIconSize(QSize(1, 24));
    const QIcon icon = CWidgetSkin::RowSpacerIcon();
    // The language name serves both as the key of the shown text and as the item's data. The
    // stored setting is therefore found by name, whatever order the list has, and an unknown name
    // leaves the selection alone.
    for (const CInitLanguage::Entry& entry : CInitLanguage::GetInstance()->Languages())
        ui.cmbLanguage->addItem(icon, CInitLanguage::GetInstance()->GetString(entry.language), entry.language);
    const int language = ui.cmbLanguage->findData(m_context->Language);
    if (language >= 0)
        ui.cmbLanguage->setCurrentIndex(language);
    (m_context->Maxtype ? ui.rdbFullScreen : ui.rdbMaxWindow)->setChecked(true);
}

void CSystemConfig::LoadRecord()
{
    ui.linePicturePath->setText(m_context->PicturePath);
    ui.lineHandleRdPath->setText(m_context->HandleRecordPath);
    ui.lineRemoteRdPath->setText(m_context->RemoteRecordPath);
    ui.lineBackupRdPath->setText(m_context->BackupRecordPath);
    // The codes are 0 for JPEG and 1 for BMP. Another value checks neither button here, and
    // WriteControls stores 1 whenever JPEG is not checked.
    if (m_context->Picture == 0)
        ui.rdbJPEG->setChecked(true);
    else if (m_context->Picture == 1)
        ui.rdbBMP->setChecked(true);
    // The codes are 0 for H26X, 1 for AVI and 2 for MP4, and do not follow the order of the
    // buttons. WriteControls and the restore use the same numbers.
    if (m_context->Record == 1)
        ui.rdbAVi->setChecked(true);
    else if (m_context->Record == 0)
        ui.rdbH264->setChecked(true);
    else if (m_context->Record == 2)
        ui.rdbMP4->setChecked(true);
    ui.spbMinLimitSpace->setValue(m_context->MiniLimitSpace);
    ui.spbHandlePackInterval->setValue(m_context->HandlePackInterval);
    ui.spbTimePackInterval->setValue(m_context->TimePackInterval);
    ui.ckbisCover->setChecked(m_context->isTimeCover);
}

void CSystemConfig::LoadLogs()
{
    // A missing or unreadable storage time keeps the logs for the default days, so the dialog shows
    // those days rather than a 0 that a save would turn into "keep nothing".
    const LogRetention retention = CLogDatabase::ConfiguredRetention(*m_context);
    ui.spbAlarmLogSV->setValue(retention.alarmDays);
    ui.spbSysLogSV->setValue(retention.operationDays);
}

// These text-based connections are resolved at run time, so renaming a slot or changing its
// parameters still compiles and shows up as a warning when the dialog opens. The seven section
// buttons share btnclick, which tells them apart by the sender.
void CSystemConfig::Connect()
{
    connect(ui.cmbAlarmType, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_currentIndexChanged(int)));
    connect(ui.lineSoundPath, SIGNAL(textChanged(QString)), this, SLOT(slot_textChange(QString)));
    connect(ui.btnSound, SIGNAL(clicked()), this, SLOT(slot_btnSoundclick()));
    connect(ui.btnBackup, SIGNAL(clicked()), this, SLOT(slot_btnBackupClick()));
    connect(ui.btnRestore, SIGNAL(clicked()), this, SLOT(slot_btnRestoreClick()));
    connect(ui.scrollArea->verticalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(slo_valueChang(int)));
    connect(ui.ckbAutoFill, SIGNAL(stateChanged(int)), this, SLOT(slo_ckbAutoFill_stateChanged(int)));
    connect(ui.ckbCheckTime, SIGNAL(stateChanged(int)), this, SLOT(slo_ckbCheckTime_stateChanged(int)));
    for (QPushButton* button : {ui.btnBasic, ui.btnAlarm, ui.btnDeviceManager, ui.btnSystemAndLanguage, ui.btnRecord,
                                ui.btnLogs, ui.btnBuckOrRe})
        connect(button, SIGNAL(clicked()), this, SLOT(btnclick()));
    connect(ui.btnApple, SIGNAL(clicked()), this, SLOT(btnApple_click()));
    connect(ui.btnSave, SIGNAL(clicked()), this, SLOT(btnSave_click()));
    connect(ui.btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
}

// Resets all seven buttons before marking one, so no earlier mark survives. An index outside 0 to
// 6 leaves them all unmarked.
void CSystemConfig::SetMenuButtonStyle(int index)
{
    const QString colour = m_context->Style == 1 ? QStringLiteral("b1b1b1") : QStringLiteral("787878");
    const QString skin = m_context->ResourcePath;
    QPushButton* const buttons[] = {ui.btnBasic, ui.btnAlarm, ui.btnDeviceManager, ui.btnSystemAndLanguage,
                                    ui.btnRecord, ui.btnLogs, ui.btnBuckOrRe};
    for (QPushButton* button : buttons)
        button->setStyleSheet("QPushButton{border-image: url(" + skin + "/TabImages/itemuncheck.png);color:#" + colour +
                              ";}QPushButton:hover{border-image: url(" + skin +
                              "/TabImages/itemcheck.png);color:#FFFFFF;}");
    if (index >= 0 && index < 7)
        buttons[index]->setStyleSheet("QPushButton{border-image: url(" + skin +
                                      "/TabImages/itemcheck.png);color:#ffffff;}");
}

// Adds the heights of the boxes before the given one, which makes the result a scroll position.
// With heights 200 and 300, section 0 starts at 0, section 1 at 200 and section 2 at 500. An index
// of 6 or more gives the sum of all six.
int CSystemConfig::SectionStart(int index) const
{
    QGroupBox* const boxes[] = {ui.grbBasic, ui.grbAlarm, ui.grbDeviceManager, ui.grbSystemAndLanguage, ui.grbRecord,
                                ui.grbLogs};
    int start = 0;
    for (int k = 0; k < index && k < 6; ++k)
        start += boxes[k]->height();
    return start;
}

void CSystemConfig::slo_valueChang(int value)
{
    // Each section covers its start but not its end, so a position on a border belongs to the
    // lower section: with a first box 200 high, 199 marks button 0 and 200 marks button 1.
    for (int k = 0; k < 6; ++k)
        if (SectionStart(k) <= value && value < SectionStart(k + 1))
            SetMenuButtonStyle(k);
    // The seventh section has no end to compare with, so everything from its start on belongs to
    // it.
    if (value >= SectionStart(6))
        SetMenuButtonStyle(6);
}

void CSystemConfig::btnclick()
{
    QObject* const buttons[] = {ui.btnBasic, ui.btnAlarm, ui.btnDeviceManager, ui.btnSystemAndLanguage, ui.btnRecord,
                                ui.btnLogs};
    // The seventh button is missing from the array, so 6 is the answer when no other button
    // matches the sender.
    int index = 6;
    for (int k = 0; k < 6; ++k)
        if (sender() == buttons[k])
            index = k;
    AnimateScrollTo(SectionStart(index));
    // Marks the button even if the scroll bar has nowhere to go. While the bar does move, its
    // valueChanged signal reaches slo_valueChang, which marks by position.
    SetMenuButtonStyle(index);
}

// One animation object is reused, so a click during a running scroll stops it and starts again
// from the current position. KeepWhenStopped matters because deleting the object at the end would
// leave m_scrollAnimation dangling. A target beyond the scroll range is limited by the scroll bar
// itself.
void CSystemConfig::AnimateScrollTo(int target)
{
    m_scrollAnimation->stop();
    m_scrollAnimation->setDuration(300);
    m_scrollAnimation->setStartValue(ui.scrollArea->verticalScrollBar()->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

// Reads the check box instead of the argument, so LoadSystem can call it with any number.
void CSystemConfig::slo_ckbCheckTime_stateChanged(int)
{
    const bool on = ui.ckbCheckTime->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{ui.labCheckTime, ui.cmbCheckTime, ui.timeeditCheckTime})
        widget->setEnabled(on);
}

void CSystemConfig::slo_ckbAutoFill_stateChanged(int)
{
    const bool on = ui.ckbAutoFill->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{ui.labPort, ui.linePort, ui.labUserName, ui.lineUserName,
                                                          ui.labPassWord, ui.linePassWord, ui.lineIPCPassword})
        widget->setEnabled(on);
}

// Without a selection, slot 0 is shown. Setting the text sets off slot_textChange, which is
// harmless: the box already reports the new type, so the path is stored back into the slot it came
// from.
void CSystemConfig::slot_currentIndexChanged(int)
{
    const int type = ui.cmbAlarmType->currentIndex() < 0 ? 0 : ui.cmbAlarmType->currentData().toInt();
    ui.lineSoundPath->setText(m_soundPaths[type]);
}

// Stores the path on each change of the text, so switching to another alarm type loses nothing and
// needs no extra step.
void CSystemConfig::slot_textChange(const QString& text)
{
    const int type = ui.cmbAlarmType->currentIndex() < 0 ? 0 : ui.cmbAlarmType->currentData().toInt();
    m_soundPaths[type] = text;
}

void CSystemConfig::slot_btnSoundclick()
{
    // Each click sounds on its own player, which outlives the dialog until its sound has ended.
    auto* player = new QMediaPlayer;
    // Connected before play so that an early failure is noticed too. The deletion is deferred
    // because the player is still inside its own signal at this point, and a second deleteLater
    // from the error handler does no harm.
    connect(player, &QMediaPlayer::stateChanged, player, [player](QMediaPlayer::State state) {
        if (state == QMediaPlayer::StoppedState)
            player->deleteLater();
    });
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), player, &QObject::deleteLater);
    player->setMedia(QUrl::fromLocalFile(ui.lineSoundPath->text()));
    player->setVolume(100);
    player->play();
}

// Gathers the control values in locals while writing them to the ini, and toContext decides
// whether those locals are then copied to the running settings. A new setting needs its write
// here, its counterpart in a Load method and its line in the restore.
void CSystemConfig::WriteControls(QSettings& ini, bool toContext)
{
    CGlobalContext& c = *m_context;
    // The three helpers write a value and hand back the same one, so what goes to the file and
    // what goes to the context come from a single reading of the control.
    const auto flag = [&ini](const char* key, const QAbstractButton* box) {
        ini.setValue(QLatin1String(key), Flag(box->isChecked()));
        return box->isChecked();
    };
    const auto number = [&ini](const char* key, int value) {
        ini.setValue(QLatin1String(key), value);
        return value;
    };
    const auto text = [&ini](const char* key, const QString& value) {
        ini.setValue(QLatin1String(key), value);
        return value;
    };
    const int init = number("Basic/Init", ui.cmbInit->currentIndex());
    const bool autoPower = flag("Basic/AutoPower", ui.ckbAutoStart);
    const bool autoLogin = flag("Login/AutoLogin", ui.ckbAutoLogin);
    const bool recordPlan = flag("Basic/StartRecordPlan", ui.ckbRecordePlan);
    const bool recoverPreview = flag("Basic/RecoverPreview", ui.ckbRecoveryPreview);
    // Stores minutes, not the list position, so the value keeps its meaning if the list of steps
    // changes.
    const int replay = number("Basic/ReplayTime", ReplayMinutes(ui.cmbReplayTime->currentIndex()));
    const bool popDialog = flag("Alarm/PopDialog", ui.ckbAlarmSound);
    const bool popEmap = flag("Alarm/PopEmap", ui.ckbEmap);
    const bool acceptAll = flag("Alarm/AcceptAll", ui.ckbAcceptAll);
    const bool eventDialog = flag("Alarm/EventDialog", ui.ckbEventDialog);
    if (toContext) {
        c.Init = init;
        c.AutoPower = autoPower;
        c.AutoLogin = autoLogin;
        c.StartRecordPlan = recordPlan;
        c.RecoverPreview = recoverPreview;
        c.ReplayTime = replay;
        c.PopDialog = popDialog;
        c.PopEmap = popEmap;
        c.AcceptAll = acceptAll;
        c.EventDialog = eventDialog;
    }
    // Follows kSoundKeys and not the combo box, so slot 10, which has no item to select, is
    // written as well.
    for (const SoundKey& sound : kSoundKeys)
        text(sound.key, m_soundPaths[sound.type]);
    for (int slot = 0; slot < CGlobalContext::kAlarmSoundSlots; ++slot)
        c.AlarmSounds[slot] = m_soundPaths[slot];
    c.Select = number("Alarm/Select", ui.cmbAlarmType->currentIndex());

    const bool autoFill = flag("Device/AutoFill", ui.ckbAutoFill);
    text("Device/Port", ui.linePort->text());
    text("Device/UserName", ui.lineUserName->text());
    // The device dialogs take the new defaults from the next start on.
    text("Device/PassWord", CConfigValue::Protect(ui.linePassWord->text()));
    text("Device/IPCPassword", CConfigValue::Protect(ui.lineIPCPassword->text()));
    const bool isCheck = flag("System/isCheck", ui.ckbCheckTime);
    const int checkDate = number("System/CheckDate", ui.cmbCheckTime->currentIndex());
    const QString checkTime = text("System/CheckTime", ui.timeeditCheckTime->time().toString(QStringLiteral("hh:mm")));
    const QString language = text("System/Language", ui.cmbLanguage->currentData().toString());
    const bool maxtype = flag("System/Maxtype", ui.rdbFullScreen);
    const QString picturePath = text("Storage/PicturePath", ui.linePicturePath->text());
    const QString handlePath = text("Storage/HandleRecordPath", ui.lineHandleRdPath->text());
    const QString remotePath = text("Storage/RemoteRecordPath", ui.lineRemoteRdPath->text());
    const QString backupPath = text("Storage/BackupRecordPath", ui.lineBackupRdPath->text());
    // BMP is the fallback when JPEG is not checked, as MP4 is below when neither H26X nor AVI is.
    const int picture = ui.rdbJPEG->isChecked() ? 0 : 1;
    text("Storage/Picture", QString::number(picture));
    const int record = ui.rdbH264->isChecked() ? 0 : ui.rdbAVi->isChecked() ? 1 : 2;
    text("Storage/Record", QString::number(record));
    const int space = number("Storage/MiniLimitSpace", ui.spbMinLimitSpace->value());
    const int handlePack = number("Storage/HandlePackInterval", ui.spbHandlePackInterval->value());
    const int timePack = number("Storage/TimePackInterval", ui.spbTimePackInterval->value());
    const bool cover = flag("Storage/isTimeCover", ui.ckbisCover);
    const int alarmDays = number("Logs/AlarmLogSaveTime", ui.spbAlarmLogSV->value());
    const int systemDays = number("Logs/SystemLogSaveTime", ui.spbSysLogSV->value());
    if (!toContext)
        return;
    c.AutoFill = autoFill;
    c.isCheck = isCheck;
    c.CheckDate = checkDate;
    c.CheckTime = checkTime;
    c.Language = language;
    c.Maxtype = maxtype;
    c.PicturePath = picturePath;
    c.HandleRecordPath = handlePath;
    c.RemoteRecordPath = remotePath;
    c.BackupRecordPath = backupPath;
    c.Picture = picture;
    c.Record = record;
    c.MiniLimitSpace = space;
    c.HandlePackInterval = handlePack;
    c.TimePackInterval = timePack;
    c.isTimeCover = cover;
    c.AlarmLogSaveTime = alarmDays;
    c.SystemLogSaveTime = systemDays;
}

// Returns true if both the file and the startup entry were updated. The running settings change
// either way, so a false result does not mean that nothing happened.
bool CSystemConfig::SaveConfig()
{
    const QString path = m_context->ConfigPath();
    bool saved = false;
    {
        // Without an organisation folder the running settings still change; the file is a scratch one.
        QTemporaryDir scratch;
        // The order of these two declarations counts: this object is built before QSettings opens
        // the file and, as locals are destroyed in reverse, goes away after QSettings has closed
        // it.
        CConfigIniBytes unchanged(path);
        QSettings ini(path.isEmpty() ? scratch.filePath(QStringLiteral("Config.ini")) : path, QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        WriteControls(ini, true);
        // The status is meaningful once sync has written the pending values; before that, a write
        // failure would not show.
        ini.sync();
        // An empty path counts as not saved even when the scratch file was written without an
        // error.
        saved = !path.isEmpty() && ini.status() == QSettings::NoError;
    }
    // Called in a statement of its own, so a failed file write does not skip the startup entry.
    const bool startup = UpdateRunAtStartup();
    return saved && startup;
}

// Brings the system's startup entry in line with the check box on every save, removing it when the
// box is clear, and passes on the platform's result.
bool CSystemConfig::UpdateRunAtStartup()
{
    if (ui.ckbAutoStart->isChecked())
        return platform::SetRunAtStartup(kStartupEntry,
                                         StartupProgram(QCoreApplication::applicationFilePath()).toStdString());
    return platform::RemoveRunAtStartup(kStartupEntry);
}

// Prefers an executable rurivi-host file in the client's own folder and falls back to the client.
// For /opt/app/client that is /opt/app/rurivi-host if it exists and may be run, otherwise
// /opt/app/client.
QString CSystemConfig::StartupProgram(const QString& clientPath)
{
    const QFileInfo host(QFileInfo(clientPath).dir().filePath(QStringLiteral("rurivi-host")));
    return host.isFile() && host.isExecutable() ? host.absoluteFilePath() : clientPath;
}

// Callers that close the dialog right afterwards pass a null parent, so the hint is not tied to a
// window that is going away.
void CSystemConfig::ShowHint(const char* key, QWidget* parent)
{
    auto* hint = new CHintDialog(parent);
    hint->SetHint(Tr(key), CHintDialog::kText);
    hint->ShowHint();
}

// Saves like btnSave_click but leaves the dialog open in both cases.
void CSystemConfig::btnApple_click()
{
    ShowHint(SaveConfig() ? LANGKEY("Main.System config is saved successfully.")
                          : LANGKEY("Main.System config could not be saved."),
             this);
}

void CSystemConfig::btnSave_click()
{
    if (!SaveConfig()) {
        // The dialog stays open with the edits, so the user can try again.
        ShowHint(LANGKEY("Main.System config could not be saved."), this);
        return;
    }
    ShowHint(LANGKEY("Main.System config is saved successfully."), nullptr);
    close();
}

// Closes without SaveConfig, so pending edits are not written to the config ini. What
// btnApple_click saved earlier stays in force.
void CSystemConfig::btnCancel_click()
{
    close();
}

// Backs up what the controls show at this moment, including edits that have not been saved. A
// cancelled file chooser is reported as a failed backup.
void CSystemConfig::slot_btnBackupClick()
{
    const QString path = m_askSaveFile(this, Tr(LANGKEY("Buckup")), QStringLiteral("SystemConfig"), Tr(LANGKEY("XML Files (*.ini)")));
    if (path.isEmpty()) {
        ShowHint(LANGKEY("Main.System config is buckup failed."), this);
        return;
    }
    bool written = false;
    {
        // QSettings merges into an existing file, so unrelated keys in the chosen file remain. The
        // inner block closes the settings before the result is shown.
        QSettings ini(path, QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue(kMarkerKey, kMarker);
        WriteControls(ini, false);
        ini.sync();
        written = ini.status() == QSettings::NoError;
    }
    ShowHint(written ? LANGKEY("Main.System config is buckup successfully.")
                     : LANGKEY("Main.System config is buckup failed."),
             this);
}

// Puts the file's values into the controls first and lets SaveConfig carry them to the config file
// and the running settings, so a restore follows the same path as a manual save.
void CSystemConfig::slot_btnRestoreClick()
{
    const QString path = m_askOpenFile(this, QStringLiteral("Restore"), QString(), QStringLiteral("Config File(*.ini)"));
    if (path.isEmpty()) {
        ShowHint(LANGKEY("Main.System config is restore failed."), this);
        return;
    }
    const CSettingsFile file(path);
    // Checked before any control is touched, so a refused file leaves the dialog as it was.
    if (file.Value(kMarkerKey).toString() != kMarker) {
        ShowHint(LANGKEY("Main.System config is restore failed."), this);
        return;
    }
    const BackupValues v(file);
    ui.cmbInit->setCurrentIndex(v.Int("Basic/Init"));
    ui.ckbAutoLogin->setChecked(v.Flag("Login/AutoLogin"));
    ui.ckbAutoStart->setChecked(v.Flag("Basic/AutoPower"));
    ui.ckbRecordePlan->setChecked(v.Flag("Basic/StartRecordPlan"));
    ui.ckbRecoveryPreview->setChecked(v.Flag("Basic/RecoverPreview"));
    // The file holds minutes, so the value is rounded down to a listed step: 12 selects the 10
    // minute item.
    ui.cmbReplayTime->setCurrentIndex(ReplayIndex(v.Int("Basic/ReplayTime")));
    ui.ckbAlarmSound->setChecked(v.Flag("Alarm/PopDialog"));
    ui.ckbEmap->setChecked(v.Flag("Alarm/PopEmap"));
    ui.ckbAcceptAll->setChecked(v.Flag("Alarm/AcceptAll"));
    ui.ckbEventDialog->setChecked(v.Flag("Alarm/EventDialog"));
    // The paths have to be in place before the alarm type is selected below, because that
    // selection shows a path from this array.
    for (const SoundKey& sound : kSoundKeys)
        m_soundPaths[sound.type] = v.Text(sound.key);
    // The backup holds the chosen alarm type too; a file without it keeps the current one.
    if (!file.Value(QStringLiteral("Alarm/Select")).isNull())
        ui.cmbAlarmType->setCurrentIndex(v.Int("Alarm/Select"));
    // Needed even after the selection above: if the index did not change, no signal comes and the
    // line edit would keep showing the path from before the restore.
    slot_currentIndexChanged(ui.cmbAlarmType->currentIndex());
    // The slots are connected by now, so a changed tick also enables or disables the dependent
    // fields. Text can still be set in disabled fields, so the order of these lines does not
    // matter for the values; the check time box below works the same way.
    ui.ckbAutoFill->setChecked(v.Flag("Device/AutoFill"));
    ui.linePort->setText(v.Text("Device/Port"));
    ui.lineUserName->setText(v.Text("Device/UserName"));
    ui.linePassWord->setText(CConfigValue::Unprotect(v.Text("Device/PassWord")));
    // A file without this key keeps the current password instead of clearing it.
    if (!file.Value(QStringLiteral("Device/IPCPassword")).isNull())
        ui.lineIPCPassword->setText(CConfigValue::Unprotect(v.Text("Device/IPCPassword")));
    (v.Text("System/Maxtype") == QLatin1String("true") ? ui.rdbFullScreen : ui.rdbMaxWindow)->setChecked(true);
    // A language that is not in the list keeps the current selection.
    const int language = ui.cmbLanguage->findData(v.Text("System/Language"));
    if (language >= 0)
        ui.cmbLanguage->setCurrentIndex(language);
    ui.ckbCheckTime->setChecked(v.Flag("System/isCheck"));
    ui.cmbCheckTime->setCurrentIndex(v.Leading("System/CheckDate"));
    const QTime checkTime = QTime::fromString(v.Text("System/CheckTime"), QStringLiteral("hh:mm"));
    if (checkTime.isValid())
        ui.timeeditCheckTime->setTime(checkTime);
    ui.linePicturePath->setText(v.Text("Storage/PicturePath"));
    ui.lineHandleRdPath->setText(v.Text("Storage/HandleRecordPath"));
    ui.lineRemoteRdPath->setText(v.Text("Storage/RemoteRecordPath"));
    ui.lineBackupRdPath->setText(v.Text("Storage/BackupRecordPath"));
    const int picture = v.Int("Storage/Picture");
    // An unlisted code leaves the current button checked, and the record format below is handled
    // the same way.
    if (picture == 0 || picture == 1)
        (picture == 0 ? ui.rdbJPEG : ui.rdbBMP)->setChecked(true);
    const int record = v.Int("Storage/Record");
    if (record == 0)
        ui.rdbH264->setChecked(true);
    else if (record == 1)
        ui.rdbAVi->setChecked(true);
    else if (record == 2)
        ui.rdbMP4->setChecked(true);
    // A spin box limits what it is given to its own range, so a too large or too small number
    // becomes the nearest allowed value, and that is what SaveConfig stores.
    ui.spbMinLimitSpace->setValue(v.Leading("Storage/MiniLimitSpace"));
    ui.spbHandlePackInterval->setValue(v.Leading("Storage/HandlePackInterval"));
    ui.spbTimePackInterval->setValue(v.Leading("Storage/TimePackInterval"));
    ui.ckbisCover->setChecked(v.Flag("Storage/isTimeCover"));
    ui.spbAlarmLogSV->setValue(v.Leading("Logs/AlarmLogSaveTime"));
    ui.spbSysLogSV->setValue(v.Leading("Logs/SystemLogSaveTime"));
    // On failure the dialog stays open with the restored values in the controls, so saving can be
    // tried again without choosing the file a second time.
    if (!SaveConfig()) {
        ShowHint(LANGKEY("Main.System config could not be saved."), this);
        return;
    }
    ShowHint(LANGKEY("Main.System config is restore successfully."), nullptr);
    close();
}
