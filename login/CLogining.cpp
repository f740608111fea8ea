/*
 * Shows a frameless waiting picture: the dialog paints the background and the loading text itself,
 * while child widgets lie on top. The constructor builds the inner form, takes the window size
 * from the background picture and starts the busy indicator. Indicator and painted text sit at
 * fixed pixel positions, so they do not follow a change of the window size.
 */
#include "CLogining.h"

#include "CSkinPixmap.h"
#include "app/CGlobalContext.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CWaitingDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QVBoxLayout>

CLogining::CLogining(QWidget* parent) : QDialog(parent)
{
    // Made without a parent; addWidget below makes it a child of this dialog, which then embeds
    // and deletes it.
    auto* form = new QDialog;
    setupUi(form);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(form);
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/loginsheet.qss")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_background = CSkinPixmap::Load(QStringLiteral("/TabImages/bg.png"));
    // A picture that failed to load has no size to take over, so the dialog's size is left alone
    // then.
    if (!m_background.isNull())
        resize(m_background.size());
    m_movie = new QMovie(CGlobalContext::GetInstance()->ResourcePath + QStringLiteral("/TabImages/loading.gif"), {}, this);
    // The picture keeps to the busy indicator's square, clear of the painted text below it.
    labGif->setFixedSize(100, 100);
    labGif->setScaledContents(true);
    labGif->setMovie(m_movie);
    m_movie->start();
    labGif->setPixmap(m_background);
    auto* waiting = new CWaitingDialog(this);
    // Ends at y = 180 + 100 = 280, 20 pixels above the text that paintEvent draws from y = 300 in
    // the same columns, 320 to 420.
    waiting->setGeometry(320, 180, 100, 100);
    waiting->SetDisplayedWhenStopped(true);
    waiting->StartAnimation();
    setCursor(Qt::WaitCursor);
}

CLogining::~CLogining() = default;

void CLogining::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("CLogining"));
    form->resize(754, 478);
    auto* gridLayout = new QGridLayout(form);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* centralWidget = new QWidget(form);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    gridLayout->addWidget(centralWidget, 0, 0);
    auto* verticalLayout = new QVBoxLayout(centralWidget);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    // Equal stretches here and at the end keep the two labels centred vertically.
    verticalLayout->addStretch(1);
    labGif = new QLabel(centralWidget);
    labGif->setObjectName(QStringLiteral("labGif"));
    labGif->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(labGif, 0, Qt::AlignCenter);
    labtext = new QLabel(centralWidget);
    labtext->setObjectName(QStringLiteral("labtext"));
    labtext->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(labtext, 0, Qt::AlignCenter);
    verticalLayout->addStretch(1);
}

void CLogining::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Stretched without keeping proportions, so the picture reaches each edge even when the window
    // has another shape.
    painter.drawPixmap(0, 0, m_background.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.setFont(QFont(QStringLiteral("微软雅黑"), 14));
    if (CGlobalContext::GetInstance()->Style == 1)
        painter.setPen(QColor(220, 220, 220, 255));
    painter.drawText(QRect(320, 300, 100, 30), Qt::AlignCenter, QStringLiteral("loading..."));
}
