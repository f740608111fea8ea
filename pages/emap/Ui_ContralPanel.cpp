/*
 * Places the panel's widgets at fixed pixel positions, without a layout. The form passed in is the
 * parent of them all and deletes them, so the public pointers hold only while it lives; connecting
 * the signals is left to the caller.
 */
#include "Ui_ContralPanel.h"

#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include "app/CInitLanguage.h"

namespace {

QToolButton* PanelButton(QWidget* form, const char* name, int x, int y)
{
    auto* button = new QToolButton(form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, 16, 16);
    // A click then leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

void Ui_ContralPanel::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("ContralPanel"));
    form->resize(56, 218);
    form->setWindowTitle(CInitLanguage::GetInstance()->GetString(LANGKEY("ContralPanel.Form")));
    form->setStyleSheet(QStringLiteral(
        "QToolButton{border:1px solid rgb(102, 136, 204);border-radius:4px;}\nQToolButton:pressed{border-style:inset;}"));
    // On a form 56 wide, x = 20 centres a 16 pixel button; left and right lie 10 to either side.
    up = PanelButton(form, "up", 20, 0);
    down = PanelButton(form, "down", 20, 40);
    left = PanelButton(form, "left", 10, 20);
    right = PanelButton(form, "right", 30, 20);
    slider = new QSlider(Qt::Vertical, form);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setGeometry(18, 72, 21, 131);
    slider->setStyleSheet(QString());
    smaller = PanelButton(form, "smaller", 20, 200);
    larger = PanelButton(form, "larger", 20, 59);
}
