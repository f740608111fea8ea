#pragma once
// The device management page: the devices of the data store in three tables by connection method
// (all local devices, the Danale account's, the Ali account's), a tool bar for search, add, delete
// of the ticked rows, import and export, and the two counters of the first table. The tables follow
// the main window's device signals; every slot looks its device up again and bears its absence.

#include <QFrame>
#include <memory>

#include "CDeviceTableRows.h"
#include "LiveDeviceRef.h"

class CCheckBoxHeaderView;
class CIconButton;
class CLoginAli;
class CLogindanale;
class CPortTable;
class QHeaderView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
struct DEVICE_INFO;

class CDevicesWidget : public QFrame {
    Q_OBJECT
public:
    explicit CDevicesWidget(QWidget* parent = nullptr);
    ~CDevicesWidget() override;

    void AdjustColumnWidths();
    void ClearTables();
    int GetOnlineDevCount() const;

    void InsertOneDeviceInfo(int row, DEVICE_INFO* device, const QString& group);
    void InsertOneDanaDeviceInfo(int row, DEVICE_INFO* device, const QString& group);
    void InsertOneAliDeviceInfo(int row, DEVICE_INFO* device, const QString& group);
    int FindAllRowByDevID(int devId) const { return m_allRows.FindRow(devId); }
    int FindDanaRowByDevID(int devId) const { return m_danaRows.FindRow(devId); }
    int FindAliRowByDevID(int devId) const { return m_aliRows.FindRow(devId); }

    // The form's widgets, for the page's own dialogs and its tests.
    CPortTable* TableAll() const { return m_tableAll; }
    CPortTable* TableDana() const { return m_tableDana; }
    CPortTable* TableAli() const { return m_tableAli; }
    CCheckBoxHeaderView* CheckHeader() const { return m_pCheckHeader; }
    QTabWidget* Tabs() const { return m_widgetDevice; }
    QStackedWidget* DanaStack() const { return m_danaSwnd; }
    QStackedWidget* AliStack() const { return m_aliSwnd; }
    CLogindanale* DanaPanel() const { return m_loginDanale; }
    CLoginAli* AliPanel() const { return m_loginAli; }
    QLabel* AllCount() const { return m_numAll; }
    QLabel* OnlineCount() const { return m_numOnline; }
    CIconButton* ToolButton(int index) const { return m_tools[index]; }
    enum Tool { kSearch, kAdd, kDelete, kImport, kBackup, kTools };

    // A modal message box without parent, for the page and its dialogs.
    static void Inform(const QString& text);
    // The same box for a success, with the information icon.
    static void InformSuccess(const QString& text);

public slots:
    void updateLocalTableWidgetinfo();
    void btnAutoSearch_click();
    void btnAdd_click();
    void btnDelete_click();
    void btnLogInOrOut_click();
    void btnCheckDelete_click();
    void btnImport_click();
    void btnBackup_click();
    void slot_HeardCheck(bool checked);
    void DeleteRow(int row);
    void btnModify_click();
    void btnConfig_click();
    void slot_setHeardCheck(int row, int column);
    void slot_UpdateDevice(long devId);
    void slot_LonginDevice(long devId);
    void slot_LongoutDevice(long devId, long orgId);
    void slot_EditGroupOrg(long orgId);
    void slot_LoginSuccess();
    void slot_AddDevice(long devId);
    void slot_DelDevice(long devId, long orgId);
    void slot_LoginAliSuccess();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    CIconButton* ToolBarButton(const char* text, const char* picture, int width);
    CPortTable* MakeTable(int columns);
    void ConnectMainWindow();
    CDeviceTableRows* RowsFor(int connection);
    // The table and row of the button that sent the running slot; null when none.
    CDeviceTableRows* SenderRow(int* row);
    // The stored device of the sender's row; empty when the row or its device is gone.
    LiveDeviceRef SenderDevice();
    void ApplyHeaderState();
    void ShowLoginReport(int devId, bool loggedIn);
    void RelayoutTables();
    static void FitHeaderLines(QHeaderView* header);
    void CountAll();
    void CountOnline();
    bool Confirm(const char* key);
    static QString GroupName(int orgId, bool* known);
    // The group text of a device's organisation; false when the store does not know it.
    void InsertRow(CDeviceTableRows& rows, int row, DEVICE_INFO* device, const QString& group);

    CCheckBoxHeaderView* m_pCheckHeader = nullptr;
    CIconButton* m_tools[kTools] = {};
    QLabel* m_numAll = nullptr;
    QLabel* m_numOnline = nullptr;
    QWidget* m_tabwidget = nullptr;
    QTabWidget* m_widgetDevice = nullptr;
    QStackedWidget* m_danaSwnd = nullptr;
    QStackedWidget* m_aliSwnd = nullptr;
    CLogindanale* m_loginDanale = nullptr;
    CLoginAli* m_loginAli = nullptr;
    CPortTable* m_tableAll = nullptr;
    CPortTable* m_tableDana = nullptr;
    CPortTable* m_tableAli = nullptr;
    CDeviceTableRows m_allRows{nullptr, CDeviceTableRows::kAll, nullptr};
    CDeviceTableRows m_danaRows{nullptr, CDeviceTableRows::kDana, nullptr};
    CDeviceTableRows m_aliRows{nullptr, CDeviceTableRows::kAli, nullptr};
};
