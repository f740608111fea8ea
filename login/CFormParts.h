#pragma once
// Small pieces the login forms are built from.

#include <QRect>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QDialog;
class QStackedWidget;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CFormParts {
public:
    // The rows of a new password: field, its error, the strength bars, confirmation, its error.
    struct PasswordRows {
        QLabel* labPassword = nullptr;
        QLineEdit* linePassword = nullptr;
        QLabel* labError1 = nullptr;
        QLabel* labSrtength = nullptr;
        QLabel* labGrade[3] = {};   // labGrade1-3
        QLabel* labConfirm = nullptr;
        QLineEdit* lineConfirm = nullptr;
        QLabel* labError2 = nullptr;
    };
    static QGridLayout* BuildPasswordRows(QWidget* page, PasswordRows& rows);
    // The stacked pages filling a form, in a 12-point font.
    static QStackedWidget* PageStack(QDialog* form);

    static QLabel* Label(QWidget* parent, const char* name);
    static QLabel* ErrorLabel(QWidget* parent, const char* name);   // red, 12 points
    static QLineEdit* LineEdit(QWidget* parent, const char* name, bool password);
    static QPushButton* Button(QWidget* parent, const char* name);  // 75 x 23
    // The two step indicators side by side, filling the width.
    static QHBoxLayout* StepRow(QLabel* first, QLabel* second);
    // An icon and a title in one row.
    static QHBoxLayout* TitleRow(QLabel* icon, QLabel* title);
    // The three strength bars with their 20-pixel gaps, after a caption.
    static QHBoxLayout* StrengthRow(QLabel* caption, QLabel* const bars[3]);
    // Buttons at the right end of a row.
    static QHBoxLayout* ButtonRow(QPushButton* first, QPushButton* second = nullptr);
    static void AddRow(QGridLayout* grid, int row, QWidget* label, QWidget* field);

    // A widget at a fixed place on its parent.
    template <typename T>
    static T* Place(QWidget* parent, const char* name, const QRect& geometry)
    {
        auto* widget = new T(parent);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(geometry);
        return widget;
    }
};
