#pragma once
// Finds devices on the local network through the logic layer's search, lists the ones not stored
// yet, adds the ticked ones with one set of login information and sends new network settings to
// one found device. Results arrive vendor by vendor and are appended as they come.

#include <QString>
#include <QVector>

#include "app/CMyThread.h"
#include "logic/LOGININFO.h"
#include "store/DeviceConfigRecords.h"
#include "widgets/CTitleDialog.h"

class CCheckBoxHeaderView;
class CIPLineEdit;
class CPortTable;
class CWaitingDialog;
class QComboBox;
class QLabel;
class QPushButton;

class CDeviceSearchDialog : public CTitleDialog {
    Q_OBJECT
public:
    // Rows a batch adds at most; the ticked rows past it stay ticked in the table.
    static constexpr int kMaxBatch = 499;
    static constexpr int kAllVendors = 17;

    explicit CDeviceSearchDialog(QWidget* parent = nullptr);
    ~CDeviceSearchDialog() override;

    // The form, for tests and screenshots.
    QComboBox* cmbDeviceModel = nullptr;
    QComboBox* cmbNetWork = nullptr;
    CIPLineEdit* lineIPstart = nullptr;
    CIPLineEdit* lineIPend = nullptr;
    QPushButton* btnSerch = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* labnum = nullptr;
    CPortTable* tableAuto = nullptr;
    CCheckBoxHeaderView* CheckHeader() const { return m_pCheckHeader; }
    CWaitingDialog* Waiting() const { return m_pWaiting; }

public slots:
    void btnSerch_click();
    void btnRefresh_click();
    void btnModify_click();
    void btnAdd_click();
    void btnCancel_click();
    void slot_searchResult(int result, int count, int vendor);
    void slot_setHeardCheck(int row, int column);
    void slot_ChangeDevInfoResult(int result, LOGININFO login, VG_NET_CONFIGURE settings);
    void slot_ChangeOverNetDevInfoResult(int result, LOGININFO login, VG_CONFIG_NET_COMMON settings);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Ticked {
        QString address;
        int row;
    };
    void BuildForm(QDialog* content);
    void SetupTable();
    void FillModels();
    void FillNetworks();
    void RunSearch();
    static void* SearchThreadProc(void* dialog);
    void ReadSearchFilters();
    void ClearResults();
    void FillResults(int vendor);
    void FillVendorResults(int vendor);
    void AddCheckedDevices();
    // The ticked rows in table order, at most kMaxBatch; `more` tells whether ticked rows were left out.
    QVector<Ticked> CollectTicked(bool* more) const;
    // Adds one found device with the login information; true when it was stored.
    bool AddFound(const Ticked& ticked, const QByteArray& user, const QByteArray& password, int netMode, int orgId);
    void SetSearching(bool searching);
    void CountRows();
    void ShowChanged(int row, const char* oldAddress, const QString& newAddress);

    CWaitingDialog* m_pWaiting = nullptr;
    CCheckBoxHeaderView* m_pCheckHeader = nullptr;
    int m_nExpectedReplies = 0;
    int m_nReceivedReplies = 0;
    int m_nModelFilter = kAllVendors;
    CMyThread m_searchThread;
};
