/*
 * Starts a firmware upgrade through the client's callback and shows its progress. The page has no
 * settings to load or save, so it goes without the Refresh button and asks its base for no saving.
 * slot_Upgrade checks the path, hands it over and tells whether the upgrade was accepted. Later
 * reports come in through ShowProgress, which moves the bar and announces the end.
 */
#include "CUpgradePage.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "CConfigureText.h"
#include "CDeviceAccess.h"
#include "CFixedText.h"
#include "ConfigureCodes.h"

using namespace configure;

CUpgradePage::CUpgradePage(QWidget* parent)
    : CConfigurePage(parent, false), m_path(new QLineEdit(this)),
      m_browse(new QPushButton(CConfigureText::Get("Browse..."), this)),
      m_upgrade(new QPushButton(CConfigureText::Get("Upgrade"), this)), m_progress(new QProgressBar(this))
{
    RefreshButton()->hide();
    m_path->setPlaceholderText(CConfigureText::Get("Empty: newest firmware from the server"));
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(CConfigureText::Get("Firmware file"), this));
    file->addWidget(m_path, 1);
    file->addWidget(m_browse);
    Form()->addLayout(file);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    Form()->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_upgrade);
    Form()->addLayout(buttons);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, CConfigureText::Get("Firmware file"));
        // An empty name means that the dialog was cancelled; the path typed before stays.
        if (!file.isEmpty())
            m_path->setText(file);
    });
    connect(m_upgrade, &QPushButton::clicked, this, &CUpgradePage::slot_Upgrade);
}

void CUpgradePage::slot_Upgrade()
{
    // This buffer lives only until the slot returns, so the callback has to finish with the
    // pointer during the call.
    char path[kFirmwarePathBytes] = {};
    const QString file = m_path->text().trimmed();
    // A path that does not fit would name another file: refuse it rather than cut it.
    if (file.toUtf8().size() >= int(sizeof path)) {
        ShowStatus(CConfigureText::Get("The firmware path is too long."), true);
        return;
    }
    // The device would only answer that it takes no such image: say what is wrong with the file.
    if (!file.isEmpty()) {
        const QFileInfo image(file);
        if (!image.exists()) {
            ShowStatus(CConfigureText::Get("The firmware file does not exist."), true);
            return;
        }
        QFile readable(file);
        // A folder exists too but is no file, hence isFile. Opening is only a test of access; the
        // handle closes at the end of this block, before the device is asked.
        if (!image.isFile() || !readable.open(QIODevice::ReadOnly)) {
            ShowStatus(CConfigureText::Get("The firmware file cannot be read."), true);
            return;
        }
    }
    PutFieldText(path, sizeof path, file);
    // Reset before the call, so that progress reported while it runs is not wiped afterwards.
    m_progress->setValue(0);
    // An address of 0 instead of an empty path asks for the newest firmware from the server.
    const int result = CDeviceAccess::Get().Ask(kUpgrade, 0, 0, file.isEmpty() ? 0 : quint64(quintptr(path)));
    if (result == 0)
        ShowStatus(CConfigureText::Get("Upgrading..."), false);
    else
        ShowStatus(CConfigureText::Get("The device did not take the firmware."), true);
}

void CUpgradePage::ShowProgress(int position, int total)
{
    // Without a positive total there is no percentage, and zero would divide by zero.
    if (total <= 0)
        return;
    // The product needs 64 bits: a position of 30,000,000 times 100 exceeds an int. Division
    // rounds down, so 199 of 200 gives 99 and the end is announced only once position reaches
    // total.
    const int percent = qBound(0, int(qint64(position) * 100 / total), 100);
    m_progress->setValue(percent);
    if (percent == 100)
        ShowStatus(CConfigureText::Get("Upgrade finished."), false);
}
