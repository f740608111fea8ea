#include "mainwindow/CTitleBarClock.h"

#include <QFont>
#include <QFontMetrics>
#include <QTime>

#include "widgets/CMyLabel.h"

void CTitleBarClock::Create(QWidget* window)
{
    m_text = QTime::currentTime().toString("hh:mm:ss");
    m_label = new CMyLabel(window);
    m_label->setObjectName("labTime");
    m_label->SetText(m_text);
}

void CTitleBarClock::Delete()
{
    delete m_label;
    m_label = nullptr;
}

void CTitleBarClock::Update()
{
    m_text = QTime::currentTime().toString("hh:mm:ss");
    if (m_label)
        m_label->SetText(m_text);
}

int CTitleBarClock::Width() const
{
    if (!m_label)
        return 0;
    // Room for "hh:mm:ss" in the font the label paints with, with a little air on both sides; the font never
    // changes, so it is measured once.
    static const int width =
        QFontMetrics(QFont(QString::fromUtf8("微软雅黑"))).horizontalAdvance(QStringLiteral("00:00:00")) + 12;
    return width;
}

void CTitleBarClock::Place(const QRect& area)
{
    if (!m_label)
        return;
    m_label->setGeometry(area);
    m_label->show();
    m_label->raise();
}
