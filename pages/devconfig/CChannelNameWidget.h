#pragma once
// Edits a device's channel names, sixteen to a page on two pages: read from the device through the
// configuration bridge, written back to the data store and the device.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <vector>

#include "store/DeviceConfigRecords.h"
#include "widgets/CTitleDialog.h"

class CChannelNameWidget : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 16;
    // How long Exec waits for the names.
    static constexpr int kAnswerWaitMs = 8000;

    explicit CChannelNameWidget(QWidget* parent = nullptr);
    ~CChannelNameWidget() override;

    // Asks the device for its names and waits for the answer; false when none came in time.
    bool Exec(long devId, int channelCount);
    const VG_CHANNELNAME_CFG& Names() const { return *m_names; }
    // Whether the last answer carried the names.
    bool LastReadOk() const { return m_lastReadOk; }
    QLabel* RowLabel(int row) const { return m_labels[size_t(row)]; }
    QLineEdit* RowEdit(int row) const { return m_edits[size_t(row)]; }
    QPushButton* m_btnPre;
    QPushButton* m_btnNext;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;

signals:
    void sig_exit();

public slots:
    void slot_onOkClick();
    void slot_onCancelClick();
    void slot_onPrevious();
    void slot_onNextPage();
    void onGetChannelName(VG_CHANNELNAME_CFG cfg, int nResult);

private:
    void BuildForm();
    void Fill(const VG_CHANNELNAME_CFG& cfg);
    void ShowPage(int firstChannel);
    void SaveRow(int row, int channel);

    std::unique_ptr<VG_CHANNELNAME_CFG> m_names;
    std::vector<QLabel*> m_labels;
    std::vector<QLineEdit*> m_edits;
    int m_channelCount = 0;
    int m_devId = 0;
    bool m_firstPage = true;
    bool m_lastReadOk = false;
};
