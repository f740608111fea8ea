/*
 * Edits channel names in one record, m_names, of which the sixteen edits show one page at a time.
 * Exec only fetches: it sends the request and runs a local event loop until onGetChannelName
 * reports an answer or the time is up, and Fill then copies the names and shows the first page.
 * Turning a page takes the visible edits into the record before the other page replaces them. OK
 * takes the page still in view and hands the whole record to the host.
 */
#include "CChannelNameWidget.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "CDeviceConfigHost.h"
#include "store/TextField.h"

namespace {

// The limit counts characters, not bytes: 32 characters of three bytes each make 96 bytes of
// UTF-8, so SaveRow also passes the size of the field.
constexpr int kNameCharacters = 32;

}  // namespace

CChannelNameWidget::CChannelNameWidget(QWidget* parent)
    : CTitleDialog(parent, true), m_names(std::make_unique<VG_CHANNELNAME_CFG>())
{
    std::memset(m_names.get(), 0, sizeof(VG_CHANNELNAME_CFG));
    BuildForm();
    connect(m_btnOK, SIGNAL(clicked()), this, SLOT(slot_onOkClick()));
    connect(m_btnCancel, SIGNAL(clicked()), this, SLOT(slot_onCancelClick()));
    connect(m_btnPre, SIGNAL(clicked()), this, SLOT(slot_onPrevious()));
    connect(m_btnNext, SIGNAL(clicked()), this, SLOT(slot_onNextPage()));
}

CChannelNameWidget::~CChannelNameWidget() = default;

void CChannelNameWidget::BuildForm()
{
    auto* form = new QWidget(this);
    form->resize(381, 393);
    form->setWindowTitle("CChannelNameWidget");
    auto* grid = new QGridLayout(form);
    for (int r = 0; r < kRows; ++r) {
        // Channels run across, two to a grid row: r = 5 gives row 2 and column 3, with its edit in
        // column 4. The sixteen fill rows 0 to 7, and the buttons follow in 8 and 9.
        const int row = r / 2;
        const int column = (r % 2) * 3;
        m_labels.push_back(new QLabel(QString::number(r + 1), form));
        m_edits.push_back(new QLineEdit(form));
        m_edits.back()->setMaxLength(kNameCharacters);
        grid->addWidget(m_labels.back(), row, column);
        grid->addWidget(m_edits.back(), row, column + 1);
    }
    m_btnPre = new QPushButton("<", form);
    m_btnPre->setObjectName("m_btnPre");
    m_btnNext = new QPushButton(">", form);
    m_btnNext->setObjectName("m_btnNext");
    m_btnOK = new QPushButton("OK", form);
    m_btnOK->setObjectName("m_btnOK");
    m_btnCancel = new QPushButton("Cancel", form);
    m_btnCancel->setObjectName("m_btnCancel");
    grid->addWidget(m_btnPre, 8, 2);
    grid->addWidget(m_btnNext, 8, 3);
    grid->addWidget(m_btnOK, 9, 1);
    grid->addWidget(m_btnCancel, 9, 4);
    ContentLayout()->addWidget(form);
}

// True means only that an answer came, even a failed one; LastReadOk tells whether it carried
// names.
bool CChannelNameWidget::Exec(long devId, int channelCount)
{
    m_channelCount = channelCount;
    m_devId = int(devId);
    m_lastReadOk = false;
    QEventLoop loop;
    bool answered = false;
    // Connected before the request leaves, so that no answer can come before the wait.
    connect(this, &CChannelNameWidget::sig_exit, &loop, [&] {
        // The loop is the context of this connection, which therefore ends with it, and a late
        // answer cannot touch these locals.
        answered = true;
        loop.quit();
    });
    if (CDeviceConfigHost* host = CDeviceConfigHost::Get())
        host->GetChannelName(devId);
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(kAnswerWaitMs);
    // A quit before exec has no effect on the loop, so an answer that came during the request is
    // known by the flag and the wait is skipped.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answered;
}

void CChannelNameWidget::onGetChannelName(VG_CHANNELNAME_CFG cfg, int nResult)
{
    // Set before the signal, so whoever it wakes reads the new state. A failed answer leaves the
    // names and the page as they were.
    m_lastReadOk = nResult == 0;
    emit sig_exit();
    if (m_lastReadOk)
        Fill(cfg);
}

void CChannelNameWidget::Fill(const VG_CHANNELNAME_CFG& cfg)
{
    *m_names = cfg;
    ShowPage(0);
    // Sixteen channels fit on the first page; the seventeenth needs the second.
    const bool paged = m_channelCount >= 17;
    m_btnPre->setVisible(paged);
    m_btnNext->setVisible(paged);
    m_btnPre->setEnabled(false);
    m_btnNext->setEnabled(true);
    m_firstPage = true;
}

void CChannelNameWidget::ShowPage(int firstChannel)
{
    for (int r = 0; r < kRows; ++r) {
        const int channel = firstChannel + r;
        m_labels[size_t(r)]->setText(QString::number(channel + 1));
        const bool exists = channel < m_channelCount;
        m_edits[size_t(r)]->setEnabled(exists);
        if (exists) {
            const char* name = m_names->Channels[channel].Name;
            // A name that fills its field has no closing zero, so the length is bounded by the
            // field.
            m_edits[size_t(r)]->setText(QString::fromUtf8(name, int(strnlen(name, sizeof m_names->Channels[0].Name))));
        }
    }
}

void CChannelNameWidget::SaveRow(int row, int channel)
{
    char* name = m_names->Channels[channel].Name;
    store::CopyTextField(name, sizeof m_names->Channels[0].Name, m_edits[size_t(row)]->text().toUtf8().constData());
}

void CChannelNameWidget::slot_onNextPage()
{
    m_btnPre->setEnabled(true);
    m_btnNext->setEnabled(false);
    m_firstPage = false;
    // Edits of channels the device does not have keep whatever they showed last: never taken.
    for (int r = 0; r < kRows && r < m_channelCount; ++r)
        SaveRow(r, r);
    // Only after the rows are saved, because ShowPage overwrites the edits.
    ShowPage(kRows);
}

void CChannelNameWidget::slot_onPrevious()
{
    m_btnPre->setEnabled(false);
    m_btnNext->setEnabled(true);
    m_firstPage = true;
    // With 20 channels only rows 0 to 3 are taken, as channels 16 to 19.
    for (int r = 0; r < kRows && r + kRows < m_channelCount; ++r)
        SaveRow(r, r + kRows);
    ShowPage(0);
}

void CChannelNameWidget::slot_onOkClick()
{
    // Just the page in view is still untaken; the other one was saved when it was left.
    const int first = m_firstPage ? 0 : kRows;
    // Only the edits of channels the device has are taken.
    for (int r = 0; r < kRows; ++r)
        if (first + r < m_channelCount && m_edits[size_t(r)]->isEnabled())
            SaveRow(r, first + r);
    const VG_CHANNELNAME_CFG copy = *m_names;
    if (CDeviceConfigHost* host = CDeviceConfigHost::Get())
        host->SetChannelName(m_devId, &copy);
    accept();
}

void CChannelNameWidget::slot_onCancelClick()
{
    // Nothing is sent, but edits already taken by a page turn stay in the record until the next
    // good answer replaces them.
    reject();
}
