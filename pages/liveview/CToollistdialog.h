#pragma once
// The tour editor of a PTZ panel: the eight preset tours of the camera in the active window of its
// live page, one table of points (preset, dwell time) per tour. It shows the tours cached by the data
// store, asks the device for them when none are cached, and on OK writes the selected tour to the
// device: a clear, then one request per point. Points the device refuses are reported.

#include <list>

#include <QString>

#include "CTourPointWrite.h"
#include "app/Inner_Msg_t.h"
#include "widgets/CTitleDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
struct PTZ_PRESET_ENTRY;

class CToollistdialog : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kTours = 8;

    CToollistdialog(int page, QWidget* parent = nullptr);

    void SetTourIndex(int index);
    void SetTourName(QString name);
    // Always 0.
    int SetDeviceChannel(int window, int deviceId, int channel);
    // The answer to a request the editor sent, with the kept request; always 0.
    int OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response);

    // The table of tour 1 to 8; that of tour 1 for any other number.
    QTableWidget* GetTourTable(int tour) const;
    QComboBox* TourList() const { return m_comTourID; }
    QLineEdit* TourName() const { return m_lineTourline; }
    QStackedWidget* Pages() const { return m_stackedWidget; }

signals:
    void sig_comTourIDChanged(int index);
    void sig_upTourname(int index, QString name);

public slots:
    void btnOk_click();
    void btnCancel_click();
    void btnAdd_click();
    void btnDelete_click();
    void comTourIDChanged(int index);

private:
    void BuildForm(QDialog* content);
    void SetupTourTable(QTableWidget* table);
    void AddDefaultRow(QTableWidget* table);
    void AddTourPointRow(int tour, const PTZ_PRESET_ENTRY& point);
    void AppendRow(QTableWidget* table, const QString& preset, const QString& dwell, const QVariant& pointNo);
    QWidget* OperationCell(QTableWidget* table);
    void ReloadTours();
    // A zeroed request of the channel, the window index in its context field.
    static Inner_Msg_t ChannelRequest(uint32_t msgId, uint32_t devId, int channel, int window);
    void SendPtzRequest(Inner_Msg_t& msg);
    void WriteTour(int tour, uint32_t devId, int channel, int window);
    void TakePointAnswer(const Inner_Msg_t& request, const Inner_Msg_t& response);

    int m_page;
    int m_window = 0;
    int m_deviceId = 0;
    int m_channel = 0;
    // Tours on their way to a device, until every point is answered.
    std::list<CTourPointWrite> m_writes;

    QLabel* m_labTourID = nullptr;
    QComboBox* m_comTourID = nullptr;
    QLabel* m_labTourname = nullptr;
    QLineEdit* m_lineTourline = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QTableWidget* m_tables[kTours] = {};
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
