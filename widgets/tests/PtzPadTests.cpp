/*
 * Checks the geometry of the round button pad and the codes its buttons send. The fixture puts a
 * signal spy on each button of a shown pad, and Click turns a pad coordinate into a press and a
 * release on whichever child lies there, then gathers what the spies caught. Expected results are
 * pairs of a direction code and a second value, 0 for the press and 1 for the release.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/CPTZButtons.h"
#include "widgets/CPushButton.h"

namespace {

TEST(PtzPad, RingPointsLieOnTheTwoRadii)
{
    const QVector<QPoint> outer = CPTZButtons::RingPoints(62);
    const QVector<QPoint> inner = CPTZButtons::RingPoints(25);
    // Sixteen points, 22.5 degrees apart, run clockwise from the top around the centre (62, 62),
    // rounded to whole pixels. The second outer point is 62 + 62 * sin 22.5 = 85.7 and 62 - 62 *
    // cos 22.5 = 4.7, hence (86, 5).
    const QVector<QPoint> expectedOuter = {{62, 0},    {86, 5},   {106, 18}, {119, 38}, {124, 62}, {119, 86},
                                           {106, 106}, {86, 119}, {62, 124}, {38, 119}, {18, 106}, {5, 86},
                                           {0, 62},    {5, 38},   {18, 18},  {38, 5}};
    const QVector<QPoint> expectedInner = {{62, 37}, {72, 39}, {80, 44}, {85, 52}, {87, 62}, {85, 72},
                                           {80, 80}, {72, 85}, {62, 87}, {52, 85}, {44, 80}, {39, 72},
                                           {37, 62}, {39, 52}, {44, 44}, {52, 39}};
    EXPECT_EQ(outer, expectedOuter);
    EXPECT_EQ(inner, expectedInner);
}

class PadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        pad.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
        for (CPushButton* button : pad.findChildren<CPushButton*>())
            spies.emplace_back(std::make_unique<QSignalSpy>(button, SIGNAL(sig_btnClick(int, int))));
    }
    // The codes emitted by a press at `at` and a release at `release`.
    std::vector<std::pair<int, int>> Click(QPoint at, QPoint release)
    {
        // The pad is reused for several clicks in one test, so earlier emissions must not be
        // counted again.
        for (auto& spy : spies)
            spy->clear();
        QWidget* target = pad.childAt(at);
        if (!target)
            return {};
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&pad, at));
        // The release goes to the widget that took the press, even when the point lies outside it,
        // just as a held mouse button keeps its grab.
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&pad, release));
        std::vector<std::pair<int, int>> codes;
        for (auto& spy : spies)
            for (const QList<QVariant>& call : *spy)
                codes.emplace_back(call[0].toInt(), call[1].toInt());
        return codes;
    }

    CPTZButtons pad;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

TEST_F(PadFixture, EachSectorAndTheCentreSendTheirCodeOnPressAndRelease)
{
    // Each outer point lies between the radii 25 and 62: (100, 24) is 38 right and 38 up of the
    // centre, about 54 away. Straight directions send 0 to 3, diagonals 32 to 35 and the centre
    // 67.
    const struct {
        QPoint at;
        int code;
    } cases[] = {{{62, 10}, 0},   {{100, 24}, 33}, {{115, 62}, 3}, {{100, 100}, 35}, {{62, 115}, 1},
                 {{24, 100}, 34}, {{10, 62}, 2},   {{24, 24}, 32}, {{62, 62}, 67}};
    for (const auto& c : cases) {
        const auto codes = Click(c.at, c.at);
        EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{c.code, 0}, {c.code, 1}})) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(PadFixture, CornerOutsideTheRingHitsNothingAndReleaseOutsideStillStops)
{
    // (2, 2) is about 85 pixels from the centre, beyond the outer radius of 62.
    EXPECT_TRUE(Click({2, 2}, {2, 2}).empty());
    const auto codes = Click({115, 62}, {300, 300});
    EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}}));
}

TEST(PtzButton, NotifyCheckedSetsTheFontBold)
{
    CPushButton button;
    button.NotifyChecked(true);
    EXPECT_TRUE(button.font().bold());
    button.NotifyChecked(false);
    EXPECT_FALSE(button.font().bold());
    QSignalSpy clicks(&button, SIGNAL(sig_btnClick(int, int)));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0) << "no command before SetCmd";
}

}  // namespace
