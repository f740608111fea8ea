/*
 * Joins four child edits into one address field. The outer edit holds no text of its own: values
 * go in and out through the octets, focus is handed to the first of them, and an event filter on
 * all four handles selection, a lone zero and the jump to the next octet. Their positions are set
 * while painting.
 */
#include "widgets/CIPLineEdit.h"

#include <QEvent>
#include <QPainter>

#include "widgets/COneIPLineEdit.h"

CIPLineEdit::CIPLineEdit(QWidget* parent) : QLineEdit(parent)
{
    for (COneIPLineEdit*& octet : m_octets) {
        // The pointer is stored before the filter is installed, so IndexOf can already recognise
        // the octet.
        octet = new COneIPLineEdit(this);
        octet->installEventFilter(this);
    }
}

bool CIPLineEdit::SetSection(int value, int index)
{
    if (index < 0 || index >= kOctets || value < 0)
        return false;
    m_octets[index]->setText(QString::number(value));
    return true;
}

qint64 CIPLineEdit::GetSection(int index) const
{
    if (index < 0 || index >= kOctets)
        return -1;
    return m_octets[index]->text().toLongLong();
}

QString CIPLineEdit::GetText() const
{
    // Empty octets stay visible as gaps, as in 10..0.1; HasEmptySection detects them.
    QStringList parts;
    for (const COneIPLineEdit* octet : m_octets)
        parts << octet->text();
    return parts.join('.');
}

bool CIPLineEdit::HasEmptySection() const
{
    for (const COneIPLineEdit* octet : m_octets)
        if (octet->text().isEmpty())
            return true;
    return false;
}

bool CIPLineEdit::IsFull(const QString& text)
{
    if (text.size() == 3)
        return true;
    if (text.size() != 2)
        return false;
    // 26 to 99 are full because a third digit would pass 255; 25 is not, as 250 to 255 remain
    // possible.
    return text[0] > QLatin1Char('2') || (text[0] == QLatin1Char('2') && text[1] > QLatin1Char('5'));
}

int CIPLineEdit::IndexOf(const QObject* object) const
{
    for (int i = 0; i < kOctets; ++i)
        if (m_octets[i] == object)
            return i;
    return -1;
}

bool CIPLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    const int index = IndexOf(watched);
    if (index < 0)
        return false;
    COneIPLineEdit* octet = m_octets[index];
    switch (event->type()) {
    case QEvent::FocusIn:
        octet->selectAll();
        return true;
    case QEvent::KeyPress:
        // The zero goes before the key reaches the octet, so typing 7 gives 7 and not 07.
        if (octet->text() == QLatin1String("0"))
            octet->clear();
        return false;
    case QEvent::KeyRelease:
        // Checked on release, when the typed digit is already in the text. The last octet has no
        // successor and keeps the focus.
        if (IsFull(octet->text()) && index < kOctets - 1)
            m_octets[index + 1]->setFocus();
        return false;
    default:
        return false;
    }
}

void CIPLineEdit::focusInEvent(QFocusEvent*)
{
    m_octets[0]->setFocus();
}

void CIPLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // The 5 covers a pixel at each end and three gaps. At width 205 an octet is 50 wide, they
    // start at 1, 52, 103 and 154, and the dots fall in the gaps at 51, 102 and 153.
    const int seg = (width() - 5) / 4;
    const int dotY = height() / 2 + 4;
    const int editH = height() - 2;
    for (int i = 0; i < kOctets; ++i) {
        m_octets[i]->setFrame(false);
        m_octets[i]->setGeometry(seg * i + i + 1, 1, seg, editH);
    }
    QPainter painter(this);
    painter.save();
    painter.setPen(QPen(QBrush(Qt::white), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int i = 0; i < 3; ++i)
        painter.drawPoint((i + 1) * seg + i + 1, dotY);
    painter.restore();
}
