/*
 * Drives the cell editors by hand, without a view. The fixture's one-cell model starts with the
 * text "old"; Edit makes an editor and fills it from that cell, a test changes the editor and
 * commits it with setModelData, and CellText reads back what was stored. The button delegate has
 * no editor here: mouse releases are passed to its editorEvent and its signals are counted.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

#include "widgets/CEditDelegate.h"
#include "widgets/CLineDelegate.h"
#include "widgets/CmbStreamDelegate.h"
#include "widgets/ComboboxDelegate.h"
#include "widgets/TimeDelegate.h"

namespace {

class DelegateFixture : public ::testing::Test {
protected:
    DelegateFixture() : model(1, 1) { model.setData(model.index(0, 0), QStringLiteral("old")); }
    QModelIndex Cell() { return model.index(0, 0); }
    // Editor must be the type createEditor really makes, since the cast is unchecked. The editor
    // is a child of the fixture's parent widget but is deleted earlier by the unique_ptr, which
    // takes it out of the parent's child list.
    template <typename Editor>
    std::unique_ptr<Editor> Edit(QStyledItemDelegate& delegate)
    {
        std::unique_ptr<Editor> editor(
            static_cast<Editor*>(delegate.createEditor(&parent, QStyleOptionViewItem(), Cell())));
        delegate.setEditorData(editor.get(), Cell());
        return editor;
    }
    QString CellText() { return Cell().data(Qt::EditRole).toString(); }

    QWidget parent;
    QStandardItemModel model;
};

QValidator::State Validate(const QLineEdit& edit, QString text)
{
    // validate takes the text and cursor by reference and may change them, hence the copy and the
    // local; the cursor stands at the end, as after typing.
    int position = text.size();
    return edit.validator()->validate(text, position);
}

TEST_F(DelegateFixture, TimeEditorTakesFiveToTwelveHoursAndStoresAtLeastFive)
{
    TimeDelegate delegate;
    auto editor = Edit<QLineEdit>(delegate);
    // "4" is Intermediate because more digits can make it valid, as in 40 or 43200. No accepted
    // number begins with 0, so "0" is refused at once.
    const struct {
        const char* text;
        QValidator::State state;
    } cases[] = {{"5", QValidator::Acceptable},     {"40123", QValidator::Acceptable},
                 {"43200", QValidator::Acceptable}, {"4", QValidator::Intermediate},
                 {"0", QValidator::Invalid},        {"05", QValidator::Invalid},
                 {"43201", QValidator::Invalid},    {"12a", QValidator::Invalid}};
    for (const auto& c : cases)
        EXPECT_EQ(Validate(*editor, QString::fromLatin1(c.text)), c.state) << c.text;

    for (const auto& [typed, stored] : {std::pair{"4", "5"}, std::pair{"", "5"}, std::pair{"600", "600"}}) {
        // setText bypasses the validator, so "4" and the empty text reach the commit.
        editor->setText(QString::fromLatin1(typed));
        delegate.setModelData(editor.get(), &model, Cell());
        EXPECT_EQ(CellText(), QString::fromLatin1(stored)) << typed;
    }
}

TEST_F(DelegateFixture, NameEditorTakesSixteenCharactersAndKeepsTheOldNameWhenEmptied)
{
    CLineDelegate delegate;
    auto editor = Edit<QLineEdit>(delegate);
    EXPECT_EQ(editor->text(), QStringLiteral("old"));
    EXPECT_EQ(Validate(*editor, QString(16, 'a')), QValidator::Acceptable);
    EXPECT_EQ(Validate(*editor, QString(17, 'a')), QValidator::Invalid);
    editor->clear();
    delegate.setModelData(editor.get(), &model, Cell());
    EXPECT_EQ(CellText(), QStringLiteral("old"));
    editor->setText(QStringLiteral("Front door"));
    delegate.setModelData(editor.get(), &model, Cell());
    EXPECT_EQ(CellText(), QStringLiteral("Front door"));

    QStyleOptionViewItem option;
    option.rect = QRect(10, 20, 200, 24);
    delegate.updateEditorGeometry(editor.get(), option, Cell());
    // The editor leaves the first 30 pixels of the cell free: left 10 + 30 = 40, width 200 - 30 =
    // 170.
    EXPECT_EQ(editor->geometry(), QRect(40, 20, 170, 24));
}

TEST_F(DelegateFixture, StreamComboWritesTextAndStreamNumber)
{
    CmbStreamDelegate delegate;
    auto combo = Edit<QComboBox>(delegate);
    EXPECT_EQ(combo->currentIndex(), -1) << "a text that is no entry selects none";
    EXPECT_EQ(combo->iconSize(), QSize(1, 24));
    combo->setCurrentIndex(1);
    delegate.setModelData(combo.get(), &model, Cell());
    EXPECT_EQ(CellText(), QStringLiteral("Sub Stream"));
    // The stream number counts from 1, so the entry at index 1 stores 2 beside its text.
    EXPECT_EQ(Cell().data(Qt::UserRole).toInt(), 2);
    // A second editor on the same cell must find the entry from what the first one stored.
    auto again = Edit<QComboBox>(delegate);
    EXPECT_EQ(again->currentIndex(), 1);
}

TEST_F(DelegateFixture, PresetComboListsOneToOneHundredTwentyEight)
{
    ComboboxDelegate delegate;
    auto plain = Edit<QComboBox>(delegate);
    ASSERT_EQ(plain->count(), 128);
    EXPECT_EQ(plain->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(plain->itemText(127), QStringLiteral("128"));
    // The flag is read when an editor is made: the next one has "None" in front of the 128
    // numbers.
    delegate.m_bAddNone = true;
    auto withNone = Edit<QComboBox>(delegate);
    ASSERT_EQ(withNone->count(), 129);
    EXPECT_EQ(withNone->itemText(0), QStringLiteral("None"));
}

TEST(EditDelegate, ReleaseOnTheButtonEditsElsewhereInTheCellClicks)
{
    CEditDelegate delegate;
    QSignalSpy edits(&delegate, SIGNAL(edit()));
    QSignalSpy clicks(&delegate, SIGNAL(click()));
    QStandardItemModel model(1, 1);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 30, 100, 24);
    // A 16-pixel square at the right end, centred in height: x = 100 - 16 = 84, y = 30 + (24 - 16)
    // / 2 = 34.
    EXPECT_EQ(CEditDelegate::ButtonRect(option.rect), QRect(84, 34, 16, 16));
    // The cell covers y 30 to 53. The first point is inside the button, the second in the cell
    // left of it, the third below the cell.
    const struct {
        QPoint at;
        int edits;
        int clicks;
    } cases[] = {{{90, 40}, 1, 0}, {{20, 40}, 0, 1}, {{20, 100}, 0, 0}};
    for (const auto& c : cases) {
        edits.clear();
        clicks.clear();
        QMouseEvent release(QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_FALSE(delegate.editorEvent(&release, &model, option, model.index(0, 0)));
        EXPECT_EQ(edits.count(), c.edits) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(clicks.count(), c.clicks) << c.at.x() << "," << c.at.y();
    }
}

}  // namespace
