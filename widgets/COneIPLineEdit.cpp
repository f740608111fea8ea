/*
 * Fixes the look and the input limits of the field once, in its constructor.
 */
#include "widgets/COneIPLineEdit.h"

#include <QRegExpValidator>

COneIPLineEdit::COneIPLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignHCenter);
    setMaxLength(3);
    setMinimumSize(25, 20);
    setStyleSheet(QStringLiteral("QLineEdit{border:none;padding-left:0px;}"));
    // 255 matches the first alternative, 249 the second and 199 the third, while 256 matches none.
    setValidator(new QRegExpValidator(QRegExp(QStringLiteral("(2[0-5]{2}|2[0-4][0-9]|1?[0-9]{1,2})")), this));
}
