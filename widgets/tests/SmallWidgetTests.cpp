/*
 * Exercises the small shared widgets one at a time: picture buttons, labels, the flow layout and
 * two kinds of tick list. Pictures are written to a temporary skin folder in flat colours, so a
 * single pixel tells which frame or area was drawn. Mouse behaviour is provoked by sending events
 * directly or by moving the cursor, and results are read from icons, rendered images, signal spies
 * and widget positions. Where a TestSkin is used it is declared before the widget, so the widget
 * is destroyed while that skin is still set.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QCheckBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/CDoubleButton.h"
#include "widgets/CDoubleLabel.h"
#include "widgets/CIconButton.h"
#include "widgets/CWidgetSkin.h"
#include "widgets/CMultiComboBox.h"
#include "widgets/CMyLabel.h"
#include "widgets/CPictureToolButton.h"
#include "widgets/FlowLayout.h"
#include "widgets/MyListWidget.h"
#include "widgets/tests/TestSkin.h"

namespace {

// A 162 x 40 sprite whose four 40-pixel frames are red, green, blue and black (2 columns left over).
QString WriteSprite(const TestSkin& skin)
{
    QImage sprite(162, 40, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::black};
    QPainter painter(&sprite);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 40, 0, 40, 40, colours[i]);
    // White appears in no frame, so a cut that strayed into the leftover columns would show up as
    // a wrong colour.
    painter.fillRect(160, 0, 2, 40, Qt::white);
    painter.end();
    const QString path = skin.Folder() + "/sprite.png";
    sprite.save(path);
    return path;
}

QColor IconColour(const QPushButton& button)
{
    // Samples the middle of the frame, away from its edges. The button needs an image by then, as
    // an empty icon has no pixel to read.
    return QColor(button.icon().pixmap(40, 40).toImage().pixel(20, 20));
}

TEST(IconButton, FramesFollowTheMouseFromTheSkinsRestingFrame)
{
    // Frames count from 0: hover is frame 1 (green) and pressed is frame 2 (blue) in both styles,
    // while the resting frame is 0 (red) in style 1 and 3 (black) in style 2.
    for (int style : {1, 2}) {
        TestSkin skin(style);
        const QString sprite = WriteSprite(skin);
        CIconButton button;
        button.resize(60, 60);
        button.show();
        EXPECT_TRUE(button.icon().isNull()) << "no icon before an image";
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        EXPECT_TRUE(button.icon().isNull());

        button.SetImage(sprite);
        const QColor resting = style == 1 ? QColor(Qt::red) : QColor(Qt::black);
        EXPECT_EQ(IconColour(button), resting);
        // Integer division gives 162 / 4 = 40, so the last frame is as wide as the others and does
        // not take in the two spare columns.
        EXPECT_EQ(CWidgetSkin::SplitPixmapH(sprite, 4, 3).width(), 40);
        QApplication::sendEvent(&button, &enter);
        EXPECT_EQ(IconColour(button), QColor(Qt::green));
        QTest::mousePress(&button, Qt::LeftButton);
        EXPECT_EQ(IconColour(button), QColor(Qt::blue));
        // A second enter without a leave must not fall back to the hover frame while the button is
        // held.
        QApplication::sendEvent(&button, &enter);
        EXPECT_EQ(IconColour(button), QColor(Qt::blue)) << "an enter while down keeps the pressed frame";
        QTest::mouseRelease(&button, Qt::LeftButton);
        EXPECT_EQ(IconColour(button), QColor(Qt::green));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        EXPECT_EQ(IconColour(button), resting);

        button.setEnabled(false);
        // Qt still delivers enter events to a disabled widget, so the button has to ignore them
        // itself.
        QApplication::sendEvent(&button, &enter);
        EXPECT_EQ(IconColour(button), resting) << "a disabled button keeps its icon";
    }
}

TEST(IconButton, CheckingClickShowsTheHoverFrame)
{
    TestSkin skin(1);
    CIconButton button;
    button.setCheckable(true);
    button.SetImage(WriteSprite(skin));
    // click() sends no mouse events, so the change from red to green comes from the click alone
    // and not from the pointer being over the button.
    button.click();
    EXPECT_EQ(IconColour(button), QColor(Qt::green));
}

TEST(PictureToolButton, PictureAndFontPlaces)
{
    EXPECT_EQ(CPictureToolButton::PictureOrigin(QSize(121, 121)), QPoint(27, 15));
    EXPECT_EQ(CPictureToolButton::CaptionFont(1, 3).family(), QString::fromUtf8("微软雅黑"));
    EXPECT_EQ(CPictureToolButton::CaptionFont(2, 0).family(), QString::fromUtf8("宋体"));
    EXPECT_EQ(CPictureToolButton::CaptionFont(2, 1).family(), QStringLiteral("Arial"));
    EXPECT_TRUE(CPictureToolButton::CaptionFont(2, 1).bold());
}

TEST(PictureToolButton, WithoutPicturePathNothingIsPainted)
{
    TestSkin skin(2);
    CPictureToolButton button;
    button.resize(121, 121);
    button.setText(QStringLiteral("Live view"));
    QImage canvas(121, 121, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the canvas
    // and hide whether the button painted anything.
    button.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    // Every fifth pixel is sampled in both directions, 25 by 25 points. The caption is set but
    // must stay unpainted too while there is no picture.
    for (int y = 0; y < 121; y += 5)
        for (int x = 0; x < 121; x += 5)
            ASSERT_EQ(qAlpha(canvas.pixel(x, y)), 0);

    QSignalSpy stay(&button, SIGNAL(sig_mousestay()));
    QSignalSpy leave(&button, SIGNAL(sig_mouseleave()));
    QEvent enter(QEvent::Enter), gone(QEvent::Leave);
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsHovered());
    QApplication::sendEvent(&button, &gone);
    EXPECT_EQ(stay.count(), 1);
    EXPECT_EQ(leave.count(), 1);
    EXPECT_FALSE(button.IsHovered());
}

TEST(PictureToolButton, WidePictureKeepsItsAspectAtTheFixedCorner)
{
    TestSkin skin(1);
    QImage wide(140, 70, QImage::Format_RGB32);
    wide.fill(Qt::red);
    wide.save(skin.Folder() + "/wide.png");
    CPictureToolButton button;
    button.resize(121, 121);
    button.setImage(skin.Folder() + "/wide.png");
    QImage canvas(121, 121, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    button.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    // The 140 x 70 picture is halved to 70 x 35 with its corner at (27, 15), so it covers x 27 to
    // 96 and y 15 to 49. The samples take both end corners, then a point below and one to the left
    // that must stay transparent.
    EXPECT_EQ(QColor(canvas.pixel(27, 15)), QColor(Qt::red));
    EXPECT_EQ(QColor(canvas.pixel(96, 49)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(canvas.pixel(96, 51)), 0) << "70 x 35, not stretched";
    EXPECT_EQ(qAlpha(canvas.pixel(26, 15)), 0);
}

TEST(DoubleClick, ButtonAndLabelReportIt)
{
    CDoubleButton button;
    CDoubleLabel label;
    QSignalSpy buttonDouble(&button, SIGNAL(doubleclick()));
    QSignalSpy pressed(&button, SIGNAL(pressed()));
    QSignalSpy labelDouble(&label, SIGNAL(sig_openedit()));
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(buttonDouble.count(), 1);
    // A lower bound, because a simulated double click is a series of events that includes ordinary
    // presses; what counts is that normal press handling still happens.
    EXPECT_GE(pressed.count(), 1);
    EXPECT_EQ(labelDouble.count(), 1);
}

TEST(TextLabel, PenSuitsTheSkin)
{
    EXPECT_EQ(CMyLabel::PenColour(1), QColor(220, 220, 220));
    EXPECT_EQ(CMyLabel::PenColour(2), QColor(33, 33, 33));
    CMyLabel label;
    label.SetText(QStringLiteral("12:00:00"));
    EXPECT_EQ(label.GetText(), QStringLiteral("12:00:00"));
}

TEST(Flow, TilesWrapAtTheRightEdgeAndSwap)
{
    QWidget container;
    auto* flow = new FlowLayout(&container, 0, 6, 6);
    // With 150-pixel tiles and 6-pixel gaps, tiles start at x 0, 156 and 312. The third ends at
    // 462, within 480; a fourth would end at 618, so it wraps to y 122 + 6 = 128, and two rows
    // need 128 + 122 = 250 pixels.
    flow->SetItemSize(QSize(150, 122));
    std::vector<QWidget*> tiles;
    for (int i = 0; i < 4; ++i) {
        tiles.push_back(new QWidget(&container));
        flow->AddFixedWidget(tiles.back());
    }
    flow->setGeometry(QRect(0, 0, 480, 400));
    EXPECT_EQ(tiles[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(tiles[1]->pos(), QPoint(156, 0));
    EXPECT_EQ(tiles[2]->pos(), QPoint(312, 0));
    EXPECT_EQ(tiles[3]->pos(), QPoint(0, 128));
    EXPECT_EQ(flow->heightForWidth(480), 250);

    // The swap exchanges places in the layout's order; positions are read after laying out the
    // same rectangle again.
    flow->SwapItems(0, 2);
    flow->setGeometry(QRect(0, 0, 480, 400));
    EXPECT_EQ(tiles[2]->pos(), QPoint(0, 0));
    EXPECT_EQ(tiles[0]->pos(), QPoint(312, 0));

    // Indexes outside 0 to 3 give null instead of failing, which is how Qt's own layout code finds
    // the end of the items.
    EXPECT_EQ(flow->itemAt(-1), nullptr);
    EXPECT_EQ(flow->itemAt(4), nullptr);
    EXPECT_EQ(flow->takeAt(4), nullptr);

    // No 150-pixel tile fits into 100, so each one gets its own row. The first must not wrap as
    // well, or an empty row would appear above it.
    flow->setGeometry(QRect(0, 0, 100, 400));
    EXPECT_EQ(tiles[2]->pos(), QPoint(0, 0)) << "a tile wider than the container stays alone at the left";
    EXPECT_EQ(tiles[1]->pos(), QPoint(0, 128));
}

TEST(Flow, EmptyLayoutIsItsMarginsHigh)
{
    FlowLayout flow(7, 6, 6);
    // The margin of 7 counts at both top and bottom, giving 14; the gaps add nothing without
    // items.
    EXPECT_EQ(flow.heightForWidth(300), 14);
    EXPECT_EQ(flow.minimumSize(), QSize(14, 14));
}

TEST(MultiCombo, PressOnThePictureTicksWithoutOpening)
{
    TestSkin skin;
    CMultiComboBox combo;
    combo.AddCheckItem(QStringLiteral("Motion"), false);
    combo.AddCheckItem(QStringLiteral("Loss"), true);
    combo.resize(160, 24);
    combo.show();
    QTest::qWaitForWindowExposed(&combo);
    // The press lands on the last column of the picture in the closed box and ticks the current
    // item, which is the first one added. Item 1 keeps the tick it was created with.
    QTest::mousePress(&combo, Qt::LeftButton, {}, QPoint(combo.iconSize().width() - 1, 12));
    EXPECT_TRUE(combo.IsTicked(0));
    EXPECT_TRUE(combo.IsTicked(1));
    combo.ToggleItem(1);
    EXPECT_FALSE(combo.IsTicked(1));
}

TEST(MultiCombo, ClickOnAnItemsPictureInTheOpenListTicksAndKeepsItOpen)
{
    TestSkin skin;
    CMultiComboBox combo;
    combo.AddCheckItem(QStringLiteral("Motion"), false);
    combo.AddCheckItem(QStringLiteral("Loss"), false);
    combo.resize(160, 24);
    combo.show();
    QTest::qWaitForWindowExposed(&combo);
    combo.showPopup();
    // The row to be ticked is the list view's current one, while the combo box itself still has
    // item 0 selected.
    combo.view()->setCurrentIndex(combo.model()->index(1, 0));
    // The outcome of hidePopup depends on where the cursor is: at x 2, over the picture, it ticks
    // and keeps the list open, and at x 100, over the text, it closes the list without changing a
    // tick.
    QCursor::setPos(combo.mapToGlobal(QPoint(2, 30)));
    combo.hidePopup();
    EXPECT_TRUE(combo.IsTicked(1));
    EXPECT_TRUE(combo.view()->isVisible());
    QCursor::setPos(combo.mapToGlobal(QPoint(100, 30)));
    combo.hidePopup();
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_TRUE(combo.IsTicked(1));
    EXPECT_FALSE(combo.IsTicked(0));
}

TEST(CheckList, TicksRewriteTheComboTextAndCollectValues)
{
    QComboBox combo;
    // Only an editable combo box can show free text such as "A,C,", which matches none of its
    // items.
    combo.setEditable(true);
    MyListWidget list(nullptr, {"A", "B", "C"}, {1, 2, 3}, &combo);
    list.CheckBox(0)->setChecked(true);
    list.CheckBox(2)->setChecked(true);
    // Each ticked name is followed by a comma, the last one included, in list order.
    EXPECT_EQ(combo.currentText(), QStringLiteral("A,C,"));
    QList<QVariant> values;
    list.CheckBox(1)->setChecked(true);
    list.CheckBox(2)->setChecked(false);
    list.GetSelectedValues(values);
    EXPECT_EQ(values, (QList<QVariant>{1, 2}));
    list.CheckBox(0)->setChecked(false);
    list.CheckBox(1)->setChecked(false);
    EXPECT_EQ(combo.currentText(), QString());
}

}  // namespace
