/*
 * Keeps a plain public pointer for each widget and layout of the form, so code using it reaches a
 * widget directly and finds null until one has been assigned. The two right-hand pages carry
 * parallel sets: name, role and remark are labels on the view page and inputs on the edit page,
 * and each page has five device trees of its own. The widget classes are only declared here, so
 * code that calls into a widget must include its header.
 */
#pragma once
// The form of the users page: the role and user tree on the left, a view page and an edit page on
// the right. It builds the widgets with their design-time settings and placeholder texts only; the
// page sets the real texts, styles and connections.

class CPasswordlineEdit;
class CSearchEdit;
class CUserDeviceTree;
class CUsertreewidget;
class QCheckBox;
class QFrame;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// Not a QObject and without a destructor: destroying this object frees none of the widgets, and a
// copy points at the same ones.
class CUserClass {
public:
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout_5 = nullptr;
    QWidget* UserWidget = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QWidget* wndLeftContainer = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* labTitle = nullptr;
    QHBoxLayout* hlayBtn = nullptr;
    QPushButton* btnAddRole = nullptr;
    QPushButton* btnAddUser = nullptr;
    QPushButton* btnDel = nullptr;
    CSearchEdit* lineSearch = nullptr;
    CUsertreewidget* userstree = nullptr;
    QWidget* wndRightContainer = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* labTitle_2 = nullptr;
    QStackedWidget* stackedRight = nullptr;

    // View page.
    QWidget* page = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* labName_1 = nullptr;
    // Despite their names, linename_1, lineRole_1 and lineRemark_1 are labels, not line edits.
    QLabel* linename_1 = nullptr;
    QLabel* labRole_1 = nullptr;
    QLabel* lineRole_1 = nullptr;
    QLabel* labRemake_1 = nullptr;
    QLabel* lineRemark_1 = nullptr;
    QLabel* labMenuRight_1 = nullptr;
    QWidget* wndRight_1 = nullptr;
    QLabel* labChannel_1 = nullptr;
    QFrame* frame_1 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QPushButton* btnPreview_1 = nullptr;
    QPushButton* btnPlayback_1 = nullptr;
    QPushButton* btnBackup_1 = nullptr;
    QPushButton* btnPTZ_1 = nullptr;
    QPushButton* btnEfocus_1 = nullptr;
    QStackedWidget* stackedChannel_1 = nullptr;
    // Each tree keeps its own rights and check mode, so BuildTree on one of these leaves its
    // counterpart on the edit page unchanged.
    CUserDeviceTree* Preview_1 = nullptr;
    CUserDeviceTree* Playback_1 = nullptr;
    CUserDeviceTree* Backup_1 = nullptr;
    CUserDeviceTree* PTZ_1 = nullptr;
    CUserDeviceTree* Efocus_1 = nullptr;

    // Edit page.
    QWidget* page_2 = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* labName_2 = nullptr;
    QLineEdit* lineName_2 = nullptr;
    QLabel* labRole_2 = nullptr;
    QComboBox* comRole_2 = nullptr;
    QLabel* labPassword_2 = nullptr;
    CPasswordlineEdit* linePassword_2 = nullptr;
    QLabel* labGrade1_2 = nullptr;
    QLabel* labGrade2_2 = nullptr;
    QLabel* labGrade3_2 = nullptr;
    QLabel* labConfirm_2 = nullptr;
    CPasswordlineEdit* lineConfirm_2 = nullptr;
    QLabel* labRemark_2 = nullptr;
    QTextEdit* lineRemark_2 = nullptr;
    QLabel* labMenuRight_2 = nullptr;
    QCheckBox* checkRightAll_2 = nullptr;
    QWidget* wndRight_2 = nullptr;
    QLabel* labChannel_2 = nullptr;
    QFrame* frame_2 = nullptr;
    // Layout suffixes do not tell the page: verticalLayout_2 is listed with the right-hand
    // container, gridLayout_2 here.
    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QPushButton* btnPreview_2 = nullptr;
    QPushButton* btnPlayback_2 = nullptr;
    QPushButton* btnBackup_2 = nullptr;
    QPushButton* btnPTZ_2 = nullptr;
    QPushButton* btnEfocus_2 = nullptr;
    QStackedWidget* stackedChannel_2 = nullptr;
    // Each tree reports only its own right bit. Collecting two trees into one map keeps just the
    // later bit: bits 1 and 2 for the same channel end as "2", not "3", so combining rights means
    // merging the values.
    CUserDeviceTree* Preview_2 = nullptr;
    CUserDeviceTree* Playback_2 = nullptr;
    CUserDeviceTree* Backup_2 = nullptr;
    CUserDeviceTree* PTZ_2 = nullptr;
    CUserDeviceTree* Efocus_2 = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void BuildLeftColumn();
    void BuildViewPage();
    void BuildEditPage();
    void LayOutViewPage();
    void LayOutEditPage();
};
