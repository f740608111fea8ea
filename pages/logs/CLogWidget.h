#pragma once
// The log page: searches the current user's operation or alarm log over a time range, shows at most
// 200 rows with row numbers and a pager, and exports the shown rows to an XML file on a thread of its own.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

#include "CLogWidgetForm.h"

class CMyThread;
class QComboBox;

class CLogWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;
    enum ExportResult { kNoFileName = 0, kWritten = 1, kWriteFailed = 2 };

    // Asks for the export file: parent, caption, starting folder, filter; empty when cancelled.
    using SaveFileAsker = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    // Opens a written export file in the desktop's default handler.
    using FileOpener = std::function<void(const QString& url)>;

    explicit CLogWidget(QWidget* parent = nullptr);
    ~CLogWidget() override;

    void SetSaveFileAsker(SaveFileAsker asker) { m_askSaveFile = std::move(asker); }
    void SetFileOpener(FileOpener opener) { m_openFile = std::move(opener); }

    const CLogWidgetForm& Form() const { return ui; }
    // The text of an alarm type's event cell; empty for codes without a text.
    static QString AlarmTypeText(int code);
    // Waits for a running export to end (the page's destructor does too).
    void WaitForExport();

signals:
    void sig_results(int result);

public slots:
    void slot_cmbLogTypeChanged(int index);
    void slot_btnSearchClick();
    void slot_addDevice(long devId);
    void slot_delDevice(long devId, long orgId);
    void slot_UpDateDevice(long devId);
    void slot_btnBackup();
    void slot_results(int result);
    void slot_tabClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static void* ExportThreadProc(void* page);
    void ChooseExportFile();
    void WriteExportFile();
    void ResetTable();
    void SetColumnWidths();
    void SearchOperations(uint32_t begin, uint32_t end);
    void SearchAlarms(uint32_t begin, uint32_t end);
    bool SearchTimes(uint32_t* begin, uint32_t* end);
    void InsertRow(const QStringList& cells);
    void FillLists();
    int DeviceItem(long devId) const;
    void Inform(const char* key);

    CLogWidgetForm ui;
    std::unique_ptr<CMyThread> m_exportThread;
    QString m_exportFile;
    int m_tabState = 1;
    // The headers and cells as they stood when the export started; the export thread reads only these.
    QStringList m_exportHeaders;
    QVector<QStringList> m_exportRows;
    SaveFileAsker m_askSaveFile;
    FileOpener m_openFile;
};
