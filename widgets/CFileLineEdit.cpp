/*
 * Puts a button over the right end of a line edit and lets m_nMode decide what a click on it does.
 * Some modes choose a file or folder and write its path into the edit; the storage modes instead
 * open a configured folder on the desktop. A cancelled choice leaves the text as it was.
 */
#include "widgets/CFileLineEdit.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CInformation.h"
#include "widgets/CWidgetSkin.h"

CFileLineEdit::CFileLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The button is a child of the edit's parent, not of the edit, so hiding the edit does not
    // hide it; HideAll covers both.
    m_button = new QPushButton(parentWidget());
    m_button->setStyleSheet("border-image: url(" + CWidgetSkin::Folder() + "/Dialog/file.png);border: 0px solid;padding:0px");
    // Neither Tab nor a click gives the edit focus, so paths come from the dialogs or setText
    // rather than from typing.
    setFocusPolicy(Qt::NoFocus);
    connect(m_button, SIGNAL(clicked()), this, SLOT(button_click()));
}

void CFileLineEdit::HideAll()
{
    m_button->hide();
    hide();
}

void CFileLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // x() and y() are in the parent's coordinates, as the sibling button needs. An edit at (10, 5)
    // of 200 x 24 puts the button at (186, 6) with 23 x 22 pixels, inside the frame.
    m_button->setGeometry(x() + width() - height(), y() + 1, height() - 1, height() - 2);
    // Keeps long paths from running under the button.
    setTextMargins(0, 0, m_button->width(), 0);
}

QString CFileLineEdit::StorageFolder(int mode)
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    switch (mode) {
    case kPictureFolder: return context->PicturePath;
    case kLocalRecordFolder: return context->HandleRecordPath;
    case kRemoteRecordFolder: return context->RemoteRecordPath;
    case kBackupRecordFolder: return context->BackupRecordPath;
    // OpenStorageFolder treats the empty path like a missing folder.
    default: return QString();
    }
}

QString CFileLineEdit::FolderDialogStart(const QString& text)
{
    if (!text.isEmpty() && QFileInfo(QDir::fromNativeSeparators(text)).isDir())
        return QDir::fromNativeSeparators(text);
    // Reached for empty text and for text that names no directory, such as the path of a file.
    return QDir::currentPath();
}

void CFileLineEdit::button_click()
{
    switch (m_nMode) {
    case kWavFile:
        ChooseFile(QStringLiteral("Select a wav file"), QStringLiteral("Wav File(*.wav)"));
        break;
    case kXmlFile:
        ChooseFile(QStringLiteral("Select a xml file"), QStringLiteral("Xml File(*.xml)"));
        break;
    case kPictureFolder:
    case kLocalRecordFolder:
    case kRemoteRecordFolder:
    case kBackupRecordFolder:
        OpenStorageFolder();
        break;
    default:
        // m_bBinFile counts only for modes without a case of their own.
        if (m_bBinFile)
            ChooseFile(QString(), QStringLiteral("*.bin;;*.*"));
        else
            ChooseFolder();
        break;
    }
}

void CFileLineEdit::ChooseFile(const QString& caption, const QString& filter)
{
    const QString chosen = QFileDialog::getOpenFileName(this, caption, text(), filter);
    if (chosen.isEmpty())
        return;
    QFile file(chosen);
    // Opened just to test that it can be read; if not, the old text stays and no message appears.
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.close();
    const QFileInfo info(chosen);
    setText(info.absolutePath() + "/" + info.fileName());
}

void CFileLineEdit::ChooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, text(), FolderDialogStart(text()),
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    // Stored with forward slashes; the copy is needed because replace() changes the string and
    // chosen is const.
    setText(QString(chosen).replace('\\', '/'));
}

void CFileLineEdit::OpenStorageFolder()
{
    // Only a folder is handed to the desktop: a file there would be opened or run.
    const QString folder = StorageFolder(m_nMode);
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return;
    // Reached when no path is set, when it is not a folder and when the desktop fails to open it.
    CInformation box;
    box.SetText(CInitLanguage::GetInstance()->GetString("MyCtrl.The directory does not exist!"));
    box.exec();
}
