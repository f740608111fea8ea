/*
 * Shows and saves one channel's name and stream encoding through CDeviceAccess, and has the host
 * draw that channel's live picture into a child window. Load fills the channel list and then the
 * fields; Store reads the records again, puts the fields in and writes them back. The item data of
 * the channel list is the channel number used in every request. m_previewChannel records which
 * preview is open, so showing, hiding, switching, logging in again and leaving can all use
 * OpenPreview and ClosePreview in whatever order they come.
 */
#include "CChannelPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "CConfigureText.h"
#include "CDeviceAccess.h"
#include "CFixedText.h"
#include "ConfigureCodes.h"
#include "platform/Platform.h"

using namespace configure;

namespace {

constexpr int kNameCharacters = 32;
constexpr int kPreviewWidth = 352;
constexpr int kPreviewHeight = 198;

QSpinBox* NewSpin(QWidget* parent, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    return spin;
}

// Points into `record` at the channel's name: start of the entries, plus the channel times the
// entry size, plus the name's offset in an entry. The channel is not checked here, and the pointer
// holds only until the vector is resized.
char* NameOf(std::vector<char>& record, int channel)
{
    return record.data() + kChannelRecordEntry + size_t(channel) * kChannelRecordEntryBytes + kChannelRecordName;
}

// The characters of `text` that the devices' code page cannot hold, each once, in their order.
QStringList UnfitCharacters(const QString& text)
{
    QStringList unfit;
    const std::string codePage = platform::DeviceCodePage();
    // Going by code points keeps a surrogate pair together as one character. Each is converted
    // alone, so a failure names exactly the character that caused it.
    for (uint codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        std::string converted;
        if (!platform::ConvertCodePage(character.toUtf8().toStdString(), "UTF-8", codePage.c_str(), &converted) &&
            !unfit.contains(character))
            unfit << character;
    }
    return unfit;
}

}  // namespace

CChannelPage::CChannelPage(QWidget* parent)
    : CConfigurePage(parent), m_channel(new QComboBox(this)), m_name(new QLineEdit(this)),
      m_codec(new QComboBox(this)), m_mainFps(NewSpin(this, 1, 60)), m_mainKbps(NewSpin(this, 32, 16384)),
      m_subFps(NewSpin(this, 1, 60)), m_subKbps(NewSpin(this, 32, 16384)), m_preview(new QWidget(this)),
      m_relogin(new QPushButton(CConfigureText::Get("Log in again"), this))
{
    // A window of its own, which the host's player draws into.
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAttribute(Qt::WA_NativeWindow);
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->setAutoFillBackground(true);
    m_preview->setPalette(QPalette(Qt::black));
    m_relogin->setObjectName(QStringLiteral("btnRelogin"));
    m_name->setMaxLength(kNameCharacters);
    // The item data is the codec number in the device's record: LoadChannel looks an entry up by
    // it and Store writes it back.
    m_codec->addItem("H.264", 1);
    m_codec->addItem("H.265", 2);
    auto* form = new QFormLayout;
    form->addRow(CConfigureText::Get("Channel"), m_channel);
    form->addRow(CConfigureText::Get("Name"), m_name);
    form->addRow(CConfigureText::Get("Video encoding"), m_codec);
    form->addRow(CConfigureText::Get("Main stream frame rate"), m_mainFps);
    form->addRow(CConfigureText::Get("Main stream bit rate (kbit/s)"), m_mainKbps);
    form->addRow(CConfigureText::Get("Sub stream frame rate"), m_subFps);
    form->addRow(CConfigureText::Get("Sub stream bit rate (kbit/s)"), m_subKbps);
    Form()->addLayout(form);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(m_preview);
    previewRow->addWidget(m_relogin, 0, Qt::AlignBottom);
    previewRow->addStretch(1);
    Form()->addLayout(previewRow);
    // `activated` fires only on a user's choice, so the clear and setCurrentIndex calls in
    // FillChannels do not trigger a device read. The preview follows the chosen channel even when
    // its settings could not be read.
    connect(m_channel, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (!LoadChannel())
            ShowStatus(CConfigureText::Get("Could not read the settings from the device."), true);
        OpenPreview();
    });
    connect(m_relogin, &QPushButton::clicked, this, &CChannelPage::Relogin);
}

// The host was given a pointer to m_preview. The child widgets are destroyed after this body, so
// the preview is closed while the window still exists.
CChannelPage::~CChannelPage()
{
    ClosePreview();
}

void CChannelPage::OpenPreview()
{
    // A hidden page opens nothing; showEvent calls again once it is visible.
    if (!isVisible() || m_channel->count() == 0)
        return;
    const int channel = m_channel->currentData().toInt();
    // Reloading the page keeps a running preview. Switching from channel 0 to 2 closes 0 first,
    // then opens 2.
    if (channel == m_previewChannel)
        return;
    ClosePreview();
    // The host opens the channel's live video into the window; it does nothing for a device not logged in.
    CDeviceAccess::Get().Ask(kPreview, channel, quint64(quintptr(m_preview)), 1);
    m_previewChannel = channel;
}

void CChannelPage::ClosePreview()
{
    // The -1 guard lets the hide event, LeaveDevice and the destructor follow one another with a
    // single close request.
    if (m_previewChannel < 0)
        return;
    CDeviceAccess::Get().Ask(kPreview, m_previewChannel, 0, 0);
    m_previewChannel = -1;
}

void CChannelPage::LeaveDevice()
{
    ClosePreview();
}

void CChannelPage::showEvent(QShowEvent* event)
{
    // Qt already reports the widget as visible during this event, so the check in OpenPreview
    // passes.
    CConfigurePage::showEvent(event);
    OpenPreview();
}

void CChannelPage::hideEvent(QHideEvent* event)
{
    ClosePreview();
    CConfigurePage::hideEvent(event);
}

void CChannelPage::Relogin()
{
    // The preview of the old login goes; the page reads the device again once it is back.
    ClosePreview();
    CDeviceAccess::Get().Ask(kRelogin, 0, 0, 0);
    ShowStatus(CConfigureText::Get("The device is being logged in again: Refresh reads it once it is back."), false);
}

void CChannelPage::FillChannels()
{
    const int count = CDeviceAccess::Get().ChannelCount();
    // The index is saved before clear() resets it. It is kept if the device still has that
    // channel: index 5 of 8 channels falls back to 0 when only 4 remain.
    const int current = m_channel->currentIndex();
    m_channel->clear();
    // Labels count from 1 and the data from 0: "Channel 3" carries 2.
    for (int c = 0; c < count; ++c)
        m_channel->addItem(CConfigureText::Get("Channel") + QString(" %1").arg(c + 1), c);
    m_channel->setCurrentIndex(current >= 0 && current < count ? current : 0);
}

bool CChannelPage::Load()
{
    FillChannels();
    // A device without channels counts as a failed read, and LoadChannel is not called for it.
    const bool read = m_channel->count() > 0 && LoadChannel();
    OpenPreview();
    return read;
}

bool CChannelPage::LoadChannel()
{
    const int channel = m_channel->currentData().toInt();
    // Read gets a bare pointer and no size, so both buffers must have room for the whole record,
    // all channels included, although one channel is shown.
    std::vector<char> names(kChannelRecordBytes, 0);
    std::vector<EncodingEntry> encoding(kMaxChannels);
    std::memset(encoding.data(), 0, encoding.size() * sizeof(EncodingEntry));
    CDeviceAccess& device = CDeviceAccess::Get();
    // Both reads come before the first field is set, so a failure leaves the fields as they were.
    if (!device.Read(kChannelRecord, channel, names.data()) || !device.Read(kEncoding, channel, encoding.data()))
        return false;
    m_name->setText(FieldText(NameOf(names, channel), kChannelRecordNameBytes));
    const EncodingEntry& entry = encoding[size_t(channel)];
    // findData gives -1 for a codec not in the list, and the first entry is shown instead. The
    // spin boxes likewise clamp to their ranges: a rate of 0 shows as 1.
    m_codec->setCurrentIndex(qMax(0, m_codec->findData(int(entry.main.codec))));
    m_mainFps->setValue(int(entry.main.fps));
    m_mainKbps->setValue(int(entry.main.kbps));
    m_subFps->setValue(int(entry.sub.fps));
    m_subKbps->setValue(int(entry.sub.kbps));
    return true;
}

bool CChannelPage::Store()
{
    if (m_channel->count() == 0)
        return false;
    const int channel = m_channel->currentData().toInt();
    CDeviceAccess& device = CDeviceAccess::Get();
    // Both records are read first, so a write changes only what the page shows.
    std::vector<char> names(kChannelRecordBytes, 0);
    std::vector<EncodingEntry> encoding(kMaxChannels);
    std::memset(encoding.data(), 0, encoding.size() * sizeof(EncodingEntry));
    if (!device.Read(kChannelRecord, channel, names.data()) || !device.Read(kEncoding, channel, encoding.data()))
        return false;
    // A name the device cannot hold would fail the whole record: it is left out, the rest is written.
    m_unfit = UnfitCharacters(m_name->text()).join(' ');
    // m_unfit stays set after the save, because LeftOut builds its message from it.
    const bool nameFits = m_unfit.isEmpty();
    if (nameFits)
        PutFieldText(NameOf(names, channel), kChannelRecordNameBytes, m_name->text());
    EncodingEntry& entry = encoding[size_t(channel)];
    // The page has one codec choice, and it goes to both streams.
    entry.main.codec = entry.sub.codec = uint32_t(m_codec->currentData().toInt());
    entry.main.fps = uint32_t(m_mainFps->value());
    entry.main.kbps = uint32_t(m_mainKbps->value());
    entry.sub.fps = uint32_t(m_subFps->value());
    entry.sub.kbps = uint32_t(m_subKbps->value());
    // A name left out counts as done, so Store can still succeed. The encoding is written even
    // when writing the name failed, as `named` is tested last; the result is then false.
    const bool named = !nameFits || device.Write(kChannelRecord, channel, names.data());
    return device.Write(kEncoding, channel, encoding.data()) && named;
}

QString CChannelPage::LeftOut() const
{
    if (m_unfit.isEmpty())
        return QString();
    return CConfigureText::Get("The name was not sent: the device cannot hold these characters:") + ' ' + m_unfit + ". " +
           CConfigureText::Get("The other settings were saved.");
}
