/*
 * Shows a notification that slides up into place, waits, fades and closes on its own. The
 * constructor builds an empty frame with its timers and animations; SetHint then adds one line per
 * call, and ShowHint closes another hint still on display, restarts the timers and runs the slide.
 * From there the timers drive the end: myStay starts the fade and myClose closes the window, which
 * deletes it, so a caller must not hold on to the pointer. Entering with the mouse halts this
 * countdown and leaving starts it afresh.
 */
#include "widgets/CHintDialog.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QPointer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/DialogForm.h"
#include "widgets/CWidgetSkin.h"

namespace {

const char* const kDarkLineStyle = "QFrame{background:#000000;}";
const char* const kDarkTextStyle =
    "QPushButton{padding-left:10px;text-align: left;background:#000000;border-image: url();background:#000000;"
    "border:0px;}QPushButton:hover{border-image: url();color:#ffffff;}QPushButton:pressed{border-image: url();"
    "color:#ffffff;}QPushButton:disabled{border-image: url();}";
const char* const kLightLineStyle = "QFrame{background:transparent;border:1px solid #898989;border-radius:2px;}";
const char* const kLightTextStyle =
    "QPushButton{padding-left:10px;text-align: left;border-image: url();border:0px solid ;}QPushButton:hover{"
    "border-image: url();color:#000000;}QPushButton:pressed{border-image: url();color:#000000;}"
    "QPushButton:disabled{border-image: url();}";
const char* const kSquareCorners =
    "QFrame#background{border-bottom-left-radius:0px; border-bottom-right-radius:0px;}"
    "QFrame#titlebar{border-top-left-radius:0px; border-top-right-radius:0px;}";

}  // namespace

CHintDialog::CHintDialog(QWidget* parent) : CTitleDialog(parent, false), m_context(CGlobalContext::GetInstance())
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QDialog;
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(CInitLanguage::GetInstance()->GetString("MyCtrl.Hint"));
    SetTitleAlignLeft();

    m_stayTimer = new QTimer(this);
    connect(m_stayTimer, SIGNAL(timeout()), this, SLOT(myStay()));
    m_closeTimer = new QTimer(this);
    connect(m_closeTimer, SIGNAL(timeout()), this, SLOT(myClose()));
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_slide = new QPropertyAnimation(this, "geometry", this);
    // Both timers must exist by now, because StartTimers starts the two of them.
    StartTimers();

    // The layout goes on the frame made in BuildForm, which therefore has to run first; SetHint
    // appends its lines here.
    m_hintLayout = new QVBoxLayout(m_hintFrame);
    m_hintLayout->setContentsMargins(0, 0, 0, 0);
}

void CHintDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CHintDialogClass"));
    content->resize(400, 300);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* row = new QHBoxLayout(central);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(9, 9, 9, 9);
    m_hintFrame = new QFrame(central);
    m_hintFrame->setObjectName(QStringLiteral("Hintframe"));
    m_hintFrame->setFrameShape(QFrame::StyledPanel);
    m_hintFrame->setFrameShadow(QFrame::Raised);
    row->addWidget(m_hintFrame);
}

// Starting a running QTimer begins its interval again, so each call gives the hint its full stay
// and closing time from that moment.
void CHintDialog::StartTimers()
{
    m_stayTimer->start(kStayMs);
    m_closeTimer->start(kCloseMs);
}

QString CHintDialog::FolderOfFile(const QString& path)
{
    // The separator further right wins, so mixed paths work: in D:/rec\a.wav the backslash at
    // index 6 is chosen and D:/rec is left. With neither present both searches give -1.
    const int cut = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return cut < 0 ? path : path.left(cut);
}

void CHintDialog::SetHint(const QString& text, int mode)
{
    auto* line = new QFrame(m_hintFrame);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(6);

    auto* textButton = new QPushButton(line);
    textButton->setText(text);
    textButton->setToolTip(text);
    textButton->setMinimumSize(0, 23);
    const bool dark = m_context->Style == CWidgetSkin::kDarkStyle;
    line->setStyleSheet(QString::fromLatin1(dark ? kDarkLineStyle : kLightLineStyle));
    textButton->setStyleSheet(QString::fromLatin1(dark ? kDarkTextStyle : kLightTextStyle));
    textButton->setIcon(QIcon(CWidgetSkin::SplitPixmapV(m_context->ResourcePath + "/TabImages/TextTip.png", 3, 0)));
    lineLayout->addWidget(textButton);

    if (mode == kFileLink) {
        auto* fileButton = new QPushButton(line);
        fileButton->setMinimumSize(23, 23);
        fileButton->setStyleSheet("border-image: url(" + m_context->ResourcePath +
                                  "/Dialog/file.png);border: 0px solid;padding:0px");
        connect(fileButton, SIGNAL(clicked()), this, SLOT(filebutton_click()));
        lineLayout->addWidget(fileButton);
        // The text doubles as the link target, so in this mode it has to be a bare file path
        // without other words.
        m_filePath = FolderOfFile(text);
    } else if (mode == kNoLongerRemind) {
        auto* remind = new QPushButton(line);
        remind->setMinimumSize(0, 23);
        remind->setText(CInitLanguage::GetInstance()->GetString("No longer remind"));
        // Connections run in the order they were made, so listeners hear of the click before the
        // window starts to close.
        connect(remind, SIGNAL(clicked()), this, SIGNAL(sig_hintbutton_click()));
        connect(remind, SIGNAL(clicked()), this, SLOT(slot_Closewindow()));
        lineLayout->addWidget(remind);
    }
    m_hintLayout->addWidget(line);
    m_hintLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

QRect CHintDialog::ReferenceRect() const
{
    // The client's window, where the user looks; the screen only while it has none.
    const QRect client = CMainWindowLink::ShownWindowRect(parentWidget());
    if (!client.isEmpty())
        return client;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    // geometry() includes the strip under a task bar, availableGeometry() leaves it out.
    return CWidgetSkin::MaximisedOverWholeScreen() ? screen->geometry() : screen->availableGeometry();
}

void CHintDialog::ShowHint()
{
    qDebug() << "hint show";
    // One hint at a time: a newer one takes the place of the one still showing instead of covering it.
    static QPointer<CHintDialog> shown;
    // The test against this lets the same hint be shown again without closing itself. QPointer
    // turns null once a closed hint is deleted, so a stale pointer is never followed.
    if (shown && shown != this)
        shown->close();
    shown = this;
    // The constructor has started the timers already; starting them again counts from showing, not
    // from creation.
    StartTimers();
    // Shown before it is measured, since a widget's layout and size are settled when it is first
    // shown.
    show();
    const QRect reference = ReferenceRect();
    const int x = reference.right() - width();
    if (m_context->Style == CWidgetSkin::kWhiteStyle)
        ApplySquareCorners();
    m_slide->setDuration(kAnimationMs);
    // With a reference of 1920 by 1040 at the origin, right() is 1919 and bottom() 1039, so a 300
    // by 200 hint starts at x 1619, y 1039 and ends at y 839.
    m_slide->setStartValue(QRect(x, reference.bottom(), width(), height()));
    m_slide->setEndValue(QRect(x, reference.bottom() - height(), width(), height()));
    m_slide->start();
}

void CHintDialog::ApplySquareCorners()
{
    // setStyleSheet replaces the widget's whole sheet, so the skin's rules are kept in front and
    // the corner rules follow, where they win over equal selectors.
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/dialogsheet.qss")) + QString::fromLatin1(kSquareCorners));
}

void CHintDialog::myStay()
{
    // The fade starts at 5000 ms and lasts 1000, so it ends as myClose fires at 6000. The three
    // constants have to be changed together.
    m_fade->setDuration(kAnimationMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void CHintDialog::myClose()
{
    close();
}

void CHintDialog::enterEvent(QEvent* event)
{
    m_stayTimer->stop();
    m_closeTimer->stop();
    // The fade stops before the opacity is reset, or its next step would overwrite the 1.0.
    m_fade->stop();
    setWindowOpacity(1.0);
    CTitleDialog::enterEvent(event);
}

void CHintDialog::leaveEvent(QEvent* event)
{
    StartTimers();
    CTitleDialog::leaveEvent(event);
}

void CHintDialog::filebutton_click()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_filePath));
}
