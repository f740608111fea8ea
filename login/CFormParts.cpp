/*
 * Makes the labels, fields, buttons and rows that the login forms share. Widgets are created as
 * children of the parent passed in, while the rows and the grid come back as layouts without a
 * parent, which the caller must add to a layout of the page. BuildPasswordRows joins most of these
 * helpers into one block and hands its widgets back through PasswordRows. No state is kept between
 * calls.
 */
#include "CFormParts.h"

#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QLabel* CFormParts::Label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// font() returns a copy, so the new size takes effect only when the font is set back on the label.
// Word wrap lets a long message grow downwards instead of widening the form.
QLabel* CFormParts::ErrorLabel(QWidget* parent, const char* name)
{
    QLabel* label = Label(parent, name);
    label->setStyleSheet(QStringLiteral("color:red;"));
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLineEdit* CFormParts::LineEdit(QWidget* parent, const char* name, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumHeight(23);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton* CFormParts::Button(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(75, 23);
    return button;
}

QHBoxLayout* CFormParts::StepRow(QLabel* first, QLabel* second)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Equal stretch factors and zero spacing make the two indicators share the width evenly and
    // touch each other.
    for (QLabel* step : {first, second}) {
        step->setFixedHeight(41);
        step->setAlignment(Qt::AlignCenter);
        row->addWidget(step, 1);
    }
    return row;
}

QHBoxLayout* CFormParts::TitleRow(QLabel* icon, QLabel* title)
{
    auto* row = new QHBoxLayout;
    icon->setFixedSize(23, 23);
    title->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(title, 1);
    return row;
}

QHBoxLayout* CFormParts::StrengthRow(QLabel* caption, QLabel* const bars[3])
{
    auto* row = new QHBoxLayout;
    caption->setMinimumWidth(120);
    row->addWidget(caption);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            row->addSpacing(20);
        bars[i]->setMinimumWidth(50);
        bars[i]->setMaximumHeight(10);
        row->addWidget(bars[i]);
    }
    // The stretch at the end takes the spare width, so the bars stay next to the caption.
    row->addStretch(1);
    return row;
}

QHBoxLayout* CFormParts::ButtonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(first);
    // The second button is optional: null leaves the first one alone at the right end.
    if (second)
        row->addWidget(second);
    return row;
}

void CFormParts::AddRow(QGridLayout* grid, int row, QWidget* label, QWidget* field)
{
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

QGridLayout* CFormParts::BuildPasswordRows(QWidget* page, PasswordRows& rows)
{
    rows.labPassword = Label(page, "labPassword");
    rows.linePassword = LineEdit(page, "linePassword", true);
    rows.labError1 = ErrorLabel(page, "labError1");
    rows.labSrtength = Label(page, "labSrtength");
    static const char* const bars[] = {"labGrade1", "labGrade2", "labGrade3"};
    for (int i = 0; i < 3; ++i)
        rows.labGrade[i] = Label(page, bars[i]);
    rows.labConfirm = Label(page, "labConfirm");
    rows.lineConfirm = LineEdit(page, "lineConfirm", true);
    rows.labError2 = ErrorLabel(page, "labError2");

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(15);
    // The same minimum of 120 is used for the caption in StrengthRow, so the bars start close to
    // the column of the fields.
    rows.labPassword->setMinimumWidth(120);
    rows.labConfirm->setMinimumWidth(120);
    AddRow(grid, 0, rows.labPassword, rows.linePassword);
    grid->addWidget(rows.labError1, 1, 1);
    // The strength row covers both columns, since it brings its own caption.
    grid->addLayout(StrengthRow(rows.labSrtength, rows.labGrade), 2, 0, 1, 2);
    AddRow(grid, 3, rows.labConfirm, rows.lineConfirm);
    grid->addWidget(rows.labError2, 4, 1);
    return grid;
}

QStackedWidget* CFormParts::PageStack(QDialog* form)
{
    // Creating the layout with the form as parent installs it there, so the form must not have a
    // layout yet.
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(form);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    QFont font = stack->font();
    font.setPointSize(12);
    // Pages added to the stack inherit this font unless they set their own.
    stack->setFont(font);
    layout->addWidget(stack);
    return stack;
}
