/*
 * Gives the log page direct access to the widgets of its form through public pointers. They are
 * null until setupUi has run, and retranslateUi and any code that uses a member depend on that
 * call. The Qt parents own what the pointers refer to, so they dangle once the form is destroyed.
 */
#pragma once
// The widget tree of the log page: the search bar, the results table with its pager, and a left
// column of two tab buttons that the page keeps hidden.

class CPortTable;
class CTurePageWidget;
class DefDateTimeEdit;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

class CLogWidgetForm {
public:
    // Fills the members below with children of the form; the form must outlive their use.
    void setupUi(QWidget* form);
    // Sets texts only and creates nothing, so it can be repeated.
    void retranslateUi(QWidget* form);

    QHBoxLayout* horizontalLayout = nullptr;
    QWidget* centralWidget = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QWidget* tabWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* btnClient = nullptr;
    QPushButton* btnDevice = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QWidget* widget_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* widget_4 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QPushButton* btnSearch = nullptr;
    DefDateTimeEdit* dteLastTime = nullptr;
    QLabel* labStartTime = nullptr;
    QSpacerItem* spacerLeft = nullptr;
    QPushButton* btnBackup = nullptr;
    DefDateTimeEdit* dteStartTime = nullptr;
    QLabel* labLogType = nullptr;
    QLabel* labAlarm = nullptr;
    QSpacerItem* spacerAfterStart = nullptr;
    QSpacerItem* spacerRight = nullptr;
    QLabel* labLastTime = nullptr;
    QSpacerItem* spacerBeforeSearch = nullptr;
    QComboBox* cmbAlarm = nullptr;
    QComboBox* cmbLogType = nullptr;
    QComboBox* cmbDevice = nullptr;
    QComboBox* cmbDeviceType = nullptr;
    QLabel* labDevice = nullptr;
    QLabel* labDeviceType = nullptr;
    CPortTable* tableWidget = nullptr;
    CTurePageWidget* TurePageWnd = nullptr;
};
