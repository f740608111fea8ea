/*
 * Collects a picture path, a name and a description, and turns them into a copy in the maps folder
 * plus three texts for the caller. The form is built before the signals are wired, since the
 * button pointers are null until then. OK checks the input, copies the file and accepts; a failed
 * step shows a message and leaves the dialog open. Read the getters only after acceptance, because
 * the picture text holds the full source path until the copy succeeds.
 */
#include "CEditMapSources.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCodec>
#include <QTextEdit>
#include <QVBoxLayout>

#include "CMapFile.h"
#include "CMapPicture.h"
#include "EMapText.h"
#include "widgets/CInformation.h"

CEditMapSources::CEditMapSources(QWidget* parent) : CTitleDialog(parent, true)
{
    // This changes the locale codec for the whole process, not just for this dialog.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("CEditMapSources"));
    form->setFixedSize(399, 237);
    BuildForm(form);
    ContentLayout()->addWidget(form);
    SetTitle(EMapText(LANGKEY("Emap.Add Picture")));
    connect(m_btnOk, SIGNAL(clicked()), this, SLOT(on_ok_clicked()));
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(on_cancel_clicked()));
    connect(m_browse, SIGNAL(clicked()), this, SLOT(on_browse_clicked()));
}

void CEditMapSources::BuildForm(QWidget* form)
{
    auto* grid = new QGridLayout(form);
    grid->addWidget(new QLabel(EMapText(LANGKEY("Emap.Picture Path:")), form), 0, 0);
    m_filepath = new QLineEdit(form);
    m_filepath->setObjectName(QStringLiteral("filepath"));
    // The user can't type here, so the path comes from the file chooser.
    m_filepath->setEnabled(false);
    grid->addWidget(m_filepath, 0, 1, 1, 2);
    m_browse = new QPushButton(EMapText(LANGKEY("Emap.Browse")), form);
    m_browse->setObjectName(QStringLiteral("browse"));
    grid->addWidget(m_browse, 0, 3);
    grid->addWidget(new QLabel(EMapText(LANGKEY("Emap.Picture Name:")), form), 1, 0);
    m_mapName = new QLineEdit(form);
    m_mapName->setObjectName(QStringLiteral("mapName"));
    grid->addWidget(m_mapName, 1, 1, 1, 2);
    grid->addWidget(new QLabel(EMapText(LANGKEY("Emap.Picture Discribe:")), form), 2, 0);
    m_descriptionEdit = new QTextEdit(form);
    m_descriptionEdit->setObjectName(QStringLiteral("description"));
    grid->addWidget(m_descriptionEdit, 2, 1, 1, 3);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 1);
    m_btnOk = new QPushButton(EMapText(LANGKEY("Emap.OK")), form);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    grid->addWidget(m_btnOk, 3, 2);
    m_cancel = new QPushButton(EMapText(LANGKEY("Emap.Cancel")), form);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    grid->addWidget(m_cancel, 3, 3);
}

void CEditMapSources::Tell(const char* key)
{
    CInformation box(this);
    box.SetText(EMapText(key));
    box.exec();
}

void CEditMapSources::on_browse_clicked()
{
    // A cancelled chooser returns an empty string, which clears an earlier choice, so OK then asks
    // for a path again.
    m_filepath->setText(QFileDialog::getOpenFileName(this, EMapText(LANGKEY("Browse")), QDir::currentPath(),
                                                     QStringLiteral("Images (*.png *.xpm *.jpg *.bmp)")));
}

QString CEditMapSources::CopyIntoMaps(const QString& source)
{
    const QString folder = CMapFile::MapsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QFileInfo info(source);
    QString name = info.fileName();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // Tries (1), (2) and so on until a name is free: with plan.v2.png taken, the base plan.v2 and
    // the suffix .png give plan.v2(1).png.
    for (int n = 1; QFileInfo::exists(folder + name); ++n)
        name = QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(suffix);
    // QFile::copy does not overwrite, so a file that appears under this name after the loop makes
    // the copy fail and is not replaced.
    return QFile::copy(source, folder + name) ? name : QString();
}

void CEditMapSources::on_ok_clicked()
{
    m_pictureFile = m_filepath->text();
    m_name = m_mapName->text();
    m_description = m_descriptionEdit->toPlainText();
    // The checks run before the copy, so refused input leaves no file behind in the maps folder.
    if (m_pictureFile.isEmpty())
        return Tell(LANGKEY("Emap.The path of picture is empty!"));
    if (m_name.isEmpty())
        return Tell(LANGKEY("Emap.The name of picture is empty!"));
    if (const QString problem = CMapPicture::Problem(m_pictureFile); !problem.isEmpty()) {
        CInformation box(this);
        box.SetText(problem);
        box.exec();
        return;
    }
    const QString copy = CopyIntoMaps(m_pictureFile);
    if (copy.isEmpty())
        return Tell(LANGKEY("Emap.Failed to copy the picture into the maps folder!"));
    // From here the getter returns the bare name of the copy, which may differ from the chosen
    // file's name.
    m_pictureFile = copy;
    accept();
}

void CEditMapSources::on_cancel_clicked()
{
    reject();
}
