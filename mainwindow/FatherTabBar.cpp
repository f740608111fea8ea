/*
 * Paints the tabs itself and turns a press, a move off the bar and a release into a drag signal;
 * m_pressed carries the state between these events. In style 2 a tab of a known page has its
 * caption moved from the text into the tab data and gets a picture as its icon, so a tab's name
 * may lie in either place and the code that needs it has to allow for both. The number of visible
 * tabs is set from outside through SetTabCount and applied again after each insert.
 */
#include "mainwindow/FatherTabBar.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QPainter>
#include <QToolButton>

#include "app/CGlobalContext.h"
#include "app/CSkinPictures.h"
#include "mainwindow/CPageNames.h"
#include "widgets/tab_type.h"

const QColor FatherTabBar::kTouchedTextColour(58, 78, 173, 255);

namespace {

bool PictureTabs()
{
    return CGlobalContext::GetInstance()->Style == 2;
}

// Black on a light plate, white on a dark one.
QColor TextColourOn(const QImage& plate, const QColor& fallback)
{
    // The bottom middle pixel stands for the whole plate: a lightness of 128 or more gives black
    // text, 127 or less white. A plate that could not be loaded gives the fallback.
    if (plate.isNull())
        return fallback;
    return plate.pixelColor(plate.width() / 2, plate.height() - 1).lightness() > 127 ? Qt::black : Qt::white;
}

}  // namespace

FatherTabBar::FatherTabBar(QWidget* parent, bool preview) : QTabBar(parent)
{
    if (preview) {
        // The preview has to float outside the bar, so it is a window of its own without a parent,
        // and the destructor deletes it. Its layout and label are its children and go with it.
        m_preview = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool);
        m_preview->setStyleSheet("QWidget{background-color:rgba(255,255,255,50%)};");
        auto* layout = new QGridLayout(m_preview);
        layout->setContentsMargins(0, 0, 0, 0);
        m_previewLabel = new QLabel(m_preview);
        m_previewLabel->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_previewLabel);
    }
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    // paintEvent asks for the pixmap at iconSize(), and the style's small default would shrink the
    // picture.
    setIconSize(QSize(kTabWidth, kPictureTabHeight));
    // Every bar, the tear-off windows' too: a selected tab's caption must turn white there as well.
    connect(this, SIGNAL(currentChanged(int)), this, SLOT(onCurTabChanged(int)));
}

FatherTabBar::~FatherTabBar()
{
    delete m_preview;
}

QSize FatherTabBar::PreviewSize(const QSize& page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return QSize();
    // The longer side is held to 300 and the other follows in proportion, in whole pixels; a
    // smaller page is not enlarged. 1200 by 800 becomes 300 by 200, and 800 by 1200 becomes 200 by
    // 300.
    if (page.width() < page.height()) {
        const int height = qMin(page.height(), 300);
        return QSize(page.width() * height / page.height(), height);
    }
    const int width = qMin(page.width(), 300);
    return QSize(width, page.height() * width / page.width());
}

bool FatherTabBar::IsLauncher(int index) const
{
    const QString launcher = CPageNames::PageName(0);
    return tabText(index) == launcher || tabData(index).toString() == launcher;
}

QString FatherTabBar::TabPicture(const QString& name)
{
    static const std::pair<int, const char*> pictures[] = {
        {TAB_NEWTAB, "Home"},           {TAB_LIVEVIEW, "Monitor_normal"},     {TAB_EVENT, "AlarmInfo_normal"},
        {TAB_PLAYBACK, "playback_normal"}, {TAB_EMAP, "Map_normal"},          {TAB_LOG, "VersionInfo_normal"},
        {TAB_USER, "UserManager_normal"}, {TAB_DEVICES, "DeviceManager_normal"}, {TAB_TOURTASK, "TourConfig_normal"},
        {TAB_EVENTCFG, "AlarmConfig_normal"}, {TAB_RECORDPLAN, "RecordPlan_normal"},
        {TAB_DEVICECFG, "DeviceConfig_normal"}};
    // A kind missing from the table gives an empty path, which the callers take as a sign to leave
    // the tab as it is.
    const int kind = CPageNames::KindOfName(name);
    for (const auto& entry : pictures)
        if (entry.first == kind)
            return QStringLiteral("/TabImages/%1.png").arg(entry.second);
    return QString();
}

void FatherTabBar::UpdateTabIcon(int index, Qt::GlobalColor colour)
{
    if (!PictureTabs() || index < 0 || index >= count())
        return;
    // The name is read from the tab data alone, so MakePictureTab must store it there before it
    // calls this.
    const QString name = tabData(index).toString();
    const QString picture = TabPicture(name);
    if (!picture.isEmpty())
        setTabIcon(index, QIcon(CSkinPictures::MakeTabPixmap(
                              CGlobalContext::GetInstance()->ResourcePath + picture, name, colour)));
}

void FatherTabBar::onCurTabChanged(int index)
{
    // All of them: tabs moved between windows may have left an earlier index naming another tab.
    for (int tab = 0; tab < count(); ++tab)
        UpdateTabIcon(tab, tab == index ? Qt::white : Qt::black);
}

void FatherTabBar::MakePictureTab(int index, bool current)
{
    const QString name = tabText(index);
    if (TabPicture(name).isEmpty())
        return;
    // The caption is stored before the text is cleared, as the data is then the one place that
    // holds the name.
    setTabData(index, name);
    setTabText(index, QString());
    UpdateTabIcon(index, current ? Qt::white : Qt::black);
}

void FatherTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const int current = currentIndex();
    // Once set, this colour takes precedence over the plate's text colour in paintEvent. The
    // comparison avoids setting it again with each move.
    if (current >= 0 && tabTextColor(current) != kTouchedTextColour)
        setTabTextColor(current, kTouchedTextColour);
    // The height alone decides, so a sideways move past the bar's end does not count as leaving
    // it.
    const bool outside = event->pos().y() < 0 || event->pos().y() > height();
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget());
    if (m_preview && m_pressed >= 0 && outside && !IsLauncher(currentIndex()) && tabs && tabs->currentWidget()) {
        setCursor(Qt::SizeAllCursor);
        // The page is rendered again with each move off the bar, so the preview shows its present
        // content.
        const QPixmap page = tabs->currentWidget()->grab();
        const QSize size = PreviewSize(page.size());
        m_previewLabel->setPixmap(page.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        m_preview->show();
        m_preview->move(event->globalPos());
    }
    QTabBar::mouseMoveEvent(event);
}

void FatherTabBar::SetTabCount(int visible)
{
    m_visible = visible;
    ApplyVisibility();
}

void FatherTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    if (tabsClosable()) {
        // The skin's own close glyph, readable on the dark and the white tabs.
        auto* close = new QToolButton(this);
        close->setAutoRaise(true);
        close->setFixedSize(16, 16);
        close->setIcon(QIcon(CGlobalContext::GetInstance()->ResourcePath + "/TabImages/tab_close.png"));
        close->setStyleSheet("QToolButton { border: none; background: transparent; }");
        // The lambda keeps the button and not the index, because tabs move and close after this;
        // the button's tab is looked up at the click.
        connect(close, &QToolButton::clicked, this, [this, close] {
            for (int tab = 0; tab < count(); ++tab)
                if (tabButton(tab, QTabBar::RightSide) == close)
                    emit tabCloseRequested(tab);
        });
        setTabButton(index, QTabBar::RightSide, close);
    }
    // An insert shifts the tabs behind it, so the visible range is applied anew: with m_visible at
    // 3, a tab inserted at 0 pushes the one that was at index 2 out of sight.
    ApplyVisibility();
}

void FatherTabBar::ApplyVisibility()
{
    for (int index = 0; index < count(); ++index)
        setTabVisible(index, index < m_visible);
}

QSize FatherTabBar::tabSizeHint(int) const
{
    // The width is the same for each tab; ChildTabWidget divides its free width by it to find how
    // many fit.
    return QSize(kTabWidth, PictureTabs() ? kPictureTabHeight : kTabHeight);
}

void FatherTabBar::paintEvent(QPaintEvent*)
{
    const bool pictures = PictureTabs();
    const int current = currentIndex();
    // Done before the drawing below, so a tab that arrived with a plain caption already has its
    // picture in this pass.
    if (pictures)
        for (int index = 0; index < count(); ++index)
            MakePictureTab(index, index == current);
    const QString folder = CGlobalContext::GetInstance()->ResourcePath + "/TabImages/";
    const QImage normal(folder + "tab.png"), selected(folder + "tab_select.png");
    const QColor normalText = TextColourOn(normal, palette().color(QPalette::WindowText));
    const QColor selectedText = TextColourOn(selected, palette().color(QPalette::HighlightedText));
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (int index = 0; index < count(); ++index) {
        if (!isTabVisible(index))
            continue;
        const QRect rect = tabRect(index);
        const bool isCurrent = index == current;
        painter.drawImage(rect, isCurrent ? selected : normal);
        QRect textRect = rect.adjusted(6, 0, -20, 0);
        // Called before the text is drawn, since it may narrow textRect.
        PlaceCloseButton(index, textRect);
        const QPixmap picture = tabIcon(index).pixmap(iconSize());
        if (!picture.isNull()) {
            painter.drawPixmap(rect.x() + (rect.width() - picture.width()) / 2,
                               rect.y() + (rect.height() - picture.height()) / 2, picture);
            // A tab with a picture gets no separate text.
            continue;
        }
        const QColor touched = tabTextColor(index);
        // The touched colour comes first, then the colour for the selected or the normal plate.
        painter.setPen(touched.isValid() ? touched : isCurrent ? selectedText : normalText);
        const QString text = tabText(index).isEmpty() ? tabData(index).toString() : tabText(index);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

void FatherTabBar::PlaceCloseButton(int index, QRect& textRect)
{
    QWidget* close = tabButton(index, QTabBar::RightSide);
    if (!close || !close->isVisible())
        return;
    // The close button keeps to the tab's right 20 pixels (the style may put it further in, over the
    // text's end), and the text ends where it begins; over a picture it sits in the plate's top corner,
    // above the caption.
    const QRect rect = tabRect(index);
    const QPoint at(rect.right() - close->width() - 2, PictureTabs() ? rect.top() + 12 : close->y());
    // Moved just when the place differs, because this runs inside paintEvent and a needless move
    // could cause another repaint.
    if (close->pos() != at)
        close->move(at);
    // With the tab's right edge at 199 and a button 16 wide, the button starts at 181 and the text
    // ends at 178, one pixel before the 179 that the plain margin gives.
    textRect.setRight(std::min(textRect.right(), at.x() - 3));
}

void FatherTabBar::mousePressEvent(QMouseEvent* event)
{
    // -1 stands for no drag: another button was pressed, or the press hit no tab.
    m_pressed = event->button() == Qt::LeftButton ? tabAt(event->pos()) : -1;
    QTabBar::mousePressEvent(event);
}

void FatherTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    // Taken after the base class, which may have finished moving the tab along the bar.
    const int index = currentIndex();
    // Kept in a local and cleared at once, so the early return below cannot leave a drag armed.
    const bool pressed = m_pressed >= 0;
    m_pressed = -1;
    if (m_preview)
        m_preview->hide();
    unsetCursor();
    const bool outside = event->pos().y() < 0 || event->pos().y() > height();
    // A launcher tab is not torn off, and a release within the bar's height was a click or a
    // reorder.
    if (!pressed || !outside || index < 0 || IsLauncher(index))
        return;
    emit sig_tabDrag(index, event->globalPos());
    // The count is read after the signal, when a directly connected receiver may have taken the
    // tab away. The left neighbour becomes current: after a drag of tab 3 it is tab 2, after tab 0
    // it is the new tab 0. An empty bar reports itself instead.
    if (count() > 0)
        setCurrentIndex(index > 0 ? index - 1 : 0);
    else
        emit sig_tabcount0();
}
