/*
 * Looks up a picture's file name under a key in a settings file of the icons folder, then shows
 * that file as a style sheet background or as the button's icon.
 */
#include "CPictureIcon.h"

#include "StyleSettings.h"

#include <QPixmap>

CPictureIcon::CPictureIcon(QWidget* parent) : QToolButton(parent)
{
    m_iconsFolder = StyleSettings::GetInstance()->GetIconPath(QString());
}

CPictureIcon::~CPictureIcon() = default;

void CPictureIcon::SetPicture(const QString& key, bool asStyleSheet, const QString& fileName)
{
    const QString path = m_iconsFolder + "/" + StyleSettings::ReadValue(m_iconsFolder, fileName, "Tessela/" + key).toString();
    if (asStyleSheet) {
        setStyleSheet("QToolButton{background-image:url(" + path + ")}");
        return;
    }
    const QPixmap picture(path);
    // An icon is otherwise scaled down to the style's default size; this keeps the picture at its
    // own.
    setIconSize(picture.size());
    setIcon(QIcon(picture));
}
