#pragma once
// Path edit with a browse button at its right end; the mode chosen by the owning form says whether
// the button picks a file, a folder, or opens one of the configured storage folders.

#include <QLineEdit>

class QPushButton;

class CFileLineEdit : public QLineEdit {
    Q_OBJECT
public:
    enum Mode { kFolder = 0, kWavFile = 1, kXmlFile = 2, kPictureFolder = 3, kLocalRecordFolder = 4,
                kRemoteRecordFolder = 5, kBackupRecordFolder = 6 };

    explicit CFileLineEdit(QWidget* parent = nullptr);

    void HideAll();
    QPushButton* BrowseButton() const { return m_button; }

    // The storage folder a mode of 3 to 6 opens; empty for other modes.
    static QString StorageFolder(int mode);
    // Where the folder dialog starts for an edit text.
    static QString FolderDialogStart(const QString& text);

    int m_nMode = kFolder;
    bool m_bBinFile = false;

public slots:
    void button_click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ChooseFile(const QString& caption, const QString& filter);
    void ChooseFolder();
    void OpenStorageFolder();

    QPushButton* m_button = nullptr;
};
